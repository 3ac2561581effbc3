#include <gtest/gtest.h>

#include "options/player_options.h"
#include "platform/preferences.h"
#include "platform/ui/text.h"

namespace {

using game::PlayerOptions;

class TextSizeOptionTest : public testing::Test {
protected:
    void SetUp() override {
        platform::Preferences::SetStore(&store);
        PlayerOptions::Reset();
    }
    void TearDown() override {
        platform::Preferences::SetStore(nullptr);
        PlayerOptions::Reset();
        platform::Text::SetSizeScale(1.0f);
    }
    platform::MemoryPreferences store;
};

// The labels follow the text size the moment it is chosen and from the stored value at start-up;
// a size off the scale changes neither.
TEST_F(TextSizeOptionTest, LabelsTakeTheChosenAndTheStoredSize) {
    EXPECT_TRUE(PlayerOptions::SetTextSize(150));
    EXPECT_FLOAT_EQ(platform::Text::sizeScale(), 1.5f);
    EXPECT_FALSE(PlayerOptions::SetTextSize(175));
    EXPECT_FLOAT_EQ(platform::Text::sizeScale(), 1.5f);
    EXPECT_TRUE(PlayerOptions::SetTextSize(125));
    platform::Text::SetSizeScale(1.0f);  // as a fresh start before the store is read
    PlayerOptions::Reset();
    PlayerOptions::Load();
    EXPECT_FLOAT_EQ(platform::Text::sizeScale(), 1.25f);
}

}  // namespace
