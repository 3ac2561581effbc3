#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ContentLoader;
class Scene;
}  // namespace platform

namespace app {

// What one kind of content check works with: the content folder, a scene to build in, and
// where its findings go.
class ContentCheckContext {
public:
    ContentCheckContext(const platform::ContentLoader& loader, platform::Scene& scene);

    const platform::ContentLoader& loader() const { return loader_; }
    platform::Scene& scene() { return scene_; }

    // Content paths ("templates/cars/hatchback.json") of the files with that extension in a
    // folder of the content and its subfolders, sorted; none when the folder is missing.
    std::vector<std::string> FilesIn(std::string_view folder, std::string_view extension) const;
    // Counts a file as one the game uses.
    void Read(std::string_view file);
    // Runs one step of a check. A failure of any kind is recorded, named by its file and
    // place, and the check goes on with its next step. Returns whether the step passed.
    bool Try(std::string_view file, const std::function<void()>& step);

    int32_t fileCount() const { return static_cast<int32_t>(files_.size()); }
    const std::vector<std::string>& errors() const { return errors_; }

private:
    const platform::ContentLoader& loader_;
    platform::Scene& scene_;
    std::set<std::string, std::less<>> files_;
    std::vector<std::string> errors_;
};

using ContentCheck = void (*)(ContentCheckContext&);

// The kinds of content --check-content looks at, each under its name, run in the order they
// were added; adding a name twice keeps the first. A new kind of content adds itself with one
// line in RegisterContentChecks.
void AddContentCheck(std::string_view name, ContentCheck check);
void RegisterContentChecks();

struct ContentCheckReport {
    int32_t files = 0;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Loads every content file the game uses from the content folder, builds every template once
// and reports every error found.
ContentCheckReport CheckContent();
// --check-content: "content ok: N files", or one "error: ..." line per error and exit code 1.
int RunContentCheck();

}  // namespace app
