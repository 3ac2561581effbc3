#include "autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game_flow/game_state.h"
#include "hazards/traffic_light_controller.h"
#include "hazards/traffic_light_cycle.h"
#include "platform/box_collider.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/render/light.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "road/main_segment.h"
#include "traffic/car_controller.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/lane_span.h"
#include "traffic/obstacle_manager.h"
#include "traffic/player_controller.h"
#include "traffic/special_care_area.h"

namespace game {

namespace {

using platform::KeyCode;

// How far ahead the driver looks, and how far a pass needs to be free of lines and hazards.
constexpr float kSight = 260.0f;
constexpr float kPassClear = 250.0f;
// Where the driver's front stops before a line, a barrier or a queue.
constexpr float kStopMargin = 1.0f;
constexpr float kQueueGap = 3.0f;
// Below this the car counts as standing.
constexpr float kStandingSpeed = 0.1f;
// A target speed under which the brake stays down.
constexpr float kHoldBelow = 0.15f;
// Seconds after a crossing's lights start within which the arm is surely still up (it starts
// to fall at 2 s).
constexpr float kDashWindow = 1.8f;
// A zone limit is held this far below the limit, since the accelerator adds a step per frame.
constexpr float kLimitMargin = 0.4f;

// The traffic light that guards a stop line shows amber or red: a player stops if he can.
bool LightSaysStop(const InteractiveObstacle& line) {
    const platform::Transform* parent = line.transform().parent();
    const TrafficLightCycle* cycle =
        parent != nullptr ? parent->gameObject().GetComponent<TrafficLightCycle>() : nullptr;
    if (cycle == nullptr) {
        return false;
    }
    for (const auto& entry : cycle->lights) {
        const TrafficLightController* light = entry.Get();
        if (light == nullptr) {
            continue;
        }
        const auto lit = [](const platform::Ref<platform::Light>& lamp) {
            const platform::Light* l = lamp.Get();
            return l != nullptr && l->isActiveAndEnabled();
        };
        if (lit(light->RedLight) || lit(light->YellowLight)) {
            return true;
        }
    }
    return false;
}

}  // namespace

struct Autopilot::Plan {
    float allowed = 0.0f;  // the speed not to exceed this frame
    bool boost = false;
    int32_t laneStep = 0;  // +1 to the left, -1 to the right
    // Reckless: set once the chosen rule is being broken, so nothing else holds the car back.
    bool breaking = false;
};

void Autopilot::Drive(platform::InputState& input) {
    const PlayerController* car = PlayerController::Instance.Get();
    const GameState* state = GameState::Instance.Get();
    if (car == nullptr || !car->isActiveAndEnabled() || state == nullptr || !state->isPlaying ||
        platform::Time::timeScale() == 0.0f) {
        Press(input, false, false, 0);
        return;
    }
    Plan plan;
    plan.allowed = car->maxSpeed;
    Look(*car, plan);
    targetSpeed_ = plan.allowed;
    // Bang-bang on the pedal the player has: the brake takes the car down at full rate, its
    // release lets it gather speed again.
    // Below one step of the accelerator the car would creep on towards its stop point: it
    // holds the brake instead.
    const bool brake = car->speed > plan.allowed || plan.allowed < kHoldBelow;
    Press(input, brake, plan.boost && !brake, plan.laneStep);
}

void Autopilot::Reset() {
    targetSpeed_ = 0.0f;
    targetLane_ = 0;
    braking_ = false;
    boosting_ = false;
    laneKey_ = KeyCode::None;
    stoppedAt_ = nullptr;
    closingBarrier_ = nullptr;
}

// What the driver has seen of the road ahead so far this frame. The road objects are looked at
// one by one in the registry's order, and what one of them decides may rest on those before it
// (a pass over a double line waits for the oncoming cars seen so far).
struct Autopilot::View {
    View(Autopilot& pilot, const PlayerController& car, Plan& plan,
         platform::Ref<SpecialCareArea>& stoppedAt, bool reckless, DangerType fault,
         float braking)
        : pilot(pilot),
          car(car),
          plan(plan),
          stoppedAt(stoppedAt),
          reckless(reckless),
          fault(fault),
          forward(car.transform().forward()),
          front(car.transform().position() + forward * CarController::kFrontReach),
          length(car.ObstacleLength),
          b(braking),
          v(car.speed),
          lanes(car.segment != nullptr ? car.segment->PathCount() : 1),
          settled(car.turningTimer == static_cast<float>(car.pathNumber)) {}

