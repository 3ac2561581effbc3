#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/car_audio_controller.h"
#include "game_flow/game_state.h"
#include "platform/audio/audio_source.h"
#include "platform/box_collider.h"
#include "platform/render/register_render_components.h"
#include "platform/render/sprite_renderer.h"
#include "platform/time.h"
#include "road/road_fixtures.h"
#include "traffic/car_controller.h"
#include "traffic/car_pool.h"
#include "traffic/special_care_area.h"

namespace car_test {

// A car whose speed only changes when the test changes it.
class HeldCar : public game::CarController {
public:
    void CalculateInputs() override {}
};

// A road of `segments` straight two-lane segments of `length`, each lane path with
// `pointsPerLane` points, a run in progress, and helpers to put cars on it.
class CarWorld {
public:
    explicit CarWorld(int32_t segments = 3, float length = 20.0f, int32_t pointsPerLane = 3)
        : straight(road_test::Straight("straight", length, pointsPerLane)) {
        platform::RegisterRenderComponents();
        state = &road.world.scene.CreateObject("GameState").AddComponent<game::GameState>();
        state->isPlaying = true;
        road.manager->startingSegment = &straight;
        road.manager->StartingSegments = segments;
        road.manager->Init();
    }

    // A car of type T set up by `setUp` before it is enabled, with a sound component.
    template <class T = game::CarController>
    T& Car(const std::function<void(T&)>& setUp = {}, const char* name = "Car") {
        platform::GameObject& object = road.world.scene.CreateObject(name);
        object.SetActive(false);
        T& car = object.AddComponent<T>();
        object.AddComponent<platform::BoxCollider>();
        auto& sound = object.AddComponent<game::CarAudioController>();
        auto source = [&](const char* sourceName) {
            platform::GameObject& child =
                road.world.scene.CreateObject(sourceName, &object.transform());
            return platform::Ref<platform::AudioSource>(
                &child.AddComponent<platform::AudioSource>());
        };
        sound.Engine = source("Engine");
        sound.Braking = source("Braking");
        sound.Acceleration = source("Acceleration");
        sound.TurningSignal = source("TurningSignal");
        car.carAudioController = &sound;
        if (setUp) {
            setUp(car);
        }
        object.SetActive(true);
        return car;
    }

    // A model with two brake lamps and both indicators, in a pool of one entry.
    const game::CarPool& LampPool(float length = 20.0f) {
        const platform::TemplateAsset& model = road_test::Template(
            "test/cars/lamp_model",
            {{"name", "LampModel"},
             {"children",
              {{{"name", "BrakeLight"}, {"components", {{{"type", "SpriteRenderer"}}}}},
               {{"name", "BrakeLight"}, {"components", {{{"type", "SpriteRenderer"}}}}},
               {{"name", "TurnLeftLight"}, {"components", {{{"type", "SpriteRenderer"}}}}},
               {{"name", "TurnRightLight"}, {"components", {{{"type", "SpriteRenderer"}}}}},
               {{"name", "Mirror"}, {"components", {{{"type", "SpriteRenderer"}}}}}}}});
        pools.push_back(std::make_unique<game::CarPool>());
        pools.back()->Cars = {game::CarData(&model, length)};
        return *pools.back();
    }

    // A special-care area standing alone (the tests hand its collider to the cars).
    game::SpecialCareArea& Area(float limit, float duration,
                                game::DangerType type = game::DangerType::NoDanger) {
        platform::GameObject& object = road.world.scene.CreateObject("Area");
        // Out of every car's way: the tests decide when a car is inside.
        object.transform().SetPosition({0.0f, -500.0f, 0.0f});
        auto& area = object.AddComponent<game::SpecialCareArea>();
        area.passable = true;
        area.SpeedLimit = limit;
        area.SlowDuration = duration;
        area.dangerType = type;
        object.AddComponent<platform::BoxCollider>();
        return area;
    }

    glm::vec3 PointOn(int32_t segment, int32_t path, int32_t section, float covered) const {
        return road.manager->segments()[static_cast<size_t>(segment)]->transform().TransformPoint(
            road.manager->mainSegments()[static_cast<size_t>(segment)]->GetPointOnSection(
                path, section, covered));
    }

    void Step(int32_t frames = 1, float step = platform_test::World::kStep) {
        road.world.Step(frames, step);
    }

    road_test::RoadWorld road;
    game::MainSegment straight;
    game::GameState* state = nullptr;
    std::vector<std::unique_ptr<game::CarPool>> pools;
};

inline bool LampOn(const platform::Ref<platform::SpriteRenderer>& lamp) {
    return lamp.Get() != nullptr && lamp->enabled();
}

}  // namespace car_test
