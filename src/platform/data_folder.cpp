/*
 * Picks the per-user data folder by trying its sources in a fixed order and stopping at the first
 * usable one. Locate and Resolve share that choice, so they agree while the environment stays the
 * same; Resolve alone writes to the disk. Nothing is cached, so a changed variable shows in the
 * next call.
 */
#include "platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/log.h"

namespace platform {

namespace {

std::optional<std::filesystem::path> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, and the search moves on.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::filesystem::path HomeFolder() {
    if (auto home = FromEnvironment("HOME")) {
        return *home;
    }
    // Without HOME the account database supplies the folder, and the working directory is the last
    // resort.
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
        return user->pw_dir;
    }
    return std::filesystem::current_path();
}

std::filesystem::path Choose(const std::optional<std::string>& cliOverride) {
    if (cliOverride && !cliOverride->empty()) {
        return *cliOverride;
    }
    if (auto folder = FromEnvironment("ROADWISE_DATA_DIR")) {
        return *folder;
    }
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (auto xdg = FromEnvironment("XDG_DATA_HOME"); xdg && xdg->is_absolute()) {
        return *xdg / "roadwise";
    }
    return HomeFolder() / ".local" / "share" / "roadwise";
}

}  // namespace

std::filesystem::path DataFolder::Locate(const std::optional<std::string>& cliOverride) {
    return Choose(cliOverride);
}

std::filesystem::path DataFolder::Resolve(const std::optional<std::string>& cliOverride) {
    const std::filesystem::path folder = Choose(cliOverride);
    std::error_code error;
    // The error_code overload reports a failure without throwing; a folder that already exists is
    // no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        Log::Warning("cannot create the data folder " + folder.string() + ": " + error.message());
    }
    return folder;
}

}  // namespace platform
