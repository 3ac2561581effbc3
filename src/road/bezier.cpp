/*
 * Loads a curve component: its settings, its baked polyline and, if present, its control points.
 * The constructor creates the polyline array up front, because ReadFields writes through the
 * pointer.
 */
#include "road/bezier.h"

#include "platform/field_reader.h"

namespace game {

Bezier::Bezier() : bezier(std::make_shared<std::vector<glm::vec3>>()) {}

void Bezier::ReadFields(platform::FieldReader& fields) {
    fields.Read("EnableHandles", EnableHandles);
    fields.Read("complexity", complexity);
    // Fills the existing array instead of replacing it, so holders of the same pointer see the new
    // points.
    fields.Read("bezier", *bezier);
    // Without this key, points keeps what it had; with it, the list is replaced, not extended.
    if (const nlohmann::json* authored = fields.Take("points")) {
        if (!authored->is_array()) {
            fields.Fail("points", "expected an array of {point, helper1, helper2}");
        }
        if (authored->size() > static_cast<size_t>(platform::content_limits::kLanePoints)) {
            fields.Fail("points", "at most " +
                                      std::to_string(platform::content_limits::kLanePoints) +
                                      " points are allowed here");
        }
        points.clear();
        for (const nlohmann::json& entry : *authored) {
            BezierPoint point;
            const auto read = [&](const char* key, glm::vec3& out) {
                if (!entry.is_object() || !entry.contains(key) || !entry[key].is_array() ||
                    entry[key].size() != 3) {
                    fields.Fail("points", "expected an array of {point, helper1, helper2}");
                }
                // points.size() is the index of the entry being read, so helper1 of the third
                // entry is reported under "/2/helper1".
                out = platform::JsonReader(fields.file(), entry[key],
                                           fields.PointerTo("points") + "/" +
                                               std::to_string(points.size()) + "/" + key)
                          .AsPoint();
            };
            read("point", point.point);
            read("helper1", point.helper1);
            read("helper2", point.helper2);
            points.push_back(point);
        }
    }
}

}  // namespace game
