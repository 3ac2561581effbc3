#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/transform.h"
#include "platform/world_shift.h"

namespace game {

class CarController;
class InteractiveObstacle;

// The registry of every enabled road object. It answers the one question through which
// traffic perceives other traffic: is anything in this car's danger zone?
class ObstacleManager : public platform::Component, public platform::WorldShiftListener {
public:
    // The last one created; never cleared.
    static inline platform::Ref<ObstacleManager> Instance;

    // Every enabled car, traffic and player, in the order in which they were enabled.
    std::vector<platform::Ref<CarController>> cars;
    // Every enabled road object, cars included, in the order in which they were enabled.
    std::vector<platform::Ref<InteractiveObstacle>> obstacles;
    // The registered barriers, stop lines, tracks and zebras: what traffic obeys or must not
    // stand on (see IsTrafficControl). A handful per road window.
    std::vector<platform::Ref<InteractiveObstacle>> trafficControls;

    void AddObstacle(InteractiveObstacle& obstacle);
    // Removes the first occurrence, if any.
    void RemoveObstacle(const InteractiveObstacle& obstacle);
    void AddCar(CarController& car);
    // Removes the first occurrence, if any.
    void RemoveCar(const CarController& car);
    // Destroys every registered car, then every other registered object, at once (pool instances
    // under it go back to the pool first, and cars from the pool go back there too); the list
    // ends empty.
    void Clear();
    // The car goes back to the object pool at the end of this frame, when destroyed objects go:
    // until then it stays registered and in place, as a car being destroyed would.
    void ReturnAtEndOfFrame(CarController& car);
    // Lowers every registered object's segment number by indexDelta.
    void RepositionEverything(int32_t indexDelta);
    // Takes back to the pool at once every car whose segment has left the road window (a
    // segment number below 0). In play, cars drive out of the window into the boundary that
    // takes them back; a tool that moves the window on without running frames calls this, or
    // the cars it leaves behind pile up and every later step moves them all.
    void ReturnCarsLeftBehind();

    // Some other non-passable registered object is in the car's danger zone; the first such
    // object in registration order gives a CarController its obstacleSpeed. Looks only where
    // an answer can be (see DangerGrid), with the answers of a walk over every object.
    // With keepsRules, barriers and stop lines are left out: a traffic car obeys them through
    // TrafficRules, which knows on which side of them it is.
    bool IsCarInDangerWithAnyOtherObject(InteractiveObstacle& car, bool keepsRules = false);
    // The same answer from a walk over every registered object, for cross-checks.
    bool IsCarInDangerWithAnyOtherObjectByScan(InteractiveObstacle& car, bool keepsRules = false);
    // A barrier, stop line, track or zebra: kept in trafficControls.
    static bool IsTrafficControl(const InteractiveObstacle& object);
    // A barrier or a stop line: what a rule-keeping car leaves to TrafficRules.
    static bool IsObeyedByRule(const InteractiveObstacle& object);
    // obstacle2 is in the danger zone of obstacle1.
    static bool AreCarsInDangerZone(const InteractiveObstacle& obstacle1,
                                    const InteractiveObstacle& obstacle2);
    // Distance from car2 to the probe point half of (car1's length + safeDistance) ahead of car1.
    static float DangerScale(const InteractiveObstacle& car1, const InteractiveObstacle& car2,
                             float safeDistance);

    void OnWorldShift(const glm::vec3& delta) override;

protected:
    void OnCreated() override;
    void OnLateFrame() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    // Every registered object, bucketed by its place on the ground. Objects that are not cars
    // rarely move: they stay in a grid sorted by cell, checked at the first search of every
    // frame against what they were when taken and taken afresh only when one has changed or
    // the registry or the world has. Cars are taken afresh at the first search of every frame,
    // into a list kept sorted by cell that mostly stays in order from frame to frame. Objects
    // that move between the snapshot and a search in the same frame are found through a
    // margin on the search radius that covers the most any object moves within one frame.
    struct GridEntry {
        InteractiveObstacle* obstacle;
        const platform::Transform* transform;
        uint32_t order;  // position in `obstacles` when taken: the scan's order
        uint32_t slot;   // the object's handle, to tell that it still lives
        uint32_t generation;
        uint32_t cell;     // cars: row * columns + column, or kOutside
        glm::vec2 ground;  // position on the ground when taken
        float reach;
        float speed;  // magnitude when taken
        float lane;   // turningTimer when taken
    };
    // The bounds a group of entries gives a search.
    struct GridGroup {
        float maxReach = 0.0f;
        float maxSpeed = 0.0f;
        // How much a speed may rise between the snapshot and a search in the same frame.
        // Cars accelerate; nothing else changes speed, and the first search of every frame
        // checks that it has not since the snapshot.
        float speedSlack = 0.0f;
    };
    // Where the cars of one occupied cell start in a CarList.
    struct CellRun {
        uint32_t cell;
        uint32_t begin;
    };
    // Cars, sorted by cell and within a cell by registration order; those that cannot be
    // bucketed come last. A search stops in each cell at the first car registered after
    // what it has found, so that however many cars crowd a cell it looks at few of them.
    struct CarList {
        std::vector<GridEntry> entries;
        // One run per occupied cell, in the order of `entries`, closed by one at `outside`
        // whose cell is kOutside.
        std::vector<CellRun> runs;
        size_t outside = 0;  // index of the first car that cannot be bucketed
        uint32_t firstOrder = 0;
        GridGroup bounds;
    };
    void RebuildGrid();
    // False when something the grid holds has changed in a way only a rebuild can take in.
    bool RefreshGrid();
    bool RefreshCars();
    static void SortCars(CarList& list);
    GridEntry Snapshot(InteractiveObstacle& obstacle, uint32_t order) const;
    void RecordFound(InteractiveObstacle& car, const InteractiveObstacle& found);
    class DangerSearch;

public:
    // For changes the grid cannot see coming: an object jumping to another lane.
    void MarkGridStale() { gridStale_ = true; }

private:
    std::vector<platform::Ref<CarController>> returning_;
    // Objects other than cars: those bucketed, in the registry's order and by cell, and
    // those that cannot be bucketed.
    std::vector<GridEntry> gridStill_;
    std::vector<GridEntry> gridSorted_;
    std::vector<GridEntry> gridOutside_;
    std::vector<uint32_t> gridCellStart_;
    std::vector<uint32_t> gridCellOf_;
    std::vector<uint32_t> gridFill_;
    // Cars standing or creeping, whose search radius is small, and the others; each list
    // is taken again into its scratch at every refresh.
    CarList gridCars_[2];
    std::vector<GridEntry> gridCarScratch_[2];
    GridGroup gridStillBounds_;
    glm::vec2 gridOrigin_{0.0f};
    float gridCellSize_ = 1.0f;
    int32_t gridColumns_ = 1;
    int32_t gridRows_ = 1;
    uint64_t gridFrame_ = ~uint64_t{0};
    bool gridStale_ = true;

    static glm::vec3 ProbePoint(const InteractiveObstacle& car, float safeDistance);
    static bool InDangerZone(const InteractiveObstacle& car, const glm::vec3& probe,
                             const InteractiveObstacle& other);
    // With the other object's transform already at hand; it is read only past the lane test.
    static bool InDangerZone(const InteractiveObstacle& car, const glm::vec3& probe,
                             const InteractiveObstacle& other, const platform::Transform& place);
};

}  // namespace game
