/*
 * Records a run frame by frame as clock steps and input events, so that it can be played again.
 * Begin notes the starting generator, step and settings, Frame adds one step and its events for
 * each new engine frame, and End closes the recording. Each event carries the index of its step,
 * which ties the two lists together. Assign fills a recording from existing data instead, and
 * Apply feeds events back into an input state. Both lists have a limit, and passing it marks the
 * recording as overflowed.
 */
#include "game_flow/run_recording.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

using platform::KeyCode;

constexpr std::array<KeyCode, 4> kArrows = {KeyCode::UpArrow, KeyCode::DownArrow,
                                            KeyCode::LeftArrow, KeyCode::RightArrow};
// With the arrows, these are the actions whose keys are recorded; a key bound only to some other
// action leaves no event.
constexpr std::array<DriveAction, 5> kDrivingActions = {DriveAction::LaneLeft,
                                                        DriveAction::LaneRight,
                                                        DriveAction::Faster, DriveAction::Slower,
                                                        DriveAction::Switch};

}  // namespace

RunRecording::RunRecording() = default;

RunSettings RunSettings::Current(int32_t car) {
    const PlayerOptions& options = PlayerOptions::Current();
    return {.car = car,
            .slowerTraffic = options.slowerTraffic,
            .singleSwitch = options.singleSwitch,
            .keys = options.keys};
}

