#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace platform {

class AnimationSet;
struct AnimationState;
class GameObject;

// Plays the named states of an animation set on layer 0, one at a time, on game time: it
// stands still while the time scale is 0 and holds a state's end pose once it is over.
//
// Template fields: "animations" (the id of an animation set, "animations/crossing_barrier").
class AnimationPlayer : public Component {
public:
    const AnimationSet* animations = nullptr;

    // Starts the state from normalizedTime (0 its start, 1 its end) and shows that pose at
    // once. An unknown state, or a layer other than 0, changes nothing.
    void Play(std::string_view stateName, int32_t layer = 0, float normalizedTime = 0.0f);

    const AnimationState* currentState() const { return state_; }
    // 0 to 1 through the current state; 0 without one.
    float normalizedTime() const;

    void ReadFields(FieldReader& fields) override;

protected:
    void OnFrame() override;

private:
    void Apply();

    const AnimationState* state_ = nullptr;
    float time_ = 0.0f;
    bool running_ = false;
    std::vector<Ref<GameObject>> targets_;  // one per track of the current state
};

}  // namespace platform
