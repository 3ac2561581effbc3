#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.h"
#include "platform/routine.h"

namespace platform {

class Physics;
class ObjectPool;
class TemplateAsset;
class TemplateLibrary;

// Owns every scene object. Per-frame steps are called by the engine loop in its fixed order.
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // The scene the game is running; the last one constructed unless set otherwise.
    static Scene* Current() { return current_; }
    static void SetCurrent(Scene* scene) { current_ = scene; }

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Builds the whole tree of a template, then runs its creation and enabling hooks.
    GameObject& Instantiate(const TemplateAsset& asset, Transform* parent = nullptr);
    GameObject& Instantiate(const TemplateAsset& asset, const glm::vec3& position,
                            const glm::quat& rotation, Transform* parent = nullptr);

    // Deferred to the end of the frame; a second call does nothing.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Disables, runs the destroy hooks and detaches at once. A destroyed component stays in
    // its object's components() list, marked destroyed, until the end of the frame.
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);

    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindComponent() const {
        for (Component* component : components_) {
            if (component != nullptr && component->live_) {
                if (auto* match = dynamic_cast<T*>(component)) {
                    return match;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    void FindComponents(std::vector<T*>& out) const {
        for (Component* component : components_) {
            if (component != nullptr && component->live_) {
                if (auto* match = dynamic_cast<T*>(component)) {
                    out.push_back(match);
                }
            }
        }
    }
    // Every live component in creation order (entries may be null while a frame runs).
    const std::vector<Component*>& components() const { return components_; }
    size_t objectCount() const;

    Physics& physics() { return *physics_; }
    ObjectPool& pool() { return *pool_; }

    // Frame steps, in the order the engine loop calls them.
    void RunStartAndFrame();
    void ResumeRoutines();
    void RunLateFrame();
    void FlushDestroyed();
    void RunAfterRender();

    // Timed routines (used through Component).
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    size_t runningRoutineCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class ObjectPool;
    friend class TemplateBuilder;

    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner = nullptr;
        uint64_t id = 0;
        bool running = false;
        bool stopRequested = false;
    };

    void Register(GameObject& object);
    // For the object pool's spares.
    static void MakeRoom(GameObject& object, size_t children, size_t nameLength);
    void RegisterComponent(Component& component);
    void RefreshLiveness(GameObject& root);
    void SetLive(Component& component, bool live);
    void MarkLive(size_t index, bool live);
    // Visits components_[i] for every i below end() whose bit is set, in order.
    template <class End, class Visit>
    void ForEachLive(End&& end, Visit&& visit);
    void DestroyComponentNow(Component& component, bool detachFromObject);
    void TrimDestroyedComponents();
    void MarkDestroyedRecursive(GameObject& object, std::vector<GameObject*>& out);
    void Resume(size_t index);
    void CompactRoutines();

    static inline Scene* current_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    // Bit i set: components_[i] is live.
    std::vector<uint64_t> liveBits_;
    std::vector<Ref<GameObject>> pendingObjectDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::vector<Ref<GameObject>> ownersToTrim_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<GameObject*> doomed_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;
    size_t freeObjectSlots_ = 0;
    size_t freeComponentSlots_ = 0;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<ObjectPool> pool_;
};

}  // namespace platform
