#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game_types/danger_type.h"

namespace game {

class RunRecording;

// One run kept: when it ended, how far it went, the fault that ended it, and its file.
struct ArchivedRun {
    std::string date;  // "2027-01-01T20:30:00Z"
    float distance = 0.0f;
    std::string fault;
    std::filesystem::path path;
};

// The player's last runs, each kept as a replay file that --replay plays, in a folder of the
// data folder. The file starts with header lines ("# date: ...", "# distance_m: ...",
// "# fault: ...") before its events. A file is written aside and renamed into place; beyond
// kKept files the oldest go. A damaged file is passed over with one warning.
class RunArchive {
public:
    static constexpr int32_t kKept = 20;
    static constexpr std::string_view kSuffix = ".replay.json";

    // Where runs are kept; none (the default, tests, tools) keeps nothing.
    static void SetFolder(std::optional<std::filesystem::path> folder);
    static const std::optional<std::filesystem::path>& folder();

    // The replay file's text for a recording made on a screen of the size given.
    static std::string ReplayText(const RunRecording& recording, const std::string& date,
                                  float distance, DangerType fault, int32_t screenWidth,
                                  int32_t screenHeight);
    // Keeps the run in the folder; false (logged) where it could not be written.
    static bool Keep(const RunRecording& recording, float distance, DangerType fault);
    // Writes a replay file into a folder and drops the oldest beyond kKept.
    static bool Write(const std::filesystem::path& folder, const std::string& date,
                      const std::string& text);
    // The runs kept in a folder, the newest first; damaged files are passed over.
    static std::vector<ArchivedRun> List(const std::filesystem::path& folder);
    static std::vector<ArchivedRun> List();
};

}  // namespace game
