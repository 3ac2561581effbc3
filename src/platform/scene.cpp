#include "platform/scene.h"

#include <algorithm>
#include <bit>

#include "platform/object_pool.h"
#include "platform/physics.h"
#include "platform/template_library.h"
#include "platform/time.h"

namespace platform {

namespace {

// Accumulated float steps fall a hair short of the exact sum; without this a one-second wait
// at 50 steps of 0.02 would resume a frame late.
constexpr double kWaitTolerance = 1e-6;

}  // namespace

Scene::Scene() : physics_(std::make_unique<Physics>()), pool_(std::make_unique<ObjectPool>(*this)) {
    objects_.reserve(1024);
    components_.reserve(4096);
    liveBits_.reserve(4096 / 64);
    pendingObjectDestroys_.reserve(256);
    pendingComponentDestroys_.reserve(64);
    ownersToTrim_.reserve(64);
    graveyard_.reserve(256);
    componentGraveyard_.reserve(64);
    doomed_.reserve(256);
    routines_.reserve(64);
    current_ = this;
}

Scene::~Scene() {
    // Destroy hooks may create objects, so walk by index.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* object = objects_[i].get();
        if (object != nullptr && !object->destroyed_ && object->transform_.parent() == nullptr) {
            DestroyNow(*object);
        }
    }
    for (auto& entry : routines_) {
        if (entry.handle) {
            entry.handle.destroy();
        }
    }
    routines_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    objects_.clear();
    if (current_ == this) {
        current_ = nullptr;
    }
}

void Scene::Register(GameObject& object) {
    object.slotIndex_ = detail::ObjectSlots().Acquire(&object, object.slotGeneration_);
}

void Scene::MakeRoom(GameObject& object, size_t children, size_t nameLength) {
    object.transform_.children_.reserve(children);
    object.name_.reserve(nameLength);
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& created = *object;
    Register(created);
    created.sceneIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    if (parent != nullptr) {
        created.transform_.SetParent(parent, false);
    }
    return created;
}

GameObject& Scene::Instantiate(const TemplateAsset& asset, Transform* parent) {
    return TemplateBuilder::Build(*this, asset, parent, nullptr, nullptr);
}

GameObject& Scene::Instantiate(const TemplateAsset& asset, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
    return TemplateBuilder::Build(*this, asset, parent, &position, &rotation);
}

void Scene::RegisterComponent(Component& component) {
    component.slotIndex_ = detail::ComponentSlots().Acquire(&component, component.slotGeneration_);
    component.sceneIndex_ = components_.size();
    components_.push_back(&component);
    if (liveBits_.size() * 64 < components_.size()) {
        liveBits_.push_back(0);
    }
    MarkLive(component.sceneIndex_, component.live_);
}

void Scene::MarkLive(size_t index, bool live) {
    uint64_t& word = liveBits_[index / 64];
    const uint64_t bit = uint64_t{1} << (index % 64);
    word = live ? word | bit : word & ~bit;
}

template <class End, class Visit>
void Scene::ForEachLive(End&& end, Visit&& visit) {
    for (size_t word = 0; word * 64 < end(); ++word) {
        uint64_t bits = liveBits_[word];
        while (bits != 0) {
            const auto bit = static_cast<size_t>(std::countr_zero(bits));
            const size_t index = word * 64 + bit;
            if (index >= end()) {
                return;
            }
            visit(*components_[index]);
            // The hook may have switched components on or off: read the rest of the word again.
            bits = bit == 63 ? 0 : liveBits_[word] & (~uint64_t{0} << (bit + 1));
        }
    }
}

void Scene::SetLive(Component& component, bool live) {
    if (component.live_ == live) {
        return;
    }
    component.live_ = live;
    MarkLive(component.sceneIndex_, live);
    if (live) {
        component.OnEnabled();
    } else {
        StopRoutinesOf(component);
        component.OnDisabled();
    }
}

void Scene::RefreshLiveness(GameObject& root) {
    // The hooks run from here may switch objects on or off, destroy or move them, so each
    // component's state is read afresh instead of from the state when the walk began.
    auto& list = root.components_;
    for (size_t i = 0; i < list.size(); ++i) {
        Component& component = *list[i];
        if (component.created_) {
            SetLive(component,
                    component.enabled_ && !component.destroyed_ && root.activeInHierarchy());
        }
    }
    const auto& children = root.transform_.children();
    for (size_t i = 0; i < children.size();) {
        Transform* const child = children[i];
        RefreshLiveness(child->gameObject());
        // A hook that took a child out of the list shifted the rest: walk it again from the
        // start (children already in the right state hear nothing twice).
        i = i < children.size() && children[i] == child ? i + 1 : 0;
    }
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyed_ || object.pendingDestroy_) {
        return;
    }
    object.pendingDestroy_ = true;
    pendingObjectDestroys_.emplace_back(object);
}

void Scene::Destroy(Component& component) {
    if (component.destroyed_) {
        return;
    }
    pendingComponentDestroys_.emplace_back(component);
}

