/*
 * Checks the browser side of input: DOM key codes mapped to KeyCode, and page events turned into
 * keys and touches in an InputState. WebInput collects calls as they come and hands them over in
 * Poll, so the tests record some events, run Frame, then look at the state. The fixture's canvas
 * is 640x360 page units over 1280x720 pixels, so positions double and y is counted from the
 * bottom.
 */
#include "platform/backends/web_input.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

// The match is exact in case and length. "Keyw" has the wrong case, "KeyWW" a letter too many and
// "Key" none at all, so each gives None instead of the nearest key.
TEST(WebKeys, BrowserCodesNameTheGameKeysByPlace) {
    const struct {
        const char* code;
        KeyCode key;
    } cases[] = {
        {"KeyW", KeyCode::W},
        {"KeyA", KeyCode::A},
        {"KeyZ", KeyCode::Z},
        {"Digit0", KeyCode::Alpha0},
        {"Digit9", KeyCode::Alpha9},
        {"ArrowUp", KeyCode::UpArrow},
        {"ArrowLeft", KeyCode::LeftArrow},
        {"Escape", KeyCode::Escape},
        {"Space", KeyCode::Space},
        {"Enter", KeyCode::Return},
        {"F12", KeyCode::F12},
        {"ShiftRight", KeyCode::RightShift},
        // Not keys the game knows, and near misses of ones it does.
        {"", KeyCode::None},
        {"Key", KeyCode::None},
        {"Keyw", KeyCode::None},
        {"KeyWW", KeyCode::None},
        {"Digit", KeyCode::None},
        {"Numpad5", KeyCode::None},
        {"F13", KeyCode::None},
        {"arrowup", KeyCode::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyFromDomCode(c.code), c.key) << c.code;
    }
}

class WebInputTest : public testing::Test {
protected:
    void SetUp() override {
        // A 640x360 canvas on the page at a pixel ratio of 2.
        input_.SetSize(640.0, 360.0, 1280, 720);
        // The size reaches the state through this poll, before any test reads it.
        Frame();
    }
    void Frame() {
        state_.BeginFrame();
        input_.Poll(state_);
    }
    WebInput input_;
    InputState state_;
};

// W goes down and up between two polls. Keeping only the latest state would lose the tap, so both
// edges are expected in the same frame. D shows the other half: it stays held in the next frame,
// but its down edge lasts just one.
TEST_F(WebInputTest, EventsBetweenFramesWaitForTheNextPoll_InOrder) {
    input_.KeyDown(KeyCode::W);
    input_.KeyUp(KeyCode::W);
    input_.KeyDown(KeyCode::D);
    EXPECT_FALSE(state_.GetKeyDown(KeyCode::W)) << "nothing applies before the frame polls";
    Frame();
    EXPECT_TRUE(state_.GetKeyDown(KeyCode::W)) << "a tap within one frame is still seen";
    EXPECT_TRUE(state_.GetKeyUp(KeyCode::W));
    EXPECT_TRUE(state_.GetKey(KeyCode::D));
    Frame();
    EXPECT_TRUE(state_.GetKey(KeyCode::D));
    EXPECT_FALSE(state_.GetKeyDown(KeyCode::D));
}

// (10, 20) becomes x = 10 * 2 = 20 and y = 720 - 20 * 2 = 680. The page's top right corner (640,
// 0) becomes (1280, 720), so no half-pixel offset is added here.
TEST_F(WebInputTest, PageCoordinatesBecomeDrawablePixelsFromTheBottomLeft) {
    EXPECT_EQ(state_.screenWidth(), 1280);
    EXPECT_EQ(state_.screenHeight(), 720);
    input_.PointerDown(WebInput::kMousePointer, {10.0f, 20.0f});
    Frame();
    ASSERT_EQ(state_.touchCount(), 1);
    EXPECT_EQ(state_.GetTouch(0).position, glm::vec2(20.0f, 680.0f));
    input_.PointerMove(WebInput::kMousePointer, {640.0f, 0.0f});
    Frame();
    EXPECT_EQ(state_.GetTouch(0).position, glm::vec2(1280.0f, 720.0f));
    EXPECT_EQ(state_.GetTouch(0).phase, TouchPhase::Moved);
}

