/*
 * Times the closing of a level crossing and runs its trains. Init decides by one random draw
 * whether the crossing is armed and how near the player must be; a barrier then calls
 * ToggleBlockade(true), which starts the countdown, brings the first train and sets every listed
 * barrier's routine going. Each frame the countdown falls, the train's place is worked out from
 * it, and once it is below zero ToggleBlockade(false) opens the crossing. The timer is thus the
 * one clock for closure and trains alike.
 */
#include "hazards/rail_crossing_controller.h"

#include <algorithm>

#include "audio/caption_strip.h"
#include "hazards/rail_crossing.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "presentation/resources_manager.h"
#include "traffic/interactive_obstacle.h"

namespace game {

namespace {

// About three placements in four are armed.
constexpr float kUnarmedChance = 0.25f;
// The train's locomotive and wagons are 2 units apart; 6 more units of clearance past x = 0.
constexpr float kWagonPitch = 2.0f;
constexpr float kClearance = 6.0f;
// Shifts the trains along local z: a single train runs at 1 - 5.175 - 0.5 = -4.675, and two run at
// -5.175 and -4.175, centred on the same line.
constexpr float kFirstTrackLine = 5.175f;

}  // namespace

void RailCrossingController::OnCreated() {
    // Room for the barriers of a crossing and for the train that will run under it, so
    // neither allocates in play.
    RailCrossings.reserve(kBarrierRoom);
    transform().ReserveChildren(transform().childCount() + 1);
}

void RailCrossingController::OnEnabled() {
    Init();
}

void RailCrossingController::OnFrame() {
    CalculateDisablingBlockade();
}

void RailCrossingController::Init() {
    blockade = false;
    if (InteractiveObstacle* rails = RailObstacle.Get()) {
        rails->dangerType = DangerType::Rails;
    }
    const float draw = platform::Random::Value();
    pendingToBlockade = draw > kUnarmedChance;
    // The arming draw, spread over the armed placements, also places the closing: no draw of
    // its own, so the road and traffic that follow come out as before.
    const float spread = std::clamp((draw - kUnarmedChance) / (1.0f - kUnarmedChance), 0.0f, 1.0f);
    // A draw of 0.625 gives a spread of 0.375 / 0.75 = 0.5, so limits of 20 and 60 yield a reach
    // of 40. The clamp holds unarmed draws at the lower limit.
    closingReach = closingReachMin + (closingReachMax - closingReachMin) * spread;
    // The train is only hidden; the reference stays, so RespawnTrain can still hand it back at the
    // next closing.
    if (platform::GameObject* leftover = train.Get();
        leftover != nullptr && leftover->activeSelf()) {
        leftover->SetActive(false);
    }
}

void RailCrossingController::CalculateDisablingBlockade() {
    // Runs on below zero after the opening, which keeps the last train rolling away from the
    // crossing.
    blockadeTimer -= platform::Time::deltaTime();
    UpdateTrainPosition();
    // The negated test also opens the crossing if the timer is not a number, which would otherwise
    // keep it shut for good.
    if (blockade && !(blockadeTimer >= 0.0f)) {
        ToggleBlockade(false);
    }
}

void RailCrossingController::UpdateTrainPosition() {
    if (!train) {
        return;
    }
    const float D = durationOfBlockade;
    const float T = blockadeTimer;
    const float n = static_cast<float>(numberOfTrains);
    // With 20 seconds and two trains, the second comes when the timer falls below 20 - 1.5 * 10 =
    // 5.
    if (spawnedTrains < numberOfTrains &&
        T < D - (static_cast<float>(spawnedTrains) + 0.5f) * D / n) {
        // Must rise before RespawnTrain, which calls back into this method and would otherwise
        // meet the same condition again without end.
        ++spawnedTrains;
        RespawnTrain();  // places the new train itself
        return;
    }
    platform::GameObject* current = train.Get();
    const float k = static_cast<float>(spawnedTrains);
    const float s = static_cast<float>(trainDirection);
    const float w = static_cast<float>(trainWagons);
    const float v =
        trainType == TrainType::passenger ? trainSpeed * kPassengerSpeedFactor : trainSpeed;
    // Train k has its clearance behind it when the timer reaches D * (1 - k / n). For one train
    // with 4 wagons at speed 10 over 20 seconds, x goes from 200 - 14 = 186 down to -14, mirrored
    // for the other direction.
    const float x = s * ((T - D * (1.0f - k / n)) * v - (kWagonPitch * w + kClearance));
    current->transform().SetLocalPosition({x, 0.0f, k - kFirstTrackLine - 0.5f * n});
}

void RailCrossingController::ToggleBlockade(bool blockadeEnabled) {
    // Several barriers may ask for the same closing; only the first request gets through, so the
    // timer and routines are not started twice.
    if (blockade == blockadeEnabled) {
        return;
    }
    blockade = blockadeEnabled;
    InteractiveObstacle* rails = RailObstacle.Get();
    if (blockadeEnabled) {
        if (rails != nullptr) {
            rails->dangerType = DangerType::CrossingLineDuringDanger;
        }
        pendingToBlockade = false;
        // The timer and the train count must be set before RespawnTrain, which places the train
        // from both.
        blockadeTimer = durationOfBlockade;
        spawnedTrains = 1;
        RespawnTrain();
    } else if (rails != nullptr) {
        rails->dangerType = DangerType::Rails;
    }
    for (const platform::Ref<RailCrossing>& entry : RailCrossings) {
        if (RailCrossing* barrier = entry.Get()) {
            barrier->StartRoutine(barrier->ToggleBlockade(blockadeEnabled));
        }
    }
}

void RailCrossingController::RespawnTrain() {
    ResourcesManager* resources = ResourcesManager::Instance.Get();
    if (platform::GameObject* old = train.Get()) {
        if (resources != nullptr) {
            resources->DespawnTrain(*old);
        } else {
            scene().Destroy(*old);
        }
    }
    train.Reset();
    // These draws and the direction's are made even where no train can be created, so the
    // generator does not skip them.
    trainWagons = platform::Random::Range(2, 8);
    trainType = static_cast<TrainType>(platform::Random::Range(0, 2));
    platform::GameObject* created = nullptr;
    if (resources != nullptr) {
        created = resources->SpawnRandomTrain(trainWagons, trainType);
    }
    if (created != nullptr) {
        // Parented before it is turned and placed, because both are set in the crossing's local
        // space.
        created->transform().SetParent(&transform(), true);
        CaptionStrip::Show(SoundCue::Train);
    }
    // A draw of 0 or 1 becomes -1 or 1; the train for -1 is turned round to face its way.
    trainDirection = 2 * platform::Random::Range(0, 2) - 1;
    if (created != nullptr && trainDirection == -1) {
        created->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    }
    // Stored before the placing, which does nothing while train is empty.
    train = created;
    UpdateTrainPosition();
}

void RailCrossingController::AddRailCrossing(RailCrossing& barrier) {
    const platform::Ref<RailCrossing> entry(barrier);
    // A barrier reports each time it is enabled; a second entry would start two routines on it per
    // closing.
    if (std::find(RailCrossings.begin(), RailCrossings.end(), entry) == RailCrossings.end()) {
        RailCrossings.push_back(entry);
    }
}

void RailCrossingController::ReadFields(platform::FieldReader& fields) {
    fields.Read("RailObstacle", RailObstacle);
    fields.Read("durationOfBlockade", durationOfBlockade);
    fields.Read("trainSpeed", trainSpeed);
    fields.Read("numberOfTrains", numberOfTrains);
    fields.Read("closingReachMin", closingReachMin);
    fields.Read("closingReachMax", closingReachMax);
    // Equal limits are accepted and fix the reach; both at 0 let the crossing close at any
    // distance.
    if (closingReachMin < 0.0f || closingReachMax < closingReachMin) {
        fields.Fail("closingReachMax", "expected 0 <= closingReachMin <= closingReachMax");
    }
    // The timetable divides the closure among the trains.
    if (numberOfTrains < 1) {
        fields.Fail("numberOfTrains", "expected at least 1 train per closure");
    }
}

}  // namespace game
