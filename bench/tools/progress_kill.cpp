// The real game killed with SIGKILL at random moments of its start-up and of its play, its
// saved stars counted before and after every kill the way the game itself loads them: no kill
// may take a star away.
//
//   roadwise_progress_kill --game PATH [--kills N] [--seed S] [--fresh-every K] [--folder DIR]
//   roadwise_progress_kill --game PATH --full-disk [--runs-per-size R] [--seed S]
//
// Each round starts `roadwise --autoplay lawful --headless` on one data folder for a random
// length of play and kills it after a random delay: half of the delays fall within start-up,
// where the saved progress is loaded, the rest anywhere in the run, where stars are earned and
// saved. Every K rounds the store is removed, so that a new player earns stars again in play.
//
// --full-disk runs the game on a small file system of its own (a tmpfs; needs root) holding
// saved progress, with 8, 16, ... 128 KB left free, R runs at each size, some killed and some
// played to their end. Exits 77 when it cannot mount one.
//
// Prints key: value lines; exits 1 when a star was lost or the store was found damaged.
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/app_setup.h"
#include "app/tools/print_progress.h"
#include "platform/backends/sqlite_preferences.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using Store = platform::SqlitePreferences;

constexpr int kSkipped = 77;
constexpr std::array<std::string_view, 3> kStarLines = {
    "stars_distance: ", "stars_score: ", "stars_time: "};

struct Saved {
    std::array<int32_t, 3> stars{};
    Store::Snapshot::State state = Store::Snapshot::State::missing;
    std::string note;
    int32_t total() const { return stars[0] + stars[1] + stars[2]; }
};

// Through the progress record, as the game loads it, from a store that is only read.
Saved ReadSaved(const fs::path& folder) {
    platform::LogCapture quiet;
    const Store::Snapshot snapshot = Store::Read(folder / Store::FileName);
    const std::string lines = app::DescribeProgress(snapshot.values);
    Saved saved;
    saved.state = snapshot.state;
    saved.note = snapshot.note;
    for (size_t track = 0; track < kStarLines.size(); ++track) {
        const size_t at = lines.find(kStarLines[track]);
        if (at != std::string::npos) {
            saved.stars[track] = std::atoi(lines.c_str() + at + kStarLines[track].size());
        }
    }
    return saved;
}

struct Tally {
    int32_t rounds = 0;
    int32_t killed = 0;
    int32_t finished = 0;
    int32_t loadsWithStars = 0;  // starts that had saved stars to load
    int32_t starsEarned = 0;
    int32_t starsLost = 0;
    int32_t damaged = 0;
    int32_t unreadable = 0;
    int32_t mostStars = 0;
};

class Game {
public:
    Game(fs::path program, std::mt19937_64& random)
        : program_(std::move(program)), random_(random) {}

    // One run on folder, killed after the delay unless it ends first; true when it was killed.
    bool Run(const fs::path& folder, std::chrono::microseconds delay) {
        const std::string seconds = std::to_string(20 + random_() % 400);
        const std::string seed = std::to_string(random_() % 1000000);
        const pid_t child = fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execl(program_.c_str(), program_.c_str(), "--autoplay", "lawful", "--headless",
                  "--data-dir", folder.c_str(), "--seconds", seconds.c_str(), "--seed",
                  seed.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + delay;
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            std::fprintf(stderr, "cannot run %s\n", program_.c_str());
            std::exit(2);
        }
        return false;
    }

    std::chrono::microseconds RandomDelay() {
        // Start-up, where the progress is loaded, takes a few hundred milliseconds.
        const uint64_t longest = random_() % 2 == 0 ? 300000 : 2500000;
        return std::chrono::microseconds(random_() % longest);
    }

private:
    fs::path program_;
    std::mt19937_64& random_;
};

// Runs one round and compares; false when a star was lost or the store damaged.
bool Round(Game& game, const fs::path& folder, std::chrono::microseconds delay, Tally& tally,
           const std::string& where) {
    const Saved before = ReadSaved(folder);
    if (before.total() > 0) {
        ++tally.loadsWithStars;
    }
    const bool killed = game.Run(folder, delay);
    ++(killed ? tally.killed : tally.finished);
    ++tally.rounds;
    const Saved after = ReadSaved(folder);
    bool ok = true;
    for (size_t track = 0; track < after.stars.size(); ++track) {
        const int32_t change = after.stars[track] - before.stars[track];
        if (change < 0) {
            tally.starsLost -= change;
            ok = false;
            std::fprintf(stderr, "%s: track %zu went from %d to %d stars (%s after %lld ms)\n",
                         where.c_str(), track, before.stars[track], after.stars[track],
                         killed ? "killed" : "ended", static_cast<long long>(delay.count() / 1000));
        } else {
            tally.starsEarned += change;
        }
    }
    if (after.state == Store::Snapshot::State::damaged) {
        ++tally.damaged;
        ok = false;
        std::fprintf(stderr, "%s: the store is damaged: %s\n", where.c_str(), after.note.c_str());
    } else if (after.state == Store::Snapshot::State::unreadable ||
               (after.state == Store::Snapshot::State::readable && !after.note.empty())) {
        ++tally.unreadable;
        std::fprintf(stderr, "%s: %s\n", where.c_str(), after.note.c_str());
    }
    tally.mostStars = std::max(tally.mostStars, after.total());
    return ok;
}

void RemoveStore(const fs::path& folder) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code error;
        fs::remove(folder / (std::string(Store::FileName) + suffix), error);
    }
}

