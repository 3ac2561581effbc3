/*
 * Loads a slow zone's limit, duration and bonus rate, after the fields it shares with other
 * obstacles.
 */
#include "traffic/special_care_area.h"

#include "platform/field_reader.h"

namespace game {

void SpecialCareArea::ReadFields(platform::FieldReader& fields) {
    InteractiveObstacle::ReadFields(fields);
    fields.Read("SpeedLimit", SpeedLimit);
    fields.Read("SlowDuration", SlowDuration);
    fields.Read("ScoreMultiplier", ScoreMultiplier);
}

}  // namespace game
