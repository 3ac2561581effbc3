#include "traffic/obstacle_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/game_object.h"
#include "platform/object_pool.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "traffic/car_controller.h"
#include "traffic/interactive_obstacle.h"

namespace game {

namespace {

constexpr float kSafeDistance = 1.6f;
// Seconds of closing speed added to the reach of the other object.
constexpr float kReactionTime = 1.3f;
constexpr size_t kExpectedObstacles = 1024;
constexpr size_t kExpectedCars = 256;
constexpr size_t kExpectedControls = 64;

// The danger grid. Cells are at least this wide; a road window spreads over a few hundred
// metres, so it needs a few thousand cells.
constexpr float kGridCellSize = 8.0f;
constexpr float kGridMaxCellsPerSide = 128.0f;
// Positions farther out than this (a car parked out of sight before it is placed) are kept
// in a short list that every search walks.
constexpr float kGridFarAway = 4096.0f;
// The most an object moves between the grid's snapshot and a search in the same frame,
// besides driving along its lane at its speed: a lane change's share of a frame (at most 0.1 s
// of one lane a second) and whatever else nudges an object within one frame.
constexpr float kMoveMargin = 2.0f;
// Speeds rise within a frame while the grid stands: a frame's acceleration, boosted.
constexpr float kSpeedSlack = 2.0f;
// A lane change moves turningTimer by at most a tenth of a lane in a frame.
constexpr float kLaneSlack = 0.25f;
constexpr uint32_t kOutside = std::numeric_limits<uint32_t>::max();
// Cars slower than this, in metres per second, are searched with a radius of their own.
constexpr float kSlowCar = 1.0f;

}  // namespace

void ObstacleManager::OnCreated() {
    Instance = this;
    obstacles.reserve(kExpectedObstacles);
    trafficControls.reserve(kExpectedControls);
    cars.reserve(kExpectedCars);
    returning_.reserve(kExpectedCars);
    gridStill_.reserve(kExpectedObstacles);
    gridCellOf_.reserve(kExpectedObstacles);
    gridSorted_.reserve(kExpectedObstacles);
    gridOutside_.reserve(kExpectedObstacles);
    for (size_t list = 0; list < 2; ++list) {
        gridCars_[list].entries.reserve(kExpectedCars);
        gridCars_[list].runs.reserve(kExpectedCars + 1);
        gridCarScratch_[list].reserve(kExpectedCars);
    }
    // The grid never has more cells than this, whatever the spread of the road.
    constexpr auto kMostCells = static_cast<size_t>(kGridMaxCellsPerSide * kGridMaxCellsPerSide);
    gridCellStart_.reserve(kMostCells + 1);
    gridFill_.reserve(kMostCells);
}

void ObstacleManager::OnEnabled() {
    platform::WorldShift::Register(*this);
}

void ObstacleManager::OnDisabled() {
    platform::WorldShift::Unregister(*this);
}

void ObstacleManager::OnDestroyed() {
    platform::WorldShift::Unregister(*this);
}

void ObstacleManager::OnWorldShift(const glm::vec3& /*delta*/) {
    MarkGridStale();
}

bool ObstacleManager::IsTrafficControl(const InteractiveObstacle& object) {
    switch (object.dangerType) {
        case DangerType::HittingRailBlockade:
        case DangerType::Rails:
        case DangerType::CrossingLineDuringDanger:
        case DangerType::CrossingRedLight:
        case DangerType::StoppingBetweenLines:
            return dynamic_cast<const CarController*>(&object) == nullptr;
        default:
            return false;
    }
}

bool ObstacleManager::IsObeyedByRule(const InteractiveObstacle& object) {
    return (object.dangerType == DangerType::HittingRailBlockade ||
            object.dangerType == DangerType::CrossingRedLight) &&
           dynamic_cast<const CarController*>(&object) == nullptr;
}

void ObstacleManager::AddObstacle(InteractiveObstacle& obstacle) {
    obstacles.emplace_back(obstacle);
    if (IsTrafficControl(obstacle)) {
        trafficControls.emplace_back(obstacle);
    }
    MarkGridStale();
}

void ObstacleManager::RemoveObstacle(const InteractiveObstacle& obstacle) {
    const auto found = std::find_if(obstacles.begin(), obstacles.end(),
                                    [&](const auto& entry) { return entry.Get() == &obstacle; });
    if (found != obstacles.end()) {
        obstacles.erase(found);
        MarkGridStale();
    }
    const auto control = std::find_if(trafficControls.begin(), trafficControls.end(),
                                      [&](const auto& entry) { return entry.Get() == &obstacle; });
    if (control != trafficControls.end()) {
        trafficControls.erase(control);
    }
}

void ObstacleManager::AddCar(CarController& car) {
    cars.emplace_back(car);
}

void ObstacleManager::RemoveCar(const CarController& car) {
    const auto found = std::find_if(cars.begin(), cars.end(),
                                    [&](const auto& entry) { return entry.Get() == &car; });
    if (found != cars.end()) {
        cars.erase(found);
    }
}

void ObstacleManager::ReturnAtEndOfFrame(CarController& car) {
    if (!isActiveAndEnabled()) {
        car.scene().Destroy(car.gameObject());  // no end of frame of ours to wait for
        return;
    }
    returning_.emplace_back(car);
}

void ObstacleManager::OnLateFrame() {
    // Returning a car unregisters it; nothing adds to this list meanwhile.
    for (size_t i = 0; i < returning_.size(); ++i) {
        if (CarController* car = returning_[i].Get()) {
            car->ReturnToPool();
        }
    }
    returning_.clear();
}

void ObstacleManager::Clear() {
    // A car waiting for the end of the frame goes now with the others; were it left on the
    // list, the pool could hand it out again before the end of the frame took it back.
    returning_.clear();
    while (!cars.empty()) {
        CarController* first = cars.front().Get();
        if (first == nullptr) {
            cars.erase(cars.begin());
            continue;
        }
        first->ReturnToPool();
        if (!cars.empty() && cars.front().Get() == first) {
            cars.erase(cars.begin());
        }
    }
    // Destroying an object disables it, which takes it off the list being walked: always take
    // the one that is first now.
    while (!obstacles.empty()) {
        InteractiveObstacle* first = obstacles.front().Get();
        if (first == nullptr) {
            obstacles.erase(obstacles.begin());
            continue;
        }
        platform::GameObject& object = first->gameObject();
        object.scene().pool().DespawnPoolableChildren(object);
        object.scene().DestroyNow(object);
        if (!obstacles.empty() && obstacles.front().Get() == first) {
            obstacles.erase(obstacles.begin());  // an override that forgot to unregister
        }
    }
    trafficControls.clear();
}

void ObstacleManager::RepositionEverything(int32_t indexDelta) {
    for (const auto& entry : obstacles) {
        if (InteractiveObstacle* obstacle = entry.Get()) {
            obstacle->segmentNumber -= indexDelta;
        }
    }
}

void ObstacleManager::ReturnCarsLeftBehind() {
    // From the back: a returned car leaves the list, and only entries already seen move.
    for (size_t i = cars.size(); i-- > 0;) {
        CarController* car = cars[i].Get();
        if (car != nullptr && car->segmentNumber < 0) {
            car->ReturnToPool();
        }
    }
}

glm::vec3 ObstacleManager::ProbePoint(const InteractiveObstacle& car, float safeDistance) {
    const platform::Transform& transform = car.transform();
    return transform.position() +
           transform.forward() * ((car.ObstacleLength + safeDistance) * 0.5f);
}

float ObstacleManager::DangerScale(const InteractiveObstacle& car1, const InteractiveObstacle& car2,
                                   float safeDistance) {
    return glm::distance(car2.transform().position(), ProbePoint(car1, safeDistance));
}

bool ObstacleManager::InDangerZone(const InteractiveObstacle& car, const glm::vec3& probe,
                                   const InteractiveObstacle& other) {
    return InDangerZone(car, probe, other, other.transform());
}

bool ObstacleManager::InDangerZone(const InteractiveObstacle& car, const glm::vec3& probe,
                                   const InteractiveObstacle& other,
                                   const platform::Transform& place) {
    // Objects a full lane or more apart never endanger each other.
    if (!(other.turningTimer > car.turningTimer - 1.0f &&
          other.turningTimer < car.turningTimer + 1.0f)) {
        return false;
    }
    const float distance = glm::distance(place.position(), probe);
    const float reach = (other.ObstacleLength + kSafeDistance) * 0.5f;
    if (other.ignoreWhileInside && distance < reach - car.ObstacleLength * 0.5f) {
        return false;
    }
    const float closingSpeed =
        car.rideForward != other.rideForward ? car.speed + other.speed : car.speed - other.speed;
    return distance < reach + kReactionTime * closingSpeed;
}

bool ObstacleManager::AreCarsInDangerZone(const InteractiveObstacle& obstacle1,
                                          const InteractiveObstacle& obstacle2) {
    return InDangerZone(obstacle1, ProbePoint(obstacle1, kSafeDistance), obstacle2);
}

void ObstacleManager::RecordFound(InteractiveObstacle& car, const InteractiveObstacle& found) {
    if (auto* driver = dynamic_cast<CarController*>(&car)) {
        driver->obstacleSpeed = found.speed;
    }
}

bool ObstacleManager::IsCarInDangerWithAnyOtherObjectByScan(InteractiveObstacle& car,
                                                            bool keepsRules) {
    // The probe point depends on the car alone, so it is found once for the whole walk.
    const glm::vec3 probe = ProbePoint(car, kSafeDistance);
    for (const auto& entry : obstacles) {
        const InteractiveObstacle* other = entry.Get();
        if (other == nullptr || other == &car || other->passable ||
            (keepsRules && IsObeyedByRule(*other))) {
            continue;
        }
        if (InDangerZone(car, probe, *other)) {
            RecordFound(car, *other);
            return true;
        }
    }
    return false;
}

ObstacleManager::GridEntry ObstacleManager::Snapshot(InteractiveObstacle& obstacle,
                                                     uint32_t order) const {
    const platform::Transform& transform = obstacle.transform();
    const glm::vec3 position = transform.position();
    return GridEntry{&obstacle,
                     &transform,
                     order,
                     obstacle.slotIndex(),
                     obstacle.slotGeneration(),
                     kOutside,
                     glm::vec2(position.x, position.z),
                     (obstacle.ObstacleLength + kSafeDistance) * 0.5f,
                     std::abs(obstacle.speed),
                     obstacle.turningTimer};
}

namespace {

// Whatever cannot be bucketed safely is walked by every search instead.
bool Bucketable(const glm::vec2& ground, float reach, float speed) {
    return std::abs(ground.x) < kGridFarAway && std::abs(ground.y) < kGridFarAway &&
           std::isfinite(reach) && std::isfinite(speed);
}

}  // namespace

void ObstacleManager::RebuildGrid() {
    gridStill_.clear();
    gridOutside_.clear();
    gridCars_[0].entries.clear();
    gridCars_[1].entries.clear();
    gridStillBounds_ = GridGroup{};
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (size_t i = 0; i < obstacles.size(); ++i) {
        InteractiveObstacle* obstacle = obstacles[i].Get();
        if (obstacle == nullptr) {
            continue;
        }
        const GridEntry entry = Snapshot(*obstacle, static_cast<uint32_t>(i));
        const bool bucketable = Bucketable(entry.ground, entry.reach, entry.speed);
        if (bucketable) {
            low = glm::min(low, entry.ground);
            high = glm::max(high, entry.ground);
        }
        if (dynamic_cast<CarController*>(obstacle) != nullptr) {
            gridCars_[1].entries.push_back(entry);
        } else if (bucketable) {
            gridStillBounds_.maxReach = std::max(gridStillBounds_.maxReach, entry.reach);
            gridStillBounds_.maxSpeed = std::max(gridStillBounds_.maxSpeed, entry.speed);
            gridStill_.push_back(entry);
        } else {
            gridOutside_.push_back(entry);
        }
    }
    if (!(low.x <= high.x)) {
        low = high = glm::vec2(0.0f);
    }
    const glm::vec2 extent = high - low;
    gridCellSize_ =
        std::max(kGridCellSize, std::max(extent.x, extent.y) / (kGridMaxCellsPerSide - 1.0f));
    gridOrigin_ = low;
    gridColumns_ = static_cast<int32_t>(extent.x / gridCellSize_) + 1;
    gridRows_ = static_cast<int32_t>(extent.y / gridCellSize_) + 1;
    const auto cellCount = static_cast<size_t>(gridColumns_) * static_cast<size_t>(gridRows_);

    // A counting sort by cell; stable, so each cell keeps the registry's order.
    gridCellStart_.assign(cellCount + 1, 0);
    gridCellOf_.resize(gridStill_.size());
    for (size_t i = 0; i < gridStill_.size(); ++i) {
        const glm::vec2 offset = (gridStill_[i].ground - gridOrigin_) / gridCellSize_;
        const int32_t column = std::clamp(static_cast<int32_t>(offset.x), 0, gridColumns_ - 1);
        const int32_t row = std::clamp(static_cast<int32_t>(offset.y), 0, gridRows_ - 1);
        gridCellOf_[i] = static_cast<uint32_t>(row * gridColumns_ + column);
        ++gridCellStart_[gridCellOf_[i] + 1];
    }
    for (size_t cell = 0; cell < cellCount; ++cell) {
        gridCellStart_[cell + 1] += gridCellStart_[cell];
    }
    gridSorted_.resize(gridStill_.size());
    gridFill_.assign(gridCellStart_.begin(), gridCellStart_.end() - 1);
    for (size_t i = 0; i < gridStill_.size(); ++i) {
        gridSorted_[gridFill_[gridCellOf_[i]]++] = gridStill_[i];
    }
    RefreshCars();
    gridFrame_ = platform::Time::frameCount();
    gridStale_ = false;
}

bool ObstacleManager::RefreshCars() {
    const float lastColumn = static_cast<float>(gridColumns_ - 1);
    const float lastRow = static_cast<float>(gridRows_ - 1);
    gridCarScratch_[0].clear();
    gridCarScratch_[1].clear();
    for (CarList& list : gridCars_) {
        for (const GridEntry& taken : list.entries) {
            const InteractiveObstacle* obstacle = obstacles[taken.order].Get();
            if (obstacle != taken.obstacle) {
                return false;
            }
            // Taken afresh through the transform already at hand: a component keeps its
            // object's for life.
            GridEntry entry = taken;
            const glm::vec4& position = taken.transform->localToWorldMatrix()[3];
            entry.cell = kOutside;
            entry.ground = glm::vec2(position.x, position.z);
            entry.reach = (obstacle->ObstacleLength + kSafeDistance) * 0.5f;
            entry.speed = std::abs(obstacle->speed);
            entry.lane = obstacle->turningTimer;
            const bool slow = entry.speed < kSlowCar;
            if (Bucketable(entry.ground, entry.reach, entry.speed)) {
                // A car off the grid's edge goes into the edge cell, where every search that
                // could reach it looks, since searches clamp their cells the same way.
                const glm::vec2 offset = (entry.ground - gridOrigin_) / gridCellSize_;
                const auto column = static_cast<uint32_t>(std::clamp(offset.x, 0.0f, lastColumn));
                const auto row = static_cast<uint32_t>(std::clamp(offset.y, 0.0f, lastRow));
                entry.cell = row * static_cast<uint32_t>(gridColumns_) + column;
            }
            gridCarScratch_[slow ? 0 : 1].push_back(entry);
        }
    }
    for (size_t i = 0; i < 2; ++i) {
        CarList& list = gridCars_[i];
        std::swap(list.entries, gridCarScratch_[i]);
        list.bounds = GridGroup{};
        list.bounds.speedSlack = kSpeedSlack;
        list.firstOrder = std::numeric_limits<uint32_t>::max();
        for (const GridEntry& entry : list.entries) {
            list.firstOrder = std::min(list.firstOrder, entry.order);
            if (entry.cell != kOutside) {
                list.bounds.maxReach = std::max(list.bounds.maxReach, entry.reach);
                list.bounds.maxSpeed = std::max(list.bounds.maxSpeed, entry.speed);
            }
        }
        SortCars(list);
    }
    return true;
}

void ObstacleManager::SortCars(CarList& list) {
    // An insertion sort: from one frame to the next only the few cars that crossed into
    // another cell or list are out of place. After a rebuild, or when a crowd has moved on at
    // once, that would take time growing with the square of the cars, so past a budget of
    // moves the rest is sorted outright. Registration orders differ, so either way gives the
    // one same order.
    std::vector<GridEntry>& cars = list.entries;
    const auto before = [](const GridEntry& a, const GridEntry& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.order < b.order;
    };
    size_t budget = 4 * cars.size() + 64;
    for (size_t i = 1; i < cars.size(); ++i) {
        if (!before(cars[i], cars[i - 1])) {
            continue;
        }
        const GridEntry moving = cars[i];
        size_t j = i;
        for (; j > 0 && before(moving, cars[j - 1]); --j) {
            cars[j] = cars[j - 1];
        }
        cars[j] = moving;
        const size_t moved = i - j;
        if (moved >= budget) {
            std::sort(cars.begin(), cars.end(), before);
            break;
        }
        budget -= moved;
    }
    list.runs.clear();
    size_t i = 0;
    for (; i < cars.size() && cars[i].cell != kOutside; ++i) {
        if (i == 0 || cars[i].cell != cars[i - 1].cell) {
            list.runs.push_back(CellRun{cars[i].cell, static_cast<uint32_t>(i)});
        }
    }
    list.outside = i;
    list.runs.push_back(CellRun{kOutside, static_cast<uint32_t>(i)});
}

bool ObstacleManager::RefreshGrid() {
    // Anything but a car is expected to stand still; one that has not must be taken afresh.
    // Looked up here rather than through each Ref, which would fetch the table every time.
    const platform::detail::SlotTable& slots = platform::detail::ComponentSlots();
    const auto unchanged = [&](const GridEntry& entry) {
        const InteractiveObstacle* obstacle = entry.obstacle;
        if (slots.Lookup(entry.slot, entry.generation) !=
            static_cast<const platform::Component*>(obstacle)) {
            return false;
        }
        const glm::vec4& position = entry.transform->localToWorldMatrix()[3];
        return position.x == entry.ground.x && position.z == entry.ground.y &&
               (obstacle->ObstacleLength + kSafeDistance) * 0.5f == entry.reach &&
               std::abs(obstacle->speed) == entry.speed && obstacle->turningTimer == entry.lane;
    };
    for (const GridEntry& entry : gridStill_) {
        if (!unchanged(entry)) {
            return false;
        }
    }
    for (const GridEntry& entry : gridOutside_) {
        if (!unchanged(entry)) {
            return false;
        }
    }
    if (!RefreshCars()) {
        return false;
    }
    gridFrame_ = platform::Time::frameCount();
    return true;
}

// One car's search of the danger grid: it keeps the first object in registration order found
// in the car's danger zone, so that the answer is the scan's.
class ObstacleManager::DangerSearch {
public:
    DangerSearch(const ObstacleManager& registry, const InteractiveObstacle& car, bool keepsRules)
        : registry_(registry),
          car_(car),
          keepsRules_(keepsRules),
          probe_(ProbePoint(car, kSafeDistance)),
          probeGround_(probe_.x, probe_.z),
          carSpeed_(std::abs(car.speed)),
          deltaTime_(platform::Time::deltaTime()),
          measurable_(std::isfinite(carSpeed_) && std::isfinite(probe_.x) &&
                      std::isfinite(probe_.z)) {}

