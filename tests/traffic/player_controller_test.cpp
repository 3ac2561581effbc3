/*
 * Tests the player's car in a small CarWorld: how pedals, swipes and keys become braking, boost
 * and lane moves, how contacts end a run, and how score, car model and colour are set. A typical
 * test raises input flags or queues key events, calls Step, then reads the car. Later ones drive a
 * longer road, where the world is moved back as the car advances, and check key bindings, which
 * live in global options and must be reset.
 */
#include "traffic/player_controller.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/smoke_particles.h"
#include "platform/time.h"
#include "progression/account_data.h"
#include "traffic/car_fixtures.h"
#include "traffic/input_manager.h"

namespace {

using car_test::CarWorld;
using game::DangerType;
using game::PlayerController;
using platform::KeyCode;

class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() {
        input = &world.road.world.scene.CreateObject("Input").AddComponent<game::InputManager>();
        // The tests raise the input flags themselves; the holder's own frame would clear them.
        input->SetEnabled(false);
        account = &world.road.world.scene.CreateObject("Account").AddComponent<game::AccountData>();
        // A third lane, so that the middle one has lanes on both sides.
        world.straight.Path.emplace_back(std::vector<glm::vec3>{
            {-5.25f, 0.0f, -10.0f}, {-5.25f, 0.0f, 0.0f}, {-5.25f, 0.0f, 10.0f}});
    }

    // The callback runs before the car sets itself up, so the car starts out with this lane and
    // speed limit.
    PlayerController& Player(int32_t path = 0) {
        return world.Car<PlayerController>(
            [&](PlayerController& car) {
                car.pathNumber = path;
                car.maxSpeed = 10.0f;
            },
            "Player");
    }

    // A passable or solid road object with a trigger volume, out of the way of the physics.
    platform::BoxCollider& Contact(DangerType type, bool passable) {
        platform::GameObject& object = world.road.world.scene.CreateObject("Contact");
        object.transform().SetPosition({0.0f, -500.0f, 0.0f});
        auto& obstacle = object.AddComponent<game::InteractiveObstacle>();
        obstacle.dangerType = type;
        obstacle.passable = passable;
        return object.AddComponent<platform::BoxCollider>();
    }

    CarWorld world;
    game::InputManager* input = nullptr;
    game::AccountData* account = nullptr;
};

TEST_F(PlayerTest, BothPedals_Brake_AndTheBrakingStepSwitchesTheBoostOff) {
    PlayerController& car = Player();
    car.speed = 5.0f;
    input->LeftTouch = true;
    input->RightTouch = true;
    world.Step();
    EXPECT_TRUE(car.brake);
    EXPECT_FALSE(car.speedBoostEnabled);
    EXPECT_FLOAT_EQ(car.speed, 5.0f - car.braking * platform_test::World::kStep);
}

// Left brakes and right boosts. In the second frame the pedals already ask for boost, so
// accelerate is set, but the boost waits until a speed step has run without braking; the third
// frame is the first that can start it.
TEST_F(PlayerTest, BoostPedal_StartsTheBoostOneFrameAfterTheBrakeIsReleased) {
    PlayerController& car = Player();
    car.speed = 5.0f;
    input->LeftTouch = true;
    world.Step();
    input->LeftTouch = false;
    input->RightTouch = true;
    world.Step();
    EXPECT_FALSE(car.speedBoostEnabled) << "the last speed step still braked";
    EXPECT_TRUE(car.accelerate);
    world.Step();
    EXPECT_TRUE(car.speedBoostEnabled);
}

TEST_F(PlayerTest, LaneMoves_RightFirstThenLeft_RefusedAtTheEdges) {
    // Path numbers grow to the left, with 0 as the rightmost lane. With both swipes from path 0
    // the right move is refused and the left one then gives 1; the opposite order would end in
    // lane 0.
    const struct {
        const char* what;
        int32_t from;
        bool right, left;
        int32_t to;
    } cases[] = {
        {"both from the middle lane: back where it was", 1, true, true, 1},
        {"both from path 0: one lane left", 0, true, true, 1},
        {"right from path 0: refused", 0, true, false, 0},
        {"left from the highest path: refused", 2, false, true, 2},
        {"right from the middle", 1, true, false, 0},
    };
    for (const auto& c : cases) {
        PlayerController& car = Player(c.from);
        input->RightSwipe = c.right;
        input->LeftSwipe = c.left;
        // Raised to show that a swipe clears the double press on its own side only, and does so
        // even when the lane move is refused at the edge.
        input->RightDoubleTouch = input->LeftDoubleTouch = true;
        world.Step();
        EXPECT_EQ(car.pathNumber, c.to) << c.what;
        EXPECT_EQ(input->RightDoubleTouch, !c.right) << c.what;
        EXPECT_EQ(input->LeftDoubleTouch, !c.left) << c.what;
        world.road.world.scene.DestroyNow(car.gameObject());
    }
}

