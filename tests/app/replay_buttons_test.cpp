/*
 * Checks how replays press buttons by name: which buttons count as shown, how a parent or an index
 * settles a shared name, and what error a bad choice gives. The fixture builds a small screen
 * whose listeners write to a log, and the tests press either directly or through a ReplayInput and
 * compare that log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/replay.h"
#include "platform/content_loader.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_world.h"

namespace {

using platform::Button;

// Buttons as screens have them: a name of their own, or one shared with a sibling row's
// button, told apart by the row's name.
class ReplayButtons : public testing::Test {
protected:
    // The order of building is the order in which the shown buttons are listed below. The three
    // tiles share both name and parent, so only an index can tell them apart; the log knows them
    // as Tile0 to Tile2.
    ReplayButtons() {
        Watch(Make("Play", nullptr), "Play");
        Watch(Make("Button", &world.Rect("Music", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})),
              "Music");
        Watch(Make("Button", &world.Rect("Sound", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})),
              "Sound");
        platform::RectTransform& row =
            world.Rect("Row", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        for (const char* tile : {"Tile0", "Tile1", "Tile2"}) {
            Watch(Make("Tile", &row), tile);
        }
        // Left without listeners: one cannot be used and the other is inactive, so neither may be
        // listed or found.
        Make("Locked", nullptr).SetInteractable(false);
        Make("Hidden", nullptr).gameObject().SetActive(false);
        world.Step(1);
    }

    Button& Make(const std::string& name, platform::RectTransform* parent) {
        return world.Panel(name, {0, 0}, {100, 100}, parent).gameObject().AddComponent<Button>();
    }
    void Watch(Button& button, const std::string& name) {
        // The name is captured by value because the string passed in may be gone by the time the
        // button fires.
        button.onPress.AddListener([this, name] { log.push_back(name + ".press"); });
        button.onRelease.AddListener([this, name] { log.push_back(name + ".release"); });
        button.onClick.AddListener([this, name] { log.push_back(name + ".click"); });
    }

    ui_test::UiWorld world{1280, 720};
    std::vector<std::string> log;
};

TEST_F(ReplayButtons, OnlyShownButtonsArePressedAndASharedNameNeedsItsParent) {
    EXPECT_EQ(app::ShownButtonNames(), (std::vector<std::string>{"Play", "Music/Button",
                                                                 "Sound/Button", "Row/Tile (3)"}));
    struct Case {
        const char* name;
        int32_t index;
        int32_t shown;
        std::vector<std::string> fired;
    };
    // An index of -1 stands for none given, and the expected number is how many shown buttons
    // match, not how many were pressed. "Button" matches two and fires nothing; with index 1,
    // counted from 0, it presses the second, Sound. Index 3 of three tiles is out of range, so the
    // count is still 3 and the log stays empty.
    const Case cases[] = {
        {"Sound/Button", -1, 1, {"Sound.press", "Sound.release", "Sound.click"}},
        {"Canvas/Play", -1, 1, {"Play.press", "Play.release", "Play.click"}},
        {"Play", 0, 1, {"Play.press", "Play.release", "Play.click"}},
        {"Button", -1, 2, {}},
        {"Button", 1, 2, {"Sound.press", "Sound.release", "Sound.click"}},
        {"Row/Tile", 2, 3, {"Tile2.press", "Tile2.release", "Tile2.click"}},
        {"Tile", 3, 3, {}},
        {"Locked", -1, 0, {}},
        {"Hidden", -1, 0, {}},
        {"Music/Play", -1, 0, {}},
        {"Outer/Canvas/Play", -1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        log.clear();
        EXPECT_EQ(app::PressShownButton(c.name, c.index), c.shown);
        EXPECT_EQ(log, c.fired);
    }
}

TEST_F(ReplayButtons, AReplayPressesOnItsFrameAndRefusesAButtonItCannotPickWithItsLine) {
    app::ReplayInput replay(
        app::ParseReplay("[\n {\"frame\": 1, \"button\": \"Play\"},\n"
                         " {\"frame\": 2, \"button\": \"Tile\", \"index\": 1}\n]",
                         "r.json"),
        nullptr, "r.json");
    platform::InputState state;
    // Each Poll is one frame, starting at 0: this one has no event, the second presses Play and
    // the third presses Tile1.
    replay.Poll(state);
    EXPECT_TRUE(log.empty());
    replay.Poll(state);
    EXPECT_EQ(log, (std::vector<std::string>{"Play.press", "Play.release", "Play.click"}));
    replay.Poll(state);
    EXPECT_EQ(log.back(), "Tile1.click");

    struct Case {
        const char* event;
        const char* error;
    };
    const Case cases[] = {
        {R"({"frame": 0, "button": "Button"})",
         "r.json:2: 2 buttons \"Button\" are shown (\"index\" picks one) at frame 0; the buttons "
         "shown are: Play, Music/Button, Sound/Button, Row/Tile (3)"},
        {R"({"frame": 0, "button": "Tile", "index": 3})",
         "r.json:2: only 3 buttons \"Tile\" are shown at frame 0; the buttons shown are: Play, "
         "Music/Button, Sound/Button, Row/Tile (3)"},
        {R"({"frame": 0, "button": "Locked"})",
         "r.json:2: no button \"Locked\" is shown at frame 0; the buttons shown are: Play, "
         "Music/Button, Sound/Button, Row/Tile (3)"},
    };
    for (const Case& c : cases) {
        app::ReplayInput refused(app::ParseReplay(std::string("[\n") + c.event + "]", "r.json"),
                                 nullptr, "r.json");
        try {
            refused.Poll(state);
            ADD_FAILURE() << "pressed " << c.event;
        } catch (const platform::ContentError& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

}  // namespace
