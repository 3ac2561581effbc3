/*
 * Loads a table of texts per language and looks them up by string. Each line goes through
 * SplitCells, the key check and Unescape into _localizedString, where the texts of a string gather
 * in a list. Lookups index that table with the process-wide selectedLanguage and answer the error
 * text where there is nothing to give, so callers have no failure to handle. Initialize sets
 * Instance before it loads, so the Localized functions find a table even after a failed load.
 */
#include "localization/localization_manager.h"

#include <cctype>

#include "platform/field_reader.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/template_library.h"

namespace game {

namespace {

std::string_view TrimBlanks(std::string_view text) {
    // The cast is needed because std::isspace is undefined for negative values other than EOF,
    // which bytes above 127 become where char is signed.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string Unescape(std::string_view cell) {
    std::string text;
    text.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        // Only a backslash directly before an n is converted; before another character, or at the
        // end of the cell, it is kept. Two backslashes and an n therefore give one backslash and a
        // line break.
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += cell[i];
        }
    }
    return text;
}

// Splits one line into its cells; a message when the line cannot be read.
std::optional<std::string> SplitCells(std::string_view rest, std::vector<std::string_view>& cells) {
    // The cells are views into the line, so they must not outlive its text. An empty cell between
    // two commas is kept, but a comma at the very end of the line adds no further cell.
    cells.clear();
    while (!rest.empty()) {
        // The same sign opens and closes a text: KEY,[a, b[,c gives the three cells KEY, "a, b"
        // and c.
        if (rest.front() == '[') {
            const size_t close = rest.find('[', 1);
            if (close == std::string_view::npos) {
                return "a text opened with \"[\" has no closing \"[\"";
            }
            cells.push_back(rest.substr(1, close - 1));
            rest.remove_prefix(close + 1);
            if (!rest.empty() && rest.front() == ',') {
                rest.remove_prefix(1);
            }
        } else {
            const size_t comma = rest.find(',');
            cells.push_back(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
    }
    return std::nullopt;
}

}  // namespace

const std::string& LocalizationManager::ErrorText() {
    // Static, because lookups hand it out by reference.
    static const std::string error = "error";
    return error;
}

void LocalizationManager::OnCreated() {
    Initialize();
}

void LocalizationManager::ReadFields(platform::FieldReader& fields) {
    fields.Read("CSVFile", CSVFile);
    try {
        // The path is not used; the call is made for the ContentError it may throw, which is then
        // reported against the field.
        platform::TemplateLibrary::Instance().loader().PathOf(CSVFile);
    } catch (const platform::ContentError& error) {
        fields.Fail("CSVFile", error.what());
    }
}

void LocalizationManager::Initialize() {
    Instance = this;
    LoadLocalization();
}

void LocalizationManager::LoadLocalization() {
    std::string text;
    try {
        text = platform::TemplateLibrary::Instance().loader().ReadText(CSVFile);
    } catch (const platform::ContentError& error) {
        platform::Log::Warning(error.what());
        return;
    }
    if (const auto error = LoadLocalization(text, CSVFile)) {
        platform::Log::Warning(error->what());
    }
}

std::optional<platform::ContentError> LocalizationManager::LoadLocalization(
    std::string_view text, std::string_view fileName) {
    const std::string_view separator = platform::ContentLoader::LineSeparator();
    bool headerSkipped = false;
    int32_t lineNumber = 0;
    std::vector<std::string_view> cells;
    size_t start = 0;
    // The last line needs no separator: end becomes the text's size, and start then moves past it,
    // which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + separator.size();
        // Counted before blank lines and the header are skipped, so that an error names the line
        // as it stands in the text.
        ++lineNumber;
        if (line.empty()) {
            continue;
        }
        if (!headerSkipped) {
            // The first line that is not empty is taken for the header, whatever it holds.
            headerSkipped = true;
            continue;
        }
        const auto fail = [&](std::string_view message) {
            return platform::ContentError::AtLine(std::string(fileName), lineNumber, message);
        };
        if (const auto problem = SplitCells(line, cells)) {
            return fail(*problem);
        }
        // A bad line adds nothing: it is checked whole before any of its texts is kept.
        const auto key = StringToLocalizedString(cells.front());
        if (!key) {
            return fail(
                std::string("\"").append(cells.front()).append("\" is not the name of a string"));
        }
        // The cell's position is its language index, with the key in position 0, so this limit
        // also keeps the index below within the table. Slot 0 gets no text here.
        if (cells.size() > static_cast<size_t>(kLanguageSlots)) {
            return fail("a line holds a key and at most " + std::to_string(kLanguageSlots - 1) +
                        " texts, this one " + std::to_string(cells.size() - 1));
        }
        for (size_t column = 1; column < cells.size(); ++column) {
            Variants& slot = _localizedString[column][static_cast<size_t>(*key)];
            if (!slot) {
                slot.emplace();
            }
            // Texts are added without clearing the list, so loading again into the same object
            // adds further variants. An empty cell counts as a text and is looked up as an empty
            // string, not as the error text.
            slot->push_back(Unescape(cells[column]));
        }
    }
    return std::nullopt;
}

