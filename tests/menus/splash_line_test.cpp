#include <gtest/gtest.h>

#include <string>

#include "app/app_setup.h"
#include "game_flow/loader_script.h"
#include "localization/localization_manager.h"
#include "platform/game_object.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_assets.h"
#include "progression/account_data.h"

namespace {

// The splash, built as the host builds it before the game scene exists, speaks the language
// the player chose last time, and English or Polish alike from the string table.
TEST(SplashLine, SpeaksTheStoredLanguageFromItsFirstFrame) {
    struct Case {
        game::Language stored;
        const char* line;
    };
    const Case cases[] = {
        {game::Language::EN, "Buckle up…"},
        {game::Language::PL, "Zapnij pasy…"},
    };
    app::RegisterComponentTypes();
    platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        platform::MemoryPreferences store;
        platform::Preferences::SetStore(&store);
        // The other language before loading, so only the stored choice can bring this one.
        game::LocalizationManager::ChangeLanguage(
            c.stored == game::Language::EN ? game::Language::PL : game::Language::EN);
        platform::Preferences::SetInt(game::AccountData::languageKey,
                                      static_cast<int32_t>(c.stored));
        {
            platform::Scene scene;
            platform::LoadSceneFile(scene, "scenes/loader");
            platform::Transform* loading = nullptr;
            for (platform::Component* component : scene.components()) {
                if (component->gameObject().name() == "Splash") {
                    loading = component->gameObject().transform().Find("Loading");
                }
            }
            ASSERT_NE(loading, nullptr);
            EXPECT_EQ(loading->gameObject().GetComponent<platform::Text>()->text(), c.line);
        }
        game::LoaderScript::TakeRequest();
        platform::Preferences::SetStore(nullptr);
    }
    game::LocalizationManager::ChangeLanguage(game::Language::PL);
}

}  // namespace