TEST_F(WebInputTest, FingersTakeTheLowestFreeId_AndStrayPointersAreIgnored) {
    input_.PointerDown(1001, {0.0f, 0.0f});
    input_.PointerDown(1002, {1.0f, 0.0f});
    input_.PointerDown(1001, {2.0f, 0.0f});  // already down: not a second finger
    input_.PointerMove(5555, {3.0f, 0.0f});  // never went down
    input_.PointerUp(5555, {3.0f, 0.0f});
    Frame();
    ASSERT_EQ(state_.touchCount(), 2);
    EXPECT_EQ(state_.GetTouch(0).fingerId, 0);
    EXPECT_EQ(state_.GetTouch(1).fingerId, 1);

    // The first frame reports finger 0 as ended and the second removes it. Only then is id 0
    // looked for on a new pointer, while pointer 1002 keeps id 1.
    input_.PointerUp(1001, {0.0f, 0.0f});
    Frame();
    Frame();
    input_.PointerDown(1003, {0.0f, 0.0f});
    Frame();
    ASSERT_EQ(state_.touchCount(), 2);
    bool reused = false;
    // Searches the list because the new finger's place in it is not part of what is promised.
    for (int32_t i = 0; i < state_.touchCount(); ++i) {
        reused = reused || (state_.GetTouch(i).fingerId == 0 &&
                            state_.GetTouch(i).phase == TouchPhase::Began);
    }
    EXPECT_TRUE(reused) << "the freed id 0 goes to the next finger";
}

TEST_F(WebInputTest, MoreFingersThanTheGameFollowsAreDropped) {
    // The last three pointers find no free id and must be dropped without disturbing those already
    // followed.
    for (int64_t pointer = 0; pointer < InputState::MaxTouches + 3; ++pointer) {
        input_.PointerDown(pointer, {1.0f, 1.0f});
    }
    Frame();
    EXPECT_EQ(state_.touchCount(), InputState::MaxTouches);
    // The extra fingers lifting changes nothing; a followed one lifting frees its id.
    input_.PointerUp(InputState::MaxTouches + 1, {1.0f, 1.0f});
    // Pointer 0 was the first to go down, so it holds an id that its release can give to pointer
    // 77.
    input_.PointerUp(0, {1.0f, 1.0f});
    input_.PointerDown(77, {1.0f, 1.0f});
    Frame();
    EXPECT_EQ(state_.touchCount(), InputState::MaxTouches + 1 - 1)
        << "an ended finger shows once more while the new one begins";
}

TEST_F(WebInputTest, LostFocusLetsGoOfKeysAndFingers) {
    input_.KeyDown(KeyCode::W);
    input_.PointerDown(1, {5.0f, 5.0f});
    Frame();
    // A focus change also waits for the poll. It releases W although no KeyUp came, since the
    // browser sends none to a page that has lost focus.
    input_.SetFocus(false);
    Frame();
    EXPECT_FALSE(state_.focused());
    EXPECT_FALSE(state_.GetKey(KeyCode::W));
    // The finger the browser still thinks is down is free: its next touch is a new one.
    input_.PointerMove(1, {6.0f, 6.0f});
    // Regaining focus brings nothing back. The move belongs to a pointer that is no longer
    // followed, so the touch count stays 0 until a new PointerDown.
    input_.SetFocus(true);
    Frame();
    Frame();
    EXPECT_EQ(state_.touchCount(), 0);
    input_.PointerDown(1, {6.0f, 6.0f});
    Frame();
    ASSERT_EQ(state_.touchCount(), 1);
    EXPECT_EQ(state_.GetTouch(0).phase, TouchPhase::Began);
}

// The scale is pixels over page units, 1280 / 640 = 2 normally; here it would be 0 / 0, which is
// NaN. The touch must still be reported, with a finite position.
TEST_F(WebInputTest, ADegenerateCanvasSizeNeverDividesByZero) {
    input_.SetSize(0.0, 0.0, 0, 0);
    input_.PointerDown(1, {3.0f, 3.0f});
    Frame();
    ASSERT_EQ(state_.touchCount(), 1);
    EXPECT_TRUE(std::isfinite(state_.GetTouch(0).position.x));
    EXPECT_TRUE(std::isfinite(state_.GetTouch(0).position.y));
}

}  // namespace
}  // namespace platform
