/*
 * Checks how AudioManager chooses, fades and restarts music, and when the interface sounds play,
 * on a simulated audio backend whose voices count starts and one-shots. A test builds an
 * AudioWorld, adds a road and menus if the case needs them, then builds the manager and steps
 * frames so that it reacts to what has changed. Results are read from the world's sources and from
 * the backend voice behind each one. Road publishes a global instance, so it is declared after the
 * AudioWorld and destroyed before it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/app_setup.h"
#include "audio/audio_manager.h"
#include "audio_fixture.h"
#include "platform/random.h"
#include "platform/ui/button.h"
#include "road/main_segment.h"
#include "road/segment_catalogue.h"
#include "road/segment_manager.h"

namespace {

using audio_test::AudioWorld;
using game::MenuType;
using game::Theme;

// A short real road whose oldest segment is of the theme.
struct Road {
    explicit Road(AudioWorld& audio, Theme theme) {
        app::RegisterComponentTypes();
        const auto& catalogue = game::SegmentCatalogue::Load("catalogue/catalogue");
        auto& manager =
            audio.scene().CreateObject("SegmentManager").AddComponent<game::SegmentManager>();
        for (const game::MainSegment* segment : catalogue.segments()) {
            // The null check keeps the first catalogue segment of the theme; later matches are
            // passed over.
            if (segment->theme == theme && manager.startingSegment == nullptr) {
                manager.startingSegment = segment;
            }
        }
        manager.StartingSegments = 3;
        manager.Init();
        game::SegmentManager::Instance = platform::Ref<game::SegmentManager>(&manager);
    }
    // Instance is static and outlives the test, so it is cleared while the scene that owns the
    // manager still exists.
    ~Road() { game::SegmentManager::Instance.Reset(); }
};

TEST(AudioManager, InitPublishesTheInstance) {
    AudioWorld audio;
    auto& manager = audio.BuildManager();
    EXPECT_EQ(game::AudioManager::Instance.Get(), &manager);
    EXPECT_EQ(manager.musicSources.size(), 5u);
    EXPECT_EQ(manager.soundSources.size(), 4u);
}

// When a tune ends is a matter of sound, not of the game: the playlist's draws must not be the
// game's, or a run played again from its recorded inputs would lay another road. Both ways the
// game's draws can be served: a test's script, and the seeded generator itself.
TEST(AudioManager, PlaylistPlaysEachTuneOnceAndPicksTheNextWithoutTheGamesDraws) {
    for (const bool scripted : {true, false}) {
        SCOPED_TRACE(scripted ? "scripted game draws" : "the game's seeded generator");
        AudioWorld audio;
        // A copy of the shared generator's state, put back at the end of the pass so that
        // reseeding does not reach later tests.
        const platform::SeededRandom before = platform::Random::Default();
        platform::Random::Default().Seed(20270101);
        if (!scripted) {
            platform::Random::SetGenerator(nullptr);
        }
        // Taken after seeding but before the manager is built, so a draw made while building would
        // show up as well.
        const platform::SeededRandom game = platform::Random::Default();
        auto& manager = audio.BuildManager();
        audio.Step();
        EXPECT_EQ(manager.currentAudioSource.Get(), audio.menuSource);

        std::set<const platform::AudioClip*> played;
        constexpr int32_t kTunes = 12;
        for (int32_t tune = 1; tune <= kTunes; ++tune) {
            SCOPED_TRACE(tune);
            ASSERT_TRUE(audio.menuSource->isPlaying());
            // A looping source would never run out, and the playlist would never reach its next
            // tune.
            EXPECT_FALSE(audio.menuSource->loop());
            EXPECT_EQ(audio.backend.voices[audio.menuSource->voice()].starts, tune);
            const platform::AudioClip* clip = audio.menuSource->clip();
            EXPECT_TRUE(clip == &audio.tuneA || clip == &audio.tuneB || clip == &audio.tuneC);
            played.insert(clip);
            // The 30-second tune plays on, started once, until it runs out in real time.
            int32_t frames = 0;
            // A frame is 0.02 s, so the tune should end after about 1500 frames. The limit of
            // 2000, or 40 s, ends the wait if no new start ever comes.
            while (audio.backend.voices[audio.menuSource->voice()].starts == tune &&
                   frames < 2000) {
                audio.Step();
                ++frames;
            }
            EXPECT_NEAR(frames * platform_test::World::kStep, 30.0f, 0.05f);
        }
        // Twelve tunes are drawn from three clips, so repeats are expected; what counts is that
        // each clip comes up at least once.
        EXPECT_EQ(played.size(), 3u) << "the draw leaves a tune of the list out";

        EXPECT_EQ(audio.world->random.drawCount(), 0u);
        // NextBits advances the generator it is called on, so copies are compared: equal next
        // values mean that nothing was drawn since the snapshot.
        platform::SeededRandom now = platform::Random::Default();
        platform::SeededRandom untouched = game;
        EXPECT_EQ(now.NextBits(), untouched.NextBits()) << "the game's generator was drawn from";
        platform::Random::Default() = before;
    }
}

TEST(AudioManager, EnteringARunFadesTheThemeInOverOneSecondAndPauseFadesItOut) {
    AudioWorld audio;
    Road road(audio, Theme::City);
    auto& menus = audio.BuildMenus(MenuType::MainMenu);
    auto& manager = audio.BuildManager();
    audio.Step();
    EXPECT_FALSE(audio.city->isPlaying());
    const float menuVolume = audio.menuSource->volume();

    // Pushing onto the queue is enough to change the menu the manager goes by; it turns to the
    // city source at the next step.
    menus.menuQueue.push_back(MenuType::InGameUI);
    audio.Step();  // from silence the first frame gains 2 dt, every later one a net dt
    EXPECT_TRUE(audio.city->isPlaying());
    EXPECT_EQ(manager.currentAudioSource.Get(), audio.city);
    EXPECT_FLOAT_EQ(audio.city->volume(), 0.04f);
    // 0.04 after the first frame plus 24 frames of 0.02 gives 0.52.
    audio.Step(24);
    EXPECT_NEAR(audio.city->volume(), 0.52f, 1e-4f);
    // 25 more frames would reach 1.02, so this also checks that the volume is capped at exactly 1.
    audio.Step(25);
    EXPECT_FLOAT_EQ(audio.city->volume(), 1.0f);
    // The playlist plays on far below the theme, reached in about as long as the fade-in.
    EXPECT_TRUE(audio.menuSource->isPlaying());
    EXPECT_LT(audio.menuSource->volume(), menuVolume);
    EXPECT_LE(audio.menuSource->volume(), 0.2f * audio.city->volume());
    EXPECT_GT(audio.menuSource->volume(), 0.0f);

    // The pause menu stops the clock; the fade still runs in real time.
    menus.menuQueue.push_back(MenuType::PauseMenu);
    platform::Time::SetTimeScale(0.0f);
    // 25 frames of 0.02 take the theme from 1.0 down to 0.5, although scaled time stands still.
    audio.Step(25);
    EXPECT_EQ(manager.currentAudioSource.Get(), audio.menuSource);
    EXPECT_NEAR(audio.city->volume(), 0.5f, 1e-4f);
    audio.Step(25);
    EXPECT_NEAR(audio.city->volume(), 0.0f, 1e-5f);
    EXPECT_TRUE(audio.city->isPlaying());  // never stopped, only silent
    EXPECT_TRUE(audio.menuSource->isPlaying());
    EXPECT_FLOAT_EQ(audio.menuSource->volume(), 1.0f);  // the current source rises to full
}

TEST(AudioManager, ThemeSourceFollowsTheOldestSegmentsLandscape) {
    // Pointers to members rather than to sources, because each case builds its own AudioWorld.
    const std::pair<Theme, platform::AudioSource * AudioWorld::*> cases[] = {
        {Theme::Forest, &AudioWorld::forest},
        {Theme::City, &AudioWorld::city},
        {Theme::Valley, &AudioWorld::valley},
        {Theme::Village, &AudioWorld::village},
    };
    for (const auto& [theme, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(theme));
        AudioWorld audio;
        Road road(audio, theme);
        // The run's display is up from the start, so the theme source is chosen in the very first
        // step.
        audio.BuildMenus(MenuType::InGameUI);
        auto& manager = audio.BuildManager();
        audio.Step();
        EXPECT_EQ(manager.currentAudioSource.Get(), audio.*expected);
    }
}

TEST(AudioManager, MusicOffFreezesVolumesAndOnAgainRestartsOnlyThePlaylist) {
    AudioWorld audio;
    Road road(audio, Theme::Forest);
    audio.BuildMenus(MenuType::InGameUI);
    auto& manager = audio.BuildManager();
    audio.Step(10);
    const float forestVolume = audio.forest->volume();
    // Without some volume gained first, the frozen value compared below could be a plain zero and
    // prove nothing.
    ASSERT_GT(forestVolume, 0.0f);

    manager.musicEnabled = false;
    audio.Step(10);
    EXPECT_FALSE(audio.menuSource->enabled());
    EXPECT_FALSE(audio.forest->enabled());
    EXPECT_FALSE(audio.menuSource->isPlaying());
    EXPECT_FALSE(audio.forest->isPlaying());
    // The fade neither resets nor runs on while music is off; it goes on from this value once
    // music is back.
    EXPECT_FLOAT_EQ(audio.forest->volume(), forestVolume);

    manager.musicEnabled = true;
    audio.Step();
    EXPECT_TRUE(audio.menuSource->isPlaying());
    EXPECT_FALSE(audio.forest->isPlaying());  // still the current source: not started anew
    // The fade works on the volume alone, so it rises even though the source is not playing.
    EXPECT_GT(audio.forest->volume(), forestVolume);
}

TEST(AudioManager, SoundOffMusicOnPauseHoldsThePlaylistInsteadOfStartingAnotherTune) {
    AudioWorld audio;
    auto& manager = audio.BuildManager();
    manager.soundEnabled = false;
    audio.Step();
    platform::Time::SetTimeScale(0.0f);
    audio.Step(5);
    // A paused tune must not be taken for one that has run out: the start count stays at 1 through
    // the pause and after it.
    EXPECT_TRUE(audio.menuSource->isPaused());
    EXPECT_EQ(audio.backend.voices[audio.menuSource->voice()].starts, 1);
    platform::Time::SetTimeScale(1.0f);
    audio.Step();
    EXPECT_FALSE(audio.menuSource->isPaused());
    EXPECT_EQ(audio.backend.voices[audio.menuSource->voice()].starts, 1);
}

TEST(AudioManager, ButtonsMadeBeforeOrAfterTheManagerClickExceptTheTwoPedals) {
    // The exception goes by the whole name, case included: "leftpedal" and "LeftPedal2" click like
    // any other button.
    const std::pair<const char*, int32_t> cases[] = {
        {"Play", 1},       {"Left", 1},      {"Right", 1},      {"LeftPedal", 0},
        {"RightPedal", 0}, {"leftpedal", 1}, {"LeftPedal2", 1},
    };
    for (const bool buttonFirst : {true, false}) {
        for (const auto& [name, clicks] : cases) {
            SCOPED_TRACE(std::string(name) + (buttonFirst ? ", button first" : ", manager first"));
            AudioWorld audio;
            if (!buttonFirst) {
                audio.BuildManager();
            }
            // The screens are built after the manager, in the same load, hidden or shown.
            auto& screen = audio.scene().CreateObject("Screen");
            auto& object = audio.scene().CreateObject(name, &screen.transform());
            auto& button = object.AddComponent<platform::Button>();
            // Hiding the screen leaves the button inactive, yet it must still be given its click.
            screen.SetActive(false);
            if (buttonFirst) {
                audio.BuildManager();
            }
            audio.Step();
            button.onClick.Invoke();
            // The exact count also catches a button hooked up twice, which would give 2.
            EXPECT_EQ(audio.backend.voices[audio.click->voice()].oneShots, clicks);
        }
    }
}

TEST(AudioManager, ExistingClickHandlersStayAndAClickingActionSoundsOnce) {
    AudioWorld audio;
    auto& button = audio.scene().CreateObject("Play").AddComponent<platform::Button>();
    int32_t calls = 0;
    auto& manager = audio.BuildManager();
    // Added after the manager is built but before the first frame, so hooking up the click must
    // keep the listeners already there.
    button.onClick.AddListener([&] {
        ++calls;
        manager.PlayUIClick();  // as a car tile's own action does
    });
    audio.Step();
    button.onClick.Invoke();
    EXPECT_EQ(calls, 1);
    // The action and the manager's own listener both ask for a click within one frame, and only
    // one may sound.
    EXPECT_EQ(audio.backend.voices[audio.click->voice()].oneShots, 1);
    // The merging holds within a frame only; after another step a new press sounds again and
    // brings the total to 2.
    audio.Step();
    button.onClick.Invoke();
    EXPECT_EQ(audio.backend.voices[audio.click->voice()].oneShots, 2);
}

TEST(AudioManager, InterfaceSoundsPlayTheirClipsOnTopAndStaySilentWithSoundOff) {
    AudioWorld audio;
    auto& manager = audio.BuildManager();
    struct Case {
        void (game::AudioManager::*play)();
        platform::AudioSource* AudioWorld::*source;
        const platform::AudioClip* clip;
    };
    const Case cases[] = {
        {&game::AudioManager::PlayUIClick, &AudioWorld::click, &audio.clickClip},
        {&game::AudioManager::PlayUIAchievement, &AudioWorld::star, &audio.starClip},
        {&game::AudioManager::PlayUICountdown, &AudioWorld::countdown, &audio.countdownClip},
        {&game::AudioManager::PlayUIGameOver, &AudioWorld::gameOver, &audio.gameOverClip},
    };
    for (const Case& c : cases) {
        (manager.*c.play)();
        // Each sound has its own source and voice, so a count of 1 also shows that no other
        // interface sound went through it.
        const auto& voice = audio.backend.voices[(audio.*c.source)->voice()];
        EXPECT_EQ(voice.oneShots, 1);
        EXPECT_EQ(voice.lastOneShot, c.clip);
    }
    manager.soundEnabled = false;
    // The frame between the rounds matters: a click repeated within the same frame would be
    // dropped anyway, whatever the sound switch says.
    audio.Step();
    for (const Case& c : cases) {
        (manager.*c.play)();
        // The counts still stand at 1 from the first round, so 1 here means nothing was added.
        EXPECT_EQ(audio.backend.voices[(audio.*c.source)->voice()].oneShots, 1);
    }
}

}  // namespace
