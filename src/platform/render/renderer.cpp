/*
 * Holds the render components by kind, one list for each. Components add themselves when enabled
 * and remove themselves when disabled, as SmokeParticles and SpriteRenderer do. Each item stores
 * its own index, so the two shared templates add and remove without searching; in return, removal
 * can change the order of a list.
 */
#include "platform/render/renderer.h"

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/smoke_particles.h"
#include "platform/render/sprite_renderer.h"

namespace platform {

RenderRegistry& RenderRegistry::Instance() {
    static RenderRegistry registry;
    return registry;
}

RenderRegistry::RenderRegistry() {
    // Room for a busy road, so that spawning segments does not grow the lists mid-run.
    meshRenderers_.reserve(8192);
    sprites_.reserve(1024);
    lights_.reserve(256);
    particles_.reserve(64);
    cameras_.reserve(4);
}

template <class T>
void RenderRegistry::AddTo(std::vector<T*>& list, T& item) {
    RenderComponent& entry = item;
    // An index of 0 or above means the item is already listed, so a second Add changes nothing.
    if (entry.registryIndex_ >= 0) {
        return;
    }
    entry.registryIndex_ = static_cast<int32_t>(list.size());
    list.push_back(&item);
}

// Moves the last item into the gap: removing B from [A, B, C] leaves [A, C], with C's index now 1.
template <class T>
void RenderRegistry::RemoveFrom(std::vector<T*>& list, T& item) {
    RenderComponent& entry = item;
    const int32_t index = entry.registryIndex_;
    if (index < 0) {
        return;
    }
    T* last = list.back();
    list[static_cast<size_t>(index)] = last;
    static_cast<RenderComponent&>(*last).registryIndex_ = index;
    list.pop_back();
    // Must follow the write to the last item's index: when the item is itself the last, both write
    // this field.
    entry.registryIndex_ = -1;
}

void RenderRegistry::Add(MeshRenderer& item) {
    AddTo(meshRenderers_, item);
}
void RenderRegistry::Remove(MeshRenderer& item) {
    RemoveFrom(meshRenderers_, item);
}
void RenderRegistry::Add(SpriteRenderer& item) {
    AddTo(sprites_, item);
}
void RenderRegistry::Remove(SpriteRenderer& item) {
    RemoveFrom(sprites_, item);
}
void RenderRegistry::Add(Light& item) {
    AddTo(lights_, item);
}
void RenderRegistry::Remove(Light& item) {
    RemoveFrom(lights_, item);
}
void RenderRegistry::Add(SmokeParticles& item) {
    AddTo(particles_, item);
}
void RenderRegistry::Remove(SmokeParticles& item) {
    RemoveFrom(particles_, item);
}
void RenderRegistry::Add(Camera& item) {
    AddTo(cameras_, item);
}
void RenderRegistry::Remove(Camera& item) {
    RemoveFrom(cameras_, item);
}

}  // namespace platform
