#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "game_types/danger_type.h"
#include "game_types/fault_kind.h"
#include "platform/engine.h"
#include "platform/input.h"

namespace game {

class RunRecording;

// Plays the last run again from its recording, to show how its fault came about: the road is
// laid again from the generator as the run found it, the frames up to the last seconds before
// the fault run undrawn, and the last seconds are shown with the clock as the run had it,
// slowing just before the fault. The fault is then looked at as after the run itself, and
// everything the run had counted is put back as the summary showed it.
class WatchAgain : public platform::IFrameDriver {
public:
    static constexpr float kShownSeconds = 8.0f;
    static constexpr int32_t kFramesPerSecond = 60;
    // The last frames before the fault are each drawn this many times.
    static constexpr int32_t kSlowFrames = 45;
    static constexpr int32_t kSlowRepeat = 3;
    // At most this many undrawn frames run per frame shown, so the catching up stays smooth.
    static constexpr int32_t kUndrawnPerFrame = 600;

    enum class Phase : uint8_t { Idle, Setting, CatchingUp, Showing, LookingAtFault };

    static WatchAgain& Instance();

    // Whether the last run can be played again: its recording is whole and ends in a fault.
    static bool Available();
    // Starts playing the last run again; onDone runs once it is over. False where it cannot.
    bool Start(std::function<void()> onDone = {});
    // Stops at once and puts the run's figures back.
    void Stop();

    Phase phase() const { return phase_; }
    bool active() const { return phase_ != Phase::Idle; }
    // The recorded frame the playing has reached (the next to run).
    int32_t frame() const { return frame_; }
    int32_t firstShownFrame() const { return firstShown_; }
    // The recorded frame on which the played run met its fault; -1 until it has.
    int32_t faultFrame() const { return playedFault_; }
    // The frame of the fault in the recording.
    int32_t recordedFaultFrame() const;

    // From GameState: the played run met its fault.
    void OnFault();

    int32_t UndrawnFramesFirst() override;
    float Step(float given) override;
    void AfterPoll(const platform::InputState& platformInput) override;

private:
    struct Figures {
        float distance = 0.0f;
        float score = 0.0f;
        float time = 0.0f;
        int32_t startingStars[3] = {0, 0, 0};
        DangerType danger = DangerType::NoDanger;
        FaultKind kind = FaultKind::Unspecified;
        int32_t gameId = 0;
    };

    void Finish();
    void Rebuild();
    const RunRecording* Recording() const;

    Phase phase_ = Phase::Idle;
    int32_t frame_ = 0;
    int32_t firstShown_ = 0;
    int32_t playedFault_ = -1;
    int32_t repeats_ = 0;
    bool setFrameRan_ = false;
    size_t nextInput_ = 0;
    float lookedFor_ = 0.0f;
    Figures saved_;
    platform::InputState played_;
    const platform::InputState* watcherInput_ = nullptr;
    std::function<void()> onDone_;
};

}  // namespace game
