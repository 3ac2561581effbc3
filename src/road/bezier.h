#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/component.h"
#include "road/bezier_point.h"

namespace game {

// Authoring aid: a curve and the polyline baked from it. Nothing reads it while the game runs;
// lane paths copy the baked polyline once, when they are authored.
class Bezier : public platform::Component {
public:
    Bezier();

    bool EnableHandles = true;
    int32_t complexity = 10;
    std::shared_ptr<std::vector<glm::vec3>> bezier;
    std::vector<BezierPoint> points;

    void ReadFields(platform::FieldReader& fields) override;
};

}  // namespace game
