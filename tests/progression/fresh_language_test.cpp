#include <gtest/gtest.h>

#include "progression/progress_world.h"
#include "support/locale_environment.h"

namespace {

using game::Language;

// A fresh install speaks the system's language, Polish or else English; a language the player
// chose is kept whatever the system says, and following the system writes nothing.
TEST(FreshLanguage, AFreshStoreFollowsTheSystem_AStoredChoiceWins) {
    const struct {
        const char* lcAll;
        const char* lang;
        int32_t stored;  // 0: nothing stored
        Language shown;
    } cases[] = {
        {nullptr, "pl_PL.UTF-8", 0, Language::PL},
        {nullptr, "en_US.UTF-8", 0, Language::EN},
        {nullptr, "de_DE.UTF-8", 0, Language::EN},
        {nullptr, "C.UTF-8", 0, Language::EN},
        {nullptr, nullptr, 0, Language::EN},
        {"pl_PL.UTF-8", "en_US.UTF-8", 0, Language::PL},
        {nullptr, "pl_PL.UTF-8", static_cast<int32_t>(Language::EN), Language::EN},
        {nullptr, "en_US.UTF-8", static_cast<int32_t>(Language::PL), Language::PL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.lcAll ? c.lcAll : "-") << "/"
                                        << (c.lang ? c.lang : "-") << " stored " << c.stored);
        progress_test::ProgressWorld world;
        const test_support::LocaleEnvironment environment(c.lcAll, nullptr, c.lang);
        if (c.stored != 0) {
            world.store.SetInt("language", c.stored);
        }
        const size_t entries = world.store.size();
        world.Audio();
        world.Strings();
        world.Menu();
        world.Account();
        EXPECT_EQ(game::LocalizationManager::selectedLanguage, c.shown);
        EXPECT_EQ(world.store.size(), entries);
    }
}

}  // namespace