TEST_F(PlayerTest, Keys_MoveBrakeAndBoostLikeSwipesAndPedals) {
    PlayerController& car = Player(1);
    car.speed = 5.0f;
    auto& keys = world.road.world.input;
    keys.KeyPress(keys.frame(), KeyCode::RightArrow);
    world.Step();
    EXPECT_EQ(car.pathNumber, 0);
    keys.KeyDown(keys.frame(), KeyCode::S);
    world.Step();
    EXPECT_TRUE(car.brake);
    keys.KeyUp(keys.frame(), KeyCode::S);
    keys.KeyDown(keys.frame(), KeyCode::W);
    // Two frames, because the boost cannot start in the frame right after braking.
    world.Step(2);
    EXPECT_TRUE(car.speedBoostEnabled);
}

TEST_F(PlayerTest, StoppingInARailsZone_EndsTheRunBelow0_2) {
    for (const float speed : {0.19f, 0.2f}) {
        world.state->isPlaying = true;
        PlayerController& car = Player();
        car.StuffToDoOnTriggerEnter(Contact(DangerType::Rails, true));
        ASSERT_EQ(car.obstacles.size(), 1u);
        // A paused game: no speed step, nothing moves, the walk still runs.
        platform::Time::SetTimeScale(0.0f);
        car.speed = speed;
        world.Step();
        EXPECT_EQ(world.state->isPlaying, speed >= 0.2f) << speed;
        // The scale is global and would freeze the cases that follow.
        platform::Time::SetTimeScale(1.0f);
        world.road.world.scene.DestroyNow(car.gameObject());
    }
}

TEST_F(PlayerTest, Contacts_EndTheRunForSolidObjectsAndForbiddenLines) {
    const struct {
        DangerType type;
        bool passable;
        bool runEnds, smoke, kept;
    } cases[] = {
        {DangerType::CollisionWithCar, false, true, true, false},
        {DangerType::HittingRailBlockade, false, true, true, false},
        {DangerType::OvertakingOnDoubleContinous, true, true, false, false},
        {DangerType::CrossingLineDuringDanger, true, true, false, false},
        {DangerType::Rails, true, false, false, true},
        {DangerType::StoppingBetweenLines, true, false, false, true},
    };
    // Solid objects end the run with smoke, forbidden lines end it without. Zones that matter
    // while the car is inside them leave the run going and are kept in obstacles until the exit.
    for (const auto& c : cases) {
        world.state->isPlaying = true;
        PlayerController& car = world.Car<PlayerController>([&](PlayerController& setUp) {
            platform::GameObject& smoke = world.road.world.scene.CreateObject("Smoke");
            auto& particles = smoke.AddComponent<platform::SmokeParticles>();
            // The emitter must be silent at first, so that isPlaying below can only come from the
            // contact.
            particles.playOnAwake = false;
            particles.Stop();
            setUp.smokeParticle = &particles;
        });
        platform::BoxCollider& contact = Contact(c.type, c.passable);
        car.StuffToDoOnTriggerEnter(contact);
        const auto name = game::kDangerTypeNames[static_cast<size_t>(c.type)];
        EXPECT_EQ(world.state->isPlaying, !c.runEnds) << name;
        EXPECT_EQ(car.smokeParticle->isPlaying(), c.smoke) << name;
        EXPECT_EQ(car.obstacles.size(), c.kept ? 1u : 0u) << name;
        car.StuffToDoOnTriggerExit(contact);
        EXPECT_TRUE(car.obstacles.empty()) << name;
        world.road.world.scene.DestroyNow(car.gameObject());
    }
}

TEST_F(PlayerTest, ApplyScore_AddsDistanceTimeAndScoreOfTheFrame) {
    PlayerController& car = Player();
    world.state->distance = world.state->time = world.state->score = 0.0f;
    // Sets the frame length without stepping the car, so ApplyScore is the only thing adding.
    // Distance is 15 * 0.02 = 0.3, and the bonus of 5 goes into the score whole, not scaled by the
    // frame time.
    platform::Time::Advance(0.02f);
    car.speed = 15.0f;
    car.bonusPoints = 5.0f;
    car.ApplyScore();
    EXPECT_NEAR(world.state->distance, 0.3f, 1e-6f);
    EXPECT_NEAR(world.state->time, 0.02f, 1e-7f);
    EXPECT_NEAR(world.state->score, 5.024f, 1e-5f);
}

