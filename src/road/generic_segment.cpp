/*
 * Builds the scene objects of a spawn tree by recursion. SpawnSegment draws a template, takes an
 * object from the pool and places it relative to the object above it, then SpawnChildren calls
 * SpawnSegment again for the child nodes. Only after that is the object itself turned and parented
 * to the segment root.
 */
#include "road/generic_segment.h"

#include "platform/game_object.h"
#include "platform/object_pool.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "road/transform_randomizer.h"

namespace game {

// The one entry has no template, so a node left as built draws null and spawns nothing.
GenericSegment::GenericSegment() : possibleSegments(1) {}

const platform::TemplateAsset& GenericSegment::SpawnPointTemplate() {
    auto& library = platform::TemplateLibrary::Instance();
    if (const platform::TemplateAsset* existing = library.Find(kSpawnPointTemplate)) {
        return *existing;
    }
    return library.Add(kSpawnPointTemplate, {{"name", "Spawn point"}});
}

// Walks the running total until it passes the draw. Weights 1, 0, 3 sum to 4: draw 0 takes the
// first entry, draws 1 to 3 the third; a weight of 0 never raises the total.
const platform::TemplateAsset* GenericSegment::GetRandomSegment() const {
    int32_t sum = 0;
    for (const Segment& entry : possibleSegments) {
        sum += entry.rngWeight;
    }
    const int32_t draw = platform::Random::Range(0, sum);
    int32_t running = 0;
    for (const Segment& entry : possibleSegments) {
        running += entry.rngWeight;
        if (running > draw) {
            return entry.prefab;
        }
    }
    return nullptr;
}

platform::GameObject* GenericSegment::SpawnSegment(platform::GameObject& mainSegment,
                                                   const platform::Transform& relativeParent,
                                                   const glm::vec3& segmentPosition) const {
    platform::Scene& scene = mainSegment.scene();
    platform::GameObject* spawned = nullptr;
    if (!possibleSegments.empty()) {
        const platform::TemplateAsset* prefab = GetRandomSegment();
        if (prefab == nullptr) {
            return nullptr;
        }
        spawned = &scene.pool().Spawn(*prefab);
        spawned->SetTag(platform::ObjectPool::kPoolableTag);
        // Scale and heading must be set before the children spawn, because their positions go
        // through this transform: a z scale of 1.5 moves a child from z 2 to z 3.
        if (transformRandomizer != nullptr) {
            const glm::vec3& low = transformRandomizer->minScaleMultiplier;
            const glm::vec3& high = transformRandomizer->maxScaleMultiplier;
            const float x = platform::Random::Range(low.x, high.x);
            const float y = platform::Random::Range(low.y, high.y);
            const float z = platform::Random::Range(low.z, high.z);
            spawned->transform().SetLocalScale({x, y, z});
            if (transformRandomizer->rotateY) {
                spawned->transform().SetLocalEulerAngles(
                    {0.0f, platform::Random::Range(0.0f, 360.0f), 0.0f});
            }
        }
    } else {
        // Untagged, as a node's own object: the segment manager takes it back by its template.
        spawned = &scene.pool().Spawn(SpawnPointTemplate());
    }
    platform::Transform& transform = spawned->transform();
    transform.SetPosition(relativeParent.TransformPoint(segmentPosition));

    // Children are placed from the unturned pose and turned by their own flag. With the root at
    // the origin heading 180, a flagged child at z 5 ends at z -5; turning this object first would
    // turn it twice.
    SpawnChildren(mainSegment, transform);

    platform::Transform& root = mainSegment.transform();
    if (resetRotationAfterSpawn) {
        transform.RotateAround(root.position(), glm::vec3(0.0f, 1.0f, 0.0f), root.eulerAngles().y);
    }
    transform.SetParent(&root, true);
    return spawned;
}

void GenericSegment::SpawnChildren(platform::GameObject& mainSegment,
                                   const platform::Transform& self) const {
    if (subsegmentMode == SubsegmentMode::OR) {
        // A node without spawn points has nothing to choose from: it spawns no child and
        // makes no draw. An entry without a node leaves this branch empty.
        if (Subsegments.empty()) {
            return;
        }
        // The index alone decides here; chanceToNotSpawn is not consulted.
        const int32_t index = platform::Random::Range(0, static_cast<int32_t>(Subsegments.size()));
        const Subsegment& chosen = Subsegments[static_cast<size_t>(index)];
        if (chosen.segment != nullptr) {
            chosen.segment->SpawnSegment(mainSegment, self, chosen.position);
        }
        return;
    }
    for (const Subsegment& entry : Subsegments) {
        if (entry.segment == nullptr) {
            continue;
        }
        // A chance of 0 never skips, as no draw lies below 0.
        if (platform::Random::Range(0.0f, 1.0f) < entry.chanceToNotSpawn) {
            continue;
        }
        entry.segment->SpawnSegment(mainSegment, self, entry.position);
    }
}

}  // namespace game
