/*
 * Checks that the player's options survive a restart, that bad values are refused, and that the
 * keys stay distinct. The options live in static state behind PlayerOptions, while the saved copy
 * sits in an in-memory store that the fixture plugs into Preferences. Most checks change one of
 * the two, then call Restarted to rebuild the options from the store and compare.
 */
#include <gtest/gtest.h>

#include "options/player_options.h"
#include "platform/preferences.h"

namespace {

using game::DriveAction;
using game::PlayerOptions;
using platform::KeyCode;

class PlayerOptionsTest : public testing::Test {
protected:
    // The store must be in place before a test touches an option, and the reset clears what an
    // earlier test left in the static options.
    void SetUp() override {
        platform::Preferences::SetStore(&store);
        PlayerOptions::Reset();
    }
    void TearDown() override {
        // The store is a member and dies with the fixture, so Preferences must let go of its
        // address first.
        platform::Preferences::SetStore(nullptr);
        PlayerOptions::Reset();
    }
    // What a restart sees: the options read back from the store alone.
    PlayerOptions Restarted() {
        // Without this reset, an option that was set but never saved would still be in memory and
        // seem to have survived.
        PlayerOptions::Reset();
        PlayerOptions::Load();
        return PlayerOptions::Current();
    }
    platform::MemoryPreferences store;
};

TEST_F(PlayerOptionsTest, EverySettingSurvivesARestart) {
    EXPECT_TRUE(PlayerOptions::SetTextSize(150));
    PlayerOptions::SetCaptions(true);
    EXPECT_TRUE(PlayerOptions::SetMusicVolume(0.25f));
    EXPECT_TRUE(PlayerOptions::SetEffectsVolume(0.5f));
    PlayerOptions::SetReducedMotion(true);
    PlayerOptions::SetSlowerTraffic(true);
    PlayerOptions::SetSingleSwitch(true);
    EXPECT_TRUE(PlayerOptions::SetKey(DriveAction::LaneLeft, KeyCode::J));
    const PlayerOptions loaded = Restarted();
    EXPECT_EQ(loaded.textSizePercent, 150);
    EXPECT_TRUE(loaded.captions);
    EXPECT_FLOAT_EQ(loaded.musicVolume, 0.25f);
    EXPECT_FLOAT_EQ(loaded.effectsVolume, 0.5f);
    EXPECT_TRUE(loaded.reducedMotion);
    EXPECT_TRUE(loaded.slowerTraffic);
    EXPECT_TRUE(loaded.singleSwitch);
    EXPECT_EQ(loaded.Key(DriveAction::LaneLeft), KeyCode::J);
    // An action that was not rebound keeps its default key beside the changed one.
    EXPECT_EQ(loaded.Key(DriveAction::LaneRight), KeyCode::D);
}

TEST_F(PlayerOptionsTest, LoadingReadsOnlyAndAFreshStoreGivesTheDefaults) {
    const PlayerOptions loaded = Restarted();
    // Neither Reset nor Load may write, so a player who changes nothing leaves the store empty.
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(loaded.textSizePercent, 100);
    EXPECT_FALSE(loaded.captions);
    EXPECT_EQ(loaded.keys, PlayerOptions{}.keys);
}

TEST_F(PlayerOptionsTest, ValuesOutOfRangeAreRefusedAndReadBackAsDefaults) {
    EXPECT_FALSE(PlayerOptions::SetTextSize(110));
    EXPECT_FALSE(PlayerOptions::SetMusicVolume(1.5f));
    EXPECT_FALSE(PlayerOptions::SetEffectsVolume(-0.1f));
    // NaN compares false with any number, so a test for "below 0 or above 1" alone would let it
    // through.
    EXPECT_FALSE(PlayerOptions::SetEffectsVolume(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(PlayerOptions::SetKey(DriveAction::Faster, KeyCode::Escape));
    EXPECT_FALSE(PlayerOptions::SetKey(DriveAction::Faster, KeyCode::UpArrow));
    // A refused value must not reach the store either.
    EXPECT_EQ(store.size(), 0u);

    // A store damaged by hand or by an older game.
    store.SetInt(PlayerOptions::kTextSizeKey, 400);
    // Written straight to the store, past the checks in the setters, so that Load has to catch the
    // bad values itself.
    store.SetFloat(PlayerOptions::kMusicVolumeKey, 7.0f);
    store.SetInt(PlayerOptions::kCaptionsKey, 3);
    const PlayerOptions loaded = Restarted();
    EXPECT_EQ(loaded.textSizePercent, 100);
    EXPECT_FLOAT_EQ(loaded.musicVolume, 1.0f);
    EXPECT_FALSE(loaded.captions);
}

TEST_F(PlayerOptionsTest, NoTwoActionsEverShareAKey) {
    // Taking a key that another action holds swaps the two.
    EXPECT_TRUE(PlayerOptions::SetKey(DriveAction::LaneLeft, KeyCode::D));
    EXPECT_EQ(PlayerOptions::Current().Key(DriveAction::LaneLeft), KeyCode::D);
    // LaneRight held D by default, so it receives A, the key LaneLeft gave up.
    EXPECT_EQ(PlayerOptions::Current().Key(DriveAction::LaneRight), KeyCode::A);
    PlayerOptions loaded = Restarted();
    EXPECT_EQ(loaded.Key(DriveAction::LaneLeft), KeyCode::D);
    EXPECT_EQ(loaded.Key(DriveAction::LaneRight), KeyCode::A);

    // A stored set that doubles a key, or names no bindable key, is dropped as a whole.
    const struct {
        const char* key;
        int32_t code;
    } damaged[] = {
        {"keyFaster", static_cast<int32_t>(KeyCode::D)},
        {"keySlower", static_cast<int32_t>(KeyCode::Escape)},
        {"keyPause", 9999},
        {"keySwitch", -4},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.key);
        store.DeleteAll();
        // J is a good key, yet it must go too: one bad entry brings back the defaults for the
        // whole set, not just for its own action.
        store.SetInt("keyLaneLeft", static_cast<int32_t>(KeyCode::J));
        store.SetInt(d.key, d.code);
        loaded = Restarted();
        EXPECT_EQ(loaded.keys, PlayerOptions{}.keys);
    }
}

}  // namespace