    const InteractiveObstacle* found() const { return found_; }

    // Both walks are forced inline into their one caller: out of line, the search's state
    // lives in memory and is read again at every object, which costs a few percent of a
    // traffic frame.
    [[gnu::always_inline]] void SearchStill() {
        for (const GridEntry& entry : registry_.gridOutside_) {
            Check(entry);
        }
        const std::vector<GridEntry>& sorted = registry_.gridSorted_;
        if (sorted.empty()) {
            return;
        }
        const CellRange range = RangeOf(registry_.gridStillBounds_);
        if (!Bounded(range)) {
            for (const GridEntry& entry : sorted) {
                Check(entry);
            }
            return;
        }
        // Each cell holds its objects in registration order: past the first one registered
        // after what has been found, nothing in the cell can come first.
        const std::vector<uint32_t>& cellStart = registry_.gridCellStart_;
        const auto search = [&](size_t cell) {
            const uint32_t cellEnd = cellStart[cell + 1];
            for (uint32_t i = cellStart[cell]; i < cellEnd && sorted[i].order < foundOrder_; ++i) {
                Consider(sorted[i], range.margin, 0.0f);
            }
        };
        // The probe's own cell first, as for the cars.
        const auto probeCell =
            static_cast<size_t>(range.probeRow * registry_.gridColumns_ + range.probeColumn);
        search(probeCell);
        for (int32_t row = range.firstRow; row <= range.endRow; ++row) {
            const auto base = static_cast<size_t>(row * registry_.gridColumns_);
            const size_t first = base + static_cast<size_t>(range.firstColumn);
            const size_t end = base + static_cast<size_t>(range.endColumn) + 1;
            for (size_t cell = first; cell < end; ++cell) {
                if (cell != probeCell) {
                    search(cell);
                }
            }
        }
    }

