#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The per-user folder where the game keeps what it writes (the preference store).
class DataFolder {
public:
    // The first that is given: the --data-dir value, $ROADWISE_DATA_DIR, $XDG_DATA_HOME/roadwise,
    // ~/.local/share/roadwise (the folder SDL's preference path names on Linux). The folder is
    // created; a failure to create it is logged and the path returned anyway, so that the store
    // falls back to memory rather than the game failing to start.
    static std::filesystem::path Resolve(const std::optional<std::string>& cliOverride);
    // The same folder, neither created nor checked.
    static std::filesystem::path Locate(const std::optional<std::string>& cliOverride);
};

}  // namespace platform