void Scene::MarkDestroyedRecursive(GameObject& object, std::vector<GameObject*>& out) {
    if (object.destroyed_) {
        return;  // a destroy already under way (whose hook destroys an ancestor) owns it
    }
    object.destroyed_ = true;
    out.push_back(&object);
    for (Transform* child : object.transform_.children()) {
        MarkDestroyedRecursive(child->gameObject(), out);
    }
}

void Scene::DestroyNow(GameObject& object) {
    if (object.destroyed_) {
        return;
    }
    // The doomed trees of every DestroyNow under way share one list, each its own stretch of
    // it: hooks destroy other objects while a tree goes. Walked by index, as it may grow.
    const size_t begin = doomed_.size();
    MarkDestroyedRecursive(object, doomed_);
    const size_t end = doomed_.size();
    // Disable first, so that every component leaves its registries before it hears that it
    // is being destroyed.
    for (size_t d = begin; d < end; ++d) {
        GameObject* victim = doomed_[d];
        for (size_t i = 0; i < victim->components_.size(); ++i) {
            SetLive(*victim->components_[i], false);
        }
    }
    for (size_t d = begin; d < end; ++d) {
        GameObject* victim = doomed_[d];
        for (size_t i = 0; i < victim->components_.size(); ++i) {
            DestroyComponentNow(*victim->components_[i], false);
        }
    }
    // The hooks may have put new components or objects on the doomed tree; they go with it,
    // or they would be left pointing at owners about to be freed.
    for (size_t d = begin; d < end; ++d) {
        GameObject* victim = doomed_[d];
        for (size_t i = 0; i < victim->components_.size(); ++i) {
            DestroyComponentNow(*victim->components_[i], false);
        }
        const auto& children = victim->transform_.children();
        for (size_t i = 0; i < children.size();) {
            GameObject& child = children[i]->gameObject();
            if (child.destroyed_) {
                ++i;
            } else {
                DestroyNow(child);
                i = 0;  // its hooks may have changed this list too
            }
        }
    }
    // Take the tree off the live world: its root, and any doomed object a hook moved under a
    // live parent.
    for (size_t d = begin; d < end; ++d) {
        GameObject* victim = doomed_[d];
        const Transform* parent = victim->transform_.parent();
        if (parent != nullptr && !parent->gameObject().destroyed_) {
            victim->transform_.DetachFromParent();
        }
    }
    for (size_t d = begin; d < end; ++d) {
        GameObject* victim = doomed_[d];
        detail::ObjectSlots().Release(victim->slotIndex_);
        auto& owned = objects_[victim->sceneIndex_];
        graveyard_.push_back(std::move(owned));
        ++freeObjectSlots_;
    }
    doomed_.resize(begin);
}

void Scene::DestroyComponentNow(Component& component, bool detachFromObject) {
    if (component.destroyed_) {
        return;
    }
    SetLive(component, false);
    if (component.destroyed_) {
        return;  // its disabling hook destroyed it
    }
    component.destroyed_ = true;
    if (component.created_) {
        component.OnDestroyed();
    }
    detail::ComponentSlots().Release(component.slotIndex_);
    MarkLive(component.sceneIndex_, false);
    components_[component.sceneIndex_] = nullptr;
    ++freeComponentSlots_;
    if (detachFromObject) {
        // The owner's list may be being walked right now (a hook destroying a sibling), so the
        // component leaves it at the end of the frame; look-ups skip it until then.
        ownersToTrim_.emplace_back(*component.owner_);
    }
}

void Scene::TrimDestroyedComponents() {
    for (const Ref<GameObject>& ownerRef : ownersToTrim_) {
        if (GameObject* owner = ownerRef.Get()) {
            auto& list = owner->components_;
            for (auto& owned : list) {
                if (owned->destroyed_) {
                    componentGraveyard_.push_back(std::move(owned));
                }
            }
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        }
    }
    ownersToTrim_.clear();
}

