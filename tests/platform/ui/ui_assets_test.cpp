/*
 * Checks that the shared UiAssets instance can switch from one content folder to another while
 * running, and that a failed switch changes nothing. The fixture loads the shipped content, builds
 * a small temporary folder next to it, and restores the shipped content afterwards, because the
 * instance is shared by the whole process. The tests compare font and sprite pointers taken before
 * and after a load to tell whether the assets were replaced.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content_loader.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_assets.h"

namespace {

namespace fs = std::filesystem;
using platform::ContentLoader;
using platform::SpriteLibrary;
using platform::UiAssets;

// A content folder of its own beside the shipped one: the shipped fonts and a one-icon list
// whose icon the shipped content does not have.
class UiAssetsFolderTest : public testing::Test {
protected:
    void SetUp() override {
        UiAssets::Instance().Load(shipped);
        // The process id and test name keep test processes that run side by side out of each
        // other's folders.
        root = fs::temp_directory_path() /
               ("roadwise_ui_assets_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same name may have left behind.
        fs::remove_all(root);
        fs::create_directories(root / "fonts");
        fs::create_directories(root / "icons");
        for (const char* font : {UiAssets::kRegularFontPath, UiAssets::kBoldFontPath}) {
            fs::copy_file(shipped.PathOf(font), root / font);
        }
        WriteIconList(R"({"designSize": 16, "pixelsPerUnit": 1, "icons": ["other_folder_probe"]})");
        std::ofstream(root / "icons" / "other_folder_probe.json")
            << R"({"shapes": [{"rect": [0, 0, 16, 16], "fill": "#ff0000"}]})";
    }
    // Back to the shipped assets, which the other tests of this process expect.
    void TearDown() override {
        // The instance is switched back before the folder it may have loaded from is deleted.
        UiAssets::Instance().Load(shipped);
        fs::remove_all(root);
    }
    // Replaces the whole list. The temporary stream closes at the end of the statement, so the
    // text is on disk before a following Load reads it.
    void WriteIconList(const std::string& text) {
        std::ofstream(root / UiAssets::kIconList, std::ios::trunc) << text;
    }

    const ContentLoader shipped;
    fs::path root;
};

TEST_F(UiAssetsFolderTest, AnotherFolderIsLoadedInPlaceAndTheSameFolderIsNotLoadedAgain) {
    UiAssets& assets = UiAssets::Instance();
    const platform::Font* shippedFont = assets.regularFont();
    const platform::Sprite* shippedIcon = SpriteLibrary::Instance().Find("icons/back");
    ASSERT_NE(shippedIcon, nullptr);

    assets.Load(shipped);
    EXPECT_EQ(assets.regularFont(), shippedFont) << "the same folder again changes nothing";

    assets.Load(ContentLoader(root));
    const platform::Sprite* probe = SpriteLibrary::Instance().Find("icons/other_folder_probe");
    ASSERT_NE(probe, nullptr) << "the second folder's icons are drawn";
    // This reads the first folder's sprite after the switch, so sprites handed out earlier have to
    // stay valid across a load.
    EXPECT_NE(probe->texture, shippedIcon->texture);
    EXPECT_NE(assets.regularFont(), shippedFont);
    // Whatever was laid out with the first folder's font may still measure with it.
    EXPECT_GT(shippedFont->Advance('A', 16.0f), 0.0f);
}

TEST_F(UiAssetsFolderTest, ABrokenSecondFolderIsReportedAndTheAssetsLoadedBeforeStay) {
    UiAssets& assets = UiAssets::Instance();
    const platform::Font* shippedFont = assets.regularFont();
    // The list is well formed but names an icon that has no file, so the load fails at the icon
    // rather than at the list.
    WriteIconList(R"({"designSize": 16, "pixelsPerUnit": 1, "icons": ["missing_icon"]})");
    try {
        assets.Load(ContentLoader(root));
        ADD_FAILURE() << "a second folder with a missing icon loaded without a word";
    } catch (const platform::ContentError& error) {
        EXPECT_EQ(error.file(), "icons/missing_icon.json") << error.what();
    }
    // The same font pointer shows that the failure came without replacing the assets in use.
    EXPECT_EQ(assets.regularFont(), shippedFont);
    EXPECT_EQ(SpriteLibrary::Instance().Find("icons/missing_icon"), nullptr);
}

}  // namespace
