#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/component_registry.h"
#include "platform/game_object.h"
#include "platform/template_library.h"
#include "road/generic_segment.h"
#include "road/main_segment.h"
#include "road/register_road_components.h"
#include "road/segment_manager.h"
#include "support/world.h"
#include "traffic/obstacle_manager.h"
#include "traffic/register_traffic_components.h"

namespace road_test {

// A template made in the test, added once to the shared library.
inline const platform::TemplateAsset& Template(std::string_view id,
                                               const nlohmann::json& description) {
    auto& library = platform::TemplateLibrary::Instance();
    if (const platform::TemplateAsset* existing = library.Find(id)) {
        return *existing;
    }
    return library.Add(id, description);
}

inline const platform::TemplateAsset& EmptyTemplate(std::string_view id) {
    return Template(id, {{"name", std::string(id.substr(id.find_last_of('/') + 1))}});
}

// A straight template running along +z from z = -length/2 to length/2 on two lanes, laid out
// for the placement rule: its successors continue where it ends.
inline game::MainSegment Straight(std::string name, float length, int32_t pointsPerLane = 3) {
    game::MainSegment segment;
    segment.name = std::move(name);
    segment.segmentType = game::SegmentType::straight;
    for (const float x : {1.75f, -1.75f}) {
        std::vector<glm::vec3> points;
        for (int32_t i = 0; i < pointsPerLane; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(pointsPerLane - 1);
            points.push_back({x, 0.0f, -length / 2 + length * t});
        }
        segment.Path.emplace_back(std::move(points));
    }
    segment.Entrance = game::Connection({0.0f, 0.0f, -length / 2}, {0.0f, 0.0f, 0.0f});
    segment.Exit = game::Connection({0.0f, 0.0f, length / 2}, {0.0f, 0.0f, 0.0f});
    return segment;
}

// A world with the registries the road needs.
class RoadWorld {
public:
    RoadWorld() {
        platform::RegisterPlatformComponents();
        game::RegisterRoadComponents();
        game::RegisterTrafficComponents();
        world.scene.CreateObject("ObstacleManager").AddComponent<game::ObstacleManager>();
        manager = &world.scene.CreateObject("SegmentManager").AddComponent<game::SegmentManager>();
    }

    platform_test::World world;
    game::SegmentManager* manager = nullptr;
};

}  // namespace road_test
