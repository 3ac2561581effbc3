#pragma once

#include <algorithm>

#include <cstdint>

#include <glm/vec3.hpp>

#include "game_flow/game_state.h"
#include "hazards/rail_crossing.h"
#include "hazards/rail_crossing_controller.h"
#include "platform/game_object.h"
#include "presentation/resources_manager.h"
#include "support/world.h"
#include "traffic/car_controller.h"
#include "traffic/obstacle_manager.h"
#include "traffic/player_controller.h"

namespace hazards_test {

// A traffic car that keeps the road position a test gives it: there is no road to ride.
class ParkedCar : public game::CarController {
public:
    void StuffToDoOnUpdate() override {}
};

class ParkedPlayer : public game::PlayerController {
public:
    void StuffToDoOnUpdate() override {}
};

// A level crossing in a headless world with a run in progress: the registry, the player's car,
// a controller with its rails zone, and helpers for barriers and traffic.
class CrossingWorld {
public:
    static constexpr float kArmed = 1.0f;     // the placement draw that arms the crossing
    static constexpr float kUnarmed = 0.25f;  // not greater than 0.25: stays open

    explicit CrossingWorld(float armingDraw = kArmed)
        : registry(world.scene.CreateObject("Registry").AddComponent<game::ObstacleManager>()),
          state(world.scene.CreateObject("GameState").AddComponent<game::GameState>()),
          player(world.scene.CreateObject("Player").AddComponent<ParkedPlayer>()) {
        state.isPlaying = true;
        // The static instance points into this world, so a second CrossingWorld alive at the same
        // time would take it over.
        game::PlayerController::Instance = &player;
        player.segmentNumber = 1;
        platform::GameObject& rails = world.scene.CreateObject("RailsZone");
        railsZone = &rails.AddComponent<game::InteractiveObstacle>();
        railsZone->passable = true;
        platform::GameObject& object = world.scene.CreateObject("Controller");
        object.SetActive(false);
        controller = &object.AddComponent<game::RailCrossingController>();
        controller->RailObstacle = railsZone;
        controller->durationOfBlockade = 10.0f;
        // Switching the controller on consumes this draw, so it must be queued before SetActive.
        world.random.QueueFloat(armingDraw);
        object.SetActive(true);
    }

    // Places the barrier at segment 1, section 3, 2.0 covered, and at z = 20 in the scene; the
    // counting and distance tests rely on these numbers.
    game::RailCrossing& AddBarrier(int32_t path = 0, bool rideForward = true,
                                   int32_t minimumCars = 0) {
        platform::GameObject& object = world.scene.CreateObject("Barrier");
        object.SetActive(false);
        auto& barrier = object.AddComponent<game::RailCrossing>();
        barrier.controller = controller;
        barrier.pathNumber = path;
        barrier.rideForward = rideForward;
        barrier.minimumNumberOfCarsBetweenPlayerRequired = minimumCars;
        barrier.dangerType = game::DangerType::HittingRailBlockade;
        barrier.segmentNumber = 1;
        barrier.sectionNumber = 3;
        barrier.sectionCovered = 2.0f;
        object.transform().SetPosition({0.0f, 0.0f, 20.0f});
        object.SetActive(true);
        return barrier;
    }

    // The default position lies about 54 units from a barrier at z = 20, while a car of length 4
    // must be closer than 4 to be near. Such a car is counted but never triggers a closing by
    // nearness.
    game::CarController& AddCar(int32_t path, int32_t segment, int32_t section, float covered,
                                glm::vec3 position = {50.0f, 0.0f, 0.0f}, float length = 4.0f) {
        auto& car = world.scene.CreateObject("Car").AddComponent<ParkedCar>();
        car.pathNumber = path;
        car.segmentNumber = segment;
        car.sectionNumber = section;
        car.sectionCovered = covered;
        car.ObstacleLength = length;
        car.transform().SetPosition(position);
        // An enabled car is on the registry's list already.
        if (std::find(registry.cars.begin(), registry.cars.end(),
                      platform::Ref<game::CarController>(&car)) == registry.cars.end()) {
            registry.cars.emplace_back(car);
        }
        return car;
    }

    // Must stay the first member: the references below are bound to components created in its
    // scene, and members are initialised in declaration order.
    platform_test::World world;
    game::ObstacleManager& registry;
    game::GameState& state;
    game::PlayerController& player;
    game::InteractiveObstacle* railsZone = nullptr;
    game::RailCrossingController* controller = nullptr;
};

}  // namespace hazards_test
