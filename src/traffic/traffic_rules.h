#pragma once

namespace game {

class CarController;
class InteractiveObstacle;

// The rules a traffic car keeps at level crossings and traffic lights, on top of keeping its
// distance: it stops at the line of a crossing whose lights flash or whose barrier is down, at a
// red light, and at amber unless it is too close to stop; and it does not drive onto the tracks
// or the zebra unless the lane beyond has room for it, so it never stands there.
class TrafficRules {
public:
    // Where a car's front halts before a line, in metres.
    static constexpr float kStopShort = 1.0f;
    // A line this close (metres) can still be stopped at, so a car that would only overshoot it
    // by a hand's breadth stops instead of going through.
    static constexpr float kStopTolerance = 0.2f;
    // The car waits before the tracks when the car ahead stands within this many metres past
    // them (more than the car's own length), or moves slower than kQueueSpeed.
    static constexpr float kRoomBeyond = 1.5f;
    static constexpr float kQueueSpeed = 3.0f;
    // How far ahead, in metres, a car looks for lines and tracks.
    static constexpr float kLookAhead = 60.0f;
    // The speed that stands for no limit.
    static constexpr float kNoLimit = 999.0f;

    // The highest speed at which the car can still keep every rule ahead of it this frame:
    // kNoLimit when nothing asks it to stop, 0 when it must stand.
    static float AllowedSpeed(const CarController& car);

    // The crossing of this barrier is closing, closed or opening: its lights flash or its
    // barrier is not up.
    static bool CrossingShutsLane(const InteractiveObstacle& barrier);
    // The traffic light of this stop line shows amber alone.
    static bool LightShowsAmber(const InteractiveObstacle& line);
};

}  // namespace game
