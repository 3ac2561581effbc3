// The content path check as the browser build runs it: in Emscripten's file system, on the
// packed content at /content. Run by node from scripts/web --test; prints key: value lines and
// exits 1 when a path is judged wrongly.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content_loader.h"

namespace {

namespace fs = std::filesystem;

struct PathCase {
    const char* path;
    bool loads;
};

}  // namespace

int main() {
    // Beside the packed content, as a page could never have it but a damaged package might.
    fs::create_directories("/outside");
    std::ofstream("/outside/x.json") << R"({"secret": true})";
    fs::create_directory_symlink("/outside", "/content/link_out");
    fs::create_directory_symlink("templates", "/content/link_in");
    const PathCase cases[] = {
        {"scenes/game.json", true},   {"link_in/cars/prefabs/player_car.json", true},
        {"../outside/x.json", false}, {"templates/../../outside/x.json", false},
        {"/outside/x.json", false},   {"link_out/x.json", false},
    };
    const platform::ContentLoader loader("/content");
    int32_t wrong = 0;
    for (const PathCase& c : cases) {
        bool loaded = false;
        std::string why = "loaded";
        try {
            (void)loader.LoadJson(c.path);
            loaded = true;
        } catch (const platform::ContentError& error) {
            why = error.message();
        }
        wrong += loaded != c.loads ? 1 : 0;
        std::printf("%s: %s\n", c.path, why.c_str());
    }
    std::printf("web content paths: %s\n", wrong == 0 ? "ok" : "wrong");
    return wrong == 0 ? 0 : 1;
}
