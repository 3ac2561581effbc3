/*
 * Moves a car along the lane paths of the road window and decides how fast it goes. Each update
 * drops stale care areas, weighs the areas, the obstacle registry and the traffic rules into one
 * desired speed, brakes or accelerates, and then spends the distance covered on segment, section
 * and metres within the section. That road position is the authority, and the world transform is
 * worked out from it afterwards. Enabling a car picks a pooled model and registers the car.
 * Leaving the window gives the model back at once, while the car itself goes back later with its
 * authored fields restored.
 */
#include "traffic/car_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "audio/caption_strip.h"
#include "audio/car_audio_controller.h"
#include "game_flow/game_state.h"
#include "game_flow/menu_manager.h"
#include "options/player_options.h"
#include "platform/box_collider.h"
#include "platform/content_loader.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/object_pool.h"
#include "platform/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "road/main_segment.h"
#include "road/segment_manager.h"
#include "traffic/car_pool.h"
#include "traffic/obstacle_manager.h"
#include "traffic/player_controller.h"
#include "traffic/special_care_area.h"
#include "traffic/traffic_rules.h"

namespace game {

namespace {

// Room reserved up front, not a limit: both vectors may grow past these sizes.
constexpr size_t kExpectedAreas = 4;
constexpr size_t kExpectedBrakeLights = 4;
// Beyond the largest number the name's random part can take.
constexpr int32_t kNameNumberEnd = 99999;
// Within this of the obstacle's speed a braking car only matches it: no lamps, no sound.
constexpr float kMatchingSpeed = 1.0f;
constexpr float kEngineIdleSpeed = 0.1f;

// Sections of a lane path run from 0 to its point count minus 2.
int32_t ClampSection(const MainSegment& segment, int32_t path, int32_t section) {
    // The inner max keeps the upper bound at 0 or more, as std::clamp needs for a path of fewer
    // than two points. With 5 points the sections are 0 to 3, so a section of 7 left over from a
    // longer path becomes 3.
    return std::clamp(section, 0, std::max(segment.PointCount(path) - 2, 0));
}

// One vector shared by every car, so that looking up lamps needs no new allocation each time.
// AddModel empties it before and after use, so no sprite pointer outlives the lookup; a nested use
// would overwrite the outer one.
std::vector<platform::SpriteRenderer*>& LampScratch() {
    static std::vector<platform::SpriteRenderer*> scratch;
    return scratch;
}

}  // namespace

// The model is chosen before the car is registered, because AddModel sets ObstacleLength and the
// collider size. Clearing removed_ lets a reused car be removed again.
void CarController::StuffToDoOnEnable() {
    ++enabledCount_;
    removed_ = false;
    specialCareAreas.reserve(kExpectedAreas);
    BrakeLights.reserve(kExpectedBrakeLights);
    // The name "Player" is left as it stands; other cars get a fresh name on each enable, so a
    // reused car doesn't keep the one from its last run.
    if (gameObject().name() != "Player") {
        Rename();
    }
    AddModel();
    speed = std::clamp(startingSpeed, 0.0f, GetMaxSpeed());
    InteractiveObstacle::StuffToDoOnEnable();
    if (ObstacleManager* registry = ObstacleManager::Instance.Get()) {
        registry->AddCar(*this);
    }
    platform::WorldShift::Register(*this);
}

// Undoes the registrations made on enable. Both must be paired, or the registry and the world
// shift would keep referring to a car that is out of play.
void CarController::StuffToDoOnDisable() {
    InteractiveObstacle::StuffToDoOnDisable();
    if (ObstacleManager* registry = ObstacleManager::Instance.Get()) {
        registry->RemoveCar(*this);
    }
    platform::WorldShift::Unregister(*this);
    // The indicator routines end with the car's enabled state; their handles go with them.
    ForgetLamps();
    TurnLeftCoroutine = {};
    TurnRightCoroutine = {};
}

// For game 3 and a draw of 417 the name is "Car(3)#417". Nothing checks for duplicates, so the
// name must not be used as a unique key.
void CarController::Rename() {
    const GameState* state = GameState::Instance.Get();
    const int32_t gameId = state != nullptr ? state->gameId : 0;
    gameObject().SetName("Car(" + std::to_string(gameId) + ")#" +
                         std::to_string(platform::Random::Range(1, kNameNumberEnd)));
}

// The order matters: the speed is settled before the ride spends it, and the position on the road
// is final before the transform is derived from it.
void CarController::StuffToDoOnUpdate() {
    ClearGarbage();
    CalculateInputs();
    UpdateSegment();
    if (segment == nullptr) {
        return;
    }
    if (rideForward) {
        RideForward();
    } else {
        RideBackward();
    }
    // The ride may have carried the car out of the window, which clears segment and removes the
    // car, so it is tested again before placing.
    if (segment != nullptr) {
        PlaceOnRoad();
    }
    if (controlledByAI && PlayerOptions::Current().captions) {
        TellIfClosingFromBehind();
    }
}

void CarController::TellIfClosingFromBehind() const {
    // Behind the player's car in its direction, on the road (not beyond its far side), near
    // enough to be heard and faster than it: the engine a player would hear coming up.
    constexpr float kNearest = 2.0f;    // metres behind, centre to centre
    constexpr float kFarthest = 30.0f;  // metres behind
    constexpr float kAcross = 8.0f;     // metres to the side: the two lanes
    constexpr float kClosing = 1.0f;    // metres per second faster than the player
    const PlayerController* player = PlayerController::Instance.Get();
    if (player == nullptr || !player->isActiveAndEnabled() || player->rideForward != rideForward ||
        !(speed > player->speed + kClosing)) {
        return;
    }
    const platform::Transform& ours = player->transform();
    const glm::vec3 gap = transform().position() - ours.position();
    const glm::vec3 ahead = ours.forward();
    // Splits the gap into a part along the player's heading, negative when behind, and the rest
    // across it. A car 10 m behind and 3 m to the side gives along = -10 and across = 3, which
    // passes the test below.
    const float along = glm::dot(gap, ahead);
    const float across = glm::length(gap - along * ahead);
    if (along < -kNearest && along > -kFarthest && across < kAcross) {
        CaptionStrip::Show(SoundCue::CarBehind);
    }
}

void CarController::CalculateInputs() {
    // With a marker assigned, its colour shows the state: red for limited by an area, green for in
    // danger, blue for inside at least one area. The false argument keeps this extra pass from
    // counting the frame's time in the areas twice.
    if (platform::GameObject* marker = DebugCube.Get()) {
        const bool limited = CalculateDesiredSpeedBasedOnSpecialCareAreas(false);
        const ObstacleManager* registry = ObstacleManager::Instance.Get();
        const bool endangered =
            registry != nullptr &&
            ObstacleManager::Instance.Get()->IsCarInDangerWithAnyOtherObject(*this);
        const bool inside = !specialCareAreas.empty();
        if (auto* renderer = marker->GetComponent<platform::MeshRenderer>()) {
            renderer->material().SetColor("_BaseColor",
                                          glm::vec4(limited ? 1.0f : 0.0f, endangered ? 1.0f : 0.0f,
                                                    inside ? 1.0f : 0.0f, 1.0f));
        }
    }
    // Starts from the top speed, also discarding what the marker's pass may have lowered. The
    // areas and rules below can only bring it down, so the lowest limit wins.
    desiredSpeed = GetMaxSpeed();
    CalculateDesiredSpeedBasedOnSpecialCareAreas(true);
    // Reset on every update so that Brake never compares the speed with an obstacle left over from
    // an earlier one.
    obstacleSpeed = kNoObstacleSpeed;
    ObstacleManager* registry = ObstacleManager::Instance.Get();
    const float ruled = TrafficRules::AllowedSpeed(*this);
    if (registry != nullptr && registry->IsCarInDangerWithAnyOtherObject(*this, true)) {
        desiredSpeed = 0.0f;
        Brake();
    } else if (ruled <= 0.0f) {
        desiredSpeed = 0.0f;
        Brake();
    } else {
        // With a top speed of 15, an area limit of 10 and a ruled speed of 12, the result is 10. A
        // car at 11 brakes and a car at exactly 10 accelerates, so near a limit the two can
        // alternate from frame to frame.
        desiredSpeed = std::min(desiredSpeed, ruled);
        if (desiredSpeed < speed) {
            Brake();
        } else {
            Accelerate();
        }
    }
}

// The pointer is looked up again each time rather than kept, since the window slides and the same
// number then means another segment. A number outside the window, or no manager, removes the car,
// so callers must test segment afterwards.
void CarController::UpdateSegment() {
    const SegmentManager* manager = SegmentManager::Instance.Get();
    segment = manager != nullptr ? manager->GetSegment(segmentNumber) : nullptr;
    if (segment == nullptr) {
        Remove();
    }
}

// Safe to repeat: removed_ makes later calls return until the car is enabled or restored again.
// Callers are usually in the middle of this car's own update, so with a registry only the model
// goes back here and the car follows at the end of the frame.
void CarController::Remove() {
    if (removed_) {
        return;
    }
    removed_ = true;
    // The model goes back now and may be handed to another car within this frame: nothing of
    // this car may reach its lamps any more.
    StopRoutine(TurnLeftCoroutine);
    StopRoutine(TurnRightCoroutine);
    TurnLeftLight.Reset();
    TurnRightLight.Reset();
    BrakeLights.clear();
    ForgetLamps();
    platform::GameObject& car = gameObject();
    car.scene().pool().DespawnPoolableChildren(car);
    model.Reset();
    if (ObstacleManager* registry = ObstacleManager::Instance.Get()) {
        registry->ReturnAtEndOfFrame(*this);
    } else {
        car.scene().Destroy(car);
    }
}

// The final step for a car that leaves play. One without a source template has no pool to return
// to and is destroyed at once.
void CarController::ReturnToPool() {
    platform::GameObject& car = gameObject();
    if (car.destroyed()) {
        return;
    }
    platform::ObjectPool& pool = car.scene().pool();
    pool.DespawnPoolableChildren(car);
    if (car.sourceTemplate() == nullptr) {
        car.scene().DestroyNow(car);
        return;
    }
    pool.Despawn(car);
    // The pool may destroy the car instead of keeping it, so the fields are restored only on a
    // survivor. Doing it last means that nothing run by the despawn can alter the restored values.
    if (!car.destroyed()) {
        RestoreAuthoredFields();
    }
}

void CarController::OnCreated() {
    // Room for what a drive puts in, made while the pool is warmed rather than at the first
    // spawn.
    specialCareAreas.reserve(kExpectedAreas);
    BrakeLights.reserve(kExpectedBrakeLights);
    // The template's fields are read and its references resolved by now.
    SaveFields(*this, kPooledFields, authored_.obstacle);
    SaveFields(*this, kCarPooledFields, authored_.car);
    // AddModel overwrites the collider's size and centre to fit the chosen model, so the authored
    // ones are kept here for RestoreAuthoredFields.
    if (const auto* collider = gameObject().GetComponent<platform::BoxCollider>()) {
        authored_.colliderSize = collider->size;
        authored_.colliderCenter = collider->center;
    }
}

void CarController::RestoreAuthoredFields() {
    RestoreFields(*this, kPooledFields, authored_.obstacle);
    RestoreFields(*this, kCarPooledFields, authored_.car);
    if (auto* collider = gameObject().GetComponent<platform::BoxCollider>()) {
        collider->size = authored_.colliderSize;
        collider->center = authored_.colliderCenter;
    }
    // Run state, which no template sets; the vectors keep their room.
    segment = nullptr;
    model.Reset();
    TurnLeftLight.Reset();
    TurnRightLight.Reset();
    BrakeLights.clear();
    ForgetLamps();
    specialCareAreas.clear();
    TurnLeftCoroutine = {};
    TurnRightCoroutine = {};
    removed_ = false;
}

// The parameter segment is a segment number and hides the member pointer of the same name inside
// this method.
void CarController::PlaceAtSpawn(int32_t segment, float speedFactor, bool forward) {
    // Scales the field in place, so a second call without a restore compounds: 20 with a factor of
    // 0.8 becomes 16, then 12.8. A reused car needs its authored maxSpeed back first.
    maxSpeed *= speedFactor;
    if (controlledByAI && PlayerOptions::Current().slowerTraffic) {
        maxSpeed *= PlayerOptions::kSlowerTrafficSpeed;
    }
    InteractiveObstacle::PlaceAtSpawn(segment, speedFactor, forward);
    // Needs the road position to be set already. It puts the car in place now instead of leaving
    // it at its old spot until its first update.
    TeleportToCorrectPosition();
}

// Spends the frame's distance section by section, so a fast car or a long frame can cross several.
// With 2 m to go and 0.5 m left in the section, 1.5 m carry over, and in a next section 6 m long
// the car ends at sectionCovered 1.5.
void CarController::RideForward() {
    float distance = speed * platform::Time::deltaTime();
    while (distance > 0.0f) {
        UpdateSegment();
        if (segment == nullptr) {
            return;
        }
        // Lanes and sections can differ between templates, so both numbers are made valid for the
        // present segment before any length is looked up.
        pathNumber = segment->CorrectPath(pathNumber);
        sectionNumber = ClampSection(*segment, pathNumber, sectionNumber);
        const float rest = segment->GetLengthOfSection(pathNumber, sectionNumber) - sectionCovered;
        // Landing exactly on the end isn't enough to stay: the car then moves to the start of the
        // next section with no distance left, and the loop ends.
        if (rest > distance) {
            sectionCovered += distance;
            return;
        }
        // Must be worked out before sectionNumber goes up. On a path of 5 points section 3 is the
        // last, and leaving it moves on to section 0 of the next segment.
        const bool lastSection = sectionNumber >= segment->PointCount(pathNumber) - 2;
        ++sectionNumber;
        sectionCovered = 0.0f;
        if (lastSection) {
            ++segmentNumber;
            UpdateSegment();
            if (segment == nullptr) {
                return;
            }
            sectionNumber = 0;
        }
        distance -= rest;
    }
}

// Mirrors RideForward for cars that run against the numbering. With sectionCovered 0.5, 2 m to go
// and a previous section of 6 m, the car enters that section at 6 with 1.5 m left and stops at
// 4.5.
void CarController::RideBackward() {
    float distance = speed * platform::Time::deltaTime();
    while (distance > 0.0f) {
        UpdateSegment();
        if (segment == nullptr) {
            return;
        }
        pathNumber = segment->CorrectPath(pathNumber);
        sectionNumber = ClampSection(*segment, pathNumber, sectionNumber);
        // Kept aside because sectionCovered is overwritten with the new section's length before
        // the distance is reduced by what was covered in the old one.
        const float covered = sectionCovered;
        if (distance < covered) {
            sectionCovered = covered - distance;
            return;
        }
        --sectionNumber;
        if (sectionNumber < 0) {
            --segmentNumber;
            UpdateSegment();
            if (segment == nullptr) {
                return;
            }
            // The previous segment may have fewer lane paths: its last section is looked up
            // on a lane it has.
            pathNumber = segment->CorrectPath(pathNumber);
            sectionNumber = segment->PointCount(pathNumber) - 2;
        }
        sectionCovered = segment->GetLengthOfSection(pathNumber, sectionNumber);
        distance -= covered;
    }
}

void CarController::PlaceOnRoad() {
    const SegmentManager* manager = SegmentManager::Instance.Get();
    // A negative number turns into a huge index here, so the single bounds check below rejects it
    // as well. A despawned segment has an empty entry, and the car then keeps its last transform.
    const auto index = static_cast<size_t>(segmentNumber);
    const platform::GameObject* segmentObject =
        index < manager->segments().size() ? manager->segments()[index].Get() : nullptr;
    if (segmentObject == nullptr) {
        return;
    }
    const MainSegment& road = *manager->mainSegments()[index];
    const int32_t path = road.CorrectPath(pathNumber);
    const int32_t section = ClampSection(road, path, sectionNumber);

    // turningTimer is the car's sideways position counted in lanes and trails pathNumber. At half
    // the top speed or more it moves one lane per second; at a quarter (5 of 20) the ratio is 0.5
    // and a lane takes two seconds; a standing car doesn't slide.
    const float target = static_cast<float>(pathNumber);
    const float ratio = maxSpeed > 0.0f ? 2.0f * speed / maxSpeed : 0.0f;
    const float rate = platform::Time::deltaTime() * std::min(ratio, 1.0f);
    // The max and min stop exactly on the target. Without them the timer could swing around it,
    // the comparison for equality below would fail and the indicator would keep blinking.
    if (turningTimer > target) {
        turningTimer = std::max(turningTimer - rate, target);
    } else if (turningTimer < target) {
        turningTimer = std::min(turningTimer + rate, target);
    }

    const glm::vec3 onTarget = road.GetPointOnSection(path, section, sectionCovered);
    glm::vec3 local = onTarget;
    if (turningTimer != target) {
        const bool towardsRight = turningTimer > target;
        if (towardsRight) {
            TurnOnTurnRightLight();
        } else {
            TurnOnTurnLeftLight();
        }
        const int32_t origin = towardsRight ? pathNumber + 1 : pathNumber - 1;
        // The share of the lane change already done. Going from lane 1 to lane 0 with the timer at
        // 0.25 gives 0.75, three quarters of the way over. The clamp holds it at 0 while the timer
        // is still more than one lane away.
        const float weight =
            std::clamp(towardsRight ? target + 1.0f - turningTimer
                                    : turningTimer - static_cast<float>(pathNumber - 1),
                       0.0f, 1.0f);
        // A lane change whose origin lane this template lacks slides in from the nearest lane
        // it has, which for a template of one lane is the target lane itself.
        const int32_t originPath = road.CorrectPath(origin);
        const glm::vec3 fromOrigin = road.GetPointOnSection(
            originPath, ClampSection(road, originPath, sectionNumber), sectionCovered);
        local = fromOrigin + (onTarget - fromOrigin) * weight;
    } else {
        TurnOffTurningLights();
    }

    float yaw = road.GetSectionAngle(path, section).y;
    if (!rideForward) {
        yaw += 180.0f;
    }
    platform::Transform& body = transform();
    body.SetPositionAndRotation(segmentObject->transform().TransformPoint(local),
                                platform::QuatFromEuler(glm::vec3(0.0f, yaw, 0.0f)));
    body.SetLocalScale(glm::vec3(1.0f));
}

// Sets only the position, on the centre of the lane; heading and any lane change are left to
// PlaceOnRoad.
void CarController::TeleportToCorrectPosition() {
    UpdateSegment();
    if (segment == nullptr) {
        return;
    }
    // UpdateSegment has just found the segment, so the manager exists and the number lies inside
    // the window. Only the scene object may be missing, after a despawn.
    const SegmentManager* manager = SegmentManager::Instance.Get();
    const platform::GameObject* segmentObject =
        manager->segments()[static_cast<size_t>(segmentNumber)].Get();
    if (segmentObject == nullptr) {
        return;
    }
    const int32_t path = segment->CorrectPath(pathNumber);
    transform().SetPosition(segmentObject->transform().TransformPoint(segment->GetPointOnSection(
        path, ClampSection(*segment, path, sectionNumber), sectionCovered)));
}

float CarController::GetMaxSpeed() const {
    return speedBoostEnabled ? maxSpeed * boostMultiplier : maxSpeed;
}

void CarController::AddSpeed(float delta) {
    SetSpeed(speed + delta);
}

void CarController::SetSpeed(float value) {
    // The inner max keeps std::clamp's bounds in order for a negative top speed. Because the limit
    // follows the boost, a car at 30 whose boost ends with a maxSpeed of 20 drops to 20 at the
    // next change of speed.
    speed = std::clamp(value, 0.0f, std::max(GetMaxSpeed(), 0.0f));
}

// Capped by the top speed, not by desiredSpeed; CalculateInputs corrects an overshoot by braking
// on a later frame. Calling TurnOffBrakeLights each time is also what runs down the lamps' hold.
void CarController::Accelerate() {
    accelerate = true;
    brake = false;
    TurnOffBrakeLights();
    const float boost = speedBoostEnabled ? boostMultiplier : 1.0f;
    AddSpeed(acceleration * platform::Time::deltaTime() * boost);
    if (CarAudioController* audio = carAudioController.Get()) {
        audio->EnableEngine(speed > kEngineIdleSpeed);
    }
}

void CarController::Brake() {
    accelerate = false;
    brake = true;
    // Braking always ends the boost. As brake is already set, SetSpeedBoost also refuses to turn
    // it on again until Accelerate clears the flag.
    SetSpeedBoost(false);
    const float before = speed;
    const bool matching = std::abs(before - obstacleSpeed) <= kMatchingSpeed;
    // Below a speed of 1 the lamps light even when the obstacle's speed is matched, so a car
    // waiting behind a standing one still shows them.
    if (before < 1.0f || !matching) {
        TurnOnBrakeLights();
    }
    if (CarAudioController* audio = carAudioController.Get()) {
        audio->EnableBraking(!matching, before == 0.0f);
    }
    AddSpeed(-braking * platform::Time::deltaTime());
}

void CarController::ChangeSpeed() {
    const float top = GetMaxSpeed();
    if (speed == top && desiredSpeed == top) {
        TurnOffBrakeLights();
    }
    if (desiredSpeed > 0.0f && speed <= desiredSpeed) {
        Accelerate();
    } else if (desiredSpeed < speed) {
        // The two tests above leave only a desired speed of zero or less that the car has already
        // come down to. A car that was braking goes on braking, which keeps its lamps lit while it
        // stands.
        Brake();
    } else if (brake && desiredSpeed != top) {
        Brake();
    }
}

void CarController::SetSpeedBoost(bool enabled) {
    // An unchanged state returns early, so Brake can call this every frame without touching the
    // menu's indicator or the sound again.
    if (enabled == speedBoostEnabled || (enabled && brake)) {
        return;
    }
    speedBoostEnabled = enabled;
    if (const MenuManager* menus = MenuManager::Instance.Get()) {
        if (platform::GameObject* indicator = menus->SpeedBoost.Get()) {
            indicator->SetActive(enabled);
        }
    }
    if (CarAudioController* audio = carAudioController.Get()) {
        audio->EnableAcceleration(enabled);
    }
}

const CarPool* CarController::ChoosePool() const {
    // A traffic car is spawned on the segment just appended: the newest of the window.
    const SegmentManager* manager = SegmentManager::Instance.Get();
    if (manager != nullptr && !manager->mainSegments().empty()) {
        const auto theme = static_cast<size_t>(manager->mainSegments().back()->theme);
        // A theme without a pool of its own, or outside the array, falls back to carPool, which
        // may itself be null; AddModel handles that.
        if (theme < themeCarPools.size() && themeCarPools[theme] != nullptr) {
            return themeCarPools[theme];
        }
    }
    return carPool;
}

int32_t CarController::ChooseModelIndex(const CarPool& pool) const {
    return platform::Random::Range(0, static_cast<int32_t>(pool.Cars.size()));
}

// Without a pool, or with an empty one, it returns before changing anything, so length, collider
// and lamps stay as they were.
void CarController::AddModel() {
    const CarPool* pool = ChoosePool();
    if (pool == nullptr || pool->Cars.empty()) {
        return;
    }
    const int32_t index =
        std::clamp(ChooseModelIndex(*pool), 0, static_cast<int32_t>(pool->Cars.size()) - 1);
    const CarData& entry = pool->Cars[static_cast<size_t>(index)];
    ObstacleLength = entry.length * kModelScale;
    // Offsets the body's centre so that its front is kFrontReach ahead of the car's origin
    // whatever the length. If the reach were 2 and the length 5, the centre would lie at -0.5 and
    // the front at -0.5 + 2.5 = 2.
    const float behind = kFrontReach - ObstacleLength * 0.5f;

    platform::GameObject& car = gameObject();
    if (entry.car != nullptr) {
        platform::GameObject& instance = car.scene().pool().Spawn(*entry.car);
        // Tagged here, so the pool takes it back with the car whatever its template says.
        instance.SetTag(platform::ObjectPool::kPoolableTag);
        platform::Transform& placed = instance.transform();
        placed.SetParent(&car.transform(), false);
        placed.SetLocalPosition(car.transform().forward() * behind);
        placed.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        placed.SetLocalScale(glm::vec3(kModelScale));
        model = instance;
    }
    if (auto* collider = car.GetComponent<platform::BoxCollider>()) {
        collider->size = glm::vec3(kBodyWidth, kBodyHeight, ObstacleLength);
        collider->center = glm::vec3(0.0f, 0.0f, behind);
    }

    ForgetLamps();
    auto& lamps = LampScratch();
    lamps.clear();
    car.GetComponentsInChildren(lamps);
    for (platform::SpriteRenderer* lamp : lamps) {
        const std::string& name = lamp->gameObject().name();
        // Lamps are found by exact object name, so renaming them in a model disconnects them.
        // Several brake lamps are collected, but for each indicator the last match wins.
        if (name == "TurnLeftLight") {
            TurnLeftLight = lamp;
        } else if (name == "TurnRightLight") {
            TurnRightLight = lamp;
        } else if (name == "BrakeLight") {
            BrakeLights.emplace_back(lamp);
        }
    }
    lamps.clear();
    TurnOffBrakeLights();
    TurnOffTurningLights();
}

// An area limits the car until it has spent SlowDuration seconds in it at or below SpeedLimit.
// Going faster pauses the count without resetting it. A finished area stays listed but no longer
// limits.
bool CarController::CalculateDesiredSpeedBasedOnSpecialCareAreas(bool incrementIfTrue) {
    bool limited = false;
    for (auto& [areaRef, seconds] : specialCareAreas) {
        const SpecialCareArea* area = areaRef.Get();
        if (area == nullptr || !(seconds < area->SlowDuration)) {
            continue;
        }
        if (incrementIfTrue && speed <= area->SpeedLimit) {
            // Capped so that the bonus for one stay never exceeds SlowDuration times
            // ScoreMultiplier. With a duration of 2, 1.95 seconds gathered and a frame of 0.1,
            // only 0.05 is paid.
            const float gathered =
                std::min(area->SlowDuration, seconds + platform::Time::deltaTime());
            bonusPoints += (gathered - seconds) * area->ScoreMultiplier;
            seconds = gathered;
        }
        desiredSpeed = std::min(desiredSpeed, area->SpeedLimit);
        limited = true;
    }
    return limited;
}

// An area can vanish or be disabled without a trigger exit being handled. A disabled one would
// otherwise go on slowing the car.
void CarController::ClearGarbage() {
    std::erase_if(specialCareAreas, [](const auto& entry) {
        const SpecialCareArea* area = entry.first.Get();
        return area == nullptr || !area->isActiveAndEnabled();
    });
}

void CarController::StuffToDoOnTriggerEnter(platform::BoxCollider& other) {
    if (!other.isActiveAndEnabled()) {
        return;
    }
    SpecialCareArea* area = other.gameObject().GetComponent<SpecialCareArea>();
    if (area == nullptr) {
        return;
    }
    const bool known = std::any_of(specialCareAreas.begin(), specialCareAreas.end(),
                                   [&](const auto& entry) { return entry.first.Get() == area; });
    // Entering an area that is still listed keeps the seconds already gathered, so its bonus can't
    // be started afresh that way.
    if (!known) {
        specialCareAreas.emplace_back(platform::Ref<SpecialCareArea>(area), 0.0f);
    }
}

void CarController::StuffToDoOnTriggerExit(platform::BoxCollider& other) {
    if (!other.isActiveAndEnabled()) {
        return;
    }
    const SpecialCareArea* area = other.gameObject().GetComponent<SpecialCareArea>();
    if (area == nullptr) {
        return;
    }
    // Must run before the entry is erased, since it reads the gathered time. The exact comparison
    // with zero holds because the count starts at 0.0f and only grows: any time spent at or below
    // the limit spares the player.
    if (IsPlayersCar() && area->dangerType == DangerType::NotStoppingBeforeRails) {
        for (const auto& [entryArea, seconds] : specialCareAreas) {
            if (entryArea.Get() == area && seconds == 0.0f) {
                if (GameState* state = GameState::Instance.Get()) {
                    state->EndGame(DangerType::NotStoppingBeforeRails);
                }
            }
        }
    }
    std::erase_if(specialCareAreas, [&](const auto& entry) { return entry.first.Get() == area; });
}

void CarController::SetLamp(platform::Ref<platform::SpriteRenderer>& lamp, bool on) {
    if (platform::SpriteRenderer* sprite = lamp.Get()) {
        sprite->SetEnabled(on);
    }
}

void CarController::TurnOnBrakeLights() {
    // Renewed on every call, even when the lamps are already lit, so the hold counts from the last
    // braking frame.
    brakeDisableDelay = kBrakeLampHold;
    if (brakeLamps_ == Lamps::Lit) {
        return;
    }
    brakeLamps_ = Lamps::Lit;
    for (auto& lamp : BrakeLights) {
        SetLamp(lamp, true);
    }
}

// Has to be called repeatedly to take effect: each call takes one frame off the hold, and the
// lamps go dark once it is used up. This keeps them from flickering while a car alternates between
// braking and accelerating.
void CarController::TurnOffBrakeLights() {
    brakeDisableDelay -= platform::Time::deltaTime();
    if (brakeDisableDelay > 0.0f || brakeLamps_ == Lamps::Dark) {
        return;
    }
    brakeLamps_ = Lamps::Dark;
    for (auto& lamp : BrakeLights) {
        SetLamp(lamp, false);
    }
}

// PlaceOnRoad calls this on every frame of a lane change; the handle of the running routine keeps
// the blinking from restarting each time.
void CarController::TurnOnTurnLeftLight() {
    if (TurnLeftCoroutine) {
        return;
    }
    // Stops the other side first. It also switches the signal sound off and marks the indicators
    // dark, so both must be set again after it, not before.
    TurnOffTurningLights();
    if (CarAudioController* audio = carAudioController.Get()) {
        audio->EnableTurningSignal(true);
    }
    TurnLeftCoroutine = StartRoutine(FlickerTurnLeftLight());
    indicatorsDark_ = false;
}

void CarController::TurnOnTurnRightLight() {
    if (TurnRightCoroutine) {
        return;
    }
    TurnOffTurningLights();
    if (CarAudioController* audio = carAudioController.Get()) {
        audio->EnableTurningSignal(true);
    }
    TurnRightCoroutine = StartRoutine(FlickerTurnRightLight());
    indicatorsDark_ = false;
}

void CarController::TurnOffTurningLights() {
    // The usual case for a car that keeps its lane, as PlaceOnRoad calls this every frame; nothing
    // is touched unless something may be lit or running.
    if (indicatorsDark_ && !TurnLeftCoroutine && !TurnRightCoroutine) {
        return;
    }
    indicatorsDark_ = true;
    SetLamp(TurnLeftLight, false);
    SetLamp(TurnRightLight, false);
    StopRoutine(TurnLeftCoroutine);
    StopRoutine(TurnRightCoroutine);
    if (CarAudioController* audio = carAudioController.Get()) {
        audio->EnableTurningSignal(false);
    }
}

platform::Routine CarController::FlickerTurnLeftLight() {
    return Flicker(true);
}

platform::Routine CarController::FlickerTurnRightLight() {
    return Flicker(false);
}

// Begins lit and toggles after each half period. The loop has no end of its own, so the routine
// runs until its handle is stopped or the car is disabled.
platform::Routine CarController::Flicker(bool left) {
    // The lamp is looked up again after every wait: the model may have gone meanwhile.
    SetLamp(left ? TurnLeftLight : TurnRightLight, true);
    for (;;) {
        co_await platform::seconds(kIndicatorHalfPeriod);
        platform::Ref<platform::SpriteRenderer>& lamp = left ? TurnLeftLight : TurnRightLight;
        if (platform::SpriteRenderer* sprite = lamp.Get()) {
            sprite->SetEnabled(!sprite->enabled());
        }
    }
}

void CarController::OnWorldShift(const glm::vec3& delta) {
    // Only the transform moves. The road position is relative to the segments, which shift by the
    // same amount, so the next PlaceOnRoad agrees with it.
    transform().Translate(delta);
}

void CarController::OnTriggerEntered(platform::BoxCollider& other) {
    StuffToDoOnTriggerEnter(other);
}

void CarController::OnTriggerLeft(platform::BoxCollider& other) {
    StuffToDoOnTriggerExit(other);
}

void CarController::ReadFields(platform::FieldReader& fields) {
    InteractiveObstacle::ReadFields(fields);
    if (const nlohmann::json* pool = fields.Take("carPool")) {
        if (pool->is_null()) {
            carPool = nullptr;
        } else if (!pool->is_string()) {
            fields.Fail("carPool", "expected the id of a car pool");
        } else {
            try {
                // Only the address is kept, so the loaded pool must outlive the car.
                carPool = &CarPool::Load(pool->get<std::string>());
            } catch (const platform::ContentError& error) {
                fields.Fail("carPool", error.what());
            }
        }
    }
    if (const nlohmann::json* pools = fields.Take("themeCarPools")) {
        if (!pools->is_object()) {
            fields.Fail("themeCarPools", "expected an object of landscape names and car pools");
        }
        for (const auto& [name, id] : pools->items()) {
            const auto theme = std::find(kThemeNames.begin(), kThemeNames.end(), name);
            if (theme == kThemeNames.end()) {
                // The lines after each Fail rely on it not returning: past this one, the end
                // iterator would be used as an index.
                fields.Fail("themeCarPools", "unknown landscape \"" + name + "\"");
            }
            if (!id.is_string()) {
                fields.Fail("themeCarPools", "expected the id of a car pool for " + name);
            }
            try {
                // The position in kThemeNames is the index, while ChoosePool indexes by the Theme
                // value, so the names must stay in the order of the enum.
                themeCarPools[static_cast<size_t>(theme - kThemeNames.begin())] =
                    &CarPool::Load(id.get<std::string>());
            } catch (const platform::ContentError& error) {
                fields.Fail("themeCarPools", error.what());
            }
        }
    }
    fields.Read("carAudioController", carAudioController);
    fields.Read("controlledByAI", controlledByAI);
    fields.Read("maxSpeed", maxSpeed);
    fields.Read("acceleration", acceleration);
    fields.Read("braking", braking);
    fields.Read("boostMultiplier", boostMultiplier);
    fields.Read("availableBoost", availableBoost);
    fields.Read("maxBoost", maxBoost);
    fields.Read("boostRecovery", boostRecovery);
    fields.Read("obstacleSpeed", obstacleSpeed);
    fields.Read("DebugCube", DebugCube);
}

}  // namespace game
