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
    // The hooks. Unless a hook says otherwise it may create, instantiate, enable, disable and
    // destroy objects and components, its own included: the scene's walks read each entry
    // afresh, a component switched off is skipped from then on, and a destroy waits for the
    // end of the frame. After a call that may run other hooks (SetActive, Instantiate, a
    // destroy-now), look Refs up again rather than trusting pointers held across it.

    // Once in the component's life, before any other hook: at AddComponent, or for a
    // template's components once the whole tree is built, every field read and every
    // reference resolved (then for every component of the tree before any is enabled). An
    // object the pool hands out again does not hear it again, so state that a run changes
    // belongs in OnEnabled, or is set back when the object returns.
    virtual void OnCreated() {}
    // Each time the component goes live: enabled, on an object active in the hierarchy, not
    // destroyed (after OnCreated; again at each spawn from the pool). Routines may start here.
    virtual void OnEnabled() {}
    // Once, in the first frame step in which the component is live, before its first
    // OnFrame; a component added during that step is started in the same step.
    virtual void OnStart() {}
    // Every frame while live, in creation order, after the trigger events and the first-frame
    // step; a component added during this walk waits for the next frame.
    virtual void OnFrame() {}
    // Every frame while live, after the timed routines have resumed: for what must see the
    // frame's movement done (the camera follows here).
    virtual void OnLateFrame() {}
    // Each time the component stops being live (disabled, its object or an ancestor
    // switched off, handed back to the pool, or destroyed), after its routines are stopped.
    // Undoes what OnEnabled did; it may be the last hook before OnDestroyed.
    virtual void OnDisabled() {}
    // Once, when the component or its object is really destroyed (at the end of the frame, or
    // at a destroy-now), after OnDisabled if it was live. Other objects may be gone already:
    // reach them through Refs only.
    virtual void OnDestroyed() {}
    // In the trigger step, once per pair that began or stopped overlapping this frame, with
    // every leave delivered before any enter; only to live components, and only while both
    // colliders are still live. A collider switched off or destroyed leaves without a call.
    virtual void OnTriggerEntered(BoxCollider& /*other*/) {}
    virtual void OnTriggerLeft(BoxCollider& /*other*/) {}
    // Every frame while live and started, last: after the frame is drawn and before it is
    // shown (headless, right after the end-of-frame destruction). For reading what was drawn
    // or closing the frame's books, not for moving the world.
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
