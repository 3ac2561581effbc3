#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "options/player_options.h"
#include "platform/input.h"
#include "platform/random.h"

namespace game {

// One change of the input a run saw: a driving key pressed or let go, a touch begun, moved or
// ended. Touch positions are the screen's pixels.
struct RecordedInput {
    enum class Kind : uint8_t { KeyDown, KeyUp, TouchBegan, TouchMoved, TouchEnded };
    int32_t frame = 0;  // from the run's first frame, 0
    Kind kind = Kind::KeyDown;
    platform::KeyCode key = platform::KeyCode::None;
    int32_t finger = 0;
    glm::vec2 position{0.0f};
};

// What a run was played with besides its input: what a kept run must name to be played
// again in another game, whose player may have chosen otherwise.
struct RunSettings {
    int32_t car = 0;  // the car chosen, by its number on the car screen
    bool slowerTraffic = false;
    bool singleSwitch = false;
    std::array<platform::KeyCode, kDriveActionCount> keys = PlayerOptions{}.keys;

    // The player's options as they stand, with the car given.
    static RunSettings Current(int32_t car);
};

// The player's run as it is played, kept so that it can be played again: the random
// generator as the run began, and for each frame the step of the game clock and the input
// that came in. The room is taken once, when the recording is made; a run longer than it
// holds is kept no further and cannot be played again.
class RunRecording {
public:
    static constexpr int32_t kMostFrames = 60 * 60 * 60;  // an hour at 60 frames a second
    static constexpr int32_t kMostInputs = 1 << 16;

    RunRecording();

    // A run begins during the engine's frame given, which is not the run's: the generator is
    // as the road is about to be laid.
    // The clock's step of that frame is kept too: the road laid counts it.
    void Begin(const platform::SeededRandom& random, uint64_t engineFrame, float step,
               const RunSettings& settings = {});
    // One frame of the run, with the game clock's step and the input of that frame; a frame
    // already written is not written again.
    void Frame(uint64_t engineFrame, float step, const platform::InputState& input);
    // The run's fault came in the last frame written; true where this ended the recording,
    // false where it had ended already or never begun.
    bool End();
    void Clear();

    bool recording() const { return recording_; }
    // Whole and ended by a fault: it can be played again.
    bool complete() const { return ended_ && !overflowed_; }
    const platform::SeededRandom& random() const { return random_; }
    const RunSettings& settings() const { return settings_; }
    float startStep() const { return startStep_; }
    std::span<const float> steps() const { return steps_; }
    std::span<const RecordedInput> inputs() const { return inputs_; }
    // The frame of the fault, from 0; -1 for a recording without one.
    int32_t faultFrame() const { return ended_ ? static_cast<int32_t>(steps_.size()) - 1 : -1; }

    // Makes a recording from its parts (a file read back, a test).
    void Assign(const platform::SeededRandom& random, float startStep, std::span<const float> steps,
                std::span<const RecordedInput> inputs);

    // The driving keys a recording keeps: the arrows and the keys the player bound to drive;
    // the pause and back keys stay with whoever watches.
    bool Records(platform::KeyCode key) const;
    // Applies the inputs of one frame to an input state whose frame has begun.
    static void Apply(std::span<const RecordedInput> inputs, platform::InputState& state);

private:
    void Add(const RecordedInput& input);

    platform::SeededRandom random_;
    RunSettings settings_;
    // The arrows, then the bound driving keys; None where a bound key is an arrow already.
    std::array<platform::KeyCode, 9> keys_{};
    float startStep_ = 0.0f;
    std::vector<float> steps_;
    std::vector<RecordedInput> inputs_;
    uint64_t lastEngineFrame_ = 0;
    bool wroteAFrame_ = false;
    bool recording_ = false;
    bool ended_ = false;
    bool overflowed_ = false;
};

}  // namespace game
