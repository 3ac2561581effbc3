// The authored cars: their templates load, the pools hold what the game expects of them.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "app/app_setup.h"
#include "audio/car_audio_controller.h"
#include "platform/content_loader.h"
#include "platform/render/register_render_components.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "traffic/car_controller.h"
#include "traffic/car_pool.h"
#include "traffic/player_controller.h"
#include "traffic/register_traffic_components.h"

namespace {

class CarContent : public ::testing::Test {
protected:
    // Runs once, before the suite's first test, so the component types are registered before a
    // template is loaded.
    static void SetUpTestSuite() { app::RegisterComponentTypes(); }
};

bool Holds(const game::CarPool& pool, std::string_view model) {
    // Compares the whole template id, so "traffic_1" matches templates/cars/pooled/traffic_1 and
    // not a longer name that begins the same way.
    return std::any_of(pool.Cars.begin(), pool.Cars.end(), [&](const game::CarData& entry) {
        return entry.car->id() == "templates/cars/pooled/" + std::string(model);
    });
}

TEST_F(CarContent, PlayerPool_GivesEverySelectedCarItsOwnModel) {
    const game::CarPool& pool = game::CarPool::Load("carpools/player");
    // Stops the test on a short pool, since the loop below indexes Cars without a bounds check.
    ASSERT_GE(pool.Cars.size(), 13u);
    for (int32_t selected = 0; selected < 7; ++selected) {
        const auto entry =
            static_cast<size_t>(game::PlayerController::ModelEntryForSelectedCar(selected));
        // The selection counts from 0 and the model names from 1: selection 0 must lead to
        // player_1 and selection 6 to player_7, wherever the mapping places them in the pool.
        EXPECT_EQ(pool.Cars[entry].car->id(),
                  "templates/cars/pooled/player_" + std::to_string(selected + 1));
    }
}

TEST_F(CarContent, TrafficPools_HaveBusesAndLorriesAmongTheCars) {
    for (const char* theme : {"forest", "city", "valley", "village"}) {
        const game::CarPool& pool = game::CarPool::Load(std::string("carpools/traffic_") + theme);
        EXPECT_TRUE(Holds(pool, "traffic_6")) << theme << " has a bus";
        EXPECT_TRUE(Holds(pool, "traffic_5")) << theme << " has a lorry";
        // Either model is enough, so a theme may leave one of the two out.
        EXPECT_TRUE(Holds(pool, "traffic_1") || Holds(pool, "traffic_2")) << theme;
    }
}

TEST_F(CarContent, CarTemplates_BuildWithModelsOfTheirRealLength) {
    platform::Scene scene;
    for (const char* id :
         {"templates/cars/prefabs/traffic_car", "templates/cars/prefabs/player_car"}) {
        platform::GameObject& car =
            scene.Instantiate(platform::TemplateLibrary::Instance().Load(id));
        const auto* controller = car.GetComponent<game::CarController>();
        ASSERT_NE(controller, nullptr) << id;
        ASSERT_NE(controller->model.Get(), nullptr) << id;
        EXPECT_NE(controller->carAudioController.Get(), nullptr) << id;
        // Metres: the longest model is a 10-metre bus.
        EXPECT_GT(controller->ObstacleLength, 3.0f) << id;
        // Half a metre above the longest model, so a bus passes and a model scaled too large does
        // not.
        EXPECT_LT(controller->ObstacleLength, 10.5f) << id;
        EXPECT_EQ(controller->BrakeLights.size(), 2u) << id;
        EXPECT_NE(controller->TurnLeftLight.Get(), nullptr) << id;
        EXPECT_NE(controller->TurnRightLight.Get(), nullptr) << id;
    }
}

// Each case is a pool that must be refused, with the JSON pointer its error has to carry. Array
// positions count from 0, so a bad length in the first car is at /Cars/0/length. An empty pointer
// means that the place is not compared, only that the error has a message.
TEST_F(CarContent, BadPool_IsReportedAtItsPointer) {
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {R"({"Cars": []})", "/Cars"},
        {R"({"Cars": [{"car": "templates/cars/pooled/traffic_1", "length": -2}]})",
         "/Cars/0/length"},
        {R"({"Cars": [{"car": "templates/cars/pooled/traffic_1", "length": "long"}]})",
         "/Cars/0/length"},
        {R"({"Cars": [{"length": 20}]})", "/Cars/0/car"},
        {R"({"Cars": [{"car": "templates/cars/no_such_car", "length": 20}]})", ""},
        {R"({"cars": []})", ""},
    };
    for (const auto& c : cases) {
        try {
            // Parse has to throw ContentError: an exception of another type passes the catch below
            // and fails the test, while a pool that is accepted records a failure and the loop
            // goes on.
            game::CarPool::Parse(nlohmann::json::parse(c.text), "carpools/bad.json");
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const platform::ContentError& error) {
            if (*c.where != '\0') {
                EXPECT_EQ(error.pointer(), c.where) << c.text;
            }
            EXPECT_FALSE(std::string(error.what()).empty());
        }
    }
}

}  // namespace