void LocalizationManager::CheckStringTable(const platform::ContentLoader& loader,
                                           std::string_view file) {
    // A separate table that is never passed to Initialize, so Instance and the texts in use stay
    // as they are.
    LocalizationManager table;
    if (auto error = table.LoadLocalization(loader.ReadText(file), file)) {
        throw *error;
    }
}

std::optional<LocalizedString> LocalizationManager::StringToLocalizedString(std::string_view name) {
    name = TrimBlanks(name);
    for (size_t i = 0; i < kLocalizedStringNames.size(); ++i) {
        if (EqualIgnoringCase(name, kLocalizedStringNames[i])) {
            // The position is the value, so kLocalizedStringNames must keep the order of the enum.
            return static_cast<LocalizedString>(i);
        }
    }
    return std::nullopt;
}

void LocalizationManager::ChangeLanguage(Language language) {
    // The table holds every language it has read, so nothing is loaded again. Texts fetched
    // earlier stay in the former language.
    selectedLanguage = language;
}

const std::string& LocalizationManager::GetString(LocalizedString stringID) const {
    const auto language = static_cast<int32_t>(selectedLanguage);
    const auto id = static_cast<int32_t>(stringID);
    if (language < 0 || language >= kLanguageSlots || id < 0 || id >= kLocalizedStringCount) {
        return ErrorText();
    }
    const Variants& slot = _localizedString[static_cast<size_t>(language)][static_cast<size_t>(id)];
    if (!slot || slot->empty()) {
        return ErrorText();
    }
    // A single text needs no draw, so strings without variants leave the random sequence alone.
    if (slot->size() == 1) {
        return slot->front();
    }
    // The upper bound has to be exclusive: three variants need an index from 0 to 2. Two lookups
    // of the same string may differ, so a caller that needs one steady wording should keep the
    // result.
    return (
        *slot)[static_cast<size_t>(platform::Random::Range(0, static_cast<int32_t>(slot->size())))];
}

std::span<const std::string> LocalizationManager::GetVariants(LocalizedString stringID) const {
    const auto language = static_cast<int32_t>(selectedLanguage);
    const auto id = static_cast<int32_t>(stringID);
    if (language < 0 || language >= kLanguageSlots || id < 0 || id >= kLocalizedStringCount) {
        return {};
    }
    const Variants& slot = _localizedString[static_cast<size_t>(language)][static_cast<size_t>(id)];
    if (!slot) {
        return {};
    }
    // The span looks into the stored list and holds only until more texts are added to it.
    return *slot;
}

const std::string& LocalizationManager::GetString(AchievementType achievementType) const {
    switch (achievementType) {
        case AchievementType::distance:
            return GetString(LocalizedString::DISTANCE);
        case AchievementType::score:
            return GetString(LocalizedString::SCORE);
        case AchievementType::time:
            return GetString(LocalizedString::TIME);
    }
    return ErrorText();
}

const std::string& Localized(LocalizedString stringID) {
    const LocalizationManager* table = LocalizationManager::Instance.Get();
    return table != nullptr ? table->GetString(stringID) : LocalizationManager::ErrorText();
}

const std::string& Localized(AchievementType achievementType) {
    const LocalizationManager* table = LocalizationManager::Instance.Get();
    return table != nullptr ? table->GetString(achievementType) : LocalizationManager::ErrorText();
}

}  // namespace game
