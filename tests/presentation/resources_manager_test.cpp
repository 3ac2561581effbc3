/*
 * Checks the shipped progression content against the code that uses it. One test loads the
 * resource registry and compares its per-car sprites and palettes with each other and with the car
 * models, by counting texels. The other builds the remaining progression templates, feeds in a
 * score and follows it to the progress widget and the pop-up queue. Component types are registered
 * in the fixture's constructor, before a template that names them is built.
 */
#include "presentation/resources_manager.h"

#include <gtest/gtest.h>

#include "app/app_setup.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "localization/register_localization_components.h"
#include "platform/content_loader.h"
#include "platform/template_library.h"
#include "platform/ui/sprite_library.h"
#include "presentation/register_presentation_components.h"
#include "progression/progress.h"
#include "progression/progress_world.h"

namespace {

using platform::Sprite;

// Share of the sprite's texels that are opaque, and of those, the share that is plain white.
struct Coverage {
    float opaque = 0.0f;
    float white = 0.0f;
};

// Walks the sprite's own rectangle inside its texture, which may be larger. White is a share of
// the opaque texels, not of the whole rectangle, so the two numbers can be judged separately.
Coverage CoverageOf(const Sprite& sprite) {
    const platform::UiTexture& texture = *sprite.texture;
    // Turns the uv fraction back into a texel column. The added 0.5 rounds to the nearest: a
    // product of 127.9999 must give 128, where plain truncation would give 127.
    const int x0 = static_cast<int>(sprite.uv.x * static_cast<float>(texture.width) + 0.5f);
    const int y0 = static_cast<int>(sprite.uv.y * static_cast<float>(texture.height) + 0.5f);
    int opaque = 0;
    int white = 0;
    const int w = static_cast<int>(sprite.size.x);
    const int h = static_cast<int>(sprite.size.y);
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = &texture.pixels[static_cast<size_t>((y * texture.width + x) * 4)];
            // Four bytes a texel with alpha last; faint edge texels of 200 or less are left out.
            if (p[3] > 200) {
                ++opaque;
                white += p[0] > 245 && p[1] > 245 && p[2] > 245;
            }
        }
    }
    // A sprite with no opaque texel reports 0 white instead of dividing by zero.
    return {static_cast<float>(opaque) / static_cast<float>(w * h),
            opaque > 0 ? static_cast<float>(white) / static_cast<float>(opaque) : 0.0f};
}

class ResourcesManagerTest : public testing::Test {
protected:
    ResourcesManagerTest() { app::RegisterComponentTypes(); }
    // Instance is read only after the template is instantiated, because that is what creates the
    // manager.
    const game::ResourcesManager& Load() {
        const auto& asset =
            platform::TemplateLibrary::Instance().Load("templates/progression/resources");
        world.scene.Instantiate(asset);
        return *game::ResourcesManager::Instance;
    }
    progress_test::ProgressWorld world;
};

TEST_F(ResourcesManagerTest, TheGamesRegistry_HasEveryAssetPerCarAndPerTrack) {
    const game::ResourcesManager& resources = Load();
    EXPECT_NE(resources.achievement, nullptr);
    EXPECT_EQ(resources.achievementIcons.size(), 3u);
    EXPECT_NE(resources.StarOn, nullptr);
    EXPECT_NE(resources.StarOff, nullptr);
    // These sizes are asserted, not expected, since the loop below indexes all four lists up to 6.
    ASSERT_EQ(resources.CarColorPalettes.size(), 7u);
    ASSERT_EQ(resources.UnlockedCar.size(), 7u);
    ASSERT_EQ(resources.LockedCar.size(), 7u);
    ASSERT_EQ(resources.CarMask.size(), 7u);
    const platform::ContentLoader loader;
    for (size_t car = 0; car < 7; ++car) {
        SCOPED_TRACE(car);
        const auto& palette = resources.CarColorPalettes[car].color;
        EXPECT_GE(palette.size(), 4u);
        EXPECT_LE(palette.size(), 6u);
        // The first colour is the one the car's model is painted in.
        const nlohmann::json model =
            loader.LoadJson("templates/cars/player_" + std::to_string(car + 1) + ".json");
        for (const auto& part : model["children"]) {
            if (part["name"] == "Body") {
                const auto rgb = part["components"][0]["color"];
                for (int c = 0; c < 3; ++c) {
                    // Allows one step of an 8-bit colour channel between the palette and the
                    // model.
                    EXPECT_NEAR(palette[0][c], rgb[static_cast<size_t>(c)].get<float>(),
                                1.0f / 255.0f);
                }
            }
        }
        const Coverage unlocked = CoverageOf(*resources.UnlockedCar[car]);
        const Coverage mask = CoverageOf(*resources.CarMask[car]);
        const Coverage locked = CoverageOf(*resources.LockedCar[car]);
        EXPECT_GT(unlocked.opaque, 0.25f);
        // The three pictures of a car must share one silhouette, to within one percentage point of
        // the rectangle.
        EXPECT_NEAR(locked.opaque, unlocked.opaque, 0.01f);
        EXPECT_NEAR(mask.opaque, unlocked.opaque, 0.01f);
        EXPECT_GT(mask.white, 0.3f);   // the tinted panels
        EXPECT_LT(mask.white, 0.95f);  // but not the tyres and glass
        EXPECT_LT(unlocked.white, 0.1f);
        EXPECT_EQ(locked.white, 0.0f);
    }
}

TEST_F(ResourcesManagerTest, TheProgressionTemplatesBuildAndTheProgressWidgetShowsARun) {
    Load();
    for (const char* id : {"templates/progression/strings", "templates/progression/account_data",
                           "templates/progression/pop_ups"}) {
        world.scene.Instantiate(platform::TemplateLibrary::Instance().Load(id));
    }
    world.Step();
    ASSERT_TRUE(game::AccountData::Instance);
    ASSERT_TRUE(game::AchievementPopUpManager::Instance);
    EXPECT_EQ(game::AchievementPopUpManager::Instance->displayTime, 2.0f);

    auto& state = world.scene.CreateObject("State").AddComponent<game::GameState>();
    state.score = 230.0f;
    // 230 points reach the third score star at 200 but not the fourth at 350, so three pop-ups are
    // queued.
    game::AccountData::Instance->SetNewScore(230.0f);
    platform::GameObject& widget =
        world.scene.Instantiate(platform::TemplateLibrary::Instance().Load("ui/progress_widget"),
                                &world.canvas->transform());
    game::Progress& progress = *widget.GetComponent<game::Progress>();
    progress.Init(game::AchievementType::score, game::ProgressType::progressBar);
    EXPECT_EQ(progress.DescriptionText->text(), "WYNIK");
    EXPECT_EQ(progress.ValueText->text(), "230");
    EXPECT_EQ(progress.achievementText->text(), "+3");
    // The bar is 380 units long and runs to the next threshold: 380 * 230 / 350 is about 249.7.
    EXPECT_NEAR(progress.progressBarStarRect->anchoredPosition().x, 380.0f * 230.0f / 350.0f,
                1e-3f);
    // Each pop-up needs 2 / 0.02 = 100 frames; 101 leaves one spare frame for each, 303 in all.
    world.Step(3 * 101);  // three pop-ups of 2 s at 0.02 s a frame
    EXPECT_TRUE(game::AchievementPopUpManager::Instance->achievements.empty());
}

}  // namespace
