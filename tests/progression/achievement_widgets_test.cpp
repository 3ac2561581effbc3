/*
 * Checks the achievement tile, the pop-up queue that slides such tiles in and out, and the
 * progress widget, all in a headless ProgressWorld. The tests feed values in through AccountData
 * or GameState, or call a widget directly, advance frames with world.Step, and then read texts,
 * sprites, colours and positions back from the components. Managers are reached through static
 * Instance pointers, so the world helpers that create them have to run before the code that uses
 * them. The second fixture extends the first with a hand-built progress widget.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/time.h"
#include "progress_world.h"
#include "progression/achievement.h"
#include "progression/achievement_pop_up_manager.h"
#include "progression/progress.h"

namespace {

using game::AchievementPopUpManager;
using game::AchievementType;

class AchievementWidgetsTest : public testing::Test {
protected:
    // The time scale is global and the queue test sets it to zero. Restoring it in the destructor
    // also covers a test body that an ASSERT leaves early.
    ~AchievementWidgetsTest() override { platform::Time::SetTimeScale(1.0f); }

    // Instantiates another tile under the canvas on every call, so cases do not share state.
    // world.Resources() has to run first, because both the Instance pointer and its achievement
    // template are dereferenced here.
    game::Achievement& Tile() {
        platform::GameObject& object = world.scene.Instantiate(
            *game::ResourcesManager::Instance->achievement, &world.canvas->transform());
        return *object.GetComponent<game::Achievement>();
    }
    // Reads the tile at the front of the queue, which is the one being animated. front() needs a
    // non-empty queue, so the tests assert the size before relying on it.
    glm::vec2 FirstPosition(const AchievementPopUpManager& popUps) const {
        return popUps.achievements.front()
            ->gameObject()
            .GetComponent<platform::RectTransform>()
            ->anchoredPosition();
    }

    progress_test::ProgressWorld world;
};

TEST_F(AchievementWidgetsTest, Tile_ShowsTrackNameThresholdStarAndColours) {
    world.Strings();
    const game::ResourcesManager& resources = world.Resources();
    struct Case {
        AchievementType track;
        int32_t starNumber;
        bool unlocked;
        const char* name;
        const char* value;
        glm::vec4 background;
        glm::vec4 description;
    };
    // The last row repeats the time track with unlocked set to false: the name, threshold and icon
    // stay, while the star sprite and both colours switch to the locked set. Time thresholds print
    // as minutes and seconds, so 90 seconds reads 1:30 and 1500 reads 25:00.
    const Case cases[] = {
        {AchievementType::distance, 10, true, "Dystans", "6000m",
         resources.DistanceAchievementColor1, resources.DistanceAchievementColor2},
        {AchievementType::score, 4, true, "Wynik", "350", resources.ScoreAchievementColor1,
         resources.ScoreAchievementColor2},
        {AchievementType::time, 10, true, "Czas", "25:00", resources.TimeAchievementColor1,
         resources.TimeAchievementColor2},
        {AchievementType::time, 2, false, "Czas", "1:30", resources.LockedAchievementColor1,
         resources.LockedAchievementColor2},
    };
    for (const Case& c : cases) {
        game::Achievement& tile = Tile();
        tile.Init(c.track, c.starNumber, c.unlocked, 0);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tile.descriptionText->text(), c.name);
        EXPECT_EQ(tile.valueText->text(), c.value);
        // A star count of 0 leaves the label empty instead of printing a zero; the tile
        // initialised with 3 further down prints it.
        EXPECT_EQ(tile.numberOfStarsText->text(), "");
        EXPECT_EQ(tile.star->sprite(), c.unlocked ? resources.StarOn : resources.StarOff);
        EXPECT_EQ(tile.achievementIcon->sprite(),
                  resources.achievementIcons[static_cast<size_t>(c.track)]);
        EXPECT_EQ(tile.background->color(), c.background);
        EXPECT_EQ(tile.descriptionBackground->color(), c.description);
    }

    game::Achievement& tile = Tile();
    tile.Init(AchievementType::score, 1, false, 3);
    EXPECT_EQ(tile.numberOfStarsText->text(), "3");
    // The tile was initialised locked and in Polish. Once UpdateUnlock returns, it must show both
    // the English name and the unlocked background, without another Init.
    game::LocalizationManager::ChangeLanguage(game::Language::EN);
    tile.UpdateUnlock(true);
    EXPECT_EQ(tile.descriptionText->text(), "Score");
    EXPECT_EQ(tile.background->color(), resources.ScoreAchievementColor1);
    // Large values are shortened to whole thousands: 12345 becomes 12k and the remaining 345 is
    // not shown, whereas 350 in the table above is printed in full.
    tile.SetValue(12345);
    EXPECT_EQ(tile.valueText->text(), "12k");

    // A value that is no track names the error text and keeps the colours it had.
    tile.Init(static_cast<AchievementType>(7), 1, true);
    EXPECT_EQ(tile.descriptionText->text(), "error");
    EXPECT_EQ(tile.valueText->text(), "");
    EXPECT_EQ(tile.background->color(), resources.ScoreAchievementColor1);
}

TEST_F(AchievementWidgetsTest, PopUp_SlidesInRestsAndSlidesOutOverTwoSeconds) {
    // FullGame has to come before the Instance reads below, since it runs the frame in which the
    // pop-up manager registers.
    game::AccountData& account = world.FullGame();
    AchievementPopUpManager& popUps = *AchievementPopUpManager::Instance;
    platform::Transform& area = game::MenuManager::Instance->PopUps->transform();
    // The pop-up area is the menu object itself, which already has the star label as a child. The
    // count is therefore compared with this baseline and not with zero.
    const int32_t areaChildren = area.childCount();
    const size_t objects = world.scene.objectCount();
    account.SetNewTime(10.0f);
    ASSERT_EQ(popUps.achievements.size(), 1u);
    EXPECT_EQ(world.scene.objectCount(), objects) << "the tile was built in play";
    // This address is kept to recognise the tile later. It stays usable after the tile leaves the
    // queue because the tile is deactivated and pooled, not destroyed.
    const platform::GameObject* tile = &popUps.achievements.front()->gameObject();
    const platform::RectTransform& rect =
        *popUps.achievements.front()->gameObject().GetComponent<platform::RectTransform>();
    // Both anchors sit at 1, so x is measured from the right edge of the area: 200 is the waiting
    // place outside it and -200 the resting place inside.
    EXPECT_EQ(rect.anchorMin(), glm::vec2(1.0f));
    EXPECT_EQ(rect.anchorMax(), glm::vec2(1.0f));
    EXPECT_EQ(rect.anchoredPosition(), glm::vec2(200.0f, -300.0f));
    EXPECT_EQ(rect.localScale(), glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(rect.parentRect(),
              game::MenuManager::Instance->PopUps->GetComponent<platform::RectTransform>());

    // With a display time of 2 s each slide lasts 0.5 s. At 0.25 s the sine argument is pi/4,
    // giving 200 - 400 * 0.7071 = -82.84, and at 1.75 s it is 3 * pi/4, giving the same x on the
    // way out. The steps from 0.5 s to 1.5 s rest at -200, and 2.0 s is back at 200 with the tile
    // still queued.
    const float slide = 200.0f - 400.0f * std::sin(std::numbers::pi_v<float> / 4.0f);
    const float expected[] = {slide, -200.0f, -200.0f, -200.0f, -200.0f, -200.0f, slide, 200.0f};
    for (float x : expected) {
        world.Step(1, 0.25f);
        ASSERT_EQ(popUps.achievements.size(), 1u);
        EXPECT_NEAR(FirstPosition(popUps).x, x, 1e-3f) << popUps.timer;
        EXPECT_EQ(FirstPosition(popUps).y, -390.0f);
    }
    // The ninth step brings the timer to 2.25 s, past the display time, so the tile is removed and
    // the timer returns to zero for the next one.
    world.Step(1, 0.25f);
    EXPECT_TRUE(popUps.achievements.empty());
    EXPECT_EQ(popUps.timer, 0.0f);
    world.Step();
    // The tile leaves the pop-up area and waits in the pool; the next star shows it again.
    EXPECT_EQ(area.childCount(), areaChildren);
    EXPECT_FALSE(tile->activeInHierarchy());
    // 1000 seconds is beyond the 1:30 of the second time star, so at least one new pop-up is
    // queued. Only the front tile matters here, so the exact number is left open.
    account.SetNewTime(1000.0f);
    ASSERT_FALSE(popUps.achievements.empty());
    EXPECT_EQ(&popUps.achievements.front()->gameObject(), tile);
    EXPECT_TRUE(tile->activeInHierarchy());
    EXPECT_EQ(tile->transform().parent(), &area);
    EXPECT_EQ(FirstPosition(popUps), glm::vec2(200.0f, -300.0f));
}

TEST_F(AchievementWidgetsTest, PopUp_PositionsFollowTheCurveOnAnyDisplayTime) {
    const float pi = std::numbers::pi_v<float>;
    for (const float d : {2.0f, 3.0f}) {
        for (float t = 0.0f; t <= d; t += 0.01f) {
            float x = -200.0f;
            // The slides take the first and last quarter of the display time. At d = 3 they end at
            // 0.75 s and start again after 2.25 s; the sine is 1 at both borders, so x meets the
            // resting value of -200 without a jump.
            if (t < d / 4) {
                x = 200.0f - 400.0f * std::sin(t * pi / (d / 4) * 0.5f);
            } else if (t > 3 * d / 4) {
                x = 200.0f - 400.0f * std::sin((t - d / 2) * pi / (d / 4) * 0.5f);
            }
            EXPECT_NEAR(AchievementPopUpManager::PopUpX(t, d), x, 1e-3f) << t;
            EXPECT_GE(AchievementPopUpManager::PopUpX(t, d), -200.0f - 1e-3f);
            EXPECT_LE(AchievementPopUpManager::PopUpX(t, d), 200.0f + 1e-3f);
        }
    }
}

TEST_F(AchievementWidgetsTest, PopUp_AQueueOfThreeShowsOneAfterAnotherEvenWhilePaused) {
    game::AccountData& account = world.FullGame();
    AchievementPopUpManager& popUps = *AchievementPopUpManager::Instance;
    // With game time stopped, the queue can only advance if the manager uses unscaled time.
    platform::Time::SetTimeScale(0.0f);
    // One update can earn several stars: 160 m passes the thresholds at 50, 100 and 150 m, and
    // each gets its own tile, in that order.
    account.SetNewDistance(160.0f);
    ASSERT_EQ(popUps.achievements.size(), 3u);
    game::Achievement* second = popUps.achievements[1].Get();
    game::Achievement* third = popUps.achievements[2].Get();

    world.Step(100);  // 2.00 s: the first is still on screen, the others wait outside
    ASSERT_EQ(popUps.achievements.size(), 3u);
    // Near the end of the slide x changes by about 400 * pi = 1257 units per second, so the
    // rounding error of 100 summed frames needs this wider tolerance.
    EXPECT_NEAR(FirstPosition(popUps).x, 200.0f, 1.0f);
    for (game::Achievement* waiting : {second, third}) {
        EXPECT_EQ(waiting->gameObject().GetComponent<platform::RectTransform>()->anchoredPosition(),
                  glm::vec2(200.0f, -300.0f));
    }
    world.Step();  // past 2 s: removed
    ASSERT_EQ(popUps.achievements.size(), 2u);
    EXPECT_EQ(popUps.achievements.front().Get(), second);
    world.Step();  // the second starts sliding on the next frame
    EXPECT_LT(FirstPosition(popUps).x, 200.0f);
    EXPECT_EQ(second->valueText->text(), "100m");

    // The frames so far are 100 + 1 + 1 + 198 = 300. Each tile holds the front for 101 frames, so
    // the second left on frame 202 and the third leaves on frame 303, the last of the three steps
    // below.
    world.Step(198);  // 6.00 s in all: the third is on its way out
    ASSERT_EQ(popUps.achievements.size(), 1u);
    EXPECT_EQ(popUps.achievements.front().Get(), third);
    world.Step(3);
    EXPECT_TRUE(popUps.achievements.empty());
}

TEST_F(AchievementWidgetsTest, PopUp_WithoutATileTemplateOrBeforeRegistering_ShowsNothing) {
    world.Audio();
    world.Strings();
    game::ResourcesManager& resources = world.Resources();
    game::AccountData& account = world.Account();
    account.SetNewDistance(50.0f);  // no pop-up manager yet: stored, not shown
    EXPECT_EQ(account.distanceStars, 1);
    AchievementPopUpManager& popUps = world.PopUps();
    // Without a template no tile can be made, yet the star count must still rise to 2 and nothing
    // may enter the queue.
    resources.achievement = nullptr;
    account.SetNewDistance(100.0f);
    EXPECT_EQ(account.distanceStars, 2);
    EXPECT_TRUE(popUps.achievements.empty());
}

class ProgressWidgetTest : public AchievementWidgetsTest {
protected:
    // Builds the widget by hand: bar and badge under the root, marker under the bar. The
    // component's references are filled in here, and each test calls Init itself after setting
    // values and stars.
    void SetUp() override {
        world.Strings();
        resources = &world.Resources();
        state = &world.scene.CreateObject("State").AddComponent<game::GameState>();
        account = &world.Account();
        platform::RectTransform& root = world.Rect("Progress", glm::vec2(0.5f), glm::vec2(0.5f),
                                                   glm::vec2(0.5f), {}, {400, 120});
        bar = &world.Rect("Bar", glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0, 0.5f), {},
                          {300, 20}, &root);
        // The marker is anchored to the bar's left end, so its x is the distance travelled along
        // the 300 units. The start at -50 lies outside that range and reveals whether the widget
        // moved it.
        marker = &world.Rect("Marker", glm::vec2(0, 0.5f), glm::vec2(0, 0.5f), glm::vec2(0.5f),
                             {-50, 0}, {30, 30}, bar);
        // The badge starts at (10, 10), which neither form of the widget uses, so both position
        // checks prove that Init placed it.
        badge = &world.Rect("Badge", glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {10, 10},
                            {80, 40}, &root);
        platform::RectTransform& star = world.Rect("Star", glm::vec2(0.5f), glm::vec2(0.5f),
                                                   glm::vec2(0.5f), {}, {40, 40}, badge);
        platform::RectTransform& badgeText = world.Rect("Text", glm::vec2(0.5f), glm::vec2(0.5f),
                                                        glm::vec2(0.5f), {}, {40, 40}, badge);
        platform::RectTransform& value = world.Rect("Value", glm::vec2(0.5f), glm::vec2(0.5f),
                                                    glm::vec2(0.5f), {}, {100, 40}, &root);
        platform::RectTransform& name = world.Rect("Name", glm::vec2(0.5f), glm::vec2(0.5f),
                                                   glm::vec2(0.5f), {}, {100, 40}, &root);
        progress = &root.gameObject().AddComponent<game::Progress>();
        progress->progressBar = &bar->gameObject();
        progress->progressBarStar = &marker->gameObject();
        progress->achievementProgress = &badge->gameObject();
        progress->achievementStar = &star.gameObject().AddComponent<platform::Image>();
        progress->achievementText = &badgeText.gameObject().AddComponent<platform::Text>();
        progress->ValueText = &value.gameObject().AddComponent<platform::Text>();
        progress->DescriptionText = &name.gameObject().AddComponent<platform::Text>();
    }
    // activeSelf reads the object's own flag and ignores its parents, so this tells what the
    // widget switched on or off.
    bool Shown(const platform::RectTransform* rect) const {
        return rect->gameObject().activeSelf();
    }

    game::ResourcesManager* resources = nullptr;
    game::GameState* state = nullptr;
    game::AccountData* account = nullptr;
    game::Progress* progress = nullptr;
    platform::RectTransform* bar = nullptr;
    platform::RectTransform* marker = nullptr;
    platform::RectTransform* badge = nullptr;
};

TEST_F(ProgressWidgetTest, BarForm_PlacesTheMarkerOnTheWayToTheNextStarAndHidesTheBarWhenFull) {
    account->distanceStars = 2;
    state->startingDistanceStars = 2;
    // The fraction is dropped before use: the text reads 120m and the marker stands at 300 * 120 /
    // 150 = 96, where 120.7 would give 96.56.
    state->distance = 120.7f;
    progress->Init(AchievementType::distance, game::ProgressType::progressBar);

    EXPECT_EQ(progress->DescriptionText->text(), "DYSTANS");
    EXPECT_EQ(progress->ValueText->text(), "120m");
    EXPECT_TRUE(Shown(bar));
    EXPECT_NEAR(marker->anchoredPosition().x, 300.0f * 120.0f / 150.0f, 1e-3f);
    EXPECT_EQ(marker->anchoredPosition().y, 0.0f);
    EXPECT_EQ(badge->anchoredPosition(), glm::vec2(0.0f, 48.0f));
    // No star gained: the badge hides, its text still says so.
    EXPECT_FALSE(Shown(badge));
    EXPECT_EQ(progress->achievementText->text(), "+0");
    EXPECT_EQ(progress->achievementStar->sprite(), resources->StarOff);
    EXPECT_EQ(progress->achievementText->color(), resources->StarOffColor);

    // Stars come from the account, not from the distance. With 5 stars the next threshold is 500
    // m, so the marker falls back to 300 * 120 / 500 = 72, and the badge shows 5 - 2 = 3 stars
    // gained since the start.
    account->distanceStars = 5;
    progress->SetValue();
    EXPECT_NEAR(marker->anchoredPosition().x, 300.0f * 120.0f / 500.0f, 1e-3f);
    EXPECT_TRUE(Shown(badge));
    EXPECT_EQ(progress->achievementText->text(), "+3");
    EXPECT_EQ(progress->achievementStar->sprite(), resources->StarOn);
    EXPECT_EQ(progress->achievementText->color(), resources->StarOnColor);

    state->distance = 5999.0f;
    progress->SetValue();
    EXPECT_TRUE(Shown(bar));
    // The account still holds 5 stars here, so it is the value reaching 6000 m, not the star
    // count, that hides the bar.
    state->distance = 6000.0f;
    progress->SetValue();
    EXPECT_FALSE(Shown(bar));
    EXPECT_EQ(progress->ValueText->text(), "6000m");
}

TEST_F(ProgressWidgetTest, SummaryForm_NeverShowsTheBar) {
    state->time = 95.0f;
    account->timeStars = 2;
    progress->Init(AchievementType::time, game::ProgressType::achievementProgress);
    EXPECT_FALSE(Shown(bar));
    EXPECT_TRUE(Shown(badge));
    EXPECT_EQ(badge->anchoredPosition(), glm::vec2(0.0f));
    // The marker keeps the position from SetUp, because this form leaves the bar's contents alone.
    EXPECT_EQ(marker->anchoredPosition(), glm::vec2(-50.0f, 0.0f));
    EXPECT_EQ(progress->DescriptionText->text(), "CZAS");
    EXPECT_EQ(progress->ValueText->text(), "1:35");
    EXPECT_EQ(progress->achievementText->text(), "+2");
    // A later SetValue with a low value must not bring the bar back.
    state->time = 10.0f;
    progress->SetValue();
    EXPECT_FALSE(Shown(bar));
}

}  // namespace