void PrintTally(const Tally& tally) {
    std::printf("runs: %d\n", tally.rounds);
    std::printf("killed: %d\n", tally.killed);
    std::printf("ended_before_kill: %d\n", tally.finished);
    std::printf("starts_loading_stars: %d\n", tally.loadsWithStars);
    std::printf("stars_earned: %d\n", tally.starsEarned);
    std::printf("most_stars_saved: %d\n", tally.mostStars);
    std::printf("damaged: %d\n", tally.damaged);
    std::printf("not_fully_readable: %d\n", tally.unreadable);
    std::printf("stars_lost: %d\n", tally.starsLost);
}

int KillRounds(Game& game, const fs::path& folder, int32_t kills, int32_t freshEvery) {
    Tally tally;
    fs::create_directories(folder);
    bool ok = true;
    for (int32_t round = 0; ok && tally.killed < kills; ++round) {
        if (freshEvery > 0 && round % freshEvery == 0) {
            RemoveStore(folder);
        }
        ok = Round(game, folder, game.RandomDelay(), tally, "run " + std::to_string(round));
    }
    PrintTally(tally);
    ok = ok && tally.starsLost == 0 && tally.damaged == 0;
    std::printf("result: %s\n", ok ? "ok" : "problem");
    return ok ? 0 : 1;
}

uint64_t FreeBytes(const fs::path& folder) {
    struct statvfs info {};
    return statvfs(folder.c_str(), &info) == 0
               ? static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize)
               : 0;
}

// Leaves exactly `free` bytes free on the file system holding folder (to its block size).
bool FillUpTo(const fs::path& folder, uint64_t free) {
    std::ofstream filler(folder / "filler", std::ios::binary);
    std::vector<char> block(4096, 0);
    while (FreeBytes(folder) > free) {
        const uint64_t left = FreeBytes(folder) - free;
        filler.write(block.data(), static_cast<std::streamsize>(std::min<uint64_t>(left, 4096)));
        filler.flush();
        if (!filler) {
            return false;
        }
    }
    return true;
}

int FullDisk(Game& game, const fs::path& work, int32_t runsPerSize, std::mt19937_64& random) {
    // A player's folder with stars, its sound cache made, on an ordinary disk first.
    const fs::path prepared = work / "prepared";
    fs::create_directories(prepared);
    game.Run(prepared, std::chrono::seconds(60));
    const Saved start = ReadSaved(prepared);
    if (start.total() == 0) {
        std::fprintf(stderr, "the first run saved no stars\n");
        return 1;
    }
    const fs::path mountPoint = work / "disk";
    Tally tally;
    bool ok = true;
    std::string sizes;
    for (uint64_t freeKb = 8; ok && freeKb <= 128; freeKb += 8) {
        fs::create_directories(mountPoint);
        if (mount("roadwise-full", mountPoint.c_str(), "tmpfs", 0, "size=32m,mode=0755") != 0) {
            std::printf("full_disk: cannot mount a small file system (%s)\n", std::strerror(errno));
            return kSkipped;
        }
        const fs::path folder = mountPoint / "data";
        fs::copy(prepared, folder, fs::copy_options::recursive);
        if (!FillUpTo(mountPoint, freeKb * 1024)) {
            std::fprintf(stderr, "cannot leave %llu KB free\n",
                         static_cast<unsigned long long>(freeKb));
            ok = false;
        }
        sizes += (sizes.empty() ? "" : ",") + std::to_string(FreeBytes(mountPoint) / 1024);
        for (int32_t run = 0; ok && run < runsPerSize; ++run) {
            // Every other run plays to its end; the rest are killed somewhere.
            const auto delay = run % 2 == 0 ? std::chrono::microseconds(30000000)
                                            : std::chrono::microseconds(random() % 1500000);
            ok = Round(game, folder, delay, tally,
                       std::to_string(freeKb) + " KB free, run " + std::to_string(run));
        }
        umount2(mountPoint.c_str(), MNT_DETACH);
    }
    std::printf("free_kb_tried: %s\n", sizes.c_str());
    std::printf("stars_at_start: %d\n", start.total());
    PrintTally(tally);
    ok = ok && tally.starsLost == 0 && tally.damaged == 0;
    std::printf("result: %s\n", ok ? "ok" : "problem");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path program;
    fs::path folder;
    int32_t kills = 100;
    int32_t freshEvery = 40;
    int32_t runsPerSize = 4;
    uint64_t seed = 1;
    bool fullDisk = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--game" && hasValue) {
            program = argv[++i];
        } else if (arg == "--kills" && hasValue) {
            kills = std::atoi(argv[++i]);
        } else if (arg == "--fresh-every" && hasValue) {
            freshEvery = std::atoi(argv[++i]);
        } else if (arg == "--runs-per-size" && hasValue) {
            runsPerSize = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--folder" && hasValue) {
            folder = argv[++i];
        } else if (arg == "--full-disk") {
            fullDisk = true;
        } else {
            program.clear();
            break;
        }
    }
    if (program.empty()) {
        std::fprintf(stderr,
                     "usage: roadwise_progress_kill --game PATH [--kills N] [--seed S] "
                     "[--fresh-every K] [--folder DIR] | --full-disk [--runs-per-size R]\n");
        return 2;
    }
    app::RegisterComponentTypes();
    const bool ownFolder = folder.empty();
    if (ownFolder) {
        folder = fs::temp_directory_path() / ("roadwise_progress_kill_" + std::to_string(getpid()));
    }
    std::mt19937_64 random(seed);
    Game game(program, random);
    const int result = fullDisk ? FullDisk(game, folder, runsPerSize, random)
                                : KillRounds(game, folder, kills, freshEvery);
    if (ownFolder) {
        std::error_code error;
        fs::remove_all(folder, error);
    }
    return result;
}
