#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/renderer.h"
#include "platform/world_shift.h"

namespace platform {

// Puffs of smoke rising from the object's position while playing. The puffs live in world
// space, grow and fade over their lifetime, and keep rising after Stop until they have faded.
// Every puff the effect can hold is allocated when it is created. The puffs already in the air
// move with the world; the emitter moves with its object.
//
// Template fields: "rate" (puffs per second), "color", "lifetime" (seconds), "size" (metres
// across when born; they grow to three times that), "speed" (metres per second upwards),
// "playOnAwake" (start playing when created; default true).
class SmokeParticles : public RenderComponent, public WorldShiftListener {
public:
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 0.0f;
    };

    float rate = 20.0f;
    glm::vec4 color{0.45f, 0.45f, 0.45f, 0.7f};
    float lifetime = 1.5f;
    float size = 0.6f;
    float speed = 1.0f;
    bool playOnAwake = true;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }

    int32_t capacity() const { return static_cast<int32_t>(particles_.size()); }
    int32_t aliveCount() const { return alive_; }
    // Alive puffs are the first aliveCount() entries.
    const std::vector<Particle>& particles() const { return particles_; }
    // Current diameter and opacity of a puff.
    float SizeOf(const Particle& particle) const;
    float OpacityOf(const Particle& particle) const;

    void ReadFields(FieldReader& fields) override;
    // Advances the puffs by a time step; the engine calls it every frame with the game step.
    void Simulate(float deltaTime);
    void OnWorldShift(const glm::vec3& delta) override;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    float NextRandom();  // in [-1, 1]; its own generator, so smoke never disturbs game draws

    std::vector<Particle> particles_;
    int32_t alive_ = 0;
    float emitDebt_ = 0.0f;
    uint32_t randomState_ = 0x9e3779b9u;
    bool playing_ = false;
};

}  // namespace platform
