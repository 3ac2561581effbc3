#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class CarController;
class InteractiveObstacle;

// The registry of every enabled road object. It answers the one question through which
// traffic perceives other traffic: is anything in this car's danger zone?
class ObstacleManager : public platform::Component {
public:
    // The last one created; never cleared.
    static inline platform::Ref<ObstacleManager> Instance;

    // STAND-IN: owned by cars; replaced at merge. Every enabled CarController, in the order
    // enabled.
    std::vector<platform::Ref<CarController>> cars;

    // Every enabled road object, cars included, in the order in which they were enabled.
    std::vector<platform::Ref<InteractiveObstacle>> obstacles;

    void AddObstacle(InteractiveObstacle& obstacle);
    // Removes the first occurrence, if any.
    void RemoveObstacle(const InteractiveObstacle& obstacle);
    // Destroys every registered object at once (pool instances under it go back to the pool
    // first); the list ends empty.
    void Clear();
    // Lowers every registered object's segment number by indexDelta.
    void RepositionEverything(int32_t indexDelta);

    // Some other non-passable registered object is in the car's danger zone.
    bool IsCarInDangerWithAnyOtherObject(InteractiveObstacle& car);
    // obstacle2 is in the danger zone of obstacle1.
    static bool AreCarsInDangerZone(const InteractiveObstacle& obstacle1,
                                    const InteractiveObstacle& obstacle2);
    // Distance from car2 to the probe point half of (car1's length + safeDistance) ahead of car1.
    static float DangerScale(const InteractiveObstacle& car1, const InteractiveObstacle& car2,
                             float safeDistance);

protected:
    void OnCreated() override;

private:
    static glm::vec3 ProbePoint(const InteractiveObstacle& car, float safeDistance);
    static bool InDangerZone(const InteractiveObstacle& car, const glm::vec3& probe,
                             const InteractiveObstacle& other);
};

}  // namespace game
