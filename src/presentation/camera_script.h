#pragma once

#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/world_shift.h"

namespace platform {
class GameObject;
}

namespace game {

// Follows the player's car with a smoothed lag, keeping its own rotation; with reduced motion
// it keeps the offset exactly, with no lag. The offset is in world axes and does not turn
// with the car. Moves with the world while enabled.
class CameraScript : public platform::Component, public platform::WorldShiftListener {
public:
    static inline platform::Ref<CameraScript> Instance;

    glm::vec3 offset{0.0f};
    platform::Ref<platform::GameObject> followedTransform;
    float adjustementScale = 1.0f;
    float followSpeed = 1.0f;
    glm::vec3 velocity{0.0f};
    // How far the camera draws back along its offset, as a share of it: 0 follows as usual.
    // The camera eases towards it on the real clock, so it moves even while the run is slowed
    // or stopped.
    float pullBack = 0.0f;

    void ReadFields(platform::FieldReader& fields) override;

    // One follow step of dt seconds: look for the car if none is followed, then adapt the
    // velocity towards the target and move by it.
    void Follow(float dt);
    // The part of the offset the camera has drawn back by so far.
    float shownPullBack() const { return shownPullBack_; }
    void OnWorldShift(const glm::vec3& delta) override;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnLateFrame() override;

private:
    void EasePullBack(float realDt);

    float shownPullBack_ = 0.0f;
    glm::vec3 pulledBy_{0.0f};
};

}  // namespace game