TEST_F(PlayerTest, SelectedCar_PicksItsEntryOfThePool) {
    // The choice is looked up, not used as an index: car 0 takes entry 2, and cars 6 and 7 share
    // entry 3.
    const int32_t expected[] = {2, 5, 4, 1, 12, 11, 3, 3};
    for (int32_t selected = 0; selected < 8; ++selected) {
        EXPECT_EQ(PlayerController::ModelEntryForSelectedCar(selected), expected[selected]);
    }
    const platform::TemplateAsset& model =
        road_test::Template("test/cars/plain_model", {{"name", "PlainModel"}});
    game::CarPool pool;
    // Entries go up to 12, so the pool needs 13. Their second values are 10, 20, 30 and so on, so
    // entry 3 carries 40 and gives a length of 40 * 0.15 = 6.
    for (int32_t i = 0; i < 13; ++i) {
        pool.Cars.emplace_back(&model, 10.0f * static_cast<float>(i + 1));
    }
    // Must be set before the car is created, which reads it while choosing its model.
    account->selectedCar = 6;
    PlayerController& car = world.Car<PlayerController>(
        [&](PlayerController& setUp) { setUp.carPool = &pool; }, "Player");
    EXPECT_FLOAT_EQ(car.ObstacleLength, 40.0f * 0.15f);
    EXPECT_EQ(PlayerController::Instance.Get(), &car);
    EXPECT_EQ(car.gameObject().name(), "Player");
}

TEST_F(PlayerTest, RecolouringTintsOnlyTheMaskedPaint) {
    const platform::TemplateAsset& model = road_test::Template(
        "test/cars/painted_model",
        {{"name", "PaintedModel"},
         {"children",
          {{{"name", "Body"},
            {"components",
             {{{"type", "MeshRenderer"},
               {"shader", "Shader Graphs/MaskShader"},
               {"color", {0.5, 0.5, 0.5}}}}}},
           {{"name", "Glass"},
            {"components", {{{"type", "MeshRenderer"}, {"color", {0.1, 0.1, 0.1}}}}}}}}});
    game::CarPool pool;
    // Every entry is the same model, so the selected car does not matter here.
    for (int32_t i = 0; i < 13; ++i) {
        pool.Cars.emplace_back(&model, 20.0f);
    }
    PlayerController& car = world.Car<PlayerController>(
        [&](PlayerController& setUp) { setUp.carPool = &pool; }, "Player");
    auto* body = car.gameObject().transform().Find("PaintedModel/Body");
    auto* glass = car.gameObject().transform().Find("PaintedModel/Glass");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(glass, nullptr);
    platform::Material& paint =
        body->gameObject().GetComponent<platform::MeshRenderer>()->material();
    const platform::Material& window =
        glass->gameObject().GetComponent<platform::MeshRenderer>()->material();
    const glm::vec4 selected = account->GetSelectedColor();
    EXPECT_EQ(paint.GetColor("_Color"), selected);
    EXPECT_EQ(window.GetColor("_Color"), glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));

    // A different colour is needed first, or the repaint by the key could not be told from doing
    // nothing.
    paint.SetColor("_Color", {0.9f, 0.1f, 0.1f, 1.0f});
    auto& keys = world.road.world.input;
    keys.KeyPress(keys.frame(), KeyCode::Y);
    world.Step();
    EXPECT_EQ(paint.GetColor("_Color"), selected) << "y paints the car again";
}

TEST_F(PlayerTest, FrameCarryingTwoSegments_RecyclesOneNowAndOneInTheNextFrame) {
    CarWorld road(5, 20.0f);
    PlayerController& car = road.Car<PlayerController>(
        [](PlayerController& setUp) { setUp.maxSpeed = 1000.0f; }, "Player");
    road.road.manager->playerInstance = car.gameObject();
    // 400 * 0.1 s is 40 units, two segments of 20. The car starts in segment 1 and reaches 3, then
    // one segment is recycled and its number drops to 2. maxSpeed is raised so that this speed is
    // not capped.
    car.speed = 400.0f;
    road.Step(1, 0.1f);
    EXPECT_EQ(car.segmentNumber, 2);
    EXPECT_EQ(road.road.manager->segments().size(), 5u);
    EXPECT_EQ(car.transform().position(), glm::vec3(0.0f));
    // With no speed and no time the car cannot move, so the drop to segment 1 is the second
    // recycling alone.
    car.speed = 0.0f;
    road.Step(1, 0.0f);
    EXPECT_EQ(car.segmentNumber, 1);
    EXPECT_EQ(road.road.manager->segments().size(), 5u);
    EXPECT_NEAR(glm::length(car.transform().position()), 0.0f, 1e-4f);
}

}  // namespace

