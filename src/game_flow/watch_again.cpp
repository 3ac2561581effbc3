/*
 * Plays a recorded run back by driving the engine's frames. Start saves the figures held in
 * GameState and registers as frame driver; from then on Step chooses the clock's step and
 * AfterPoll swaps the polled input for the recorded one, both indexed by frame_. The phases pass
 * from Setting through CatchingUp, skipped for a short run, and Showing to LookingAtFault, and
 * Finish leads back to Idle. Step must come before AfterPoll within a frame, because AfterPoll
 * advances frame_.
 */
#include "game_flow/watch_again.h"

#include <algorithm>
#include <utility>

#include "game_flow/fault_view.h"
#include "game_flow/game_state.h"
#include "game_flow/run_recording.h"
#include "platform/random.h"
#include "platform/time.h"
#include "road/segment_manager.h"

namespace game {

WatchAgain& WatchAgain::Instance() {
    static WatchAgain watch;
    return watch;
}

// Looked up at each use and null without a GameState, so callers must check it even in the middle
// of a replay.
const RunRecording* WatchAgain::Recording() const {
    const GameState* state = GameState::Instance.Get();
    return state != nullptr ? &state->recording : nullptr;
}

bool WatchAgain::Available() {
    const GameState* state = GameState::Instance.Get();
    return state != nullptr && !state->isPlaying && state->recording.complete() &&
           SegmentManager::Instance.Get() != nullptr;
}

int32_t WatchAgain::recordedFaultFrame() const {
    const RunRecording* recording = Recording();
    return recording != nullptr ? recording->faultFrame() : -1;
}

bool WatchAgain::Start(std::function<void()> onDone) {
    if (active() || !Available()) {
        return false;
    }
    GameState& state = *GameState::Instance.Get();
    // Copied before Rebuild starts a new drive on the same GameState; Finish writes these figures
    // back.
    saved_ = {.distance = state.distance,
              .score = state.score,
              .time = state.time,
              .startingStars = {state.startingDistanceStars, state.startingScoreStars,
                                state.startingTimeStars},
              .danger = state.lastDangerType,
              .kind = state.lastFaultKind,
              .gameId = state.gameId};
    onDone_ = std::move(onDone);
    ClearFaultView();
    frame_ = 0;
    playedFault_ = -1;
    repeats_ = 0;
    nextInput_ = 0;
    lookedFor_ = 0.0f;
    setFrameRan_ = false;
    // One frame first, still on the old road, whose clock step is the one the run began in.
    phase_ = Phase::Setting;
    played_ = platform::InputState();
    watcherInput_ = &platform::Input::State();
    platform::Engine::SetFrameDriver(this);
    return true;
}

void WatchAgain::Rebuild() {
    GameState& state = *GameState::Instance.Get();
    // The road is laid again from the generator as the run found it, between frames, as the
    // run's was.
    platform::Random::Default() = state.recording.random();
    state.NewWatchedDrive();
    if (SegmentManager* road = SegmentManager::Instance.Get()) {
        road->Init();
    }
    // With a fault on frame 999 the first frame shown is 999 + 1 - 480 = 520; a fault on frame 299
    // gives -180, raised to 0, and nothing is skipped.
    const int32_t fault = state.recording.faultFrame();
    firstShown_ = std::max(0, fault + 1 - static_cast<int32_t>(kShownSeconds * kFramesPerSecond));
    phase_ = firstShown_ > 0 ? Phase::CatchingUp : Phase::Showing;
}

int32_t WatchAgain::UndrawnFramesFirst() {
    if (phase_ != Phase::CatchingUp) {
        return 0;
    }
    // The last of them is the frame drawn.
    const int32_t left = firstShown_ - frame_;
    // With 1500 frames left the calls return 599, 599 and 300: the first two each go with a drawn
    // frame, making 600, and the last leaves frame_ on the first frame to show.
    if (left <= kUndrawnPerFrame) {
        phase_ = Phase::Showing;
        return std::max(left, 0);
    }
    return kUndrawnPerFrame - 1;
}

float WatchAgain::Step(float given) {
    const RunRecording* recording = Recording();
    if (recording == nullptr) {
        Stop();
        return given;
    }
    // Setting spans two calls: the first gives the old road one frame with the recorded start
    // step, the second lays the new road and falls through to the run's first recorded step.
    if (phase_ == Phase::Setting) {
        if (!setFrameRan_) {
            setFrameRan_ = true;
            platform::Time::SetTimeScale(1.0f);
            return recording->startStep();
        }
        setFrameRan_ = false;
        Rebuild();
    }
    if (phase_ == Phase::LookingAtFault) {
        lookedFor_ += given;
        if (lookedFor_ >= kFaultViewSeconds) {
            Finish();
        }
        return given;
    }
    const std::span<const float> steps = recording->steps();
    if (frame_ >= static_cast<int32_t>(steps.size())) {
        // The recording ran out without its fault: nothing more to show.
        Finish();
        return given;
    }
    if (phase_ == Phase::Showing && frame_ >= recording->faultFrame() + 1 - kSlowFrames) {
        // For a fault on frame 999 this holds from frame 955 on. Two calls answer -1 and the third
        // gives the step.
        if (++repeats_ < kSlowRepeat) {
            return -1.0f;
        }
        repeats_ = 0;
    }
    // At a scale of 1 the clock takes the recorded step as it is.
    platform::Time::SetTimeScale(1.0f);
    return steps[static_cast<size_t>(frame_)];
}

void WatchAgain::AfterPoll(const platform::InputState& platformInput) {
    watcherInput_ = &platformInput;
    // Escape is read from the watcher's own input. The early return matters: going on would put
    // the played state back in place after Finish had restored the watcher's.
    if (platformInput.GetKeyDown(platform::KeyCode::Escape)) {
        Stop();
        return;
    }
    played_.BeginFrame();
    played_.SetScreenSize(platformInput.screenWidth(), platformInput.screenHeight());
    if (phase_ != Phase::LookingAtFault && phase_ != Phase::Setting) {
        const RunRecording* recording = Recording();
        if (recording != nullptr) {
            const std::span<const RecordedInput> inputs = recording->inputs();
            size_t end = nextInput_;
            // Relies on inputs being stored in frame order. With frames 10, 10 and 12 waiting and
            // frame_ at 10, two are applied and the third stays for later.
            while (end < inputs.size() && inputs[end].frame <= frame_) {
                ++end;
            }
            RunRecording::Apply(inputs.subspan(nextInput_, end - nextInput_), played_);
            nextInput_ = end;
        }
        ++frame_;
    }
    platform::Input::SetState(&played_);
}

void WatchAgain::OnFault() {
    if (phase_ == Phase::Idle || phase_ == Phase::LookingAtFault || phase_ == Phase::Setting) {
        return;
    }
    // AfterPoll has already moved frame_ on, so a fault during frame 999 is met with frame_ at
    // 1000.
    playedFault_ = frame_ - 1;
    phase_ = Phase::LookingAtFault;
    lookedFor_ = 0.0f;
    // Let go of everything the run held, so that nothing goes on driving.
    played_ = platform::InputState();
    BeginFaultView();
}

void WatchAgain::Stop() {
    if (active()) {
        Finish();
    }
}

void WatchAgain::Finish() {
    phase_ = Phase::Idle;
    platform::Engine::SetFrameDriver(nullptr);
    if (watcherInput_ != nullptr) {
        platform::Input::SetState(watcherInput_);
    }
    if (GameState* state = GameState::Instance.Get()) {
        state->isPlaying = false;
        state->watching = false;
        state->distance = saved_.distance;
        state->score = saved_.score;
        state->time = saved_.time;
        state->startingDistanceStars = saved_.startingStars[0];
        state->startingScoreStars = saved_.startingStars[1];
        state->startingTimeStars = saved_.startingStars[2];
        state->lastDangerType = saved_.danger;
        state->lastFaultKind = saved_.kind;
        state->gameId = saved_.gameId;
    }
    platform::Time::SetTimeScale(0.0f);
    // Moved out and cleared before the call, so done() may call Start again without its new
    // callback being wiped afterwards.
    if (std::function<void()> done = std::move(onDone_)) {
        onDone_ = {};
        done();
    }
}

}  // namespace game