    [[gnu::always_inline]] void SearchCars(const CarList& list) {
        // Cars registered after whatever was found cannot come first.
        if (!(list.firstOrder < foundOrder_) || list.entries.empty()) {
            return;
        }
        const std::vector<GridEntry>& cars = list.entries;
        const auto carsOutside = cars.begin() + static_cast<std::ptrdiff_t>(list.outside);
        for (auto it = carsOutside; it != cars.end(); ++it) {
            Check(*it);
        }
        const CellRange range = RangeOf(list.bounds);
        if (!Bounded(range)) {
            for (auto it = cars.begin(); it != carsOutside; ++it) {
                Check(*it);
            }
            return;
        }
        const auto byCell = [](const CellRun& run, uint32_t cell) { return run.cell < cell; };
        const std::vector<CellRun>& runs = list.runs;
        const auto search = [&](const CellRun& run) {
            const uint32_t runEnd = (&run + 1)->begin;
            for (uint32_t i = run.begin; i < runEnd && cars[i].order < foundOrder_; ++i) {
                Consider(cars[i], range.margin, kSpeedSlack);
            }
        };
        // The probe's own cell first: what is in danger is most likely there, and once one is
        // found the other cells are searched only up to it.
        const uint32_t probeCell =
            static_cast<uint32_t>(range.probeRow * registry_.gridColumns_ + range.probeColumn);
        auto probeRun = std::lower_bound(runs.begin(), runs.end() - 1, probeCell, byCell);
        if (probeRun->cell == probeCell) {
            search(*probeRun);
        } else {
            probeRun = runs.end();  // no car there
        }
        for (int32_t row = range.firstRow; row <= range.endRow; ++row) {
            const auto base = static_cast<uint32_t>(row * registry_.gridColumns_);
            const auto last = base + static_cast<uint32_t>(range.endColumn);
            // The closing run's cell is beyond every row's last.
            for (auto run = std::lower_bound(runs.begin(), runs.end() - 1,
                                             base + static_cast<uint32_t>(range.firstColumn),
                                             byCell);
                 run->cell <= last; ++run) {
                if (run != probeRun) {
                    search(*run);
                }
            }
        }
    }

private:
    // The cells a group's search covers, inclusive, and the margin for what its objects moved
    // since the snapshot.
    struct CellRange {
        float margin;
        float radius;
        int32_t firstColumn, endColumn, firstRow, endRow;
        int32_t probeColumn, probeRow;
    };