namespace {

// A car one segment behind the player's, in its lane: when the player's car moves the world
// back, the car must move with it or it would stand where the player's car arrives.
TEST_F(PlayerTest, CarOneSegmentBehind_NeverTouchesThePlayerAcrossWorldShifts) {
    CarWorld road(5, 20.0f);
    // Segment 0 against the player's default segment 1, with the same section and the same speed,
    // keeps the cars one segment, 20 units, apart for the whole drive.
    car_test::HeldCar& follower = road.Car<car_test::HeldCar>([](car_test::HeldCar& car) {
        car.segmentNumber = 0;
        car.sectionNumber = 1;
    });
    follower.speed = 10.0f;
    PlayerController& player = road.Car<PlayerController>(
        [](PlayerController& car) {
            car.sectionNumber = 1;
            car.startingSpeed = 10.0f;
        },
        "Player");
    road.road.manager->playerInstance = player.gameObject();
    for (auto* car : {static_cast<game::CarController*>(&follower),
                      static_cast<game::CarController*>(&player)}) {
        auto* collider = car->gameObject().GetComponent<platform::BoxCollider>();
        // Boxes 4 long on cars 20 apart cannot meet in normal driving, so a collision means one
        // car was moved without the other during a shift.
        collider->size = {0.5f, 1.0f, 4.0f};
        collider->center = {0.0f, 0.0f, -1.4f};
        car->TeleportToCorrectPosition();
    }
    for (int32_t frame = 0; frame < 400; ++frame) {
        road.Step();
        ASSERT_TRUE(road.state->isPlaying) << "a false collision in frame " << frame;
        ASSERT_NEAR(glm::distance(follower.transform().position(), player.transform().position()),
                    20.0f, 1e-2f)
            << "frame " << frame;
    }
    // The car stays near the origin because the world is moved back instead of letting it drive
    // away.
    EXPECT_LT(glm::length(player.transform().position()), 21.0f);
}

}  // namespace

namespace {

using game::DriveAction;
using game::PlayerOptions;

// The player's own keys, and the arrows, which drive whatever is bound.
class BoundKeysTest : public PlayerTest {
protected:
    // Done in the destructor so that a failed ASSERT, which leaves the test early, still resets
    // the global options.
    ~BoundKeysTest() override { PlayerOptions::Reset(); }

    // Presses (or holds for a frame) one key with the car in the middle lane.
    PlayerController& DriveWith(KeyCode key, bool hold) {
        PlayerController& car = Player(1);
        car.speed = 5.0f;
        auto& keys = world.road.world.input;
        if (hold) {
            keys.KeyDown(keys.frame(), key);
            world.Step(2);
            // Queued for the frame after the last Step, so the caller still reads brake and boost
            // as held.
            keys.KeyUp(keys.frame(), key);
        } else {
            keys.KeyPress(keys.frame(), key);
            world.Step();
        }
        return car;
    }
};

TEST_F(BoundKeysTest, RemappedKeyDrives_TheOldOneNoLonger_TheArrowsAlways) {
    auto& bound = PlayerOptions::Current().keys;
    // Indexed by DriveAction: lane left, lane right, boost, brake, pause, switch.
    bound = {KeyCode::J, KeyCode::L, KeyCode::I, KeyCode::K, KeyCode::P, KeyCode::Space};
    enum class Effect { Lane, Brake, Boost };
    const struct {
        KeyCode key;
        Effect effect;
        int32_t lane;  // for Effect::Lane
        bool happens;  // for the pedals
    } cases[] = {
        {KeyCode::J, Effect::Lane, 2, true},           {KeyCode::A, Effect::Lane, 1, true},
        {KeyCode::LeftArrow, Effect::Lane, 2, true},   {KeyCode::L, Effect::Lane, 0, true},
        {KeyCode::D, Effect::Lane, 1, true},           {KeyCode::RightArrow, Effect::Lane, 0, true},
        {KeyCode::K, Effect::Brake, 0, true},          {KeyCode::S, Effect::Brake, 0, false},
        {KeyCode::DownArrow, Effect::Brake, 0, true},  {KeyCode::I, Effect::Boost, 0, true},
        {KeyCode::W, Effect::Boost, 0, false},         {KeyCode::UpArrow, Effect::Boost, 0, true},
    };
    // From lane 1 a working left key gives 2 and a right key 0, so 1 means the key did nothing. A
    // and D lose their lanes once J and L are bound; the arrows work beside the bindings.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        PlayerController& car = DriveWith(c.key, c.effect != Effect::Lane);
        switch (c.effect) {
            case Effect::Lane:
                EXPECT_EQ(car.pathNumber, c.lane);
                break;
            case Effect::Brake:
                EXPECT_EQ(car.brake, c.happens);
                break;
            case Effect::Boost:
                EXPECT_EQ(car.speedBoostEnabled, c.happens);
                break;
        }
        // Lets the queued key up play out, so the next car does not start with a held key.
        world.Step(2);
        world.road.world.scene.DestroyNow(car.gameObject());
    }
}

