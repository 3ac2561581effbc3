/*
 * Runs each test here twice, once with the player's reduced-motion option on and once with it off.
 * The fixture writes the option after the base fixture has built the scene, and the tests then
 * start the pop-up, the star row or the run, so these begin with the option in place. Each body
 * holds both expectations and chooses by the parameter, so motion switched off for everybody fails
 * just as motion left on does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "game_flow/menu_manager.h"
#include "menus/achievement_menu.h"
#include "options/player_options.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "presentation/camera_script.h"
#include "presentation/player_car.h"
#include "progression/achievement.h"
#include "progression/achievement_pop_up_manager.h"
#include "screen_world.h"

using game::AchievementPopUpManager;
using game::MenuType;
using game::PlayerOptions;

namespace {

class ReducedMotion : public screen_test::ScreenWorld, public testing::WithParamInterface<bool> {
protected:
    ReducedMotion() { PlayerOptions::Current().reducedMotion = GetParam(); }
    // The options and the time scale are global, so a value left behind would carry over into the
    // next test.
    ~ReducedMotion() override {
        PlayerOptions::Reset();
        platform::Time::SetTimeScale(1.0f);
    }
    bool reduced() const { return GetParam(); }
};

// A star's pop-up: sliding, it comes in from outside and goes out again; still, it stands where
// a sliding one rests from its first frame to its last.
TEST_P(ReducedMotion, AStarsPopUpSlidesOnlyWithoutIt) {
    account().SetNewDistance(60.0f);
    AchievementPopUpManager& popUps = *AchievementPopUpManager::Instance;
    ASSERT_EQ(popUps.achievements.size(), 1u);
    float lowest = 1e9f;
    float highest = -1e9f;
    int32_t frames = 0;
    // 600 frames are ten seconds at the fixture's step; a pop-up that stays ends the loop there
    // and fails below.
    while (!popUps.achievements.empty() && frames < 600) {
        Step();
        ++frames;
        // Step may remove the pop-up, so the list is looked at again before front() is read.
        if (popUps.achievements.empty()) {
            break;
        }
        const float x = popUps.achievements.front()
                            ->gameObject()
                            .GetComponent<platform::RectTransform>()
                            ->anchoredPosition()
                            .x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    EXPECT_TRUE(popUps.achievements.empty()) << "the pop-up never left";
    EXPECT_NEAR(lowest, AchievementPopUpManager::kShownX, 1.0f);
    if (reduced()) {
        EXPECT_EQ(highest, AchievementPopUpManager::kShownX);
    } else {
        EXPECT_GT(highest, AchievementPopUpManager::kShownX + 100.0f);
    }
}

TEST_P(ReducedMotion, TheStarRowStandsAtItsEndAtOnceOnlyWithIt) {
    account().StarPlusPlus();
    platform::Time::SetTimeScale(0.0f);
    menus().ShowMenu(MenuType::AchievementMenu);
    auto& menu = *static_cast<game::AchievementMenu*>(menus().GetMenu(MenuType::AchievementMenu));
    Step();
    // One frame is 1/60 s, far short of the half second the sweep takes, so with motion the row
    // cannot be at its end yet.
    EXPECT_EQ(menu.scrollProgress == 1.0f, reduced());
    EXPECT_EQ(menu.autoAnimateScroll, !reduced());
}

// Through the countdown and the first seconds of a run, with its start and its speed changes:
// with reduced motion the camera keeps its offset from the car exactly, frame by frame.
TEST_P(ReducedMotion, TheCameraLagsBehindTheCarOnlyWithoutIt) {
    menus().Play();
    float largestGap = 0.0f;
    for (int32_t frame = 0; frame < 8 * 60; ++frame) {
        Step();
        const game::CameraScript* camera = game::CameraScript::Instance.Get();
        const platform::Transform* car = game::PlayerCar::Find();
        // Frames without a camera or a car are not measured. The run with motion needs a gap above
        // 0.05, so it also shows that the pair was found.
        if (camera == nullptr || car == nullptr) {
            continue;
        }
        const glm::vec3 gap = camera->transform().position() - (car->position() + camera->offset);
        largestGap = std::max(largestGap, glm::length(gap));
    }
    if (reduced()) {
        EXPECT_LT(largestGap, 1e-3f);
    } else {
        EXPECT_GT(largestGap, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, ReducedMotion, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Reduced" : "Full";
                         });

}  // namespace
