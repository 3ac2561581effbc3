/*
 * Builds the authored audio templates through the real template library and checks what comes out,
 * so mistakes in the content show up as well as mistakes in the code. Component types are
 * registered first, since a template names its components by type. The manager is instantiated
 * before the car, whose sources are compared with the manager's clips. The second test feeds in a
 * broken template and checks that the error points to the faulty field.
 */
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "audio/car_audio_controller.h"
#include "audio/register_audio_components.h"
#include "audio_fixture.h"
#include "platform/audio/register_audio_components.h"
#include "platform/component_registry.h"
#include "platform/template_library.h"

namespace {

using audio_test::AudioWorld;

// The authored audio objects as the game builds them: the manager's nine sources sorted by
// their names, every clip found, and a car's four sources given the manager's clips.
TEST(AudioTemplates, ManagerCarAndTrainAreBuiltWithTheirSourcesAndClips) {
    platform::RegisterPlatformComponents();
    platform::RegisterAudioComponents();
    game::RegisterAudioComponents();
    AudioWorld audio;
    auto& library = platform::TemplateLibrary::Instance();
    auto& managerObject = audio.scene().Instantiate(library.Load("templates/audio/audio_manager"));
    auto* manager = managerObject.GetComponent<game::AudioManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(game::AudioManager::Instance.Get(), manager);
    EXPECT_EQ(manager->musicSources.size(), 5u);
    EXPECT_EQ(manager->soundSources.size(), 4u);
    // Only a lower bound, so tunes can be added to the playlist without touching this test; the
    // source counts above are exact.
    EXPECT_GE(manager->Musics.size(), 3u);
    for (const platform::AudioClip* clip :
         {manager->Acceleration, manager->Engine, manager->TurnSignal, manager->Braking,
          manager->PassingCar, manager->PassingTrain, manager->TrafficLights, manager->Button,
          manager->AchievementUnlock, manager->Countdown, manager->GameOver}) {
        EXPECT_NE(clip, nullptr);
    }
    for (const auto* source : {&manager->MusicMenu, &manager->MusicForest, &manager->MusicCity,
                               &manager->MusicValley, &manager->MusicVillage}) {
        ASSERT_TRUE(*source);
        // The object's name tells the two kinds apart: music sources have "Music" in it, interface
        // sources must not.
        EXPECT_NE((*source)->gameObject().name().find("Music"), std::string::npos);
        EXPECT_EQ((*source)->outputGroup(), platform::OutputGroup::Music);
    }
    for (const auto* source : {&manager->UIButton, &manager->UIAchievementUnlock,
                               &manager->UICountdown, &manager->UIGameOver}) {
        ASSERT_TRUE(*source);
        EXPECT_EQ((*source)->gameObject().name().find("Music"), std::string::npos);
    }
    // A theme loops for as long as it is needed, unlike the playlist's source, which has to run
    // out for the next tune to be picked.
    EXPECT_TRUE(manager->MusicCity->loop());

    auto& car = audio.scene().Instantiate(library.Load("templates/audio/car_audio"));
    auto* sounds = car.GetComponent<game::CarAudioController>();
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->Engine->clip(), manager->Engine);
    EXPECT_EQ(sounds->Braking->clip(), manager->Braking);
    EXPECT_EQ(sounds->Acceleration->clip(), manager->Acceleration);
    EXPECT_EQ(sounds->TurningSignal->clip(), manager->TurnSignal);
    // The engine is a continuous sound, while braking plays once through each time it is started.
    EXPECT_TRUE(sounds->Engine->loop());
    EXPECT_FALSE(sounds->Braking->loop());
    EXPECT_EQ(sounds->soundSources.size(), 4u);

    auto& train = audio.scene().Instantiate(library.Load("templates/audio/train_audio"));
    std::vector<platform::AudioSource*> trainSources;
    train.GetComponentsInChildren(trainSources);
    ASSERT_EQ(trainSources.size(), 1u);
    // No frame has been stepped, so the train's sound must start as part of being instantiated.
    EXPECT_TRUE(trainSources[0]->isPlaying());
}

TEST(AudioTemplates, UnknownClipNameIsAContentErrorAtItsField) {
    platform::RegisterAudioComponents();
    auto& library = platform::TemplateLibrary::Instance();
    try {
        // The clip name is resolved when the template is added, so the error comes here and not at
        // a later Instantiate.
        library.Add("tests/bad_clip", nlohmann::json::parse(R"({"name": "X", "components": [
            {"type": "AudioSource", "clip": "no_such_sound"}]})"),
                    "bad.json");
        // Reached only if Add did not throw; without it the test would pass when the bad clip is
        // accepted.
        ADD_FAILURE() << "accepted";
    } catch (const platform::ContentError& error) {
        // The path leads to the exact spot: the first entry of the components array, then its clip
        // field.
        EXPECT_NE(std::string(error.what()).find("/components/0/clip"), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("no_such_sound"), std::string::npos);
    }
}

}  // namespace
