/*
 * Builds a screen from a template and connects its buttons to callbacks looked up by name.
 * BuildScreen loads the template, checks the names in its raw fields, instantiates it, then binds
 * the live Button components. The names are looked up twice on purpose: the first pass fails
 * before any object exists, and the second works on the built buttons. Both passes treat an empty
 * name as no action and throw a ContentError for an unknown one.
 */
#include "platform/ui/screen_builder.h"

#include <vector>

#include "platform/content_loader.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/template_node.h"
#include "platform/ui/button.h"

namespace platform {

namespace {

// Field keys checked in the raw template; a further action field on Button needs its key here as
// well as a lookup in BindScreenActions.
constexpr std::string_view kActionKeys[] = {"action", "pressAction", "releaseAction"};

[[noreturn]] void MissingAction(const std::string& file, const std::string& pointer,
                                std::string_view name) {
    throw ContentError::AtPointer(file, pointer,
                                  "no action named \"" + std::string(name) + "\" on this screen");
}

// Walks the tree depth first: the nested template, then this node's components, then its children.
// A nested template is checked with its own file name, so that an error's pointer belongs to the
// file it names.
void CheckNode(const TemplateNode& node, const std::string& file, const ScreenActions& actions) {
    if (node.nested != nullptr) {
        CheckNode(node.nested->root(), node.nested->file(), actions);
    }
    for (const auto& component : node.components) {
        if (component.type != "Button") {
            continue;
        }
        for (std::string_view key : kActionKeys) {
            const auto it = component.fields.find(key);
            // Absent and non-string values are passed over here; this check is only about names.
            if (it == component.fields.end() || !it->is_string()) {
                continue;
            }
            const std::string name = it->get<std::string>();
            if (!name.empty() && !actions.contains(name)) {
                MissingAction(file, component.pointer + "/" + std::string(key), name);
            }
        }
    }
    for (const TemplateNode& child : node.children) {
        CheckNode(child, file, actions);
    }
}

// Returns a pointer into actions, or null for an empty name, so it is valid only as long as that
// map entry. Pointer is the JSON location used in the error.
const std::function<void()>* Lookup(const ScreenActions& actions, const std::string& name,
                                    const Button& button, const std::string& pointer) {
    if (name.empty()) {
        return nullptr;
    }
    const auto it = actions.find(name);
    if (it == actions.end()) {
        MissingAction(button.file(), pointer, name);
    }
    return &it->second;
}

}  // namespace

void CheckScreenActions(const TemplateAsset& screen, const ScreenActions& actions) {
    CheckNode(screen.root(), screen.file(), actions);
}

void BindScreenActions(GameObject& root, const ScreenActions& actions) {
    std::vector<Button*> buttons;
    root.GetComponentsInChildren<Button>(buttons, true);
    // Every name is checked before any listener is added, so a failure leaves no half-bound
    // screen behind.
    for (const Button* button : buttons) {
        Lookup(actions, button->clickAction(), *button, button->clickActionPointer());
        Lookup(actions, button->pressAction(), *button, button->pressActionPointer());
        Lookup(actions, button->releaseAction(), *button, button->releaseActionPointer());
    }
    // The names passed the loop above, so these lookups give a callback or null. Earlier listeners
    // are not removed: binding the same root twice adds each callback twice.
    for (Button* button : buttons) {
        if (const auto* click =
                Lookup(actions, button->clickAction(), *button, button->clickActionPointer())) {
            button->onClick.AddListener(*click);
        }
        if (const auto* press =
                Lookup(actions, button->pressAction(), *button, button->pressActionPointer())) {
            button->onPress.AddListener(*press);
        }
        if (const auto* release =
                Lookup(actions, button->releaseAction(), *button, button->releaseActionPointer())) {
            button->onRelease.AddListener(*release);
        }
    }
}

GameObject& BuildScreen(Scene& scene, std::string_view templateId, const ScreenActions& actions,
                        Transform* parent) {
    const TemplateAsset& screen = TemplateLibrary::Instance().Load(templateId);
    // Has to stay ahead of Instantiate, or a bad name would leave a built screen in the scene.
    CheckScreenActions(screen, actions);
    GameObject& root = scene.Instantiate(screen, parent);
    BindScreenActions(root, actions);
    return root;
}

}  // namespace platform
