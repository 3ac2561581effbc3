/*
 * Describes saved progress as text by letting the game's own components load it. DescribeProgress
 * puts a read-only wrapper in place of the global preference store, creates AudioManager and
 * AccountData in a temporary scene, prints their fields and then puts the store, language and
 * current scene back. RunPrintProgress feeds it the snapshot read from the data folder and adds
 * the lines of DescribeStore on the state of the store.
 */
#include "app/tools/print_progress.h"

#include <cstdio>
#include <filesystem>

#include "app/app_setup.h"
#include "audio/audio_manager.h"
#include "localization/localization_manager.h"
#include "platform/backends/sqlite_preferences.h"
#include "platform/data_folder.h"
#include "platform/preferences.h"
#include "platform/scene.h"
#include "progression/account_data.h"

namespace app {

namespace {

// Loading the progress record stores the moments it had to repair; here nothing is written.
class ReadOnlyPreferences : public platform::IPreferenceStore {
public:
    // Holds a reference only, so the source must outlive the wrapper.
    explicit ReadOnlyPreferences(const platform::IPreferenceStore& source) : source_(source) {}

    bool HasKey(std::string_view key) const override { return source_.HasKey(key); }
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
        return source_.GetInt(key, defaultValue);
    }
    // A dropped write also stays invisible to later reads: after SetInt, GetInt still gives the
    // source's value.
    void SetInt(std::string_view, int32_t) override {}
    float GetFloat(std::string_view key, float defaultValue) const override {
        return source_.GetFloat(key, defaultValue);
    }
    void SetFloat(std::string_view, float) override {}
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        return source_.GetString(key, defaultValue);
    }
    void SetString(std::string_view, std::string_view) override {}
    void DeleteKey(std::string_view) override {}
    void DeleteAll() override {}
    void RaiseInt(std::string_view, int32_t) override {}
    void SetStrings(std::span<const std::pair<std::string, std::string>>) override {}

private:
    const platform::IPreferenceStore& source_;
};

// A value outside the two languages keeps its number, so 5 prints as "none (5)".
std::string LanguageName(game::Language language) {
    switch (language) {
        case game::Language::EN:
            return "en";
        case game::Language::PL:
            return "pl";
        default:
            return "none (" + std::to_string(static_cast<int32_t>(language)) + ")";
    }
}

// %g gives six significant digits without trailing zeros: 1234.5 stays "1234.5", while 1234567
// becomes "1.23457e+06".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

std::string DescribeProgress(const platform::IPreferenceStore& store) {
    ReadOnlyPreferences readOnly(store);
    platform::IPreferenceStore& previousStore = platform::Preferences::Store();
    const game::Language previousLanguage = game::LocalizationManager::selectedLanguage;
    // Must come before the components are created, so that what they read or write through the
    // global store while being added goes to the wrapper.
    platform::Preferences::SetStore(&readOnly);
    // A fixed starting value keeps the report from depending on the language this process had
    // selected; it is what gets printed unless loading selects another.
    game::LocalizationManager::selectedLanguage = game::Language::PL;

    std::string report;
    {
        // Remembered before the temporary scene exists and put back at the end of the block, while
        // that scene is still alive.
        platform::Scene* previousScene = platform::Scene::Current();
        platform::Scene scene;
        const auto& audio = scene.CreateObject("AudioManager").AddComponent<game::AudioManager>();
        const auto& account = scene.CreateObject("AccountData").AddComponent<game::AccountData>();
        const auto line = [&report](std::string_view key, const std::string& value) {
            report.append(key).append(": ").append(value).append("\n");
        };
        line("stars_distance", std::to_string(account.distanceStars));
        line("stars_score", std::to_string(account.scoreStars));
        line("stars_time", std::to_string(account.timeStars));
        line("stars_total", std::to_string(account.sumOfStars));
        line("best_distance", Number(account.bestDistance));
        line("best_score", Number(account.bestScore));
        line("best_time", Number(account.bestTime));
        line("selected_car", std::to_string(account.selectedCar));
        line("unlocked_cars", std::to_string(account.unlockedCars));
        line("music", audio.musicEnabled ? "on" : "off");
        line("sound", audio.soundEnabled ? "on" : "off");
        line("language", LanguageName(game::LocalizationManager::selectedLanguage));
        platform::Scene::SetCurrent(previousScene);
    }

    // By now the block has destroyed the scene and its components, so a write made during their
    // teardown still met the read-only store.
    game::LocalizationManager::selectedLanguage = previousLanguage;
    platform::Preferences::SetStore(&previousStore);
    return report;
}

std::string DescribeStore(const platform::SqlitePreferences::Snapshot& snapshot) {
    using State = platform::SqlitePreferences::Snapshot::State;
    std::string state;
    switch (snapshot.state) {
        case State::missing:
            state = "missing";
            break;
        case State::readable:
            // A note beside readable values means they are not the newest: the state reads "older
            // values" and the note follows on its own line.
            state = snapshot.note.empty() ? "ok" : "older values";
            break;
        case State::damaged:
            state = "damaged";
            break;
        case State::unreadable:
            state = "unreadable";
            break;
    }
    std::string lines = "store: " + state + "\n";
    if (!snapshot.note.empty()) {
        lines += "store_problem: " + snapshot.note + "\n";
    }
    return lines;
}

// Returns 0 even for a missing or damaged store; the "store:" line carries that result, not the
// exit code.
int RunPrintProgress(const CommandLine& options) {
    RegisterComponentTypes();
    const platform::SqlitePreferences::Snapshot snapshot = platform::SqlitePreferences::Read(
        platform::DataFolder::Locate(options.dataDir) / platform::SqlitePreferences::FileName);
    std::fputs((DescribeProgress(snapshot.values) + DescribeStore(snapshot)).c_str(), stdout);
    return 0;
}

}  // namespace app
