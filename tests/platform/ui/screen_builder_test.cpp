/*
 * Checks that a screen built from a template gets its buttons tied to actions found by name, and
 * that mistakes in a template are reported with a file and a JSON pointer. The fixture registers a
 * small menu that nests a pedal template, and its actions write their names into a list, so a test
 * can see what ran and in which order. Tests break the setup by erasing an action before they
 * check, build or bind. The last test builds the shipped gallery screens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content_loader.h"
#include "platform/template_library.h"
#include "platform/ui/button.h"
#include "platform/ui/screen_builder.h"
#include "platform/ui/text.h"
#include "ui_world.h"

using platform::ContentError;
using platform::ScreenActions;
using platform::TemplateLibrary;

namespace {

class ScreenBuilderTest : public testing::Test {
protected:
    // The template library is shared by the whole process, so each test adds these names again.
    // The last argument of Add is the file name that errors should report, which is why the two
    // templates are given different ones.
    void SetUp() override {
        TemplateLibrary::Instance().Add("test/ui/pedal", nlohmann::json::parse(R"({
            "name": "Pedal",
            "components": [
                {"type": "RectTransform", "sizeDelta": [250, 250]},
                {"type": "Image", "sprite": "icons/pedal_brake"},
                {"type": "Button", "pressAction": "LeftPress", "releaseAction": "LeftRelease"}]})"),
                                        "templates/test/ui/pedal.json");
        TemplateLibrary::Instance().Add("test/ui/menu", nlohmann::json::parse(R"({
            "name": "Menu",
            "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                            "sizeDelta": [0, 0]}],
            "children": [
                {"name": "Title", "components": [
                    {"type": "RectTransform", "anchor": [0.5, 1], "anchoredPosition": [0, -100],
                     "sizeDelta": [1200, 120]},
                    {"type": "Text", "text": "Roadwise", "fontSize": 90, "alignment": "MiddleCenter"}]},
                {"name": "Play", "active": false, "components": [
                    {"type": "RectTransform", "sizeDelta": [400, 140]},
                    {"type": "Image", "sprite": "icons/panel", "imageType": "Sliced"},
                    {"type": "Button", "action": "Play"}]},
                {"template": "test/ui/pedal", "name": "Left", "position": [0, 0, 0]}]})"),
                                        "ui/menu.json");
    }

    ui_test::UiWorld world;
    std::vector<std::string> ran;
    // The actions write through the fixture's own pointer, so they may run only while the fixture
    // lives. Each test gets a new fixture, so an action erased in one test is back in the next.
    ScreenActions actions{{"Play", [this] { ran.push_back("Play"); }},
                          {"LeftPress", [this] { ran.push_back("LeftPress"); }},
                          {"LeftRelease", [this] { ran.push_back("LeftRelease"); }}};
};

TEST_F(ScreenBuilderTest, BindsEachButtonsNamedActionsWhenTheScreenIsBuilt) {
    platform::GameObject& menu =
        platform::BuildScreen(world.scene, "test/ui/menu", actions, &world.canvas->transform());
    platform::Transform* play = menu.transform().Find("Play");
    platform::Transform* left = menu.transform().Find("Left");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(left, nullptr);
    // Inactive buttons are bound too, ready for when the screen shows them.
    play->gameObject().SetActive(true);
    play->gameObject().GetComponent<platform::Button>()->Click();
    auto* pedal = left->gameObject().GetComponent<platform::Button>();
    // A pedal has separate actions for press and release, so each half of the touch must run its
    // own and nothing else.
    pedal->PointerDown();
    pedal->PointerUp();
    // Comparing the whole list also shows that building the screen ran none of the actions and
    // that each input ran its action once.
    EXPECT_EQ(ran, (std::vector<std::string>{"Play", "LeftPress", "LeftRelease"}));
    EXPECT_EQ(menu.transform().Find("Title")->gameObject().GetComponent<platform::Text>()->text(),
              "Roadwise");
}

TEST_F(ScreenBuilderTest, AMissingActionIsALoadErrorWithFileAndPointerAndBuildsNothing) {
    actions.erase("Play");
    // Play is the menu's second child, so building while checking would leave the menu and its
    // title behind. The count at the end must show that nothing was left in the scene.
    const size_t objectsBefore = world.scene.objectCount();
    try {
        platform::BuildScreen(world.scene, "test/ui/menu", actions, &world.canvas->transform());
        FAIL() << "expected a ContentError";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.file(), "ui/menu.json");
        // Counting from zero, child 1 is Play and its component 2 is the Button.
        EXPECT_EQ(error.pointer(), "/children/1/components/2/action");
        EXPECT_NE(std::string(error.what()).find("\"Play\""), std::string::npos) << error.what();
    }
    EXPECT_EQ(world.scene.objectCount(), objectsBefore);
}

TEST_F(ScreenBuilderTest, AMissingActionInANestedTemplateNamesThatTemplatesFile) {
    actions.erase("LeftRelease");
    try {
        // This check reads the template alone and creates no objects.
        platform::CheckScreenActions(TemplateLibrary::Instance().Load("test/ui/menu"), actions);
        FAIL() << "expected a ContentError";
    } catch (const ContentError& error) {
        // The pointer starts at the root of the pedal's own file, not at the menu's child 2, so
        // the file and the pointer lead to the same line of JSON.
        EXPECT_EQ(error.file(), "templates/test/ui/pedal.json");
        EXPECT_EQ(error.pointer(), "/components/2/releaseAction");
    }
    // Binding an already built tree checks the same way.
    actions["LeftRelease"] = [] {};
    platform::GameObject& menu =
        platform::BuildScreen(world.scene, "test/ui/menu", actions, &world.canvas->transform());
    // The tree was built with a full set of actions; binding it again with one erased must throw
    // just as building does.
    actions.erase("LeftPress");
    EXPECT_THROW(platform::BindScreenActions(menu, actions), ContentError);
}

TEST_F(ScreenBuilderTest, AnUnknownSpriteIsALoadErrorAtItsField) {
    try {
        // The sprite is looked up while the template is being added, so the error comes before
        // anything is instantiated.
        TemplateLibrary::Instance().Add("test/ui/bad_sprite", nlohmann::json::parse(R"({
            "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "icons/nope"}]})"));
        FAIL() << "expected a ContentError";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.pointer(), "/components/1/sprite");
    }
}

TEST(ShippedScreenTest, TheGalleryScreenLoadsWithItsActions) {
    ui_test::UiWorld world;
    ScreenActions actions;
    // Only the presence of a name counts here, so the actions do nothing. An action named by
    // either screen but absent from this list makes the build throw, so a new one in those
    // templates has to be added here too.
    for (const char* name :
         {"Play", "Settings", "TileTapped", "ToggleMusic", "ToggleSound", "English", "Polish",
          "Back", "Pause", "BrakePress", "BrakeRelease", "GasPress", "GasRelease"}) {
        actions[name] = [] {};
    }
    EXPECT_NO_THROW(
        platform::BuildScreen(world.scene, "ui/gallery", actions, &world.canvas->transform()));
    EXPECT_NO_THROW(
        platform::BuildScreen(world.scene, "ui/gallery_tile", actions, &world.canvas->transform()));
}

}  // namespace
