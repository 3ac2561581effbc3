#include "presentation/camera_script.h"

#include <algorithm>

#include "options/player_options.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "presentation/player_car.h"

namespace game {

void CameraScript::ReadFields(platform::FieldReader& fields) {
    fields.Read("adjustementScale", adjustementScale);
    fields.Read("followSpeed", followSpeed);
    fields.Read("followedTransform", followedTransform);
}

void CameraScript::OnCreated() {
    Instance = this;
    // The starting position itself becomes the offset, so the camera has to be placed as if the
    // car stood at the origin.
    offset = transform().position();
    transform().SetParent(nullptr, true);
}

void CameraScript::OnEnabled() {
    platform::WorldShift::Register(*this);
}

void CameraScript::OnDisabled() {
    platform::WorldShift::Unregister(*this);
}

void CameraScript::OnWorldShift(const glm::vec3& delta) {
    // The camera detaches itself at creation; one put under a parent again moves with it.
    if (transform().parent() == nullptr) {
        // Offset and velocity are differences between positions, so a shift of the world leaves
        // them valid and only the position moves.
        transform().Translate(delta);
    }
}

void CameraScript::OnLateFrame() {
    Follow(platform::Time::deltaTime());
    EasePullBack(platform::Time::unscaledDeltaTime());
}

void CameraScript::EasePullBack(float realDt) {
    // About 0.6 s to cover most of the way.
    constexpr float kRate = 4.0f;
    if (pullBack == 0.0f && shownPullBack_ == 0.0f) {
        return;
    }
    const float a = std::clamp(realDt * kRate, 0.0f, 1.0f);
    shownPullBack_ += (pullBack - shownPullBack_) * a;
    if (pullBack == 0.0f && shownPullBack_ < 0.001f) {
        shownPullBack_ = 0.0f;
    }
    const glm::vec3 by = offset * shownPullBack_;
    transform().SetPosition(transform().position() + by - pulledBy_);
    pulledBy_ = by;
}

void CameraScript::Follow(float dt) {
    platform::Transform& self = transform();
    platform::GameObject* followed = followedTransform.Get();
    if (followed == nullptr) {
        platform::Transform* car = PlayerCar::Find();
        if (car == nullptr) {
            return;
        }
        followed = &car->gameObject();
        followedTransform = followed;
        self.SetPosition(car->position() + offset);
    }
    const glm::vec3 target = followed->transform().position() + offset + pulledBy_;
    // With reduced motion the camera holds its place behind the car: the smoothed lag would
    // swing it about at every lane change and speed change, and the draw-back at a fault is
    // motion of its own.
    if (PlayerOptions::Current().reducedMotion) {
        velocity = glm::vec3(0.0f);
        self.SetPosition(target - pulledBy_);
        return;
    }
    const float a = std::clamp(dt * adjustementScale, 0.0f, 1.0f);
    velocity = (target - self.position()) * a + velocity * (1.0f - a);
    const float b = std::clamp(dt * followSpeed, 0.0f, 1.0f);
    self.SetPosition(self.position() + velocity * b);
}

}  // namespace game
