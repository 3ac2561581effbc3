#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/ref.h"
#include "road/segment_type.h"
#include "road/theme.h"

namespace platform {
class GameObject;
class TemplateAsset;
}  // namespace platform

namespace game {

class InteractiveObstacle;
class MainSegment;

// Owns the road window: the segments that exist at one time, oldest first. Builds the first
// stretch of road and the player's car, appends a segment at the far end on request, places
// each new one against the previous one, hands the road objects inside it their road
// positions, weights the choice of successors by road type, and moves the world back towards
// the origin.
class SegmentManager : public platform::Component {
public:
    // The last one created; never cleared.
    static inline platform::Ref<SegmentManager> Instance;

    const MainSegment* startingSegment = nullptr;
    int32_t StartingSegments = 0;
    const MainSegment* lastSegment = nullptr;
    platform::Ref<platform::GameObject> lastSegmentObject;
    std::vector<platform::Ref<platform::GameObject>> segments;
    std::vector<const MainSegment*> mainSegments;
    std::array<float, kSegmentTypeCount> segmentTypeModifiers{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const platform::TemplateAsset* playerPrefab = nullptr;
    const platform::TemplateAsset* carPrefab = nullptr;
    platform::Ref<platform::GameObject> playerInstance;

    // Clears the old road and builds a new one of StartingSegments segments, then the
    // player's car.
    void Init();
    // Removes the road, the player's car and every registered road object.
    void Clear();
    // Appends one segment; null only when there is no starting template to place.
    platform::GameObject* CreateSegment();
    void AddSegment();
    // Once the player's car has reached segment 2: drops the oldest segment, renumbers, appends
    // one and moves the world back to the origin. The number of segments it advanced.
    int32_t AdvanceWindow();
    // Returns the segment's pooled content to the object pool and removes its scene object at
    // once (the root goes back to the pool as well; the entry reads as empty from then on).
    // The list entries stay for the caller to remove.
    void DespawnSegment(int32_t segmentNumber);
    // Null outside the window.
    const MainSegment* GetSegment(int32_t segmentNumber) const;
    // The theme of the oldest segment; City while the window is empty.
    Theme GetCurrentTheme() const;
    // Moves every segment scene object and the camera.
    void RepositionEverything(const glm::vec3& deltaPosition);
    // Pulls every type modifier towards 1: m becomes (1 - r) m + r.
    void RestoreModifiers(float restorationAmount);
    // Gives every active road object inside the segment its road position on its lane.
    void ApplySegmentParameters(platform::GameObject& objectToUpdate, int32_t segmentNumber);

    // Signed distance of the target's foot point along the line from point1 towards point2.
    static float GetDistanceFromLineToTarget(const glm::vec3& point1, const glm::vec3& point2,
                                             const glm::vec3& target);
    // Appends every descendant of parent with the tag, depth first, parents before children,
    // and writes each one's name to the debug log.
    static void GetChildrenWithTag(std::vector<platform::Ref<platform::GameObject>>& listToFill,
                                   platform::GameObject& parent, std::string_view _tag);

    void ReadFields(platform::FieldReader& fields) override;

    // The catalogue startingSegment is looked up in when authored by name.
    static constexpr std::string_view kDefaultCatalogue = "catalogue/catalogue";

protected:
    void OnCreated() override;

private:
    const MainSegment* ChooseNextTemplate() const;
    void SpawnTrafficCar(int32_t segmentNumber);
    void SpawnPlayer();

    std::vector<InteractiveObstacle*> obstacleScratch_;
};

}  // namespace game