void Scene::DestroyNow(Component& component) {
    DestroyComponentNow(component, true);
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object != nullptr && !object->destroyed_ && object->name_ == name) {
            return object.get();
        }
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& object : objects_) {
        if (object != nullptr && !object->destroyed_ && object->tag_ == tag &&
            object->activeInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

size_t Scene::objectCount() const {
    return objects_.size() - freeObjectSlots_;
}

// The frame's walks visit only the live components, found through liveBits_, so that the
// object pool's parked instances cost nothing; each one checks the component again as the
// plain walk over components_ did.
void Scene::RunStartAndFrame() {
    // Components added during this walk get their first-frame hook in it too.
    ForEachLive([this] { return components_.size(); },
                [](Component& component) {
                    if (component.live_ && !component.started_) {
                        component.started_ = true;
                        component.OnStart();
                    }
                });
    // Components added from here on wait for the next frame's first-frame step.
    const size_t count = components_.size();
    ForEachLive([count] { return count; },
                [](Component& component) {
                    if (component.live_ && component.started_) {
                        component.OnFrame();
                    }
                });
}

void Scene::RunLateFrame() {
    const size_t count = components_.size();
    ForEachLive([count] { return count; },
                [](Component& component) {
                    if (component.live_ && component.started_) {
                        component.OnLateFrame();
                    }
                });
}

void Scene::RunAfterRender() {
    const size_t count = components_.size();
    ForEachLive([count] { return count; },
                [](Component& component) {
                    if (component.live_ && component.started_) {
                        component.OnAfterRender();
                    }
                });
}

void Scene::FlushDestroyed() {
    for (size_t i = 0; i < pendingObjectDestroys_.size(); ++i) {
        if (GameObject* object = pendingObjectDestroys_[i].Get()) {
            DestroyNow(*object);
        }
    }
    pendingObjectDestroys_.clear();
    for (size_t i = 0; i < pendingComponentDestroys_.size(); ++i) {
        if (Component* component = pendingComponentDestroys_[i].Get()) {
            DestroyNow(*component);
        }
    }
    pendingComponentDestroys_.clear();
    TrimDestroyedComponents();
    graveyard_.clear();
    componentGraveyard_.clear();

    if (freeComponentSlots_ > 0) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                          components_.end());
        liveBits_.assign((components_.size() + 63) / 64, 0);
        for (size_t i = 0; i < components_.size(); ++i) {
            components_[i]->sceneIndex_ = i;
            MarkLive(i, components_[i]->live_);
        }
        freeComponentSlots_ = 0;
    }
    if (freeObjectSlots_ > 0) {
        objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
        for (size_t i = 0; i < objects_.size(); ++i) {
            objects_[i]->sceneIndex_ = i;
        }
        freeObjectSlots_ = 0;
    }
}

RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) {
        return {};
    }
    const uint64_t id = nextRoutineId_++;
    routines_.push_back(RoutineEntry{handle, &owner, id, false, false});
    Resume(routines_.size() - 1);
    if (!routines_.empty() && routines_.back().id == id && !routines_.back().handle) {
        routines_.pop_back();
        return {};
    }
    return RoutineHandle{id};
}

void Scene::Resume(size_t index) {
    routines_[index].running = true;
    Routine::Handle handle = routines_[index].handle;
    handle.resume();
    // The routine may have started others, so the vector may have moved: look it up again.
    RoutineEntry& entry = routines_[index];
    entry.running = false;
    if (handle.done() || entry.stopRequested) {
        handle.destroy();
        entry.handle = {};
    }
}

void Scene::ResumeRoutines() {
    const size_t count = routines_.size();
    const uint64_t frame = Time::frameCount();
    for (size_t i = 0; i < count; ++i) {
        const RoutineEntry& entry = routines_[i];
        if (!entry.handle || entry.stopRequested) {
            continue;
        }
        const Routine::promise_type& wait = entry.handle.promise();
        if (frame <= wait.waitFrame) {
            continue;
        }
        bool due = false;
        switch (wait.wait) {
            case Routine::WaitKind::None:
            case Routine::WaitKind::Frame:
                due = true;
                break;
            case Routine::WaitKind::ScaledSeconds:
                due = Time::timeAsDouble() + kWaitTolerance >= wait.resumeAt;
                break;
            case Routine::WaitKind::RealSeconds:
                due = Time::unscaledTimeAsDouble() + kWaitTolerance >= wait.resumeAt;
                break;
        }
        if (due) {
            Resume(i);
        }
    }
    CompactRoutines();
}

void Scene::CompactRoutines() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineEntry& entry) { return !entry.handle; }),
                    routines_.end());
}

void Scene::StopRoutine(RoutineHandle handle) {
    for (RoutineEntry& entry : routines_) {
        if (entry.id == handle.id && entry.handle) {
            if (entry.running) {
                entry.stopRequested = true;
            } else {
                entry.handle.destroy();
                entry.handle = {};
            }
            return;
        }
    }
}

void Scene::StopRoutinesOf(const Component& owner) {
    for (RoutineEntry& entry : routines_) {
        if (entry.owner == &owner && entry.handle) {
            if (entry.running) {
                entry.stopRequested = true;
            } else {
                entry.handle.destroy();
                entry.handle = {};
            }
        }
    }
}

size_t Scene::runningRoutineCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [](const RoutineEntry& e) { return bool(e.handle); }));
}

void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept {
    auto& promise = handle.promise();
    promise.wait = Routine::WaitKind::ScaledSeconds;
    promise.resumeAt = Time::timeAsDouble() + static_cast<double>(seconds);
    promise.waitFrame = Time::frameCount();
}

void WaitRealSeconds::await_suspend(Routine::Handle handle) const noexcept {
    auto& promise = handle.promise();
    promise.wait = Routine::WaitKind::RealSeconds;
    promise.resumeAt = Time::unscaledTimeAsDouble() + static_cast<double>(seconds);
    promise.waitFrame = Time::frameCount();
}

void WaitNextFrame::await_suspend(Routine::Handle handle) const noexcept {
    auto& promise = handle.promise();
    promise.wait = Routine::WaitKind::Frame;
    promise.waitFrame = Time::frameCount();
}

}  // namespace platform
