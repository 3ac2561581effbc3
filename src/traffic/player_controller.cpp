/*
 * Turns input into a lane number and a wished speed for the player's car, and turns the car's
 * motion into distance, time and score. CalculateInputs makes the choices of lane and speed, while
 * the update scores the frame and checks contacts. Entering a trigger either ends the run at once
 * or files the contact in `obstacles`, which the update then searches for zones where standing
 * still is a fault. With drivingKeys set, the same code runs on those keys and the default
 * bindings, and swipes, touches and single-switch play are left out.
 */
#include "traffic/player_controller.h"

#include <algorithm>
#include <array>
#include <optional>

#include "game_flow/game_state.h"
#include "options/player_options.h"
#include "platform/box_collider.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/smoke_particles.h"
#include "platform/time.h"
#include "presentation/player_car.h"
#include "progression/account_data.h"
#include "road/main_segment.h"
#include "road/segment_manager.h"
#include "traffic/car_pool.h"
#include "traffic/input_manager.h"
#include "traffic/obstacle_manager.h"
#include "traffic/traffic_rules.h"

namespace game {

namespace {

// A starting capacity, not a limit: the list grows when more contacts come.
constexpr size_t kExpectedContacts = 8;
// Seconds of play per point, and world units driven per point.
constexpr float kSecondsPerPoint = 5.0f;
constexpr float kUnitsPerPoint = 15.0f;

// One buffer shared by all recolourings, so its storage is reused. Its user empties it before and
// after, so that no renderer pointers outlive the call.
std::vector<platform::MeshRenderer*>& RendererScratch() {
    static std::vector<platform::MeshRenderer*> scratch;
    return scratch;
}

}  // namespace

// Car 0 gives entry 2 and car 5 gives entry 11; a negative number, or 6 and above, falls back to
// entry 3.
int32_t PlayerController::ModelEntryForSelectedCar(int32_t selectedCar) {
    static constexpr std::array<int32_t, 6> kEntries = {2, 5, 4, 1, 12, 11};
    if (selectedCar >= 0 && selectedCar < static_cast<int32_t>(kEntries.size())) {
        return kEntries[static_cast<size_t>(selectedCar)];
    }
    return 3;
}

// The pool plays no part in the choice. Without an account car 0 is assumed, which gives entry 2.
int32_t PlayerController::ChooseModelIndex(const CarPool& /*pool*/) const {
    const AccountData* account = AccountData::Instance.Get();
    return ModelEntryForSelectedCar(account != nullptr ? account->selectedCar : 0);
}

// Enabling clears drivingKeys, so whoever wants to drive the car by other keys must set them after
// this has run.
void PlayerController::StuffToDoOnEnable() {
    obstacles.reserve(kExpectedContacts);
    CarController::StuffToDoOnEnable();
    Instance = this;
    // A pooled car may have driven the demo; a new run's car takes the player's input.
    drivingKeys = nullptr;
    // An earlier run may have left this at -1; the first press of the switch heads for the higher
    // path numbers again.
    switchDirection = 1;
    ApplyScore();
    ChangeCarColor();
}

// The arrow counts whatever the player has bound, so a binding adds a key and does not replace the
// arrow.
bool PlayerController::Pressed(const platform::InputState& keys, DriveAction action,
                               platform::KeyCode arrow) const {
    return keys.GetKeyDown(arrow) || keys.GetKeyDown(BoundKey(action));
}

bool PlayerController::Held(const platform::InputState& keys, DriveAction action,
                            platform::KeyCode arrow) const {
    return keys.GetKey(arrow) || keys.GetKey(BoundKey(action));
}

platform::KeyCode PlayerController::BoundKey(DriveAction action) const {
    // The drive behind the starting screen presses the keys a new player has, whatever this
    // player bound.
    static const PlayerOptions defaults;
    return (drivingKeys != nullptr ? defaults : PlayerOptions::Current()).Key(action);
}

void PlayerController::StepTowardsRight() {
    if (turningTimer <= static_cast<float>(pathNumber)) {
        pathNumber = std::max(pathNumber - 1, 0);
    }
}

void PlayerController::StepTowardsLeft() {
    if (turningTimer >= static_cast<float>(pathNumber) && segment != nullptr) {
        // The minimum also repairs a number that has become too high: on path 3 of a road that now
        // has 2 lanes, the result is min(4, 1), path 1.
        pathNumber = std::min(pathNumber + 1, segment->PathCount() - 1);
    }
}

// With three lanes, from path 1 and direction +1, the first press leads to path 2. The second
// finds 3 out of range, turns the direction to -1 and leads back to path 1, so no press is spent
// on turning alone. StepTowardsLeft and StepTowardsRight may still refuse the step by their own
// timer test.
void PlayerController::StepWithTheSwitch() {
    if (segment == nullptr) {
        return;
    }
    const int32_t lanes = segment->PathCount();
    if (lanes < 2) {
        return;
    }
    // Turning back at the edge: a lane count that shrank under the car counts as an edge too.
    const int32_t next = pathNumber + switchDirection;
    if (next < 0 || next >= lanes) {
        switchDirection = -switchDirection;
    }
    if (switchDirection > 0) {
        StepTowardsLeft();
    } else {
        StepTowardsRight();
    }
}

void PlayerController::KeepTheRulesSpeed() {
    // The game holds the speed a lawful driver keeps: the lane is the player's, the speed not.
    desiredSpeed = GetMaxSpeed();
    ObstacleManager* registry = ObstacleManager::Instance.Get();
    const float ruled = TrafficRules::AllowedSpeed(*this);
    // Danger from another object or a rule that asks for a halt gives 0. Otherwise the lower speed
    // holds: a maximum of 20 with 12 allowed gives 12, and kNoLimit leaves the maximum as it is.
    if ((registry != nullptr && registry->IsCarInDangerWithAnyOtherObject(*this, true)) ||
        ruled <= 0.0f) {
        desiredSpeed = 0.0f;
    } else {
        desiredSpeed = std::min(desiredSpeed, ruled);
    }
}

void PlayerController::CalculateInputs() {
    // While time stands still no key is read, so a press during a pause moves nothing, and lane
    // and wished speed stay as they were.
    if (platform::Time::timeScale() == 0.0f) {
        return;
    }
    UpdateSegment();
    const platform::InputState& keys =
        drivingKeys != nullptr ? *drivingKeys : platform::Input::State();
    // Null under drivingKeys, which makes the swipe and touch tests below false.
    InputManager* input = drivingKeys != nullptr ? nullptr : InputManager::Instance.Get();
    const bool singleSwitch = drivingKeys == nullptr && PlayerOptions::Current().singleSwitch;
    using platform::KeyCode;
    if (singleSwitch && keys.GetKeyDown(BoundKey(DriveAction::Switch))) {
        StepWithTheSwitch();
    }
    // Right is handled before left, and both may come in one frame. Settled on path 1 they cancel
    // out, going to 0 and back to 1; on path 0 the right step does nothing and the car ends on
    // path 1.
    if (Pressed(keys, DriveAction::LaneRight, KeyCode::RightArrow) ||
        (input != nullptr && input->RightSwipe)) {
        if (input != nullptr) {
            input->RightDoubleTouch = false;
        }
        StepTowardsRight();
    }
    if (Pressed(keys, DriveAction::LaneLeft, KeyCode::LeftArrow) ||
        (input != nullptr && input->LeftSwipe)) {
        if (input != nullptr) {
            input->LeftDoubleTouch = false;
        }
        StepTowardsLeft();
    }
    const bool braking = Held(keys, DriveAction::Slower, KeyCode::DownArrow) ||
                         (input != nullptr && input->LeftTouch);
    // The brake goes before the automatic speed, so a single-switch player can still stop by hand.
    if (singleSwitch && !braking) {
        KeepTheRulesSpeed();
    } else {
        desiredSpeed = braking ? 0.0f : GetMaxSpeed();
    }
    SetSpeedBoost(Held(keys, DriveAction::Faster, KeyCode::UpArrow) ||
                  (input != nullptr && input->RightTouch));
    ChangeSpeed();
}

void PlayerController::StuffToDoOnUpdate() {
    CarController::StuffToDoOnUpdate();
    // The base update may leave the car removed, and such a car must not score, move the road
    // window or end the run.
    if (removed()) {
        return;
    }
    const platform::InputState& keys =
        drivingKeys != nullptr ? *drivingKeys : platform::Input::State();
    // Y recolours the car unless the player gave it to driving.
    const auto& bound = (drivingKeys != nullptr ? PlayerOptions{} : PlayerOptions::Current()).keys;
    if (keys.GetKeyDown(platform::KeyCode::Y) &&
        std::find(bound.begin(), bound.end(), platform::KeyCode::Y) == bound.end()) {
        AccountData* account = AccountData::Instance.Get();
        // Without a next colour nothing is stored, and the call below just paints the selected
        // colour again.
        if (const std::optional<int32_t> next = PlayerCar::NextColorNumber();
            next && account != nullptr) {
            account->SetSelectedColorNumber(*next);
        }
        ChangeCarColor();
    }
    if (SegmentManager* manager = SegmentManager::Instance.Get()) {
        manager->AdvanceWindow();
    }
    CalculateDesiredSpeedBasedOnSpecialCareAreas(true);
    ApplyScore();
    // Cleared after scoring, so that the same bonus is not added again in the next frame.
    bonusPoints = 0.0f;
    CheckStoppingFaults();
}

void PlayerController::CheckStoppingFaults() {
    size_t i = 0;
    while (i < obstacles.size()) {
        const platform::BoxCollider* collider = obstacles[i].Get();
        // Trigger exit ignores colliders that are switched off, so their entries are dropped here;
        // otherwise a vanished zone could still end the run.
        if (collider == nullptr || !collider->isActiveAndEnabled()) {
            // The entry that takes its place is looked at next.
            obstacles.erase(obstacles.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const auto* obstacle = collider->gameObject().GetComponent<InteractiveObstacle>();
        // A speed of 0.19 inside such a zone ends the run, 0.2 does not. Other kinds of contact
        // stay in the list without effect here.
        if (obstacle != nullptr && speed < kStoppedSpeed &&
            (obstacle->dangerType == DangerType::StoppingBetweenLines ||
             obstacle->dangerType == DangerType::Rails)) {
            LoseTheGame(obstacle->dangerType);
        }
        ++i;
    }
}

void PlayerController::ApplyScore() {
    GameState* state = GameState::Instance.Get();
    if (state == nullptr) {
        return;
    }
    const float step = platform::Time::deltaTime();
    const float distance = speed * step;
    state->AddDistance(distance);
    state->AddTime(step);
    // A frame of 0.02 s at speed 30 covers 0.6 units and gives 0.004 for time and 0.04 for
    // distance, 0.044 points in all. Bonus points are added as they are, not scaled by the step.
    state->AddScore(step / kSecondsPerPoint + bonusPoints + distance / kUnitsPerPoint);
    state->ApplyNewScore();
}

void PlayerController::ChangeCarColor() {
    const AccountData* account = AccountData::Instance.Get();
    if (account == nullptr) {
        return;
    }
    const glm::vec4 color = account->GetSelectedColor();
    auto& renderers = RendererScratch();
    renderers.clear();
    gameObject().GetComponentsInChildren(renderers);
    for (platform::MeshRenderer* renderer : renderers) {
        // Parts with other shaders, whatever they are, keep their own colour.
        if (renderer->material().shaderName() == platform::kMaskShaderName) {
            renderer->material().SetColor("_Color", color);
        }
    }
    renderers.clear();
}

// Smoke is for the two kinds of crash; other faults end the run without it. It plays even when
// there is no GameState to end.
void PlayerController::LoseTheGame(DangerType dangerType, FaultKind kind) {
    if (dangerType == DangerType::CollisionWithCar ||
        dangerType == DangerType::HittingRailBlockade) {
        if (platform::SmokeParticles* smoke = smokeParticle.Get()) {
            smoke->Play();
        }
    }
    if (GameState* state = GameState::Instance.Get()) {
        state->EndGame(dangerType, kind);
    }
}

void PlayerController::StuffToDoOnTriggerEnter(platform::BoxCollider& other) {
    CarController::StuffToDoOnTriggerEnter(other);
    if (!other.isActiveAndEnabled()) {
        return;
    }
    const auto* obstacle = other.gameObject().GetComponent<InteractiveObstacle>();
    if (obstacle == nullptr) {
        return;
    }
    // What the car ran into or over is where its fault is looked at.
    auto markPlace = [&] {
        if (GameState* state = GameState::Instance.Get()) {
            state->faultPlace = obstacle->transform().position();
        }
    };
    // Whatever is not passable ends the run on touch, whatever its danger type. A collision with a
    // car is also classified, to tell what kind of fault it was.
    if (!obstacle->passable) {
        // The place is stored before the run ends, so it is already there when EndGame is called.
        markPlace();
        LoseTheGame(obstacle->dangerType, obstacle->dangerType == DangerType::CollisionWithCar
                                              ? ClassifyCollision(*this, *obstacle)
                                              : FaultKind::Unspecified);
        return;
    }
    // These are passable, yet touching them is the fault itself, so they never enter the list.
    if (obstacle->dangerType == DangerType::CrossingLineDuringDanger ||
        obstacle->dangerType == DangerType::OvertakingOnDoubleContinous) {
        markPlace();
        LoseTheGame(obstacle->dangerType);
        return;
    }
    obstacles.emplace_back(other);
}

void PlayerController::StuffToDoOnTriggerExit(platform::BoxCollider& other) {
    CarController::StuffToDoOnTriggerExit(other);
    if (!other.isActiveAndEnabled() ||
        other.gameObject().GetComponent<InteractiveObstacle>() == nullptr) {
        return;
    }
    const auto found = std::find_if(obstacles.begin(), obstacles.end(),
                                    [&](const auto& entry) { return entry.Get() == &other; });
    // An obstacle that ended the run on entry was not stored, so finding nothing is normal.
    if (found != obstacles.end()) {
        obstacles.erase(found);
    }
}

void PlayerController::ReadFields(platform::FieldReader& fields) {
    CarController::ReadFields(fields);
    fields.Read("smokeParticle", smokeParticle);
    fields.Read("maxScore", maxScore);
}

}  // namespace game
