#pragma once

#include <cstdint>

#include "platform/ref.h"
#include "platform/routine.h"

namespace platform {

class GameObject;
class Transform;
class BoxCollider;
class FieldReader;
class Scene;

// The base of all behaviour. The scene calls the engine hooks; game components forward them
// to their own virtual hooks and keep no other entry points.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const { return live_; }
    bool destroyed() const { return destroyed_; }

    // Reads the authored values of this component from a template. Must only assign fields:
    // it also runs on a detached component to validate a template when it is loaded.
    virtual void ReadFields(FieldReader& fields);

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    uint32_t slotIndex() const { return slotIndex_; }
    uint32_t slotGeneration() const { return slotGeneration_; }

protected:
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnTriggerEntered(BoxCollider& /*other*/) {}
    virtual void OnTriggerLeft(BoxCollider& /*other*/) {}
    virtual void OnAfterRender() {}

private:
    friend class Scene;
    friend class GameObject;
    friend class Physics;
    friend class TemplateBuilder;

    GameObject* owner_ = nullptr;
    uint32_t slotIndex_ = 0;
    uint32_t slotGeneration_ = 0;
    size_t sceneIndex_ = 0;
    bool enabled_ = true;
    bool live_ = false;
    bool started_ = false;
    bool created_ = false;
    bool destroyed_ = false;
};

}  // namespace platform
