#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game_types/train_type.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace platform {
class GameObject;
}

namespace game {

class InteractiveObstacle;
class RailCrossing;

// A level crossing: decides once per placement whether it will close, keeps the closure's
// time, switches the rails zone's fault and runs the trains. Trains live in this object's
// local space, along x; the road crosses the track at x = 0. Templates scale this object
// along x so that one local unit is half a wagon.
class RailCrossingController : public platform::Component {
public:
    std::vector<platform::Ref<RailCrossing>> RailCrossings;  // each barrier enters itself
    platform::Ref<InteractiveObstacle> RailObstacle;         // the rails zone
    float durationOfBlockade = 0.0f;                         // seconds closed
    bool pendingToBlockade = false;  // may still close during this placement
    bool blockade = false;           // closed
    float blockadeTimer = 0.0f;      // seconds of closure left; runs on below 0 while open
    platform::Ref<platform::GameObject> train;  // the train on the track, owned here
    float trainSpeed = 12.0f;                   // local units per second of a cargo train
    int32_t numberOfTrains = 1;                 // per closure, at least 1
    int32_t spawnedTrains = 0;                  // the current train's number in its closure, from 1
    TrainType trainType = TrainType::passenger;  // of the current train, drawn per train
    int32_t trainDirection = 0;  // +1 travels towards local -x, -1 towards +x
    int32_t trainWagons = 0;     // wagons behind the engine of the current train, 2 to 7
    // How near (straight-line metres) the player's car must come before an armed crossing may
    // close: drawn for each placement between the authored bounds, so that drivers meet the
    // lights starting at all distances from far off to just before the line. 0: any distance.
    float closingReach = 0.0f;
    float closingReachMin = 0.0f;
    float closingReachMax = 0.0f;

    static constexpr float kPassengerSpeedFactor = 1.5f;
    static constexpr size_t kBarrierRoom = 4;

    void Init();
    void CalculateDisablingBlockade();
    void UpdateTrainPosition();
    void ToggleBlockade(bool blockadeEnabled);
    void RespawnTrain();

    // Enters a barrier once, however often it is enabled.
    void AddRailCrossing(RailCrossing& barrier);

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnFrame() override;
};

}  // namespace game
