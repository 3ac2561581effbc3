#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/screen_app.h"
#include "audio/audio_manager.h"
#include "audio/caption_strip.h"
#include "game_flow/menu_manager.h"
#include "hazards/rail_crossing_controller.h"
#include "hazards/railway_light_controller.h"
#include "localization/localization_manager.h"
#include "menus/screen_world.h"
#include "options/player_options.h"
#include "platform/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "road/main_segment.h"
#include "road/segment_manager.h"
#include "traffic/car_controller.h"
#include "traffic/player_controller.h"

using game::CaptionStrip;
using game::PlayerOptions;
using game::SoundCue;

namespace {

// The real game in a run, its captions shown in the in-run display.
class Captions : public screen_test::ScreenWorld {
protected:
    Captions() {
        PlayerOptions::Current().captions = true;
        menus().Play();
        Step();
    }
    ~Captions() override { PlayerOptions::Reset(); }

    CaptionStrip& strip() { return *CaptionStrip::Instance.Get(); }
    platform::GameObject& Line(SoundCue cue) {
        return *strip().Lines[static_cast<size_t>(cue)].Get();
    }
    bool Shown(SoundCue cue) { return Line(cue).activeInHierarchy(); }
    std::string Text(SoundCue cue) {
        return Line(cue)
            .transform()
            .Find("Label")
            ->gameObject()
            .GetComponent<platform::Text>()
            ->text();
    }
    float Alpha(SoundCue cue) { return Line(cue).GetComponent<platform::Image>()->color().a; }
    float Top(SoundCue cue) {
        return Line(cue).GetComponent<platform::RectTransform>()->anchoredPosition().y;
    }
    // The first component of type T in the scene, parked in a pool or not.
    template <class T>
    T* First() {
        for (platform::Component* component : scene.components()) {
            if (auto* found = dynamic_cast<T*>(component)) {
                return found;
            }
        }
        return nullptr;
    }
    void LeaveCountdown() {
        Step(4 * 60);  // the countdown's beeps fade before the case starts
        ASSERT_FALSE(Shown(SoundCue::Countdown));
    }
};

// Each cue's sound started where the game starts it, with captions on and off.
TEST_F(Captions, EachSoundCueShowsItsLineOnlyWithCaptionsOn) {
    EXPECT_TRUE(Shown(SoundCue::Countdown)) << "the countdown that Play started";
    EXPECT_EQ(Text(SoundCue::Countdown), "Countdown beep");
    LeaveCountdown();

    struct Case {
        SoundCue cue;
        const char* text;
        std::function<void()> start;
    };
    const Case cases[] = {
        {SoundCue::Countdown, "Countdown beep",
         [] { game::AudioManager::Instance->PlayUICountdown(); }},
        {SoundCue::CrossingBell, "Crossing bell",
         [this] { First<game::RailwayLightController>()->Activate(); }},
        {SoundCue::Train, "Train passing",
         [this] { First<game::RailCrossingController>()->RespawnTrain(); }},
    };
    ASSERT_NE(First<game::RailwayLightController>(), nullptr);
    ASSERT_NE(First<game::RailCrossingController>(), nullptr);
    for (const bool captions : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.text << (captions ? " on" : " off"));
            PlayerOptions::Current().captions = captions;
            c.start();
            Step();
            EXPECT_EQ(Shown(c.cue), captions);
            if (captions) {
                EXPECT_EQ(Text(c.cue), c.text);
            }
            Step(3 * 60);
            EXPECT_FALSE(Shown(c.cue)) << "still there after three seconds";
        }
    }
}

TEST_F(Captions, ALineFadesInItsLastHalfSecondAndGoesAfterTwo) {
    LeaveCountdown();
    CaptionStrip::Show(SoundCue::Horn);
    Step(60);  // 1 s
    EXPECT_TRUE(Shown(SoundCue::Horn));
    const float authored = Alpha(SoundCue::Horn);
    Step(45);  // 1.75 s: half way through the fade
    EXPECT_TRUE(Shown(SoundCue::Horn));
    EXPECT_NEAR(Alpha(SoundCue::Horn), authored * 0.5f, authored * 0.05f);
    CaptionStrip::Show(SoundCue::Horn);  // heard again: its time starts over
    Step(60);
    EXPECT_NEAR(Alpha(SoundCue::Horn), authored, 1e-4f);
    Step(62);
    EXPECT_FALSE(Shown(SoundCue::Horn));
}

