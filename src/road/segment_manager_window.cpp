// STAND-IN: owned by content; replaced at merge
#include "platform/game_object.h"
#include "road/segment_manager.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/obstacle_manager.h"

namespace game {

int32_t SegmentManager::AdvanceWindow() {
    platform::GameObject* player = playerInstance.Get();
    const InteractiveObstacle* car =
        player != nullptr ? player->GetComponent<InteractiveObstacle>() : nullptr;
    if (car == nullptr || car->segmentNumber < 2) {
        return 0;
    }
    // Goes before the erase: the despawn finds its object by index, and afterwards index 0 would
    // be the next segment.
    DespawnSegment(0);
    if (ObstacleManager* registry = ObstacleManager::Instance.Get()) {
        registry->RepositionEverything(1);
    }
    segments.erase(segments.begin());
    mainSegments.erase(mainSegments.begin());
    // The new segment's number is the list size minus one, so the front entry must be gone first.
    CreateSegment();
    // A car at (3, 0, 40) gives (-3, 0, -40).
    const glm::vec3 delta = -player->transform().position();
    RepositionEverything(delta);
    player->transform().SetPosition(glm::vec3(0.0f));
    return 1;
}

}  // namespace game