TEST_F(BoundKeysTest, TheDemoDriveKeepsTheDefaultKeys_ThePlayerHisOwn) {
    PlayerOptions::Current().keys[static_cast<size_t>(DriveAction::LaneLeft)] = KeyCode::Y;
    PlayerOptions::Current().keys[static_cast<size_t>(DriveAction::LaneRight)] = KeyCode::A;
    PlayerController& car = Player(0);
    platform::InputState demo;
    // While this points at a state, the car is driven from it with the default bindings; with null
    // it goes back to the player's keys and bindings. The state is a local, so the pointer must
    // not outlive it.
    car.drivingKeys = &demo;
    demo.KeyDown(KeyCode::A);
    world.Step();
    EXPECT_EQ(car.pathNumber, 1) << "the demo's A is the default left";
    car.drivingKeys = nullptr;
    // Settles the car in lane 1 as if the move had finished, so the next key starts from a full
    // lane.
    car.turningTimer = 1.0f;
    auto& keys = world.road.world.input;
    keys.KeyPress(keys.frame(), KeyCode::Y);
    world.Step(2);
    EXPECT_EQ(car.pathNumber, 2) << "the player's Y is left";
    car.turningTimer = 2.0f;
    keys.KeyPress(keys.frame(), KeyCode::A);
    world.Step(2);
    EXPECT_EQ(car.pathNumber, 1) << "the player's A is right";
}

TEST_F(BoundKeysTest, SingleSwitch_StepsThroughTheLanesAndTurnsBackAtTheEdges) {
    PlayerOptions::Current().singleSwitch = true;
    PlayerOptions::Current().keys[static_cast<size_t>(DriveAction::Switch)] = KeyCode::Return;
    PlayerController& car = Player(0);
    auto& keys = world.road.world.input;
    std::vector<int32_t> lanes;
    // The switch moves left up to the highest lane, 2, then turns and goes right down to 0, then
    // turns again: 0, 1, 2, 1, 0, 1, 2.
    for (int32_t press = 0; press < 6; ++press) {
        keys.KeyPress(keys.frame(), KeyCode::Return);
        world.Step(2);
        lanes.push_back(car.pathNumber);
        car.turningTimer = static_cast<float>(car.pathNumber);  // the change has finished
    }
    EXPECT_EQ(lanes, (std::vector<int32_t>{1, 2, 1, 0, 1, 2}));

    keys.KeyPress(keys.frame(), KeyCode::Space);
    world.Step(2);
    EXPECT_EQ(car.pathNumber, 2) << "only the bound switch steps";
    PlayerOptions::Current().singleSwitch = false;
    keys.KeyPress(keys.frame(), KeyCode::Return);
    world.Step(2);
    EXPECT_EQ(car.pathNumber, 2) << "without the mode the switch is no lane key";
}

TEST_F(BoundKeysTest, SingleSwitch_LeavesTheSpeedToTheRules) {
    PlayerOptions::Current().singleSwitch = true;
    PlayerController& car = Player(0);
    car.speed = 0.0f;
    // No key is pressed in these 30 frames; a car without pedals must still get going from zero.
    world.Step(30);
    EXPECT_GT(car.speed, 0.0f) << "the car sets off by itself";
    EXPECT_FALSE(car.brake);
}

}  // namespace
