/*
 * Checks how touch, key and focus events become the state that one frame sees, and how scripted
 * events and the static Input facade feed and read that state. A frame starts with BeginFrame,
 * which retires finished touches and clears the pressed and released marks; events follow, and the
 * queries then describe that frame. The fixture's Frame keeps this order, and the ScriptedInput
 * tests drive it by hand with Poll in place of direct events.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/application.h"

namespace platform {
namespace {

class InputFrames : public testing::Test {
protected:
    // Runs one frame: the state's bookkeeping, then the frame's events.
    template <class Events>
    void Frame(Events&& events) {
        // BeginFrame has to come first: called after the events, it would wipe the marks the
        // checks want to read.
        state_.BeginFrame();
        events(state_);
    }
    void Frame() {
        Frame([](InputState&) {});
    }
    const Touch& Only() {
        // This check is not fatal, so the touch is fetched even when the count is wrong.
        EXPECT_EQ(state_.touchCount(), 1);
        return state_.GetTouch(0);
    }
    InputState state_;
};

TEST_F(InputFrames, TouchGoesThroughItsPhasesAndIsDroppedAfterEnding) {
    Frame([](InputState& s) { s.TouchDown(0, {10, 20}); });
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    EXPECT_EQ(Only().position, glm::vec2(10, 20));
    EXPECT_EQ(Only().deltaPosition, glm::vec2(0, 0));

    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);

    // The delta covers the whole frame, not the last event: from (10, 20) through (15, 20) to (18,
    // 24) gives (8, 4).
    Frame([](InputState& s) {
        s.TouchMove(0, {15, 20});
        s.TouchMove(0, {18, 24});
    });
    EXPECT_EQ(Only().phase, TouchPhase::Moved);
    EXPECT_EQ(Only().position, glm::vec2(18, 24));
    EXPECT_EQ(Only().deltaPosition, glm::vec2(8, 4));

    // A move event to the same place does not count as movement.
    Frame([](InputState& s) { s.TouchMove(0, {18, 24}); });
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);
    EXPECT_EQ(Only().deltaPosition, glm::vec2(0, 0));

    // The lifting event carries its own position, so the ending frame can still have a delta: 20 -
    // 18 = 2.
    Frame([](InputState& s) { s.TouchUp(0, {20, 24}); });
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    EXPECT_EQ(Only().deltaPosition, glm::vec2(2, 0));

    // An ended touch stays visible for one frame, and the next BeginFrame removes it.
    Frame();
    EXPECT_EQ(state_.touchCount(), 0);
}

TEST_F(InputFrames, TapWithinOneFrameShowsBeganThenEnded) {
    // When a finger goes down and up inside one frame, the end is held back so that a reader
    // polling once per frame still sees Began. The move to x = 30 shows at once; the release at x
    // = 50 shows a frame later with a delta of 20.
    Frame([](InputState& s) {
        s.TouchDown(3, {10, 10});
        s.TouchMove(3, {30, 10});
        s.TouchUp(3, {50, 10});
    });
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    EXPECT_EQ(Only().fingerId, 3);
    EXPECT_EQ(Only().position, glm::vec2(30, 10));

    Frame();
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    EXPECT_EQ(Only().position, glm::vec2(50, 10));
    EXPECT_EQ(Only().deltaPosition, glm::vec2(20, 0));

    Frame();
    EXPECT_EQ(state_.touchCount(), 0);
}

TEST_F(InputFrames, TouchesKeepTheirOrderAndCloseUpWhenOneEnds) {
    Frame([](InputState& s) {
        s.TouchDown(0, {1, 1});
        s.TouchDown(1, {2, 2});
        s.TouchDown(2, {3, 3});
    });
    Frame([](InputState& s) { s.TouchCancel(1); });
    // The cancelled touch keeps its index for this frame. After the next BeginFrame it is gone and
    // finger 2 moves from index 2 to index 1, so an index is not a lasting name for a touch;
    // fingerId is.
    ASSERT_EQ(state_.touchCount(), 3);
    EXPECT_EQ(state_.GetTouch(1).phase, TouchPhase::Canceled);
    Frame();
    ASSERT_EQ(state_.touchCount(), 2);
    EXPECT_EQ(state_.GetTouch(0).fingerId, 0);
    EXPECT_EQ(state_.GetTouch(1).fingerId, 2);
    EXPECT_EQ(state_.GetTouch(1).phase, TouchPhase::Stationary);
}

TEST_F(InputFrames, IgnoresUnknownFingersAndTouchesBeyondCapacity) {
    Frame([](InputState& s) {
        // The last two fingers find no free place and are dropped without pushing out earlier
        // ones.
        for (int32_t finger = 0; finger < InputState::MaxTouches + 2; ++finger) {
            s.TouchDown(finger, {1, 1});
        }
        s.TouchMove(99, {5, 5});
        s.TouchUp(98, {5, 5});
    });
    EXPECT_EQ(state_.touchCount(), InputState::MaxTouches);
    // This finger was dropped, so its release must not end a touch that belongs to another finger.
    Frame([](InputState& s) { s.TouchUp(InputState::MaxTouches + 1, {1, 1}); });
    for (int32_t i = 0; i < state_.touchCount(); ++i) {
        EXPECT_EQ(state_.GetTouch(i).phase, TouchPhase::Stationary);
    }
    // An index outside the list, negative ones included, yields a placeholder with finger -1 and
    // phase Canceled.
    const Touch& outside = state_.GetTouch(InputState::MaxTouches);
    EXPECT_EQ(outside.fingerId, -1);
    EXPECT_EQ(outside.phase, TouchPhase::Canceled);
    EXPECT_EQ(state_.GetTouch(-1).fingerId, -1);
}

TEST_F(InputFrames, RepeatedDownOfAHeldFingerContinuesTheSameTouch) {
    Frame([](InputState& s) { s.TouchDown(0, {1, 1}); });
    // A second down without an up between them is handled as a move, here by 4 - 1 = 3, instead of
    // starting a second touch.
    Frame([](InputState& s) { s.TouchDown(0, {4, 1}); });
    EXPECT_EQ(Only().phase, TouchPhase::Moved);
    EXPECT_EQ(Only().deltaPosition, glm::vec2(3, 0));
}

TEST_F(InputFrames, KeysAreHeldPressedAndReleasedPerFrame) {
    Frame([](InputState& s) { s.KeyDown(KeyCode::R); });
    EXPECT_TRUE(state_.GetKey(KeyCode::R));
    EXPECT_TRUE(state_.GetKeyDown(KeyCode::R));
    EXPECT_FALSE(state_.GetKeyUp(KeyCode::R));

    Frame([](InputState& s) {
        s.KeyDown(KeyCode::R);  // an auto-repeat
        s.KeyDown(KeyCode::T);
    });
    EXPECT_TRUE(state_.GetKey(KeyCode::R));
    // A repeated down leaves the key held but is no new press; GetKeyDown marks only the change
    // from up to down.
    EXPECT_FALSE(state_.GetKeyDown(KeyCode::R));
    EXPECT_TRUE(state_.GetKeyDown(KeyCode::T));

    Frame([](InputState& s) { s.KeyUp(KeyCode::R); });
    EXPECT_FALSE(state_.GetKey(KeyCode::R));
    EXPECT_TRUE(state_.GetKeyUp(KeyCode::R));
    EXPECT_FALSE(state_.GetKeyDown(KeyCode::T));

    // Both marks are kept when a key goes down and up in the same frame, so a quick press is not
    // missed although the key is no longer held.
    Frame([](InputState& s) {
        s.KeyDown(KeyCode::Escape);
        s.KeyUp(KeyCode::Escape);
    });
    EXPECT_TRUE(state_.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(state_.GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(state_.GetKey(KeyCode::Escape));

    Frame();
    EXPECT_FALSE(state_.GetKeyUp(KeyCode::R));
    EXPECT_FALSE(state_.GetKeyDown(KeyCode::Escape));
    // The enumeration's boundary values are valid arguments and read as not held.
    EXPECT_FALSE(state_.GetKey(KeyCode::None));
    EXPECT_FALSE(state_.GetKey(KeyCode::END));
}

TEST_F(InputFrames, LosingFocusCancelsTouchesAndReleasesKeys) {
    Frame([](InputState& s) {
        s.TouchDown(0, {1, 1});
        s.KeyDown(KeyCode::LeftArrow);
    });
    // The events that would end a touch or release a key may never arrive without focus, so losing
    // it ends them here.
    Frame([](InputState& s) { s.SetFocus(false); });
    EXPECT_FALSE(state_.focused());
    EXPECT_TRUE(state_.focusChanged());
    EXPECT_EQ(Only().phase, TouchPhase::Canceled);
    EXPECT_FALSE(state_.GetKey(KeyCode::LeftArrow));
    EXPECT_TRUE(state_.GetKeyUp(KeyCode::LeftArrow));

    // Setting the same focus again is no change, and the cancelled touch has had its one frame.
    Frame([](InputState& s) { s.SetFocus(false); });
    EXPECT_FALSE(state_.focusChanged());
    EXPECT_EQ(state_.touchCount(), 0);
    Frame([](InputState& s) { s.SetFocus(true); });
    EXPECT_TRUE(state_.focused());
    EXPECT_TRUE(state_.focusChanged());
}

TEST(ScriptedInput, AppliesEventsOnTheirFrames) {
    ScriptedInput script;
    script.SetScreenSize(0, 1080, 1920);
    // Three steps lie between frames 1 and 4, so x advances by (400 - 100) / 3 = 100 per frame:
    // 100, 200, 300, 400.
    script.Swipe(1, 4, 0, {100, 500}, {400, 500});
    // One call gives a down on frame 2 and an up on frame 3.
    script.KeyPress(2, KeyCode::P);

    InputState state;
    std::vector<TouchPhase> phases;
    std::vector<float> xs;
    for (int32_t frame = 0; frame < 7; ++frame) {
        state.BeginFrame();
        script.Poll(state);
        if (frame == 2) {
            EXPECT_TRUE(state.GetKeyDown(KeyCode::P));
        }
        if (frame == 3) {
            EXPECT_TRUE(state.GetKeyUp(KeyCode::P));
        }
        // True on frames 1 to 4 only, which is why four phases and positions are collected out of
        // seven frames.
        if (state.touchCount() == 1) {
            phases.push_back(state.GetTouch(0).phase);
            xs.push_back(state.GetTouch(0).position.x);
        }
    }
    EXPECT_EQ(state.screenWidth(), 1080);
    EXPECT_EQ(state.screenHeight(), 1920);
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved,
                                               TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_EQ(xs, (std::vector<float>{100, 200, 300, 400}));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.frame(), 7);
}

TEST(ScriptedInput, EventsAddedForAPastFrameApplyAtTheNextPoll) {
    ScriptedInput script;
    InputState state;
    // Two polls use up frames 0 and 1, so the key event added next for frame 0 is already overdue.
    // It must be applied late rather than lost.
    script.Poll(state);
    script.Poll(state);
    script.KeyDown(0, KeyCode::Space);
    state.BeginFrame();
    script.Poll(state);
    EXPECT_TRUE(state.GetKeyDown(KeyCode::Space));
}

TEST(InputFacade, ReadsTheInstalledStateAndTheApplicationsBuildKind) {
    InputState state;
    state.SetScreenSize(800, 600);
    state.TouchDown(0, {5, 5});
    Input::SetState(&state);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(5, 5));
    EXPECT_EQ(Input::screenHeight(), 600);

    Application::SetBuildKind(BuildKind::Phone);
    EXPECT_EQ(Input::buildKind(), BuildKind::Phone);
    Application::Reset();
    EXPECT_EQ(Input::buildKind(), BuildKind::Desktop);

    // The facade reads the local state through this pointer, so it is taken out before the state
    // goes out of scope. With none installed there are no touches and focus is reported as true.
    Input::SetState(nullptr);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::focused());
}

}  // namespace
}  // namespace platform
