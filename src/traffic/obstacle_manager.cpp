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

}  // namespace

void ObstacleManager::OnCreated() {
    Instance = this;
    obstacles.reserve(kExpectedObstacles);
    trafficControls.reserve(kExpectedControls);
    cars.reserve(kExpectedCars);
    returning_.reserve(kExpectedCars);
    gridEntries_.reserve(kExpectedObstacles);
    gridPositions_.reserve(kExpectedObstacles);
    gridCellOf_.reserve(kExpectedObstacles);
    gridSorted_.reserve(kExpectedObstacles);
    gridOutside_.reserve(kExpectedObstacles);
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
    // Objects a full lane or more apart never endanger each other.
    if (!(other.turningTimer > car.turningTimer - 1.0f &&
          other.turningTimer < car.turningTimer + 1.0f)) {
        return false;
    }
    const float distance = glm::distance(other.transform().position(), probe);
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

void ObstacleManager::RebuildGrid() {
    gridEntries_.clear();
    gridPositions_.clear();
    gridOutside_.clear();
    gridMaxReach_ = 0.0f;
    gridMaxSpeed_ = 0.0f;
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (size_t i = 0; i < obstacles.size(); ++i) {
        InteractiveObstacle* obstacle = obstacles[i].Get();
        if (obstacle == nullptr) {
            continue;
        }
        const float reach = (obstacle->ObstacleLength + kSafeDistance) * 0.5f;
        const float speed = std::abs(obstacle->speed);
        const glm::vec3 position = obstacle->transform().position();
        const glm::vec2 ground(position.x, position.z);
        const GridEntry entry{obstacle, static_cast<uint32_t>(i), ground, reach,
                              speed,    obstacle->turningTimer};
        // Whatever cannot be bucketed safely is walked by every search instead.
        if (!(std::abs(ground.x) < kGridFarAway && std::abs(ground.y) < kGridFarAway) ||
            !std::isfinite(reach) || !std::isfinite(speed)) {
            gridOutside_.push_back(entry);
            continue;
        }
        gridMaxReach_ = std::max(gridMaxReach_, reach);
        gridMaxSpeed_ = std::max(gridMaxSpeed_, speed);
        gridEntries_.push_back(entry);
        gridPositions_.push_back(ground);
        low = glm::min(low, ground);
        high = glm::max(high, ground);
    }
    if (gridEntries_.empty()) {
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
    gridCellOf_.resize(gridEntries_.size());
    for (size_t i = 0; i < gridEntries_.size(); ++i) {
        const glm::vec2 offset = (gridPositions_[i] - gridOrigin_) / gridCellSize_;
        const int32_t column = std::clamp(static_cast<int32_t>(offset.x), 0, gridColumns_ - 1);
        const int32_t row = std::clamp(static_cast<int32_t>(offset.y), 0, gridRows_ - 1);
        gridCellOf_[i] = static_cast<uint32_t>(row * gridColumns_ + column);
        ++gridCellStart_[gridCellOf_[i] + 1];
    }
    for (size_t cell = 0; cell < cellCount; ++cell) {
        gridCellStart_[cell + 1] += gridCellStart_[cell];
    }
    gridSorted_.resize(gridEntries_.size());
    gridFill_.assign(gridCellStart_.begin(), gridCellStart_.end() - 1);
    for (size_t i = 0; i < gridEntries_.size(); ++i) {
        gridSorted_[gridFill_[gridCellOf_[i]]++] = gridEntries_[i];
    }
    gridFrame_ = platform::Time::frameCount();
    gridStale_ = false;
}

bool ObstacleManager::IsCarInDangerWithAnyOtherObject(InteractiveObstacle& car, bool keepsRules) {
    if (gridStale_ || gridFrame_ != platform::Time::frameCount()) {
        RebuildGrid();
    }
    const glm::vec3 probe = ProbePoint(car, kSafeDistance);
    // Nothing farther than this from the probe can be in danger: the largest reach plus the
    // margin of the fastest closing speed, plus what objects moved since the snapshot.
    const float frameTravel = (gridMaxSpeed_ + kSpeedSlack) * platform::Time::deltaTime();
    const float margin = kMoveMargin + frameTravel;
    const float closing = std::abs(car.speed) + gridMaxSpeed_ + kSpeedSlack;
    const float radius = gridMaxReach_ + kReactionTime * closing + margin;

    const InteractiveObstacle* found = nullptr;
    uint32_t foundOrder = std::numeric_limits<uint32_t>::max();
    const glm::vec2 probeGround(probe.x, probe.z);
    const float carSpeed = std::abs(car.speed);
    const auto skipped = [&](const InteractiveObstacle& other) {
        return &other == &car || other.passable || (keepsRules && IsObeyedByRule(other));
    };
    const auto consider = [&](const GridEntry& entry) {
        if (entry.order >= foundOrder) {
            return;
        }
        // This object's own bound, from where it stood when the grid was taken.
        if (!(std::abs(entry.lane - car.turningTimer) < 1.0f + kLaneSlack)) {
            return;
        }
        const float bound =
            entry.reach + kReactionTime * (carSpeed + entry.speed + kSpeedSlack) + margin;
        const glm::vec2 offset = entry.ground - probeGround;
        if (glm::dot(offset, offset) > bound * bound) {
            return;
        }
        if (skipped(*entry.obstacle)) {
            return;
        }
        if (InDangerZone(car, probe, *entry.obstacle)) {
            found = entry.obstacle;
            foundOrder = entry.order;
        }
    };
    for (const GridEntry& entry : gridOutside_) {
        if (!skipped(*entry.obstacle) && entry.order < foundOrder &&
            InDangerZone(car, probe, *entry.obstacle)) {
            found = entry.obstacle;
            foundOrder = entry.order;
        }
    }
    if (std::isfinite(radius) && std::isfinite(probe.x) && std::isfinite(probe.z) &&
        !gridEntries_.empty()) {
        const float lowX = (probe.x - radius - gridOrigin_.x) / gridCellSize_;
        const float highX = (probe.x + radius - gridOrigin_.x) / gridCellSize_;
        const float lowZ = (probe.z - radius - gridOrigin_.y) / gridCellSize_;
        const float highZ = (probe.z + radius - gridOrigin_.y) / gridCellSize_;
        const float lastColumn = static_cast<float>(gridColumns_ - 1);
        const float lastRow = static_cast<float>(gridRows_ - 1);
        if (highX >= 0.0f && highZ >= 0.0f && lowX <= lastColumn + 1.0f && lowZ <= lastRow + 1.0f) {
            const auto firstColumn = static_cast<int32_t>(std::clamp(lowX, 0.0f, lastColumn));
            const auto endColumn = static_cast<int32_t>(std::clamp(highX, 0.0f, lastColumn));
            const auto firstRow = static_cast<int32_t>(std::clamp(lowZ, 0.0f, lastRow));
            const auto endRow = static_cast<int32_t>(std::clamp(highZ, 0.0f, lastRow));
            for (int32_t row = firstRow; row <= endRow; ++row) {
                const auto base = static_cast<size_t>(row * gridColumns_);
                const uint32_t begin = gridCellStart_[base + static_cast<size_t>(firstColumn)];
                const uint32_t end = gridCellStart_[base + static_cast<size_t>(endColumn) + 1];
                for (uint32_t i = begin; i < end; ++i) {
                    consider(gridSorted_[i]);
                }
            }
        }
    } else {
        // A probe or radius beyond measure: every object is a candidate.
        for (const GridEntry& entry : gridSorted_) {
            if (!skipped(*entry.obstacle) && entry.order < foundOrder &&
                InDangerZone(car, probe, *entry.obstacle)) {
                found = entry.obstacle;
                foundOrder = entry.order;
            }
        }
    }
    if (found == nullptr) {
        return false;
    }
    RecordFound(car, *found);
    return true;
}

}  // namespace game