    // Nothing of a group farther than its radius from the probe can be in danger: the
    // group's largest reach plus the margin of the fastest closing speed, plus what its
    // objects moved since the snapshot.
    CellRange RangeOf(const GridGroup& group) const {
        CellRange range{};
        const float frameTravel = (group.maxSpeed + group.speedSlack) * deltaTime_;
        range.margin = kMoveMargin + frameTravel;
        const float closing = carSpeed_ + group.maxSpeed + group.speedSlack;
        range.radius = group.maxReach + kReactionTime * closing + range.margin;
        const float lastColumn = static_cast<float>(registry_.gridColumns_ - 1);
        const float lastRow = static_cast<float>(registry_.gridRows_ - 1);
        const glm::vec2 origin = registry_.gridOrigin_;
        const float cellSize = registry_.gridCellSize_;
        // Clamped like the cells of the cars off the grid's edge.
        const auto cellOf = [](float offset, float last) {
            return static_cast<int32_t>(std::clamp(offset, 0.0f, last));
        };
        range.firstColumn = cellOf((probe_.x - range.radius - origin.x) / cellSize, lastColumn);
        range.endColumn = cellOf((probe_.x + range.radius - origin.x) / cellSize, lastColumn);
        range.firstRow = cellOf((probe_.z - range.radius - origin.y) / cellSize, lastRow);
        range.endRow = cellOf((probe_.z + range.radius - origin.y) / cellSize, lastRow);
        range.probeColumn = cellOf((probe_.x - origin.x) / cellSize, lastColumn);
        range.probeRow = cellOf((probe_.z - origin.y) / cellSize, lastRow);
        return range;
    }