    Autopilot& pilot;
    const PlayerController& car;
    Plan& plan;
    platform::Ref<SpecialCareArea>& stoppedAt;
    const bool reckless;
    const DangerType fault;
    const glm::vec3 forward;
    const glm::vec3 front;
    const float length;
    const float b;  // the comfortable braking, m/s²
    const float v;
    const int32_t lanes;
    const bool settled;

    // What lies ahead, nearest first where it matters; distances in metres from the car's front.
    float markerNear = kSight;    // a double continuous line, behind or ahead
    float hazardNear = kSight;    // anything a pass must not meet
    float leaderStart = kSight;   // the rear of the car ahead in this lane
    float leaderSpeed = 0.0f;     // its speed along the car's heading, negative when oncoming
    float oncomingLeft = kSight;  // the nearest car in the lane to the left, ahead or beside
    float besideRight = kSight;   // a car in the lane to the right near the car's side
    bool inNoStop = false;        // the car is on the tracks or between the lines
    struct NoStop {
        float start;
        float end;
    };
    std::array<NoStop, 8> noStops{};  // no-stopping zones ahead
    size_t noStopCount = 0;
    bool crossingClosed = false;
    bool barrierHolds = false;
    float stopZoneStart = kSight;

    bool Breaks(DangerType rule) const { return reckless && fault == rule; }
    void StopBefore(float distance) const {
        plan.allowed = std::min(plan.allowed, StopSpeed(distance - kStopMargin, b));
    }
    void HoldBelow(float limit, float distance) const {
        plan.allowed =
            std::min(plan.allowed, std::sqrt(limit * limit + 2.0f * b * std::max(0.0f, distance)));
    }
    void NoteNoStop(const Span& span) {
        if (noStopCount < noStops.size()) {
            noStops[noStopCount++] = {span.start, span.end};
        }
    }

    void See(const InteractiveObstacle& object);
    void SeeCar(const CarController& other, const Span& span);
    void SeeDoubleLine(const Span& span);
    void SeeBarrier(const InteractiveObstacle& barrier, const platform::BoxCollider& box,
                    const Span& span, bool mine);
    void SeeTracks(const InteractiveObstacle& zone, const Span& span, bool mine);
    void SeeStopLines(const InteractiveObstacle& zone, const Span& span, bool mine);
    void SeeRedLight(const InteractiveObstacle& line, const Span& span, bool mine);
    void SeeCareArea(const SpecialCareArea& zone, const Span& span, bool mine);

