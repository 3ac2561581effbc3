// A string table of any bytes is read up to its first broken line, and every lookup afterwards
// answers a text (the one read, or "error"), whatever was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "localization/localization_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::LocalizationManager table;
    (void)table.LoadLocalization(text, "fuzz.csv");
    for (const game::Language language : {game::Language::EN, game::Language::PL}) {
        game::LocalizationManager::selectedLanguage = language;
        for (int32_t i = 0; i < game::kLocalizedStringCount; ++i) {
            const std::string& found = table.GetString(static_cast<game::LocalizedString>(i));
            if (found.data() == nullptr) {
                std::abort();
            }
        }
    }
    return 0;
}
