#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace game {

// A free-running scene object that keeps a list of all its kind and moves forward on request.
class InGameObjectScript : public platform::Component {
public:
    static inline std::vector<platform::Ref<InGameObjectScript>> allInGameObjects;

    float timer = 0.0f;
    float autoDestroyTimer = -10.0f;

    void SetTimer(float value) { timer = value; }
    void SetPosition(const glm::vec3& position);
    // Adds time to the timer and moves that far along the object's forward axis; an object
    // that destroys itself automatically does so once the timer falls below autoDestroyTimer.
    void Move(float time);
    bool autoDestroyEnabled() const { return autoDestroy; }

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnCreated() override;

    bool autoDestroy = true;
};

}  // namespace game
