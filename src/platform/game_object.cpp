/*
 * Works out an object's activity and attaches its components. Switching an object and adding a
 * component both end by telling the scene what is live.
 */
#include "platform/game_object.h"

#include "platform/scene.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    // An object being destroyed counts as inactive, and so does anything put under it meanwhile.
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        if (!t->gameObject().activeSelf_ || t->gameObject().destroyed_) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    scene_->RefreshLiveness(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& added = *component;
    added.owner_ = this;
    // The object owns the component before the scene registers it. Liveness is worked out only
    // after OnCreated, because that hook may disable or destroy the component.
    components_.push_back(std::move(component));
    scene_->RegisterComponent(added);
    added.created_ = true;
    added.OnCreated();
    scene_->SetLive(added, added.enabled_ && activeInHierarchy() && !added.destroyed_);
    return added;
}

}  // namespace platform