bool RunRecording::Records(KeyCode key) const {
    // Unused slots of keys_ hold None, so without the first test None would count as a recorded
    // key.
    return key != KeyCode::None && std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

// The lists keep their room, so a later run does not allocate it again. The generator, start step,
// settings and keys are left as they were, for Begin or Assign to set.
void RunRecording::Clear() {
    steps_.clear();
    inputs_.clear();
    recording_ = false;
    ended_ = false;
    overflowed_ = false;
    wroteAFrame_ = false;
}

void RunRecording::Begin(const platform::SeededRandom& random, uint64_t engineFrame,
                         float step, const RunSettings& settings) {
    Clear();
    settings_ = settings;
    keys_.fill(KeyCode::None);
    std::copy(kArrows.begin(), kArrows.end(), keys_.begin());
    for (size_t i = 0; i < kDrivingActions.size(); ++i) {
        const KeyCode key = settings.keys[static_cast<size_t>(kDrivingActions[i])];
        // A key already listed is passed over, or each press would be recorded twice. With
        // LaneLeft bound to the left arrow, slot 4 stays None and the arrow's own slot serves.
        if (!Records(key)) {
            keys_[kArrows.size() + i] = key;
        }
    }
    // The room is taken by the first run, so that no frame of play allocates.
    steps_.reserve(kMostFrames);
    inputs_.reserve(kMostInputs);
    random_ = random;
    startStep_ = step;
    recording_ = true;
    // The engine frame in which the run begins counts as written, so a Frame call later in that
    // frame adds nothing. Its step is kept in startStep_, and the list starts with the next frame.
    wroteAFrame_ = true;
    lastEngineFrame_ = engineFrame;
}

void RunRecording::Add(const RecordedInput& input) {
    // The input is dropped but the steps go on; the flag tells that the events are no longer
    // whole.
    if (inputs_.size() >= static_cast<size_t>(kMostInputs)) {
        overflowed_ = true;
        return;
    }
    inputs_.push_back(input);
}

void RunRecording::Frame(uint64_t engineFrame, float step, const platform::InputState& input) {
    // One engine frame gives at most one step, even if this is called twice in it.
    if (!recording_ || (wroteAFrame_ && engineFrame == lastEngineFrame_)) {
        return;
    }
    // Recording stops for good here, so a later End returns false and the run is never marked as
    // ended.
    if (steps_.size() >= static_cast<size_t>(kMostFrames)) {
        overflowed_ = true;
        recording_ = false;
        return;
    }
    const bool first = steps_.empty();
    // Taken before the step is added, so the first frame is 0 and the events' frame is an index
    // into the steps.
    const auto frame = static_cast<int32_t>(steps_.size());
    steps_.push_back(step);
    wroteAFrame_ = true;
    lastEngineFrame_ = engineFrame;
    for (const KeyCode key : keys_) {
        if (key == KeyCode::None) {
            continue;
        }
        // Keys already held as the run began count as pressed in its first frame.
        const bool down = input.GetKeyDown(key) || (first && input.GetKey(key));
        const bool up = input.GetKeyUp(key);
        // Pressed and let go in one frame, the key is held after it only if it was let go
        // first: the events keep that order, or the run played again would let it go.
        if (down && up && input.GetKey(key)) {
            Add({.frame = frame, .kind = RecordedInput::Kind::KeyUp, .key = key});
            Add({.frame = frame, .kind = RecordedInput::Kind::KeyDown, .key = key});
            continue;
        }
        // In the remaining cases the press goes first, so a quick tap within one frame is played
        // as down, then up, and leaves the key released.
        if (down) {
            Add({.frame = frame, .kind = RecordedInput::Kind::KeyDown, .key = key});
        }
        if (up) {
            Add({.frame = frame, .kind = RecordedInput::Kind::KeyUp, .key = key});
        }
    }
    for (int32_t i = 0; i < input.touchCount(); ++i) {
        const platform::Touch& touch = input.GetTouch(i);
        RecordedInput event{.frame = frame, .finger = touch.fingerId, .position = touch.position};
        switch (touch.phase) {
            case platform::TouchPhase::Began:
                event.kind = RecordedInput::Kind::TouchBegan;
                break;
            case platform::TouchPhase::Moved:
                event.kind = RecordedInput::Kind::TouchMoved;
                break;
            case platform::TouchPhase::Ended:
            case platform::TouchPhase::Canceled:
                event.kind = RecordedInput::Kind::TouchEnded;
                break;
            // A resting finger changes nothing and needs no event, except in the first frame,
            // where it was down before the run began and a replay must put it down.
            case platform::TouchPhase::Stationary:
                if (!first) {
                    continue;
                }
                event.kind = RecordedInput::Kind::TouchBegan;
                break;
        }
        Add(event);
    }
}

// True tells that a recording was under way, even one without a frame; such a run is not marked as
// ended. A second call returns false.
bool RunRecording::End() {
    if (!recording_) {
        return false;
    }
    recording_ = false;
    ended_ = !steps_.empty();
    return true;
}

// The spans must not view this recording's own lists, which are emptied first. Data over a limit
// is still stored whole, but marked as overflowed. The settings are not touched.
void RunRecording::Assign(const platform::SeededRandom& random, float startStep,
                          std::span<const float> steps, std::span<const RecordedInput> inputs) {
    Clear();
    random_ = random;
    startStep_ = startStep;
    overflowed_ = steps.size() > static_cast<size_t>(kMostFrames) ||
                  inputs.size() > static_cast<size_t>(kMostInputs);
    steps_.assign(steps.begin(), steps.end());
    inputs_.assign(inputs.begin(), inputs.end());
    ended_ = !steps_.empty();
}

// Events are applied in the order given, which decides whether a key pressed and released in one
// frame ends up held. Their frame numbers are not read, so picking the events of a frame is up to
// the caller.
void RunRecording::Apply(std::span<const RecordedInput> inputs, platform::InputState& state) {
    for (const RecordedInput& e : inputs) {
        switch (e.kind) {
            case RecordedInput::Kind::KeyDown:
                state.KeyDown(e.key);
                break;
            case RecordedInput::Kind::KeyUp:
                state.KeyUp(e.key);
                break;
            case RecordedInput::Kind::TouchBegan:
                state.TouchDown(e.finger, e.position);
                break;
            case RecordedInput::Kind::TouchMoved:
                state.TouchMove(e.finger, e.position);
                break;
            case RecordedInput::Kind::TouchEnded:
                state.TouchUp(e.finger, e.position);
                break;
        }
    }
}

}  // namespace game
