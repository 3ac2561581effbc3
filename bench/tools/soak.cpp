// Long simulated play: runs of the game scene back to back at 60 Hz, each starting in the next
// landscape, driven by a driver (random inputs today), watching what must stay bounded.
//
//   roadwise_soak --minutes 120 --seed 3
//
// Prints key: value lines; exits 1 when a bound is broken (a world coordinate far from the
// origin, memory growing faster than --max-growth-mb-per-hour). Crashes and sanitizer findings
// end the process, so whoever runs it sees a non-zero exit.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_setup.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/game_session.h"
#include "game_flow/menu_manager.h"
#include "game_types/danger_type.h"
#include "platform/application.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/ui/ui_assets.h"
#include "road/segment_catalogue.h"
#include "road/segment_manager.h"
#include "road/theme.h"

namespace {

// One scene and one engine are built once and reused by every run, so whatever a run leaves behind
// shows up in the later figures. The driver feeds key presses and focus changes to the engine, and
// GameSession steps the frames. Between frames, main samples object positions, object counts and
// resident memory. Frame costs go into a fixed histogram and memory samples into two parallel
// lists, from which a slope is fitted at the end. All figures are printed before the limits are
// checked, so a failing soak still reports them.
constexpr int32_t kDangerCount = static_cast<int32_t>(game::kDangerTypeNames.size());

// What plays the game. Random inputs stand in for a player; an autopilot driver goes beside
// RandomDriver and is picked in MakeDriver.
class Driver : public platform::IInputBackend {
public:
    virtual const char* name() const = 0;
};

// Lane changes, bursts of braking and boosting, now and then a pause or a lost focus that the
// soak resumes from, as a restless player would.
class RandomDriver : public Driver {
public:
    // The standard fixes the output of mt19937_64, so one seed gives the same sequence of draws
    // everywhere.
    explicit RandomDriver(uint64_t seed) : random_(seed) {}
    const char* name() const override { return "random"; }

