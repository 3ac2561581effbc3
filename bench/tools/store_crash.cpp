// The preference store killed with SIGKILL at random moments while stars are being written,
// reopened after every kill: the file must never be found damaged, and no star whose write had
// returned may be missing.
//
//   roadwise_store_crash --kills 1000 [--seed S] [--folder DIR]
//
// A child process writes stars the way the progress record does (the star's date, then the
// track's count raised to include it) and reports each finished pair through a pipe; the parent
// kills it after a random delay, reopens the store and compares. Prints key: value lines; exits 1
// on any loss.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "platform/backends/sqlite_preferences.h"
#include "platform/log.h"
#include "progression/account_data.h"

namespace {

constexpr int32_t kTracks = 3;
constexpr int32_t kMaxStars = 10;

struct Report {
    int32_t track;
    int32_t count;  // the track's star count once this write returned; -1: the store was emptied
};

[[noreturn]] void WriteStarsUntilKilled(const std::filesystem::path& file, int out) {
    platform::SqlitePreferences store(file);
    std::array<int32_t, kTracks> stars{};
    for (int32_t track = 0; track < kTracks; ++track) {
        stars[static_cast<size_t>(track)] = store.GetInt(game::AccountData::GetStarsKey(track), 0);
    }
    for (uint32_t turn = 0;; ++turn) {
        const auto track = static_cast<int32_t>(turn % kTracks);
        int32_t& count = stars[static_cast<size_t>(track)];
        if (count >= kMaxStars) {
            if (track == kTracks - 1 && stars[0] >= kMaxStars && stars[1] >= kMaxStars) {
                // All earned: empty the store (as the reset gesture does) and earn them again.
                store.DeleteAll();
                stars = {};
                const Report emptied{0, -1};
                (void)!write(out, &emptied, sizeof emptied);
            }
            continue;
        }
        store.SetString(game::AccountData::GetStarDateKey(track, count), "2026-12-24T10:00:00Z");
        store.RaiseInt(game::AccountData::GetStarsKey(track), count + 1);
        ++count;
        const Report done{track, count};
        (void)!write(out, &done, sizeof done);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int32_t kills = 100;
    uint64_t seed = 1;
    std::filesystem::path folder;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--kills" && i + 1 < argc) {
            kills = std::atoi(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--folder" && i + 1 < argc) {
            folder = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: roadwise_store_crash [--kills N] [--seed S] [--folder DIR]\n");
            return 2;
        }
    }
    const bool ownFolder = folder.empty();
    if (ownFolder) {
        folder = std::filesystem::temp_directory_path() /
                 ("roadwise_store_crash_" + std::to_string(::getpid()));
    }
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / platform::SqlitePreferences::FileName;

    std::mt19937_64 random(seed);
    std::array<int32_t, kTracks> committed{};
    int32_t damaged = 0;
    int32_t lost = 0;
    int32_t notPersistent = 0;
    int32_t countsAhead = 0;  // a count written whose report the kill cut off: allowed
    int32_t starsWithoutDate = 0;
    int64_t writes = 0;
    int32_t empties = 0;
    int32_t killedMidWrite = 0;
    platform::LogCapture quiet;  // the store's own lines are counted below, not printed

    for (int32_t round = 0; round < kills; ++round) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            std::perror("pipe");
            return 1;
        }
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) {
            close(pipeEnds[0]);
            WriteStarsUntilKilled(file, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        // Opening takes a few milliseconds; the kill lands before, during or after it.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 80000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            ++killedMidWrite;
        }
        Report report{};
        while (read(pipeEnds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
            if (report.count < 0) {
                committed = {};
                ++empties;
            } else {
                committed[static_cast<size_t>(report.track)] = report.count;
                ++writes;
            }
        }
        close(pipeEnds[0]);

        platform::SqlitePreferences store(file);
        if (store.damagedCopy()) {
            ++damaged;
            std::fprintf(stderr, "kill %d: the store was found damaged and moved to %s\n", round,
                         store.damagedCopy()->string().c_str());
        }
        if (!store.persistent()) {
            ++notPersistent;
        }
        // An emptying cut off before its report reads as every star gone at once; that is the
        // one loss the reset gesture asks for.
        bool allFull = true;
        bool allEmpty = true;
        for (int32_t track = 0; track < kTracks; ++track) {
            allFull = allFull && committed[static_cast<size_t>(track)] == kMaxStars;
            allEmpty = allEmpty && store.GetInt(game::AccountData::GetStarsKey(track), 0) == 0;
        }
        if (allFull && allEmpty) {
            committed = {};
            ++empties;
        }
        for (int32_t track = 0; track < kTracks; ++track) {
            const int32_t stored = store.GetInt(game::AccountData::GetStarsKey(track), 0);
            const int32_t expected = committed[static_cast<size_t>(track)];
            if (stored < expected) {
                ++lost;
                std::fprintf(stderr, "kill %d: track %d has %d stars, %d were committed\n", round,
                             track, stored, expected);
            } else if (stored > expected) {
                ++countsAhead;
                committed[static_cast<size_t>(track)] = stored;
            }
            // The date is written before the count, so a counted star always has one.
            if (stored > 0 &&
                store.GetString(game::AccountData::GetStarDateKey(track, stored - 1)).empty()) {
                ++starsWithoutDate;
            }
        }
        if (lost > 0 || damaged > 0) {
            break;
        }
    }
    std::printf("kills: %d\n", kills);
    std::printf("killed_mid_write: %d\n", killedMidWrite);
    std::printf("star_writes_committed: %lld\n", static_cast<long long>(writes));
    std::printf("store_emptied: %d\n", empties);
    std::printf("damaged: %d\n", damaged);
    std::printf("reopened_in_memory_only: %d\n", notPersistent);
    std::printf("stars_lost: %d\n", lost);
    std::printf("counts_ahead_of_report: %d\n", countsAhead);
    std::printf("stars_without_date: %d\n", starsWithoutDate);
    if (ownFolder) {
        std::filesystem::remove_all(folder);
    }
    const bool ok = damaged == 0 && lost == 0 && notPersistent == 0 && starsWithoutDate == 0;
    std::printf("result: %s\n", ok ? "ok" : "problem");
    return ok ? 0 : 1;
}