    // A probe or radius beyond measure makes every object a candidate.
    bool Bounded(const CellRange& range) const {
        return measurable_ && std::isfinite(range.radius);
    }

    // Checks the entry only if it can be near enough, judged by its own bound from where it
    // stood when the grid was taken.
    void Consider(const GridEntry& entry, float margin, float speedSlack) {
        if (!(std::abs(entry.lane - car_.turningTimer) < 1.0f + kLaneSlack)) {
            return;
        }
        const float bound =
            entry.reach + kReactionTime * (carSpeed_ + entry.speed + speedSlack) + margin;
        const glm::vec2 offset = entry.ground - probeGround_;
        if (glm::dot(offset, offset) > bound * bound) {
            return;
        }
        Check(entry);
    }

    void Check(const GridEntry& entry) {
        const InteractiveObstacle& other = *entry.obstacle;
        // A copy, so that no address inside the search leaves it and its state can stay in
        // registers.
        const glm::vec3 probe = probe_;
        if (entry.order < foundOrder_ && !Skipped(other) &&
            InDangerZone(car_, probe, other, *entry.transform)) {
            found_ = entry.obstacle;
            foundOrder_ = entry.order;
        }
    }

    bool Skipped(const InteractiveObstacle& other) const {
        return &other == &car_ || other.passable || (keepsRules_ && IsObeyedByRule(other));
    }

    const ObstacleManager& registry_;
    const InteractiveObstacle& car_;
    const bool keepsRules_;
    const glm::vec3 probe_;
    const glm::vec2 probeGround_;
    const float carSpeed_;
    const float deltaTime_;
    const bool measurable_;
    const InteractiveObstacle* found_ = nullptr;
    uint32_t foundOrder_ = std::numeric_limits<uint32_t>::max();
};

bool ObstacleManager::IsCarInDangerWithAnyOtherObject(InteractiveObstacle& car, bool keepsRules) {
    if (gridStale_ || (gridFrame_ != platform::Time::frameCount() && !RefreshGrid())) {
        RebuildGrid();
    }
    DangerSearch search(*this, car, keepsRules);
    search.SearchStill();
    for (const CarList& list : gridCars_) {
        search.SearchCars(list);
    }
    if (search.found() == nullptr) {
        return false;
    }
    RecordFound(car, *search.found());
    return true;
}

}  // namespace game