    void KeepOutOfQueuedZones();
    float Following();
    void DriveReckless(float following);
    void PassLawfully();
};

void Autopilot::View::See(const InteractiveObstacle& object) {
    const platform::BoxCollider* box = object.gameObject().GetComponent<platform::BoxCollider>();
    if (box == nullptr) {
        return;
    }
    const Span span = Measure(*box, front, forward);
    if (span.end < -kSight || span.start > kSight) {
        return;
    }
    if (const auto* other = dynamic_cast<const CarController*>(&object)) {
        SeeCar(*other, span);
        return;
    }
    const bool mine = Covers(*box, car.transform().position());
    switch (object.dangerType) {
        case DangerType::OvertakingOnDoubleContinous:
            SeeDoubleLine(span);
            return;
        case DangerType::HittingRailBlockade:
            SeeBarrier(object, *box, span, mine);
            return;
        case DangerType::Rails:
        case DangerType::CrossingLineDuringDanger:
            SeeTracks(object, span, mine);
            return;
        case DangerType::StoppingBetweenLines:
            SeeStopLines(object, span, mine);
            return;
        case DangerType::CrossingRedLight:
            SeeRedLight(object, span, mine);
            return;
        default:
            break;
    }
    if (const auto* zone = dynamic_cast<const SpecialCareArea*>(&object)) {
        SeeCareArea(*zone, span, mine);
    }
}

void Autopilot::View::SeeCar(const CarController& other, const Span& span) {
    const float lateral = other.turningTimer - car.turningTimer;
    if (std::abs(lateral) < 1.0f ||
        std::abs(other.turningTimer - static_cast<float>(car.pathNumber)) < 1.0f) {
        if (span.end > -length && span.start < leaderStart) {
            leaderStart = span.start;
            leaderSpeed = other.rideForward == car.rideForward ? other.speed : -other.speed;
        }
    }
    if (lateral >= 0.5f && lateral < 1.5f && span.end > -length - 12.0f) {
        oncomingLeft = std::min(oncomingLeft, std::max(span.start, 0.0f));
    }
    if (lateral <= -0.5f && lateral > -1.5f && span.end > -length - 6.0f && span.start < 8.0f) {
        besideRight = std::min(besideRight, std::max(span.start, 0.0f));
    }
}

void Autopilot::View::SeeDoubleLine(const Span& span) {
    markerNear = std::min(markerNear, std::max(span.start, -span.end));
    if (Breaks(DangerType::OvertakingOnDoubleContinous) && span.start < 6.0f && span.end > 2.0f &&
        settled && car.pathNumber + 1 < lanes && oncomingLeft > 40.0f) {
        plan.laneStep = 1;
        plan.breaking = true;
    }
}

void Autopilot::View::SeeBarrier(const InteractiveObstacle& barrier,
                                 const platform::BoxCollider& box, const Span& span, bool mine) {
    if (!mine || span.end < 0.0f) {
        return;
    }
    hazardNear = std::min(hazardNear, span.start);
    if (barrier.passable) {
        return;
    }
    crossingClosed = true;
    if (Breaks(DangerType::HittingRailBlockade) && box.enabled() && stoppedAt.Get() != nullptr) {
        plan.breaking = true;
        plan.boost = true;
    } else if (span.start < kStopMargin * 0.5f) {
        // Closing over the car: too late to stop, and standing under the arm would be hit; go
        // on through.
    } else if (Breaks(DangerType::CrossingLineDuringDanger) && !box.enabled() &&
               (stoppedAt.Get() != nullptr || pilot.DashBeatsBarrier(barrier, span.start, v))) {
        // The lights flash and the arm is still up: through before it falls.
        plan.breaking = true;
        plan.boost = true;
    } else {
        StopBefore(span.start);
        barrierHolds = true;
    }
}

void Autopilot::View::SeeTracks(const InteractiveObstacle& zone, const Span& span, bool mine) {
    if (!zone.passable || !mine || span.end < -length) {
        return;
    }
    hazardNear = std::min(hazardNear, span.start);
    if (span.start <= 0.0f) {
        inNoStop = true;
        if (Breaks(DangerType::Rails)) {
            plan.allowed = 0.0f;
            plan.breaking = true;
        }
    } else if (zone.dangerType == DangerType::CrossingLineDuringDanger) {
        if (Breaks(DangerType::CrossingLineDuringDanger) && stoppedAt.Get() != nullptr) {
            plan.boost = true;
            plan.breaking = true;
        } else {
            StopBefore(span.start);
        }
        crossingClosed = true;
    } else {
        NoteNoStop(span);
    }
}

void Autopilot::View::SeeStopLines(const InteractiveObstacle& zone, const Span& span, bool mine) {
    if (!zone.passable || !mine || span.end < -length) {
        return;
    }
    hazardNear = std::min(hazardNear, span.start);
    const bool breaking = Breaks(DangerType::StoppingBetweenLines);
    if (span.start <= 0.0f) {
        inNoStop = true;
        if (breaking) {
            StopBefore(0.5f * (span.start + span.end) + kStopMargin);
            plan.breaking = true;
        }
    } else if (breaking) {
        StopBefore(0.5f * (span.start + span.end) + kStopMargin);
    } else {
        NoteNoStop(span);
    }
}

void Autopilot::View::SeeRedLight(const InteractiveObstacle& line, const Span& span, bool mine) {
    if (!mine || span.end < 0.0f) {
        return;
    }
    hazardNear = std::min(hazardNear, span.start);
    if (Breaks(DangerType::CrossingRedLight)) {
        if (!line.passable) {
            plan.breaking = true;
            plan.boost = true;
        } else if (span.start > 0.0f) {
            StopBefore(span.start);  // wait for red in front of the line
        }
    } else if (!line.passable || (LightSaysStop(line) && StopSpeed(span.start, 11.0f) > v)) {
        StopBefore(span.start);
    }
}

void Autopilot::View::SeeCareArea(const SpecialCareArea& zone, const Span& span, bool mine) {
    if (!mine || span.end < -length) {
        return;
    }
    hazardNear = std::min(hazardNear, span.start);
    const bool stopZone = zone.dangerType == DangerType::NotStoppingBeforeRails;
    if (stopZone && Breaks(DangerType::NotStoppingBeforeRails)) {
        // Through at speed, but only onto an open crossing: wait outside the zone till then.
        if (span.start > 0.0f) {
            stopZoneStart = std::min(stopZoneStart, span.start);
        }
        plan.boost = true;
        plan.breaking = true;
        return;
    }
    if (stopZone && stoppedAt.Get() == &zone) {
        return;  // it has stopped at the line; the crossing decides from here
    }
    if (!stopZone) {
        HoldBelow(std::max(zone.SpeedLimit - kLimitMargin, 0.0f), span.start);
        return;
    }
    // A stop zone asks for a standstill at its line before the car goes on, which also gathers
    // its compliance time.
    float complied = 0.0f;
    for (const auto& [area, seconds] : car.specialCareAreas) {
        if (area.Get() == &zone) {
            complied = seconds;
        }
    }
    if (complied >= zone.SlowDuration && v <= kStandingSpeed) {
        stoppedAt = const_cast<SpecialCareArea*>(&zone);
    } else {
        StopBefore(span.end + 0.5f);
    }
}

// A no-stopping zone is entered only when the way out of it is free: a car is never left
// standing on the tracks or between the lines behind a queue.
void Autopilot::View::KeepOutOfQueuedZones() {
    for (size_t i = 0; i < noStopCount; ++i) {
        const NoStop& zone = noStops[i];
        const bool queued =
            leaderStart < zone.end + length + kQueueGap + 2.0f && leaderSpeed < 4.0f;
        if (queued && !plan.breaking) {
            StopBefore(zone.start);
        }
    }
}

// The car ahead in this lane: the speed that keeps a gap the comfortable braking can always
// hold. An oncoming car in this lane also sends the car to the right, if that lane is free.
float Autopilot::View::Following() {
    if (leaderStart >= kSight) {
        return kSight;
    }
    const float gap = leaderStart - kQueueGap - 0.4f * std::max(leaderSpeed, 0.0f);
    const float lead = std::max(leaderSpeed, 0.0f);
    const float following = gap <= 0.0f ? std::min(lead, v) * 0.5f
                                        : std::sqrt(lead * lead + 2.0f * b * std::max(0.0f, gap));
    if (leaderSpeed < 0.0f && car.pathNumber > 0 && besideRight >= kSight && settled) {
        plan.laneStep = -1;
    }
    return following;
}

void Autopilot::View::DriveReckless(float following) {
    if (Breaks(DangerType::CollisionWithCar)) {
        plan.boost = true;
        // Into the oncoming lane when its traffic is near and nothing forbids the move.
        if (settled && car.pathNumber + 1 < lanes && oncomingLeft < 80.0f && markerNear > 30.0f &&
            leaderStart > 40.0f) {
            plan.laneStep = 1;
        }
    }
    if (plan.breaking && fault != DangerType::Rails && fault != DangerType::StoppingBetweenLines &&
        !(fault == DangerType::CrossingLineDuringDanger && barrierHolds)) {
        plan.allowed = car.maxSpeed;
    }
    if (Breaks(DangerType::NotStoppingBeforeRails) && crossingClosed && stopZoneStart < kSight) {
        plan.allowed = StopSpeed(stopZoneStart - kStopMargin, b);
    }
    if (!Breaks(DangerType::CollisionWithCar)) {
        plan.allowed = std::min(plan.allowed, following);
    }
}

// Lawful passing: only past a slow car, on a stretch with no double line, zone or hazard within
// reach, and with the lane to the left empty far ahead.
void Autopilot::View::PassLawfully() {
    const bool inPassingLane = car.pathNumber > 0;
    if (!inPassingLane) {
        const bool slowLeader =
            leaderStart < 40.0f && leaderSpeed > 2.0f && leaderSpeed < 0.7f * car.maxSpeed;
        if (slowLeader && settled && lanes > 1 && markerNear >= kPassClear &&
            hazardNear >= kPassClear && oncomingLeft >= kSight) {
            plan.laneStep = 1;
            plan.boost = true;
        }
    } else if (settled) {
        // Back to the right as soon as there is room there, at once if anything comes.
        if (besideRight >= kSight) {
            plan.laneStep = -1;
        }
        plan.boost = besideRight < kSight && oncomingLeft >= 90.0f;
    } else {
        plan.boost = true;
    }
}

void Autopilot::Look(const PlayerController& car, Plan& plan) {
    const ObstacleManager* registry = ObstacleManager::Instance.Get();
    if (registry == nullptr) {
        return;
    }
    // Pooled zones come back on later crossings: a stop counts only while the car is still in it.
    if (stoppedAt_.Get() != nullptr &&
        std::none_of(car.specialCareAreas.begin(), car.specialCareAreas.end(),
                     [&](const auto& entry) { return entry.first.Get() == stoppedAt_.Get(); })) {
        stoppedAt_ = nullptr;
    }
    View view(*this, car, plan, stoppedAt_, mode == AutopilotMode::Reckless, fault, comfortBraking);
    for (const auto& entry : registry->obstacles) {
        const InteractiveObstacle* object = entry.Get();
        if (object != nullptr && object != &car) {
            view.See(*object);
        }
    }
    view.KeepOutOfQueuedZones();
    const float following = view.Following();
    if (!view.Breaks(DangerType::CollisionWithCar)) {
        plan.allowed = std::min(plan.allowed, following);
    }
    if (view.inNoStop && !plan.breaking) {
        // Once on the tracks or between the lines, go on through; only a car ahead may hold it.
        plan.allowed = std::max(plan.allowed, std::min(3.0f, car.maxSpeed));
        if (view.leaderStart < kQueueGap) {
            plan.allowed = 0.0f;
        }
    }
    if (view.reckless) {
        view.DriveReckless(following);
    } else {
        view.PassLawfully();
    }
}

bool Autopilot::DashBeatsBarrier(const InteractiveObstacle& barrier, float distance, float speed) {
    const float now = platform::Time::time();
    if (closingBarrier_.Get() != &barrier) {
        closingBarrier_ = const_cast<InteractiveObstacle*>(&barrier);
        closingSince_ = now;
    }
    return now - closingSince_ + distance / std::max(speed, 1.0f) < kDashWindow;
}

void Autopilot::Press(platform::InputState& input, bool brake, bool boost, int32_t laneStep) {
    if (brake != braking_) {
        brake ? input.KeyDown(KeyCode::DownArrow) : input.KeyUp(KeyCode::DownArrow);
        braking_ = brake;
    }
    if (boost != boosting_) {
        boost ? input.KeyDown(KeyCode::UpArrow) : input.KeyUp(KeyCode::UpArrow);
        boosting_ = boost;
    }
    // The arrows, which drive whatever keys the player bound. A lane key goes down for one
    // frame and up in the next, as a tap.
    if (laneKey_ != KeyCode::None) {
        input.KeyUp(laneKey_);
        laneKey_ = KeyCode::None;
    } else if (laneStep != 0) {
        laneKey_ = laneStep > 0 ? KeyCode::LeftArrow : KeyCode::RightArrow;
        input.KeyDown(laneKey_);
        targetLane_ += laneStep;
    }
}

void Autopilot::ReadFields(platform::FieldReader& fields) {
    fields.Read("comfortBraking", comfortBraking);
}

void AutopilotInput::Poll(platform::InputState& state) {
    if (inner_ != nullptr) {
        scratch_.BeginFrame();
        inner_->Poll(scratch_);
        state.SetScreenSize(scratch_.screenWidth(), scratch_.screenHeight());
    } else if (state.screenWidth() == 0) {
        state.SetScreenSize(1920, 1080);
    }
    if (Autopilot* pilot = Autopilot::Instance.Get()) {
        pilot->Drive(state);
    }
}

}  // namespace game
