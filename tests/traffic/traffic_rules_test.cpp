/*
 * Plays seeded autopilot games in four landscapes and fails if a traffic car breaks a rule at a
 * crossing, light or zebra. After each frame the test hands the frame number to a watcher, which
 * first notes since when each barrier or light has said stop, then measures each traffic car
 * against the controls near its lane. Results gather in one tally shared by all seeds of a
 * landscape. The test then checks that no violation was noted and that enough crossings and waits
 * were seen for that to mean something.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_setup.h"
#include "app/autoplay.h"
#include "app/game_session.h"
#include "platform/application.h"
#include "platform/box_collider.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/time.h"
#include "platform/ui/ui_assets.h"
#include "autopilot/autopilot.h"
#include "traffic/car_controller.h"
#include "traffic/obstacle_manager.h"
#include "traffic/player_controller.h"
#include "traffic/traffic_rules.h"

#include "autoplayed_game.h"

using game::DangerType;
using game::Theme;

namespace {

using autopilot_test::AutoplayedGame;

// What the watcher saw over a run: the rules kept (so the run proves something) and broken.
struct Tally {
    // Lawful passes count too, so this shows how much traffic was really tested.
    int lineCrossings = 0;     // fronts that passed a barrier or a stop line
    int waitsAtCrossings = 0;  // cars that stood before a flashing or closed crossing
    int waitsAtLights = 0;     // cars that stood before a red or amber light
    // Holds at most ten lines, see Report.
    std::vector<std::string> violations;
};

// Watches every traffic car against every barrier, stop line, track and zebra each frame, by
// the state a driver sees. A car that could not stop when the lights changed needs well under a
// second to clear the line; so a front passing a line after that long is a fault.
class RuleWatcher {
public:
    static constexpr float kCommitted = 1.0f;
    static constexpr float kStanding = 1.0f;

    explicit RuleWatcher(Tally& tally) : tally_(tally) {}

    void Watch(int32_t frame) {
        const game::ObstacleManager* registry = game::ObstacleManager::Instance.Get();
        const game::PlayerController* player = game::PlayerController::Instance.Get();
        if (registry == nullptr) {
            return;
        }
        const float now = platform::Time::time();
        // This pass must finish before the cars are looked at, because WatchCar reads the stop
        // times it writes.
        for (const auto& entry : registry->trafficControls) {
            const game::InteractiveObstacle* control = entry.Get();
            if (control == nullptr) {
                continue;
            }
            const bool stop = Says(*control);
            auto& since = stopSince_[control];
            // The time is set once and kept while the stop lasts, so a light going straight from
            // amber to red keeps counting from the amber.
            if (!stop) {
                since = -1.0f;
            } else if (since < 0.0f) {
                since = now;
            }
        }
        for (const auto& carEntry : registry->cars) {
            const game::CarController* car = carEntry.Get();
            if (car == nullptr || car == player || car->removed()) {
                continue;
            }
            WatchCar(*car, *registry, frame, now);
        }
    }

private:
    bool Says(const game::InteractiveObstacle& control) const {
        switch (control.dangerType) {
            case DangerType::HittingRailBlockade:
                return game::TrafficRules::CrossingShutsLane(control);
            case DangerType::CrossingRedLight:
                return !control.passable || game::TrafficRules::LightShowsAmber(control);
            default:
                // Tracks and zebras never say stop; they are judged by how long a car stands on
                // them.
                return false;
        }
    }

    void WatchCar(const game::CarController& car, const game::ObstacleManager& registry,
                  int32_t frame, float now) {
        const glm::vec3 forward = car.transform().forward();
        const glm::vec3 position = car.transform().position();
        const glm::vec3 front = position + forward * game::CarController::kFrontReach;
        for (const auto& entry : registry.trafficControls) {
            const game::InteractiveObstacle* control = entry.Get();
            if (control == nullptr) {
                continue;
            }
            const auto* box = control->gameObject().GetComponent<platform::BoxCollider>();
            // A control skipped here gets no new lastStart_ entry, so a car coming back into range
            // can't be taken for one that has just passed the line.
            if (box == nullptr || !box->isActiveAndEnabled() ||
                glm::distance(box->transform().position(), front) > 40.0f) {
                continue;
            }
            // In the box's own space x runs across the lane, so a box 4 wide centred on 0 takes
            // cars from above -2 to below 2, whichever way the road turns.
            const glm::vec3 local = box->transform().InverseTransformPoint(position);
            if (std::abs(local.x - box->center.x) >= box->size.x * 0.5f) {
                continue;  // another lane's
            }
            const glm::vec3 half(0.0f, 0.0f, box->size.z * 0.5f);
            // Both ends of the box are measured from the car's front along its heading: positive
            // is still ahead, negative already behind. The box may face either way, so the smaller
            // value is the near edge.
            const float a =
                glm::dot(box->transform().TransformPoint(box->center - half) - front, forward);
            const float b =
                glm::dot(box->transform().TransformPoint(box->center + half) - front, forward);
            const float start = std::min(a, b);
            const float end = std::max(a, b);
            const auto key =
                std::make_pair(static_cast<const void*>(&car), static_cast<const void*>(control));
            const auto previous = lastStart_.find(key);
            // A pass needs readings from two consecutive frames: 0.2 at frame 99 and -0.1 at frame
            // 100 count, while a last reading from frame 90 doesn't. A start of exactly 0 counts
            // as passed, and can't count again in the next frame. This must be worked out before
            // the entry is overwritten below.
            const bool passed = previous != lastStart_.end() &&
                                previous->second.second == frame - 1 &&
                                previous->second.first > 0.0f && start <= 0.0f;
            lastStart_[key] = {start, frame};
            const float since = stopSince_[control];
            const bool saysStop = since >= 0.0f;
            switch (control->dangerType) {
                case DangerType::HittingRailBlockade:
                case DangerType::CrossingRedLight: {
                    const bool crossing = control->dangerType == DangerType::HittingRailBlockade;
                    if (passed) {
                        ++tally_.lineCrossings;
                        const bool red = !crossing && !control->passable;
                        // A red light allows no grace at all, while amber and crossings allow
                        // kCommitted. If the stop began at 20.0, passing at 20.6 is accepted on
                        // amber or at a crossing, and passing at 21.5 is reported.
                        if (red || (saysStop && now - since > kCommitted)) {
                            Report(car,
                                   crossing ? "drove past a flashing or closed crossing"
                                            : "drove past a red or amber light",
                                   frame, now - since);
                        }
                    }
                    const bool waiting =
                        saysStop && car.speed < 0.05f && start > 0.0f && start < 3.0f;
                    // The set lets each car count once per control in a game, however many frames
                    // it waits there.
                    if (waiting && waiting_.insert(key).second) {
                        ++(crossing ? tally_.waitsAtCrossings : tally_.waitsAtLights);
                    }
                    break;
                }
                case DangerType::Rails:
                case DangerType::CrossingLineDuringDanger:
                case DangerType::StoppingBetweenLines: {
                    // Creeping on in a queue is not standing; a second at a standstill is.
                    const float rear = -car.ObstacleLength;
                    auto& since = standingSince_[key];
                    // The car covers the span from 0 at its front back to rear. With a length of
                    // 4, a box from -3 to -1 is under it, and one from -6 to -4.5 has been
                    // cleared. Moving or leaving the box resets the timer.
                    if (!(car.speed < 0.05f && start < 0.0f && end > rear)) {
                        since = -1.0f;
                    } else if (since < 0.0f) {
                        since = now;
                    } else if (now - since > kStanding) {
                        Report(car,
                               control->dangerType == DangerType::StoppingBetweenLines
                                   ? "stands on the zebra"
                                   : "stands on the tracks",
                               frame, now - since);
                        // Restarting the timer reports a car that stays put again after another
                        // kStanding, not in each frame.
                        since = now;
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }

    void Report(const game::CarController& car, const char* what, int32_t frame, float after) {
        // The tally spans all seeds, so the cap does too; one entry is already enough to fail the
        // test.
        if (tally_.violations.size() >= 10) {
            return;
        }
        std::ostringstream line;
        line << car.gameObject().name() << " " << what << " at frame " << frame << " (" << after
             << " s after the change, speed " << car.speed << ")";
        tally_.violations.push_back(line.str());
    }

    // Owned by the test and must outlive the watcher.
    Tally& tally_;
    // Negative while the control lets cars through, otherwise the time its stop is counted from.
    std::map<const void*, float> stopSince_;
    // Keyed by car and control, it holds the distance to the near edge and the frame it was
    // measured in. The pointers serve as identities and are never followed.
    std::map<std::pair<const void*, const void*>, std::pair<float, int32_t>> lastStart_;
    std::set<std::pair<const void*, const void*>> waiting_;
    std::map<std::pair<const void*, const void*>, float> standingSince_;
};

struct LandscapeCase {
    Theme theme;
    const char* name;
    bool hasLights;
};

class TrafficKeepsTheRules : public testing::TestWithParam<LandscapeCase> {};

#if defined(__SANITIZE_ADDRESS__)
// The sanitized build plays a run some twenty times slower: it watches three of the eight
// seeds, spread over them (11, 14, 17), since cars meet a red light in only a few.
constexpr uint64_t kSeeds = 3;
constexpr uint64_t kSeedStride = 3;
#else
constexpr uint64_t kSeeds = 8;
constexpr uint64_t kSeedStride = 1;
#endif

// Many traffic cars meet crossings (and, in town, traffic lights) over several seeded runs:
// none passes a line it must stop at, and none is ever left standing on the tracks or the zebra.
TEST_P(TrafficKeepsTheRules, AtEveryCrossingAndLightOverManySeeds) {
    const LandscapeCase c = GetParam();
    Tally tally;
    // Eight seeds with stride 1 give 11 to 18; three with stride 3 give 11, 14 and 17.
    for (uint64_t seed = 11; seed < 11 + kSeeds * kSeedStride; seed += kSeedStride) {
        AutoplayedGame game(game::AutopilotMode::Lawful, seed, c.theme, DangerType::CollisionWithCar);
        // A new watcher for each game keeps addresses, times and frame numbers of one run from
        // being matched with those of the next.
        RuleWatcher watcher(tally);
        app::GameSession run(*game.engine, 300.0f);
        while (run.Frame()) {
            watcher.Watch(run.frames());
        }
    }
    std::string all = "passed " + std::to_string(tally.lineCrossings) + " lines, waited " +
                      std::to_string(tally.waitsAtCrossings) + " times at crossings and " +
                      std::to_string(tally.waitsAtLights) + " at lights\n";
    for (const std::string& line : tally.violations) {
        all += line + "\n";
    }
    EXPECT_TRUE(tally.violations.empty()) << all;
    // The floors shrink with the number of seeds, in whole numbers: 12 and 3 for eight seeds, 4
    // and 1 for three. Without them a run in which no car met a control would pass.
    EXPECT_GT(tally.lineCrossings, 12 * kSeeds / 8) << all;
    EXPECT_GT(tally.waitsAtCrossings, 3 * kSeeds / 8) << "no car was seen waiting at a crossing";
    if (c.hasLights) {
        EXPECT_GT(tally.waitsAtLights, 3 * kSeeds / 8) << "no car was seen waiting at a light";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLandscape, TrafficKeepsTheRules,
                         testing::Values(LandscapeCase{Theme::Forest, "Forest", false},
                                         LandscapeCase{Theme::City, "City", true},
                                         LandscapeCase{Theme::Valley, "Valley", false},
                                         LandscapeCase{Theme::Village, "Village", false}),
                         [](const testing::TestParamInfo<LandscapeCase>& info) {
                             // The name becomes the test's suffix, so it must be unique and made
                             // of characters GoogleTest accepts.
                             return std::string(info.param.name);
                         });

}  // namespace
