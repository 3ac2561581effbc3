#include "traffic/obstacle_manager.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/game_object.h"
#include "platform/object_pool.h"
#include "platform/scene.h"
#include "traffic/interactive_obstacle.h"

namespace game {

namespace {

constexpr float kSafeDistance = 1.6f;
// Seconds of closing speed added to the reach of the other object.
constexpr float kReactionTime = 1.3f;
constexpr size_t kExpectedObstacles = 1024;

}  // namespace

void ObstacleManager::OnCreated() {
    Instance = this;
    obstacles.reserve(kExpectedObstacles);
}

void ObstacleManager::AddObstacle(InteractiveObstacle& obstacle) {
    obstacles.emplace_back(obstacle);
}

void ObstacleManager::RemoveObstacle(const InteractiveObstacle& obstacle) {
    const auto found = std::find_if(obstacles.begin(), obstacles.end(),
                                    [&](const auto& entry) { return entry.Get() == &obstacle; });
    if (found != obstacles.end()) {
        obstacles.erase(found);
    }
}

void ObstacleManager::Clear() {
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
}

void ObstacleManager::RepositionEverything(int32_t indexDelta) {
    for (const auto& entry : obstacles) {
        if (InteractiveObstacle* obstacle = entry.Get()) {
            obstacle->segmentNumber -= indexDelta;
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

bool ObstacleManager::IsCarInDangerWithAnyOtherObject(InteractiveObstacle& car) {
    // The probe point depends on the car alone, so it is found once for the whole walk.
    const glm::vec3 probe = ProbePoint(car, kSafeDistance);
    for (const auto& entry : obstacles) {
        const InteractiveObstacle* other = entry.Get();
        if (other == nullptr || other == &car || other->passable) {
            continue;
        }
        if (InDangerZone(car, probe, *other)) {
            // With the cars comes recording other->speed as the car's obstacleSpeed here, when
            // `car` is a CarController.
            return true;
        }
    }
    return false;
}

}  // namespace game
