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
    ReplayButtons() {
        Watch(Make("Play", nullptr), "Play");
        Watch(Make("Button", &world.Rect("Music", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})),
              "Music");
        Watch(Make("Button", &world.Rect("Sound", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})),
              "Sound");
        Make("Locked", nullptr).SetInteractable(false);
        Make("Hidden", nullptr).gameObject().SetActive(false);
        world.Step(1);
    }

    Button& Make(const std::string& name, platform::RectTransform* parent) {
        return world.Panel(name, {0, 0}, {100, 100}, parent).gameObject().AddComponent<Button>();
    }
    void Watch(Button& button, const std::string& name) {
        button.onPress.AddListener([this, name] { log.push_back(name + ".press"); });
        button.onRelease.AddListener([this, name] { log.push_back(name + ".release"); });
        button.onClick.AddListener([this, name] { log.push_back(name + ".click"); });
    }

    ui_test::UiWorld world{1280, 720};
    std::vector<std::string> log;
};

TEST_F(ReplayButtons, OnlyShownButtonsArePressedAndASharedNameNeedsItsParent) {
    EXPECT_EQ(app::ShownButtonNames(),
              (std::vector<std::string>{"Play", "Music/Button", "Sound/Button"}));
    struct Case {
        const char* name;
        int32_t shown;
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {"Sound/Button", 1, {"Sound.press", "Sound.release", "Sound.click"}},
        {"Canvas/Play", 1, {"Play.press", "Play.release", "Play.click"}},
        {"Button", 2, {}},
        {"Locked", 0, {}},
        {"Hidden", 0, {}},
        {"Music/Play", 0, {}},
        {"Outer/Canvas/Play", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(app::PressShownButton(c.name), c.shown);
        EXPECT_EQ(log, c.fired);
    }
}

TEST_F(ReplayButtons, AReplayPressesOnItsFrameAndRefusesAButtonNotShownWithItsLine) {
    const std::vector<app::ReplayEvent> events = app::ParseReplay(
        "[\n {\"frame\": 1, \"button\": \"Play\"},\n {\"frame\": 2, \"button\": \"Button\"}\n]",
        "r.json");
    app::ReplayInput replay(events, nullptr, "r.json");
    platform::InputState state;
    replay.Poll(state);
    EXPECT_TRUE(log.empty());
    replay.Poll(state);
    EXPECT_EQ(log, (std::vector<std::string>{"Play.press", "Play.release", "Play.click"}));
    try {
        replay.Poll(state);
        ADD_FAILURE() << "pressed";
    } catch (const platform::ContentError& error) {
        EXPECT_STREQ(error.what(),
                     "r.json:3: 2 buttons \"Button\" are shown at frame 2; the buttons shown are: "
                     "Play, Music/Button, Sound/Button");
    }
}

}  // namespace
