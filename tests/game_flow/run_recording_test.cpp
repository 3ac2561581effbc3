/*
 * Checks that key input survives being recorded and applied again. Each case feeds two frames of
 * key events to an input state and records them, then replays the entries frame by frame into a
 * fresh state and compares held, pressed and let-go flags for three keys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game_flow/run_recording.h"
#include "platform/input.h"
#include "platform/random.h"

namespace {

using game::RecordedInput;
using game::RunRecording;
using platform::InputState;
using platform::KeyCode;

struct Press {
    KeyCode key;
    bool down;
};

struct KeyCase {
    const char* what;
    std::vector<Press> first;   // the run's first frame
    std::vector<Press> second;  // what the next frame saw, in order
};

// BeginFrame comes first so that the events count as this frame's; keys held from earlier frames
// stay held.
void Feed(InputState& state, const std::vector<Press>& presses) {
    state.BeginFrame();
    for (const Press& p : presses) {
        if (p.down) {
            state.KeyDown(p.key);
        } else {
            state.KeyUp(p.key);
        }
    }
}

// Two frames recorded and applied again: after each, the key is held, pressed and let go
// just as it was, a key let go and pressed again within one frame included.
TEST(RunRecordingKeys, PlayBackHeldPressedAndLetGoAsTheyCame) {
    const KeyCase cases[] = {
        {"pressed", {}, {{KeyCode::UpArrow, true}}},
        {"let_go", {{KeyCode::UpArrow, true}}, {{KeyCode::UpArrow, false}}},
        {"tapped_in_a_frame", {}, {{KeyCode::LeftArrow, true}, {KeyCode::LeftArrow, false}}},
        {"let_go_and_pressed_again", {{KeyCode::UpArrow, true}},
         {{KeyCode::UpArrow, false}, {KeyCode::UpArrow, true}}},
        {"bound_key_let_go_and_pressed_again", {{KeyCode::I, true}},
         {{KeyCode::I, false}, {KeyCode::I, true}}},
    };
    game::RunSettings settings;
    // Binds Faster to I, so the last case covers a key chosen in the settings.
    settings.keys[static_cast<size_t>(game::DriveAction::Faster)] = KeyCode::I;
    for (const KeyCase& c : cases) {
        RunRecording recording;
        recording.Begin(platform::SeededRandom(1), 0, 0.0f, settings);
        InputState played;
        Feed(played, c.first);
        recording.Frame(1, 0.02f, played);
        // A copy, because feeding the second frame changes the pressed and let-go flags of the
        // first.
        InputState firstFrame = played;
        Feed(played, c.second);
        recording.Frame(2, 0.02f, played);

        InputState again;
        // Playback keeps one state across both frames, since a key held in the first must carry
        // into the second. Entries are picked by frame 0 and 1, although Frame was called with 1
        // and 2.
        for (int32_t frame = 0; frame < 2; ++frame) {
            again.BeginFrame();
            std::vector<RecordedInput> inputs;
            for (const RecordedInput& e : recording.inputs()) {
                if (e.frame == frame) {
                    inputs.push_back(e);
                }
            }
            RunRecording::Apply(inputs, again);
            const InputState& seen = frame == 0 ? firstFrame : played;
            // All three keys are compared in each case, so an entry played back on the wrong key
            // shows too.
            for (const KeyCode key : {KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::I}) {
                EXPECT_EQ(again.GetKey(key), seen.GetKey(key)) << c.what << " frame " << frame;
                EXPECT_EQ(again.GetKeyDown(key), seen.GetKeyDown(key)) << c.what;
                EXPECT_EQ(again.GetKeyUp(key), seen.GetKeyUp(key)) << c.what;
            }
        }
    }
}

}  // namespace
