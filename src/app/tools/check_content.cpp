/*
 * Runs a list of named check functions over the game's content in one temporary scene and turns
 * what they find into a report and an exit code. CheckContent registers the component types and
 * the checks, makes its scene current and hands one ContentCheckContext to each check in list
 * order. A check names the files it uses through Read and wraps its loading in Try, which turns an
 * exception into a recorded text, so one broken file does not end the run. The checks also share
 * the template library, the UI assets and the selected language, so their order matters.
 */
#include "app/tools/check_content.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <utility>

#include "app/app_setup.h"
#include "localization/localization_manager.h"
#include "platform/content_loader.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/ui/ui_assets.h"
#include "road/segment_catalogue.h"
#include "road/segment_manager.h"

namespace app {

namespace {

// The name is the key AddContentCheck compares to refuse duplicates; it is not printed in the
// report.
struct NamedCheck {
    std::string name;
    ContentCheck check;
};

// The list is built on the first call, so a check can be added at any moment of start-up, and it
// then lasts as long as the process.
std::vector<NamedCheck>& Checks() {
    static std::vector<NamedCheck> checks;
    return checks;
}

// Turns a content path into the id the loaders take: "templates/cars/hatchback.json" becomes
// "templates/cars/hatchback". Only the last dot counts, and a name without one comes back whole,
// because substr accepts npos as its length.
std::string WithoutExtension(std::string_view file) {
    return std::string(file.substr(0, file.rfind('.')));
}

// Goes over the index twice: first as plain JSON, to count the files it lists, then through the
// game's own loader. Entries of the wrong shape are passed over in the first round without an
// error, which leaves judging them to LoadFrom. If the index cannot be read at all, LoadFrom is
// not reached and one error stands for it.
void CheckCatalogue(ContentCheckContext& context) {
    const std::string index = std::string(game::SegmentManager::kDefaultCatalogue) + ".json";
    context.Read(index);
    context.Try(index, [&] {
        const nlohmann::json list = context.loader().LoadJson(index);
        if (list.is_object() && list.contains("files") && list["files"].is_array()) {
            for (const auto& file : list["files"]) {
                if (file.is_string()) {
                    context.Read(file.get<std::string>());
                }
            }
        }
        game::SegmentCatalogue::LoadFrom(context.loader(), game::SegmentManager::kDefaultCatalogue);
    });
}

// Each template is loaded (which checks it through and through) and built once, the way the
// game builds it, then taken down again.
void CheckTemplatesIn(ContentCheckContext& context, std::string_view folder) {
    // Every file gets its own Try, so a template that fails does not keep the ones after it from
    // being loaded.
    for (const std::string& file : context.FilesIn(folder, ".json")) {
        context.Read(file);
        context.Try(file, [&] {
            const platform::TemplateAsset& asset =
                platform::TemplateLibrary::Instance().Load(WithoutExtension(file));
            platform::GameObject& built = context.scene().Instantiate(asset);
            // Destroyed at once, so that the scene all checks share does not gather an object for
            // every template built before.
            context.scene().DestroyNow(built);
        });
    }
}

void CheckTemplates(ContentCheckContext& context) {
    CheckTemplatesIn(context, "templates");
}

void CheckScreens(ContentCheckContext& context) {
    CheckTemplatesIn(context, "ui");
}

// The scenes the game opens whatever else the folder holds: the splash, and the scene it asks for.
constexpr std::string_view kOpenedScenes[] = {"scenes/loader.json", "scenes/game.json"};

void CheckScenes(ContentCheckContext& context) {
    std::vector<std::string> files = context.FilesIn("scenes", ".json");
    // Adding the two opened scenes even when the folder walk did not find them sends a missing one
    // to LoadSceneFile instead of passing it over in silence. With no scenes folder the list is
    // exactly these two.
    for (const std::string_view opened : kOpenedScenes) {
        if (std::find(files.begin(), files.end(), opened) == files.end()) {
            files.emplace_back(opened);
        }
    }
    for (const std::string& file : files) {
        context.Read(file);
        context.Try(file,
                    [&] { platform::LoadSceneFile(context.scene(), WithoutExtension(file)); });
    }
}

// The string table as the game's table reads it (the one the game scene names): a line that
// stops its loading is an error, and so is every text the game would then show as "error".
void CheckStrings(ContentCheckContext& context) {
    // Relies on the scenes having been checked before: the manager found here is one a scene
    // brought in. Without any, the name falls back to strings.csv.
    const game::LocalizationManager* inScene = game::LocalizationManager::Instance.Get();
    const std::string file = inScene != nullptr ? inScene->CSVFile : std::string("strings.csv");
    context.Read(file);
    // A table of its own, so loading it leaves the manager found in the scene as it was.
    game::LocalizationManager table;
    const bool read = context.Try(file, [&] {
        // LoadLocalization hands its error back instead of throwing it; the throw lets Try record
        // it like any other.
        if (auto error = table.LoadLocalization(context.loader().ReadText(file), file)) {
            throw *error;
        }
    });
    if (!read) {
        return;  // the texts it lacks follow from that one error
    }
    // Strings with variants draw one; the game's own draws stay as they were.
    const platform::SeededRandom random = platform::Random::Default();
    // selectedLanguage is static, so the change made in each round of the loop would otherwise
    // outlast this check.
    const game::Language language = game::LocalizationManager::selectedLanguage;
    for (const auto& [shown, name] :
         {std::pair{game::Language::EN, "English"}, std::pair{game::Language::PL, "Polish"}}) {
        game::LocalizationManager::selectedLanguage = shown;
        std::string missing;
        int32_t count = 0;
        for (int32_t i = 0; i < game::kLocalizedStringCount; ++i) {
            // Compares addresses, not words: a missing text is the one ErrorText object itself, so
            // a real string that happens to read "error" is not counted.
            if (&table.GetString(static_cast<game::LocalizedString>(i)) ==
                &game::LocalizationManager::ErrorText()) {
                // Counts every missing string but names the first five. With seven missing, the
                // message says 7 strings, lists five names and ends in ", ...".
                if (++count <= 5) {
                    missing += (missing.empty() ? "" : ", ") +
                               std::string(game::kLocalizedStringNames[static_cast<size_t>(i)]);
                }
            }
        }
        if (count > 0) {
            const std::string message =
                "no " + std::string(name) + " text for " + std::to_string(count);
            // Thrown only to be caught by Try, which gives the message the same recording and
            // duplicate check as other errors. The result is ignored, so the second language is
            // still looked at.
            context.Try(file, [&] {
                throw platform::ContentError::InFile(
                    file, message + (count == 1 ? " string (" : " strings (") + missing +
                              (count > 5 ? ", ..." : "") + "): the game shows \"error\" there");
            });
        }
    }
    // Reached after missing texts too, since Try does not let their errors out.
    game::LocalizationManager::selectedLanguage = language;
    platform::Random::Default() = random;
}

// The font paths are only counted here. One Try covers both the icon list and the UiAssets load,
// so when the list cannot be read the load is not attempted. A listed name "star" counts as
// "icons/star.json".
void CheckFontsAndIcons(ContentCheckContext& context) {
    context.Read(platform::UiAssets::kRegularFontPath);
    context.Read(platform::UiAssets::kBoldFontPath);
    context.Read(platform::UiAssets::kIconList);
    context.Try(platform::UiAssets::kIconList, [&] {
        const nlohmann::json list = context.loader().LoadJson(platform::UiAssets::kIconList);
        if (list.is_object() && list.contains("icons") && list["icons"].is_array()) {
            for (const auto& name : list["icons"]) {
                if (name.is_string()) {
                    context.Read("icons/" + name.get<std::string>() + ".json");
                }
            }
        }
        platform::UiAssets::Instance().Load(context.loader());
    });
}

}  // namespace

ContentCheckContext::ContentCheckContext(const platform::ContentLoader& loader,
                                         platform::Scene& scene)
    : loader_(loader), scene_(scene) {}

std::vector<std::string> ContentCheckContext::FilesIn(std::string_view folder,
                                                      std::string_view extension) const {
    std::vector<std::string> files;
    const std::filesystem::path root = loader_.root();
    std::error_code error;
    // The error_code form keeps a missing folder from throwing: the error is set, the loop does
    // not start and the result is empty. An error further on ends the walk with the files found so
    // far.
    for (auto it = std::filesystem::recursive_directory_iterator(loader_.PathOf(folder), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == extension) {
            // Relative to the content root and with forward slashes on every platform, the form
            // kOpenedScenes is compared in.
            files.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    // Directory order is unspecified; sorting gives each run the same order of files and errors.
    std::sort(files.begin(), files.end());
    return files;
}

// The paths form a set, so a file named by several checks counts once.
void ContentCheckContext::Read(std::string_view file) {
    files_.emplace(file);
}

// A ContentError's text is kept as it stands, while another std::exception gets the file name put
// in front.
bool ContentCheckContext::Try(std::string_view file, const std::function<void()>& step) {
    std::string found;
    try {
        step();
        return true;
    } catch (const platform::ContentError& error) {
        found = error.what();
    } catch (const std::exception& error) {
        found = std::string(file) + ": " + error.what();
    }
    // A broken file is met again through every file that uses it.
    if (std::find(errors_.begin(), errors_.end(), found) == errors_.end()) {
        errors_.push_back(std::move(found));
    }
    return false;
}

// The list outlives a run, so ignoring known names lets CheckContent register everything again
// each time without running a check twice.
void AddContentCheck(std::string_view name, ContentCheck check) {
    std::vector<NamedCheck>& checks = Checks();
    const bool known = std::any_of(checks.begin(), checks.end(),
                                   [&](const NamedCheck& entry) { return entry.name == name; });
    if (!known) {
        checks.push_back(NamedCheck{std::string(name), check});
    }
}

void RegisterContentChecks() {
    // One line per kind of content, in the order the game needs them: the icons before the
    // templates that show them, the catalogue before the templates that load it (its own
    // errors read more clearly directly).
    AddContentCheck("fonts and icons", &CheckFontsAndIcons);
    AddContentCheck("catalogue", &CheckCatalogue);
    AddContentCheck("templates", &CheckTemplates);
    AddContentCheck("screens", &CheckScreens);
    AddContentCheck("scenes", &CheckScenes);
    // Comes after the scenes, because CheckStrings asks for the LocalizationManager one of them
    // may have left alive.
    AddContentCheck("string table", &CheckStrings);
}

ContentCheckReport CheckContent() {
    RegisterComponentTypes();
    RegisterContentChecks();
    platform::Scene* const previous = platform::Scene::Current();
    ContentCheckReport report;
    {
        // The report is filled inside this block because the context owns the error list, and the
        // scene is destroyed before the previous one becomes current again.
        platform::Scene scene;
        platform::Scene::SetCurrent(&scene);
        ContentCheckContext context(platform::TemplateLibrary::Instance().loader(), scene);
        // A check must not call AddContentCheck while this loop runs: growing the vector could
        // move the entries being walked.
        for (const NamedCheck& entry : Checks()) {
            entry.check(context);
        }
        report.files = context.fileCount();
        report.errors = context.errors();
    }
    platform::Scene::SetCurrent(previous);
    return report;
}

// The file count includes broken files, since the checks call Read before they try a file.
int RunContentCheck() {
    const ContentCheckReport report = CheckContent();
    std::printf("content_dir: %s\n",
                platform::TemplateLibrary::Instance().loader().root().string().c_str());
    for (const std::string& error : report.errors) {
        std::printf("error: %s\n", error.c_str());
    }
    if (report.ok()) {
        std::printf("content ok: %d files\n", report.files);
        return 0;
    }
    std::printf("content broken: %zu errors in %d files\n", report.errors.size(), report.files);
    return 1;
}

}  // namespace app
