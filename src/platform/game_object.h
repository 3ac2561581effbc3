/*
 * Holds one object of the scene: its flags, its transform and the components it owns. Lookups by
 * type use dynamic_cast, so asking for a base class or an interface works too, and they pass over
 * components marked destroyed. Searches down and up the hierarchy follow the transform links,
 * since the object keeps no list of children itself. Friends such as the scene and the pool reach
 * the private flags directly.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace platform {

class Scene;
class TemplateAsset;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    // Components point back to their object through owner_, so a copy or a move would leave those
    // links on the old address.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string_view tag) { tag_ = tag; }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }

    // Builds the component and passes it to the overload below, which does all the attaching. The
    // cast back holds because the object made is exactly a T.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component& AddComponent(std::unique_ptr<Component> component);

    // Gives the first match in list order, or null. A destroyed component can still sit in the
    // list, hence the extra test.
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get()); match != nullptr &&
                                                                 !component->destroyed_) {
                return match;
            }
        }
        return nullptr;
    }

    // Depth first, this object first. Objects inactive in the hierarchy are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        // Tested again at each level, so an inactive child hides its whole subtree while the
        // search goes on with its siblings.
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        if (T* own = GetComponent<T>(); own != nullptr) {
            return own;
        }
        for (Transform* child : transform_.children()) {
            if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    // Appends to out without clearing it, so results from several roots can be gathered in one
    // vector.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) {
            return;
        }
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get());
                match != nullptr && !component->destroyed_) {
                out.push_back(match);
            }
        }
        for (Transform* child : transform_.children()) {
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
        }
    }

    // Starts with this object itself and, unlike the searches downwards, ignores whether objects
    // are active.
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t != nullptr; t = t->parent()) {
            if (T* found = t->gameObject().GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The template this object was built from, when it is the root of an instance.
    const TemplateAsset* sourceTemplate() const { return sourceTemplate_; }

    uint32_t slotIndex() const { return slotIndex_; }
    uint32_t slotGeneration() const { return slotGeneration_; }

private:
    friend class Scene;
    friend class Transform;
    friend class ObjectPool;
    friend class TemplateBuilder;

    Scene* scene_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Component>> components_;
    // When null, the pool destroys the object on despawn instead of parking it.
    const TemplateAsset* sourceTemplate_ = nullptr;
    uint32_t slotIndex_ = 0;
    uint32_t slotGeneration_ = 0;
    size_t sceneIndex_ = 0;
    // The object's own switch only; activeInHierarchy() also asks every ancestor.
    bool activeSelf_ = true;
    bool destroyed_ = false;
    // Can be set while destroyed_ is still false; the pool checks it so as not to hand out such an
    // instance.
    bool pendingDestroy_ = false;
};

}  // namespace platform
