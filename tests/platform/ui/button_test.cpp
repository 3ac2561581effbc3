/*
 * Drives buttons with simulated touches and checks which events they send, in what order, and how
 * they look while held or disabled. A test puts touches into the world's input for given frame
 * numbers, then calls Step to let those frames pass; nothing reaches a button before its frame is
 * stepped. MakeButton connects each button to one shared log, so the order of events across
 * several buttons can be compared as a list of strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "ui_world.h"

using platform::Button;
using platform::Image;

namespace {

// Records every event of a button as "<name>.press", "<name>.release" and "<name>.click".
struct EventLog {
    std::vector<std::string> entries;

    // The listeners keep a pointer to this log, so it must not be moved or destroyed while a
    // watched button can still send events.
    void Watch(Button& button, const std::string& name) {
        button.onPress.AddListener([this, name] { entries.push_back(name + ".press"); });
        button.onRelease.AddListener([this, name] { entries.push_back(name + ".release"); });
        button.onClick.AddListener([this, name] { entries.push_back(name + ".click"); });
    }
};

class ButtonTest : public testing::Test {
protected:
    // The button is added to the object that carries the image, which gives it an area to be
    // touched. Its log entries start with the given name.
    Button& MakeButton(const std::string& name, glm::vec2 position, glm::vec2 size) {
        Image& image = world.Panel(name, position, size);
        Button& button = image.gameObject().AddComponent<Button>();
        log.Watch(button, name);
        return button;
    }
    glm::vec2 Centre(const Button& button) {
        return world.CenterOf(*button.gameObject().GetComponent<platform::RectTransform>());
    }
    // The finger goes down in the current frame and up in the next, so two steps are needed before
    // the whole tap has been handled.
    void Tap(glm::vec2 at, int32_t finger = 0) {
        const int32_t frame = world.input.frame();
        world.input.TouchDown(frame, finger, at);
        world.input.TouchUp(frame + 1, finger, at);
        world.Step(2);
    }

    ui_test::UiWorld world{1280, 720};
    EventLog log;
};

TEST_F(ButtonTest, TapFiresPressReleaseAndClickInThatOrder) {
    Button& play = MakeButton("Play", {0, 0}, {400, 150});
    Tap(Centre(play));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Play.press", "Play.release", "Play.click"}));
    EXPECT_FALSE(play.pressed());
}

TEST_F(ButtonTest, RemovingAllListenersLeavesOnlyTheActionAddedAfterwards) {
    Button& accept = MakeButton("Accept", {0, 0}, {400, 150});
    std::vector<std::string> ran;
    accept.onClick.AddListener([&] { ran.push_back("leave run"); });
    accept.onClick.AddListener([&] { ran.push_back("leave run again"); });
    // This removes the log's own click listener too, which is why the count afterwards is 1.
    accept.onClick.RemoveAllListeners();
    accept.onClick.AddListener([&] { ran.push_back("quit game"); });
    EXPECT_EQ(accept.onClick.listenerCount(), 1u);
    Tap(Centre(accept));
    EXPECT_EQ(ran, (std::vector<std::string>{"quit game"}));
}

TEST_F(ButtonTest, AListenerReplacingTheListenersTakesEffectFromTheNextClick) {
    Button& accept = MakeButton("Accept", {0, 0}, {400, 150});
    std::vector<std::string> ran;
    accept.onClick.RemoveAllListeners();
    // The listener empties and refills the very list it is being called from. The event has to
    // cope with that, and must not run the new listener within the same click.
    accept.onClick.AddListener([&] {
        ran.push_back("first");
        accept.onClick.RemoveAllListeners();
        accept.onClick.AddListener([&] { ran.push_back("second"); });
    });
    Tap(Centre(accept));
    Tap(Centre(accept));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ButtonTest, ReleasingOutsideTheButtonIsNoClick) {
    Button& play = MakeButton("Play", {0, 0}, {400, 150});
    const glm::vec2 inside = Centre(play);
    const glm::vec2 outside = inside + glm::vec2(0.0f, 300.0f);
    const int32_t frame = world.input.frame();
    world.input.TouchDown(frame, 0, inside);
    world.input.TouchMove(frame + 1, 0, outside);
    world.input.TouchUp(frame + 2, 0, outside);
    // Only the touch down has been handled after one step; the move and the release are still
    // waiting.
    world.Step(1);
    EXPECT_TRUE(play.pressed());
    world.Step(2);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Play.press", "Play.release"}));

    // Sliding out and back in before letting go is still a click; a cancelled touch is not.
    log.entries.clear();
    // Frame by frame, finger 0 presses, leaves, returns and lifts, then finger 1 presses at 5 and
    // is cancelled at 6. Eight steps run past the last of these.
    const int32_t next = world.input.frame();
    world.input.TouchDown(next, 0, inside);
    world.input.TouchMove(next + 1, 0, outside);
    world.input.TouchMove(next + 2, 0, inside);
    world.input.TouchUp(next + 3, 0, inside);
    world.input.TouchDown(next + 5, 1, inside);
    world.input.TouchCancel(next + 6, 1);
    world.Step(8);
    // The cancelled touch still sends a release, so whatever a press has started can be ended, but
    // no click follows.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Play.press", "Play.release", "Play.click",
                                                     "Play.press", "Play.release"}));
}

TEST_F(ButtonTest, TwoFingersHoldAndTapTwoButtonsAtOnce) {
    Button& brake = MakeButton("Left", {-500, -200}, {250, 250});
    Button& pause = MakeButton("Pause", {500, 300}, {120, 120});
    const int32_t frame = world.input.frame();
    world.input.TouchDown(frame, 0, Centre(brake));
    world.input.TouchDown(frame + 2, 1, Centre(pause));
    world.input.TouchUp(frame + 3, 1, Centre(pause));
    world.input.TouchUp(frame + 6, 0, Centre(brake));
    // Five steps cover the first five frames: the second finger has finished its tap, while the
    // first lifts only at frame 6.
    world.Step(5);
    EXPECT_TRUE(brake.pressed());
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Left.press", "Pause.press", "Pause.release",
                                                     "Pause.click"}));
    world.Step(2);
    EXPECT_FALSE(brake.pressed());
    EXPECT_EQ(log.entries.back(), "Left.click");
    EXPECT_EQ(log.entries[log.entries.size() - 2], "Left.release");

    // Both fingers pressing in the same frame each reach their own button.
    log.entries.clear();
    // Finger numbers 3 and 4 show that a button does not depend on numbering from zero.
    const int32_t both = world.input.frame();
    world.input.TouchDown(both, 3, Centre(brake));
    world.input.TouchDown(both, 4, Centre(pause));
    world.Step(1);
    EXPECT_TRUE(brake.pressed());
    EXPECT_TRUE(pause.pressed());
}

TEST_F(ButtonTest, TheTopmostWidgetThatCatchesTouchesTakesThePress) {
    Button& back = MakeButton("Back", {0, 0}, {600, 300});
    Button& front = MakeButton("Front", {100, 0}, {300, 300});  // drawn later: on top
    // Measured from the middle of the canvas, Back reaches from -300 to 300 and Front from -50 to
    // 250, so 50 lies on both and -200 on Back alone. Pixels turns canvas units into the units
    // that touches use.
    const glm::vec2 overlap = world.Pixels(world.canvas->size() * 0.5f + glm::vec2(50, 0));
    const glm::vec2 backOnly = world.Pixels(world.canvas->size() * 0.5f + glm::vec2(-200, 0));
    Tap(overlap);
    Tap(backOnly);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Front.press", "Front.release", "Front.click",
                                                     "Back.press", "Back.release", "Back.click"}));

    // An image that does not catch touches lets them through; one that does, blocks them.
    log.entries.clear();
    front.gameObject().GetComponent<Image>()->SetRaycastTarget(false);
    Tap(overlap);
    EXPECT_EQ(log.entries.front(), "Back.press");
    log.entries.clear();
    // Cover is added last and so lies on top. It has no button, yet it stops the touch, since
    // catching touches is a matter for the image.
    Image& cover = world.Panel("Cover", {100, 0}, {300, 300});
    Tap(overlap);
    EXPECT_TRUE(log.entries.empty());
    // A hidden or switched-off cover does not.
    cover.SetEnabled(false);
    Tap(overlap);
    EXPECT_EQ(log.entries.front(), "Back.press");
    // Front still lets touches through and Cover is switched off, so the topmost image that
    // catches this point is Back's.
    EXPECT_EQ(world.canvas->Raycast(overlap), back.gameObject().GetComponent<Image>());
}

TEST_F(ButtonTest, AChildGraphicPressesItsButtonAndADisabledButtonSwallowsThePress) {
    Button& parent = MakeButton("Tile", {0, 0}, {400, 400});
    // The icon has no button of its own. A press on it goes to the button on its parent.
    Image& icon = world.Panel("Icon", {0, 0}, {100, 100},
                              parent.gameObject().GetComponent<platform::RectTransform>());
    Tap(world.CenterOf(*icon.rectTransform()));
    EXPECT_EQ(log.entries.back(), "Tile.click");
    log.entries.clear();
    parent.SetInteractable(false);
    Tap(world.CenterOf(*icon.rectTransform()));
    // Not even a press is sent: a disabled button takes the touch but tells its listeners nothing.
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(parent.targetGraphic()->tint().a, 0.5f);
}

TEST_F(ButtonTest, AButtonSwitchedOffWhileHeldHearsNoReleaseAndIsNotLeftPressed) {
    Button& pedal = MakeButton("Right", {0, 0}, {300, 300});
    const int32_t frame = world.input.frame();
    world.input.TouchDown(frame, 0, Centre(pedal));
    world.Step(1);
    EXPECT_TRUE(pedal.pressed());
    // While held, the graphic is darkened through its tint, which switching off has to undo as
    // well.
    EXPECT_LT(pedal.targetGraphic()->tint().r, 1.0f);
    // Switching off ends the hold at once and without an event. The finger then lifts while the
    // button is inactive, so no release arrives later that could clear the state.
    pedal.gameObject().SetActive(false);
    world.input.TouchUp(world.input.frame(), 0, Centre(pedal));
    world.Step(1);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Right.press"}));
    pedal.gameObject().SetActive(true);
    EXPECT_FALSE(pedal.pressed());
    EXPECT_EQ(pedal.targetGraphic()->tint(), glm::vec4(1.0f));
    // The next tap works as ever.
    Tap(Centre(pedal));
    EXPECT_EQ(log.entries.back(), "Right.click");
}

// A held button shrinks once however many fingers hold it, and is its own size again when the
// last lets go or when it is switched off while held.
TEST_F(ButtonTest, AHeldButtonShrinksByItsPressedScaleUntilLetGo) {
    Button& pedal = MakeButton("Right", {0, 0}, {300, 300});
    pedal.SetPressedScale(0.9f);
    // A function and not a stored value, so each check reads the scale as it is at that moment.
    const auto scale = [&] { return pedal.transform().localScale(); };
    const glm::vec2 centre = Centre(pedal);
    world.input.TouchDown(world.input.frame(), 0, centre);
    world.Step(1);
    // Only width and height shrink; depth stays at 1.
    EXPECT_EQ(scale(), glm::vec3(0.9f, 0.9f, 1.0f));
    world.input.TouchDown(world.input.frame(), 1, centre);
    world.Step(1);
    // Scaling once for each finger would give 0.81 here.
    EXPECT_EQ(scale(), glm::vec3(0.9f, 0.9f, 1.0f)) << "two fingers shrink it once";
    world.input.TouchUp(world.input.frame(), 0, centre);
    world.Step(1);
    EXPECT_EQ(scale(), glm::vec3(0.9f, 0.9f, 1.0f)) << "one finger still holds it";
    world.input.TouchUp(world.input.frame(), 1, centre);
    world.Step(1);
    EXPECT_NEAR(scale().x, 1.0f, 1e-6f);
    world.input.TouchDown(world.input.frame(), 0, centre);
    world.Step(1);
    pedal.gameObject().SetActive(false);
    // No frame is stepped after switching off, so the size has to be restored by the switch itself
    // and cannot wait for an update.
    EXPECT_NEAR(scale().x, 1.0f, 1e-6f) << "switched off while held";
    EXPECT_NEAR(scale().y, 1.0f, 1e-6f);
}

}  // namespace
