/*
 * Runs a smoke emitter on a fixed pool of puffs. OnCreated sizes the pool, and Simulate then ages,
 * moves and removes puffs before it emits new ones. Live puffs fill the front of the array up to
 * alive_, and every loop relies on that. SizeOf and OpacityOf derive the look from a puff's age,
 * so neither is stored.
 */
#include "platform/render/smoke_particles.h"

#include <algorithm>
#include <cmath>

#include "platform/field_reader.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace platform {

namespace {
constexpr int32_t kMaxParticles = 512;
}

void SmokeParticles::ReadFields(FieldReader& fields) {
    fields.Read("rate", rate);
    fields.Read("color", color);
    fields.Read("lifetime", lifetime);
    fields.Read("size", size);
    fields.Read("speed", speed);
    fields.Read("playOnAwake", playOnAwake);
    if (rate <= 0.0f)
        fields.Fail("rate", "must be above 0");
    if (lifetime <= 0.0f)
        fields.Fail("lifetime", "must be above 0");
    if (size <= 0.0f)
        fields.Fail("size", "must be above 0");
}

void SmokeParticles::OnCreated() {
    // Room for the puffs alive at once, plus two spare: 20 per second for 1.5 seconds gives 30 + 2
    // = 32. Above the cap, extra puffs are skipped.
    const int32_t needed = static_cast<int32_t>(std::ceil(rate * lifetime)) + 2;
    particles_.assign(static_cast<size_t>(std::clamp(needed, 1, kMaxParticles)), Particle{});
    // Mixes in the slot so that emitters in different slots do not puff in step.
    randomState_ ^= slotIndex() * 2654435761u;
    playing_ = playOnAwake;
}

void SmokeParticles::OnEnabled() {
    RenderRegistry::Instance().Add(*this);
    WorldShift::Register(*this);
}

void SmokeParticles::OnWorldShift(const glm::vec3& delta) {
    for (int32_t i = 0; i < alive_; ++i) {
        particles_[static_cast<size_t>(i)].position += delta;
    }
}

void SmokeParticles::OnDisabled() {
    RenderRegistry::Instance().Remove(*this);
    WorldShift::Unregister(*this);
    // Enabling again starts with clear air, but playing_ is kept, so emission resumes by itself.
    alive_ = 0;
    emitDebt_ = 0.0f;
}

void SmokeParticles::OnFrame() {
    Simulate(Time::deltaTime());
}

void SmokeParticles::Play() {
    playing_ = true;
}

void SmokeParticles::Stop() {
    playing_ = false;
    emitDebt_ = 0.0f;
}

// A xorshift step; the low 24 bits are then scaled, with 0 giving -1 and the largest value about
// 1.
float SmokeParticles::NextRandom() {
    randomState_ ^= randomState_ << 13;
    randomState_ ^= randomState_ >> 17;
    randomState_ ^= randomState_ << 5;
    return static_cast<float>(randomState_ & 0xffffffu) / static_cast<float>(0x7fffff) - 1.0f;
}

void SmokeParticles::Simulate(float deltaTime) {
    if (deltaTime <= 0.0f) {
        return;
    }
    for (int32_t i = 0; i < alive_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            // The last live puff fills the gap. The index stays put because that puff has not been
            // aged yet.
            p = particles_[static_cast<size_t>(--alive_)];
            continue;
        }
        p.position += p.velocity * deltaTime;
        p.velocity *= 1.0f - std::min(0.8f * deltaTime, 1.0f);  // the air slows the puffs
        ++i;
    }
    if (!playing_) {
        return;
    }
    // Carries fractions between frames: at rate 20 and 0.016 s each frame adds 0.32, so the fourth
    // emits one puff and keeps 0.28.
    emitDebt_ += rate * deltaTime;
    const glm::vec3 origin = transform().position();
    const glm::vec3 up = transform().up();
    while (emitDebt_ >= 1.0f) {
        emitDebt_ -= 1.0f;
        // A full pool still pays off the debt, so no burst follows when slots free up.
        if (alive_ == capacity()) {
            continue;
        }
        Particle& p = particles_[static_cast<size_t>(alive_++)];
        const glm::vec3 spread(NextRandom(), 0.3f * NextRandom(), NextRandom());
        p.position = origin + 0.1f * size * spread;
        p.velocity = speed * (up + 0.35f * spread);
        p.age = 0.0f;
        // Between 0.6 and 1 times the set lifetime.
        p.lifetime = lifetime * (0.8f + 0.2f * NextRandom());
    }
}

// Expects a live puff; an unused entry has lifetime 0, which would divide by zero.
float SmokeParticles::SizeOf(const Particle& particle) const {
    return size * (1.0f + 2.0f * particle.age / particle.lifetime);
}

float SmokeParticles::OpacityOf(const Particle& particle) const {
    const float t = particle.age / particle.lifetime;
    // Full after an eighth of the life, where opacity peaks at 0.875 of the colour's alpha.
    const float fadeIn = std::min(t * 8.0f, 1.0f);
    return color.a * fadeIn * (1.0f - t);
}

}  // namespace platform
