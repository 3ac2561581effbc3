#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/render/material.h"

namespace platform {

class MeshRenderer;
class SpriteRenderer;
class Light;
class SmokeParticles;
class Camera;

// A component the renderer draws while it is active and enabled. It sits in one of the
// registry's lists for exactly that time.
class RenderComponent : public Component {
private:
    friend class RenderRegistry;
    int32_t registryIndex_ = -1;
};

// Something drawn with a material of its own.
class Renderer : public RenderComponent {
public:
    Material& material() { return material_; }
    const Material& material() const { return material_; }

protected:
    Material material_;
};

// Every render component currently drawn, by kind. Adding and removing are constant time and
// do not allocate once the lists have grown to the scene's size.
class RenderRegistry {
public:
    static RenderRegistry& Instance();

    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    const std::vector<SpriteRenderer*>& sprites() const { return sprites_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<SmokeParticles*>& particles() const { return particles_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }

    void Add(MeshRenderer& item);
    void Remove(MeshRenderer& item);
    void Add(SpriteRenderer& item);
    void Remove(SpriteRenderer& item);
    void Add(Light& item);
    void Remove(Light& item);
    void Add(SmokeParticles& item);
    void Remove(SmokeParticles& item);
    void Add(Camera& item);
    void Remove(Camera& item);

private:
    RenderRegistry();
    template <class T>
    static void AddTo(std::vector<T*>& list, T& item);
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T& item);

    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<Light*> lights_;
    std::vector<SmokeParticles*> particles_;
    std::vector<Camera*> cameras_;
};

}  // namespace platform
