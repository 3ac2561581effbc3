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

    // After spawning, the object is turned about the segment root's origin by the root's
    // heading (degrees about the vertical axis).
    bool resetRotationAfterSpawn = false;
    // Random scale and heading for the spawned object; null: as the template has it.
    const TransformRandomizer* transformRandomizer = nullptr;
    // The template objects to choose from by weight: an entry without a template places
    // nothing (nor any child), and a node with no entries places an empty spawn point.
    std::vector<Segment> possibleSegments;
    SubsegmentMode subsegmentMode = SubsegmentMode::AND;
    // The child spawn points, around the spawned object.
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
