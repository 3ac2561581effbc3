#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "road/segment.h"
#include "road/subsegment.h"

namespace platform {
class GameObject;
class TemplateAsset;
class Transform;
}  // namespace platform

namespace game {

struct TransformRandomizer;

// One node of a spawn tree: picks one template object by weight, places it, then spawns its
// child spawn points around it. Every object spawned, at any depth, ends up a direct child of
// the segment root; the tree exists only while spawning.
class GenericSegment {
public:
    // The empty template of the objects that nodes without template objects place. They come
    // from the object pool too, so that a warm road builds nothing, but stay untagged: taking
    // back a segment's "Poolable" children leaves them.
    static constexpr std::string_view kSpawnPointTemplate = "templates/road/spawn_point";
    static const platform::TemplateAsset& SpawnPointTemplate();

    GenericSegment();

    bool resetRotationAfterSpawn = false;
    const TransformRandomizer* transformRandomizer = nullptr;
    std::vector<Segment> possibleSegments;
    SubsegmentMode subsegmentMode = SubsegmentMode::AND;
    std::vector<Subsegment> Subsegments;

    // segmentPosition is given in the local space of relativeParent. Returns the spawned object,
    // or null when the weighted choice yields nothing (then no children are spawned either).
    platform::GameObject* SpawnSegment(platform::GameObject& mainSegment,
                                       const platform::Transform& relativeParent,
                                       const glm::vec3& segmentPosition) const;
    // The template object chosen by weight, or null when none qualifies.
    const platform::TemplateAsset* GetRandomSegment() const;

private:
    void SpawnChildren(platform::GameObject& mainSegment, const platform::Transform& self) const;
};

}  // namespace game
