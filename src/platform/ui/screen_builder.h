#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

class GameObject;
class Scene;
class TemplateAsset;
class Transform;

// What a screen's buttons can do, by the names their templates give ("action": "Play").
using ScreenActions = std::map<std::string, std::function<void()>, std::less<>>;

// Checks that every action named by a button anywhere in the template (nested templates
// included) is in actions; throws ContentError naming the file and the JSON pointer of the
// first unknown name.
void CheckScreenActions(const TemplateAsset& screen, const ScreenActions& actions);

// Adds each button's named actions below root (inactive objects included) as listeners of
// its click, press and release events. Throws ContentError like CheckScreenActions.
void BindScreenActions(GameObject& root, const ScreenActions& actions);

// Loads the screen template, checks its actions, builds it under parent and binds them.
// Nothing is built when an action is missing.
GameObject& BuildScreen(Scene& scene, std::string_view templateId, const ScreenActions& actions,
                        Transform* parent = nullptr);

}  // namespace platform
