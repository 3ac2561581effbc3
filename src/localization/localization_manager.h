#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game_types/achievement_type.h"
#include "localization/localized_string.h"
#include "platform/component.h"
#include "platform/content_loader.h"
#include "platform/ref.h"

namespace game {

// The string table: every fixed wording on screen, per language, read from a comma-separated
// text. A line holds a key and one text per language (EN, PL, then an optional third);
// "[...[" encloses a text with commas, "\n" in a text is a line break, and a key written on
// several lines gives variants, one of which each lookup picks at random.
class LocalizationManager : public platform::Component {
public:
    static inline platform::Ref<LocalizationManager> Instance;
    // The language of every lookup, process-wide.
    static inline Language selectedLanguage = Language::PL;
    // What every lookup of a missing text answers.
    static const std::string& ErrorText();

    // The table's source, relative to the content folder.
    std::string CSVFile = "strings.csv";

    void Initialize();
    // Fills the table from CSVFile; a broken line is logged as "file:line: message" and ends
    // the loading there, keeping what was read before it.
    void LoadLocalization();
    // The same from text in hand; gives the error that ended the loading, if any.
    std::optional<platform::ContentError> LoadLocalization(std::string_view text,
                                                           std::string_view fileName);
    // Reads the table the way the game does and throws the first error as a ContentError.
    static void CheckStringTable(const platform::ContentLoader& loader,
                                 std::string_view file = "strings.csv");

    // Letter case and surrounding blanks are ignored; nullopt for a name that is no string.
    static std::optional<LocalizedString> StringToLocalizedString(std::string_view name);
    static void ChangeLanguage(Language language);

    const std::string& GetString(LocalizedString stringID) const;
    const std::string& GetString(AchievementType achievementType) const;
    // The string's texts in the order of the table, for a caller that draws among some of them;
    // empty where the string has none.
    std::span<const std::string> GetVariants(LocalizedString stringID) const;

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnCreated() override;

private:
    using Variants = std::optional<std::vector<std::string>>;
    // [language][string]: a slot has no list until its first text is read.
    std::array<std::array<Variants, kLocalizedStringCount>, kLanguageSlots> _localizedString;
};

// The text through the current string table, or the error text when there is none.
const std::string& Localized(LocalizedString stringID);
const std::string& Localized(AchievementType achievementType);

}  // namespace game
