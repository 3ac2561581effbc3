#include <gtest/gtest.h>

#include "platform/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"
#include "presentation/fog_evasion.h"
#include "presentation/player_car.h"
#include "support/world.h"

using game::FogEvasion;
using platform::GameObject;

namespace {

struct OpacityCase {
    float distance;
    float opacity;
};

class FogOpacityTest : public testing::TestWithParam<OpacityCase> {};

TEST_P(FogOpacityTest, OpaqueTo20_ClearAt30_NegativeBeyond) {
    EXPECT_NEAR(FogEvasion::Opacity(GetParam().distance), GetParam().opacity, 1e-6f);
}

// Between 20 and 30 the result is (30 - distance) / 10, and it runs on below 0: 25 gives 0.5, 35
// gives -0.5 and 60 gives -3.
INSTANTIATE_TEST_SUITE_P(Distances, FogOpacityTest,
                         testing::Values(OpacityCase{0.0f, 1.0f}, OpacityCase{12.0f, 1.0f},
                                         OpacityCase{20.0f, 1.0f}, OpacityCase{25.0f, 0.5f},
                                         OpacityCase{30.0f, 0.0f}, OpacityCase{35.0f, -0.5f},
                                         OpacityCase{60.0f, -3.0f}));

class FogEvasionTest : public testing::Test {
protected:
    // Drops the static pointer to the car before the world that holds it goes away.
    void TearDown() override { game::PlayerCar::SetStandIn(nullptr); }
    platform_test::World world;
};

TEST_F(FogEvasionTest, RewritesOnlyTheOpacityOfItsSprite_AndOnlyWhileACarExists) {
    GameObject& fog = world.scene.CreateObject("Fog");
    fog.transform().SetPosition({0.0f, 0.0f, 25.0f});
    platform::SpriteRenderer& sprite = fog.AddComponent<platform::SpriteRenderer>();
    sprite.SetColor({0.3f, 0.4f, 0.5f, 0.9f});
    fog.AddComponent<FogEvasion>();

    world.Step();
    EXPECT_FLOAT_EQ(sprite.color().a, 0.9f) << "no car: the sprite keeps its colour";

    GameObject& car = world.scene.CreateObject("Car");
    game::PlayerCar::SetStandIn(&car);
    world.Step();
    EXPECT_FLOAT_EQ(sprite.color().r, 0.3f);
    EXPECT_FLOAT_EQ(sprite.color().g, 0.4f);
    EXPECT_FLOAT_EQ(sprite.color().b, 0.5f);
    EXPECT_FLOAT_EQ(sprite.color().a, 0.5f);

    // The distance grows from 25 to 35.
    car.transform().SetPosition({0.0f, 0.0f, -10.0f});
    world.Step();
    EXPECT_FLOAT_EQ(sprite.color().a, -0.5f) << "the opacity is not clamped";
}

TEST_F(FogEvasionTest, FindsTheSpriteOnItsObjectAtCreation) {
    GameObject& fog = world.scene.CreateObject("Fog");
    platform::SpriteRenderer& sprite = fog.AddComponent<platform::SpriteRenderer>();
    const FogEvasion& evasion = fog.AddComponent<FogEvasion>();
    EXPECT_EQ(evasion.sprite.Get(), &sprite);

    GameObject& bare = world.scene.CreateObject("Bare");
    // With a car present, only the missing sprite keeps the component from fading.
    GameObject& car = world.scene.CreateObject("Car");
    game::PlayerCar::SetStandIn(&car);
    const FogEvasion& without = bare.AddComponent<FogEvasion>();
    EXPECT_FALSE(without.sprite);
    world.Step();  // nothing to fade, nothing breaks
}

}  // namespace