    void Poll(platform::InputState& state) override {
        using platform::KeyCode;
        // Sets a size only while none is known; a size already in the state is kept.
        if (state.screenWidth() == 0) {
            state.SetScreenSize(1920, 1080);
        }
        // Focus taken away by the previous poll comes back here, so a loss lasts from one poll to
        // the next. This has to stay ahead of the branch that drops focus, or it would undo the
        // loss at once.
        state.SetFocus(true);
        // Keys tapped in the previous poll are released before new ones go down. That also frees
        // both slots, so Tap below can overwrite its slot without leaving a key pressed.
        for (KeyCode& key : tapped_) {
            if (key != KeyCode::None) {
                state.KeyUp(key);
                key = KeyCode::None;
            }
        }
        // One roll picks at most one action per poll: 12 in 1000 for a lane change, 4 for braking,
        // 8 for boosting. A pause or a focus loss needs its single value and then a second draw of
        // 1 in 10, so each comes about once in 10000 polls.
        const uint32_t roll = Draw(1000);
        if (roll < 12) {
            Tap(state, roll % 2 == 0 ? KeyCode::LeftArrow : KeyCode::RightArrow, 0);
        } else if (roll < 16) {
            Hold(state, KeyCode::S, 10 + Draw(90));
        } else if (roll < 24) {
            Hold(state, KeyCode::W, 30 + Draw(300));
        } else if (roll == 500 && Draw(10) == 0) {
            Tap(state, KeyCode::P, 1);  // pause
            pauses_++;
        } else if (roll == 501 && Draw(10) == 0) {
            state.SetFocus(false);  // another window took the focus
            focusLosses_++;
        }
        // A hold begun in this poll is already counted down here. With frames at 10 the tenth
        // poll, counting the one that pressed the key, releases it.
        for (Held& held : held_) {
            if (held.key != KeyCode::None && --held.frames <= 0) {
                state.KeyUp(held.key);
                held.key = KeyCode::None;
            }
        }
    }
    int32_t pauses() const { return pauses_; }
    int32_t focusLosses() const { return focusLosses_; }

private:
    struct Held {
        platform::KeyCode key = platform::KeyCode::None;
        int32_t frames = 0;
    };
    // n must not be zero. The remainder is below n, so it fits 32 bits.
    uint32_t Draw(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
    void Tap(platform::InputState& state, platform::KeyCode key, int32_t slot) {
        state.KeyDown(key);
        tapped_[static_cast<size_t>(slot)] = key;
    }
    // A key already held keeps its remaining time; a second request does not extend it. The length
    // is drawn before the call, so the random sequence moves on equally whether or not the request
    // is taken.
    void Hold(platform::InputState& state, platform::KeyCode key, uint32_t frames) {
        for (Held& held : held_) {
            if (held.key == key) {
                return;
            }
        }
        // There are as many slots as keys that Poll holds, S and W, so a free one is found. With a
        // third key, a request made while both slots are busy would be dropped silently.
        for (Held& held : held_) {
            if (held.key == platform::KeyCode::None) {
                state.KeyDown(key);
                held = {key, static_cast<int32_t>(frames)};
                return;
            }
        }
    }

    std::mt19937_64 random_;
    std::array<platform::KeyCode, 2> tapped_{};
    std::array<Held, 2> held_{};
    int32_t pauses_ = 0;
    int32_t focusLosses_ = 0;
};

// An unknown name gives null, which main turns into a message and exit status 2.
std::unique_ptr<Driver> MakeDriver(std::string_view name, uint64_t seed) {
    if (name == "random") {
        return std::make_unique<RandomDriver>(seed);
    }
    return nullptr;
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    // The first two fields of statm are the total and the resident size in pages, so the first is
    // read only to get past it. 25600 resident pages of 4096 bytes make 100 MB. If the file cannot
    // be read, both stay zero and so does the result.
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // The value follows the six characters of the label and is in kB; strtod skips the
            // blanks before it and stops at the unit. 204800 kB gives 200 MB.
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

// The farthest any live object stands from the origin, along any axis, and its path.
struct Farthest {
    float distance = 0.0f;
    std::string path;
    int64_t frame = 0;
    std::string screen;  // the screen on show then
};

// Walks from the object up to the root, putting each parent's name in front: a Wheel under Car
// under Road becomes Road/Car/Wheel.
std::string PathOf(const platform::GameObject& object) {
    std::string path = object.name();
    for (const platform::Transform* parent = object.transform().parent(); parent != nullptr;
         parent = parent->parent()) {
        path = parent->gameObject().name() + "/" + path;
    }
    return path;
}

// Updates the record across calls, so one Farthest has to serve the whole soak. Objects are
// reached through their components, so one with several components is looked at several times,
// which does not change the maximum.
void FindFarthest(const platform::Scene& scene, int64_t frame, Farthest& farthest) {
    for (const platform::Component* component : scene.components()) {
        if (component == nullptr || !component->gameObject().activeInHierarchy()) {
            continue;
        }
        const glm::vec3 p = component->gameObject().transform().position();
        // The largest single axis counts, not the straight-line length: (3, -250, 40) gives 250.
        const float distance = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        // The strict comparison keeps the earliest sighting when a later one only equals it, and
        // builds the path strings only for a new record.
        if (distance > farthest.distance) {
            farthest.distance = distance;
            farthest.path = PathOf(component->gameObject());
            farthest.frame = frame;
            const game::MenuManager* menus = game::MenuManager::Instance.Get();
            farthest.screen =
                menus == nullptr || menus->menuQueue.empty()
                    ? "-"
                    : std::string(game::kMenuTypeNames[static_cast<size_t>(menus->LastInQueue())]);
        }
    }
}

// Frame costs in whole microseconds, so that hours of frames need no growing list.
class CostHistogram {
public:
    void Add(double micros) {
        // The fraction is cut off, so 16.7 lands in bucket 16. Negative costs go to bucket 0, and
        // anything from 99999 microseconds up shares the last bucket.
        const size_t bucket =
            std::min(static_cast<size_t>(std::max(micros, 0.0)), counts_.size() - 1);
        counts_[bucket]++;
        total_++;
    }
    double Quantile(double q) const {
        // Finds the first bucket whose running count exceeds q times the total. With 10 samples
        // and q at 0.5, wanted is 5, so the bucket holding the sixth smallest sample is returned.
        // With no samples, or q at 1, no bucket qualifies and the last index comes back.
        const auto wanted = static_cast<uint64_t>(q * static_cast<double>(total_));
        uint64_t seen = 0;
        for (size_t i = 0; i < counts_.size(); ++i) {
            seen += counts_[i];
            if (seen > wanted) {
                return static_cast<double>(i);
            }
        }
        return static_cast<double>(counts_.size() - 1);
    }

private:
    // Takes 800000 bytes however long the soak lasts, so the measuring itself adds no growth to
    // the memory figures.
    std::array<uint64_t, 100000> counts_{};
    uint64_t total_ = 0;
};

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = std::min(x.size(), y.size());
    // One point has no slope; 0 reads as no growth.
    if (n < 2) {
        return 0.0;
    }
    double mx = 0.0, my = 0.0;
    for (size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxy = 0.0, sxx = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // Both sums use distances from the means. For x of 1, 2, 3 and y of 100, 102, 104, sxy is
        // 4 and sxx is 2, so the slope is 2.
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
    }
    // When all x are equal, sxx is zero and the division is avoided.
    return sxx > 0.0 ? sxy / sxx : 0.0;
}

struct Options {
    // Simulated time, not wall time.
    double minutes = 10.0;
    uint64_t seed = 1;
    std::string driver = "random";
    double maxGrowth = -1.0;        // MB per simulated hour; negative: report only
    float maxCoordinate = 1000.0f;  // world units
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A flag given last without its value matches no branch and ends in the usage message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--minutes" && hasValue) {
            options.minutes = std::strtod(argv[++i], nullptr);
        } else if (arg == "--seed" && hasValue) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--driver" && hasValue) {
            options.driver = argv[++i];
        } else if (arg == "--max-growth-mb-per-hour" && hasValue) {
            options.maxGrowth = std::strtod(argv[++i], nullptr);
        } else if (arg == "--max-coordinate" && hasValue) {
            options.maxCoordinate = static_cast<float>(std::strtod(argv[++i], nullptr));
        } else {
            std::fprintf(stderr,
                         "usage: roadwise_soak [--minutes M] [--seed S] [--driver random] "
                         "[--max-growth-mb-per-hour MB] [--max-coordinate UNITS]\n");
            return false;
        }
    }
    // strtod gives 0 for text that is not a number, so such a --minutes is refused here together
    // with zero and negative ones.
    return options.minutes > 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    std::unique_ptr<Driver> driver = MakeDriver(options.driver, options.seed);
    if (driver == nullptr) {
        std::fprintf(stderr, "roadwise_soak: unknown driver \"%s\"\n", options.driver.c_str());
        return 2;
    }
    // The process id in the name keeps soaks running side by side out of each other's data.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("roadwise_soak_" + std::to_string(::getpid()));
    app::CommandLine setup;
    setup.seed = options.seed;
    setup.dataDir = data.string();
    app::SetUpCommon(setup);
    platform::UiAssets::Instance().Load(platform::TemplateLibrary::Instance().loader());

    const game::SegmentCatalogue& catalogue = game::SegmentCatalogue::Load("catalogue/catalogue");
    // Holds the first main segment of each theme in catalogue order. A theme without one stays
    // null, and the run loop then leaves the road's starting segment as it was.
    std::array<const game::MainSegment*, game::kThemeCount> firstOfTheme{};
    for (const game::MainSegment* segment : catalogue.segments()) {
        auto& slot = firstOfTheme[static_cast<size_t>(segment->theme)];
        if (slot == nullptr) {
            slot = segment;
        }
    }

    platform::Scene scene;
    platform::Scene::SetCurrent(&scene);
    // Locals are destroyed in reverse order, so the engine goes before the scene and the driver it
    // was built on. Keep the declarations in this order.
    platform::Engine engine(scene, *driver);
    platform::Time::Reset();
    platform::LoadSceneFile(scene, "scenes/game");

    const auto wallStart = std::chrono::steady_clock::now();
    // Minutes times 60 seconds times 60 frames: 120 minutes are 432000 frames.
    const auto totalFrames = static_cast<int64_t>(options.minutes * 60.0 * 60.0);
    const double startRss = ResidentMegabytes();
    CostHistogram costs;
    std::vector<double> sampleHours;
    std::vector<double> sampleRss;
    // At most one sample is taken per simulated minute, so this room suffices and the lists never
    // reallocate while memory is being measured.
    sampleHours.reserve(static_cast<size_t>(options.minutes) + 2);
    sampleRss.reserve(static_cast<size_t>(options.minutes) + 2);
    std::array<int32_t, game::kThemeCount> runsPerTheme{};
    std::array<int64_t, kDangerCount + 1> endings{};  // faults, then time-ups
    Farthest farthest;
    size_t objectsMax = 0;
    size_t objectsAfterFirstRun = 0;
    int32_t runs = 0;
    int32_t resumes = 0;
    int64_t frame = 0;
    double distance = 0.0;

    while (frame < totalFrames) {
        const int32_t theme = runs % game::kThemeCount;
        if (game::SegmentManager* road = game::SegmentManager::Instance.Get()) {
            if (const game::MainSegment* start = firstOfTheme[static_cast<size_t>(theme)]) {
                road->startingSegment = start;
            }
        }
        ++runsPerTheme[static_cast<size_t>(theme)];
        app::GameSession run(engine, 600.0f);
        int32_t pausedFor = 0;
        // The frame limit is checked here as well, so the last run may be cut short; its distance
        // and ending are still added below.
        while (frame < totalFrames) {
            // Only the game's own frame is timed; the scans and memory readings further down stay
            // out of the costs.
            const auto begin = std::chrono::steady_clock::now();
            const bool going = run.Frame();
            costs.Add(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
                    .count());
            ++frame;
            if (!going) {
                break;
            }
            // A pause (the driver's, or a lost focus) is resumed after a second, as a
            // player comes back.
            game::MenuManager* menus = game::MenuManager::Instance.Get();
            // The counter steps only on frames where the pause menu is last in the queue, because
            // the conditions before it short-circuit.
            if (menus != nullptr && menus->LastInQueue() == game::MenuType::PauseMenu &&
                ++pausedFor >= 60) {
                menus->Resume();
                pausedFor = 0;
                ++resumes;
            }
            // Once per simulated second, which keeps the scan of every component cheap over hours
            // of play.
            if (frame % 60 == 0) {
                FindFarthest(scene, frame, farthest);
                objectsMax = std::max(objectsMax, scene.objectCount());
            }
            if (frame % 3600 == 0) {
                // 216000 frames make one hour at 60 Hz. A run ending exactly on a sampling frame
                // leaves the loop before this point, so a sample can be missing; storing the hour
                // beside each reading keeps the slope right despite such gaps.
                sampleHours.push_back(static_cast<double>(frame) / 216000.0);
                sampleRss.push_back(ResidentMegabytes());
            }
        }
        const app::RunReport report = run.Report();
        distance += report.distance;
        // The fault's value is its index; a run without a fault goes into the extra last slot.
        endings[report.fault ? static_cast<size_t>(*report.fault) : endings.size() - 1]++;
        if (++runs == 1) {
            // A baseline to hold against the count at the end: a large difference means that runs
            // leave objects behind.
            objectsAfterFirstRun = scene.objectCount();
        }
        if (platform::Application::quitRequested()) {
            break;
        }
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // The first tenth warms pools and caches; growth is measured after it.
    const size_t skip = sampleHours.size() / 10;
    const std::vector<double> hours(sampleHours.begin() + static_cast<long>(skip),
                                    sampleHours.end());
    const std::vector<double> rss(sampleRss.begin() + static_cast<long>(skip), sampleRss.end());
    // Soaks too short to leave two samples give 0 here.
    const double growth = Slope(hours, rss);

    std::printf("driver: %s\n", driver->name());
    std::printf("simulated_s: %.0f\n", static_cast<double>(frame) / 60.0);
    std::printf("frames: %lld\n", static_cast<long long>(frame));
    std::printf("wall_s: %.1f\n", wallSeconds);
    std::printf("runs: %d\n", runs);
    for (int32_t t = 0; t < game::kThemeCount; ++t) {
        // The names are printed by length and pointer, so they need no terminating zero; the
        // precision argument has to be an int.
        std::printf(
            "runs_%.*s: %d\n", static_cast<int>(game::kThemeNames[static_cast<size_t>(t)].size()),
            game::kThemeNames[static_cast<size_t>(t)].data(), runsPerTheme[static_cast<size_t>(t)]);
    }
    for (int32_t d = 0; d < kDangerCount; ++d) {
        const auto name = game::kDangerTypeNames[static_cast<size_t>(d)];
        std::printf("fault_%.*s: %lld\n", static_cast<int>(name.size()), name.data(),
                    static_cast<long long>(endings[static_cast<size_t>(d)]));
    }
    std::printf("time_ups: %lld\n", static_cast<long long>(endings.back()));
    std::printf("distance_m: %.0f\n", distance);
    std::printf("pauses_resumed: %d\n", resumes);
    std::printf("frame_us_median: %.0f\n", costs.Quantile(0.5));
    std::printf("frame_us_p99: %.0f\n", costs.Quantile(0.99));
    std::printf("rss_start_mb: %.1f\n", startRss);
    std::printf("rss_end_mb: %.1f\n", ResidentMegabytes());
    std::printf("peak_rss_mb: %.1f\n", PeakResidentMegabytes());
    std::printf("rss_growth_mb_per_hour: %.2f\n", growth);
    std::printf("largest_coordinate: %.1f\n", static_cast<double>(farthest.distance));
    std::printf("largest_coordinate_object: %s\n",
                farthest.path.empty() ? "-" : farthest.path.c_str());
    std::printf("largest_coordinate_at: frame %lld, screen %s\n",
                static_cast<long long>(farthest.frame), farthest.screen.c_str());
    std::printf("objects_alive_max: %zu\n", objectsMax);
    std::printf("objects_alive_after_first_run: %zu\n", objectsAfterFirstRun);
    std::printf("objects_alive_end: %zu\n", scene.objectCount());
    std::printf("routines_running_end: %zu\n", scene.runningRoutineCount());

    // Cleared while the scene still exists, so the current-scene pointer does not outlive it.
    platform::Scene::SetCurrent(nullptr);
    std::error_code ignored;
    // The error_code overload does not throw on a file system error, so a failed clean-up cannot
    // change the verdict.
    std::filesystem::remove_all(data, ignored);

    bool ok = true;
    // A distance equal to the limit still passes. Both limits are checked in turn, so one soak can
    // print two problems.
    if (farthest.distance > options.maxCoordinate) {
        std::printf("problem: an object stood %.0f units from the origin\n",
                    static_cast<double>(farthest.distance));
        ok = false;
    }
    // A negative limit turns this check off, while a limit of 0 fails on any upward slope.
    if (options.maxGrowth >= 0.0 && growth > options.maxGrowth) {
        std::printf("problem: memory grows %.2f MB an hour\n", growth);
        ok = false;
    }
    std::printf("result: %s\n", ok ? "ok" : "problem");
    return ok ? 0 : 1;
}