// Two cues at once take two lines, in cue order; when the first goes the second moves up.
TEST_F(Captions, LinesStackInCueOrderAndCloseUp) {
    LeaveCountdown();
    CaptionStrip::Show(SoundCue::Train);
    Step(30);
    CaptionStrip::Show(SoundCue::CrossingBell);
    Step();
    EXPECT_EQ(Top(SoundCue::CrossingBell), strip().firstLineY);
    EXPECT_EQ(Top(SoundCue::Train), strip().firstLineY - strip().lineHeight);
    Step(100);  // the train's line has gone, the bell's not yet
    ASSERT_FALSE(Shown(SoundCue::Train));
    CaptionStrip::Show(SoundCue::Horn);
    Step();
    EXPECT_EQ(Top(SoundCue::CrossingBell), strip().firstLineY);
    EXPECT_EQ(Top(SoundCue::Horn), strip().firstLineY - strip().lineHeight);
}

TEST_F(Captions, SwitchedOffWhileShownTheLinesGoAtOnce) {
    EXPECT_TRUE(Shown(SoundCue::Countdown));
    PlayerOptions::Current().captions = false;
    Step();
    EXPECT_FALSE(Shown(SoundCue::Countdown));
    EXPECT_EQ(strip().Remaining(SoundCue::Countdown), 0.0f);
}

TEST_F(Captions, TheLinesFitTheirBoxesInBothLanguages) {
    for (const auto language : {game::Language::EN, game::Language::PL}) {
        game::LocalizationManager::ChangeLanguage(language);
        for (int32_t i = 0; i < game::kSoundCueCount; ++i) {
            CaptionStrip::Show(static_cast<SoundCue>(i));
        }
        Step();
        for (int32_t i = 0; i < game::kSoundCueCount; ++i) {
            EXPECT_TRUE(Shown(static_cast<SoundCue>(i))) << i;
        }
        EXPECT_TRUE(app::FindOverflowingLabels(scene, nullptr).empty());
    }
    EXPECT_EQ(Text(SoundCue::CrossingBell), "Dzwonek na przejeździe");
}

// A computer car put on the player's lane a few metres behind it, or ahead of it, at a speed
// of its own: only one behind and faster is told, and only while it is.
TEST_F(Captions, ACarComingUpFastBehindIsTold) {
    LeaveCountdown();
    game::PlayerController& player = *game::PlayerController::Instance.Get();
    Step(2 * 60);  // under way, well into the first road
    ASSERT_NE(player.segment, nullptr);
    game::CarController* car = nullptr;
    for (platform::Component* component : scene.components()) {
        auto* found = dynamic_cast<game::CarController*>(component);
        if (found != nullptr && found->controlledByAI && found->isActiveAndEnabled()) {
            car = found;
            break;
        }
    }
    ASSERT_NE(car, nullptr) << "no traffic on the road";
    struct Case {
        const char* name;
        float metresBehind;
        float fasterBy;
        bool told;
    };
    const Case cases[] = {
        {"faster, 10 m behind", 10.0f, 5.0f, true},
        {"slower, 10 m behind", 10.0f, -1.0f, false},
        {"faster, level with it", 0.0f, 5.0f, false},
        {"faster, 40 m behind", 40.0f, 5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Step(3 * 60);  // the last case's line has gone
        ASSERT_FALSE(Shown(SoundCue::CarBehind));
        car->rideForward = player.rideForward;
        car->pathNumber = player.pathNumber;
        car->turningTimer = player.turningTimer;
        // Back along the player's lane by the case's metres, section by section, into the
        // segments behind where need be.
        int32_t segmentNumber = player.segmentNumber;
        const game::MainSegment* segment = player.segment;
        int32_t section = player.sectionNumber;
        float covered = player.sectionCovered;
        float back = c.metresBehind;
        while (covered < back && segment != nullptr) {
            back -= covered;
            if (section == 0) {
                segment = game::SegmentManager::Instance->GetSegment(--segmentNumber);
                section = segment != nullptr ? segment->PointCount(player.pathNumber) - 1 : 0;
            }
            --section;
            covered =
                segment != nullptr ? segment->GetLengthOfSection(player.pathNumber, section) : 0.0f;
        }
        ASSERT_NE(segment, nullptr) << "the road behind the player is too short";
        car->segmentNumber = segmentNumber;
        car->sectionNumber = section;
        car->sectionCovered = covered - back;
        car->speed = std::max(0.0f, player.speed + c.fasterBy);
        car->maxSpeed = car->speed;
        // The car rides on from there in the step; the gap is read after it has moved.
        Step();
        EXPECT_EQ(Shown(SoundCue::CarBehind), c.told);
        if (c.told) {
            EXPECT_EQ(Text(SoundCue::CarBehind), "Car behind you");
        }
        // Fallen back, slower than the player, it is told no more, however the road ahead
        // would have slowed it: the next case starts with the line gone.
        car->speed = std::max(0.0f, player.speed - 5.0f);
        car->maxSpeed = car->speed;
    }
}

}  // namespace
