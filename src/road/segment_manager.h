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

    // The template the road starts with.
    const MainSegment* startingSegment = nullptr;
    // Segments in the window, 3 or more: the player's car drives on segment 2 of them.
    int32_t StartingSegments = 0;
    // The template and the scene object of the newest segment, whose successors come next.
    const MainSegment* lastSegment = nullptr;
    platform::Ref<platform::GameObject> lastSegmentObject;
    // Per SegmentType, a factor on the weight of successors of that type (1: full weight),
    // lowered by each placement's chanceReduction and drifting back towards 1.
    std::array<float, kSegmentTypeCount> segmentTypeModifiers{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // The templates of the player's car and of a traffic car.
    const platform::TemplateAsset* playerPrefab = nullptr;
    const platform::TemplateAsset* carPrefab = nullptr;
    // The player's car of the current road: its InteractiveObstacle carries the road position
    // that AdvanceWindow follows.
    platform::Ref<platform::GameObject> playerInstance;

    // The window, oldest first: segment scene objects and their templates, entry i of both
    // being segment number i. Only the manager changes them.
    const std::vector<platform::Ref<platform::GameObject>>& segments() const { return segments_; }
    const std::vector<const MainSegment*>& mainSegments() const { return mainSegments_; }

    // Clears the old road and builds a new one of StartingSegments segments, then the
    // player's car.
    void Init();
    // Removes the road, the player's car and every registered road object.
    void Clear();
    // Appends one segment; null only when there is no starting template to place.
    platform::GameObject* CreateSegment();
    void AddSegment();
    // Returns the segment's pooled content to the object pool and removes its scene object at
    // once (the root goes back to the pool as well; the entry reads as empty from then on).
    // The list entries stay for the caller to remove.
    void DespawnSegment(int32_t segmentNumber);
    // Null outside the window.
    const MainSegment* GetSegment(int32_t segmentNumber) const;
    // The theme of the oldest segment; City while the window is empty.
    Theme GetCurrentTheme() const;
    // Moves every segment scene object, then everything registered with platform::WorldShift
    // (camera, fog, effects, cars, trains).
    void RepositionEverything(const glm::vec3& deltaPosition);
    // The one step of the road window, for the player's car to call after it has moved: while
    // the car is on segment 2 or further, despawn the oldest segment, lower every road
    // position by one, drop the front entries and append a segment; then move the world so
    // that the car stands at the origin. One step per call at most; returns how many segments
    // it advanced (0 without a car, or with the car on segment 0 or 1).
    int32_t AdvanceWindow();
    // Pulls every type modifier towards 1: m becomes (1 - r) m + r.
    void RestoreModifiers(float restorationAmount);
    // Gives every active road object inside the segment its road position on its lane.
    void ApplySegmentParameters(platform::GameObject& objectToUpdate, int32_t segmentNumber);
    // Fills the object pool with what a full window of road can hold at once: every template
    // object of the spawn trees of every segment template the road can reach from
    // startingSegment, the segment roots, and the traffic cars' models, so that placing a
    // segment or a car in play builds nothing. Tops up what is already there; draws nothing
    // from the random generator.
    void WarmPool();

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

    // Set before the scene loads, by a start that shows a menu first: a manager made then
    // warms its pool over its first frames, a few milliseconds a frame, instead of at once.
    // Init leaves the rest to the frames; WarmPool finishes it, as a player's run does first.
    static inline bool warmOverFrames = false;
    // Puts the warm-up off to the frames to come (what warmOverFrames asks at creation).
    void WarmOverFrames() {
        warmingOverFrames_ = startingSegment != nullptr && StartingSegments > 0;
    }
    // Nothing left to warm over frames.
    bool warm() const { return !warmingOverFrames_; }
    // The most time the warm-up over frames took in one frame, in milliseconds.
    double longestWarmFrameMs() const { return longestWarmFrameMs_; }

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    // One top-up of the warm-up: the spares of `asset` up to `count`, or (asset null) the
    // models that `prefab`'s car pools name, `count` each.
    struct WarmStep {
        const platform::TemplateAsset* asset = nullptr;
        const platform::TemplateAsset* prefab = nullptr;
        int32_t count = 0;
        size_t children = 0;
        size_t nameLength = 0;
    };
    void PlanWarmUp();
    // Runs the planned steps until `budgetMs` has passed (never stopping for a negative
    // budget); true once all have run.
    bool RunWarmSteps(double budgetMs);
    const MainSegment* ChooseNextTemplate() const;
    void SpawnTrafficCar(int32_t segmentNumber);
    void SpawnPlayer();
    // Tops up the models the car template's pools name to `count` each.
    void WarmCarModels(const platform::TemplateAsset* prefab, int32_t count);

    InteractiveObstacle* PlayerRoadPosition() const;

    std::vector<platform::Ref<platform::GameObject>> segments_;
    std::vector<const MainSegment*> mainSegments_;
    std::vector<InteractiveObstacle*> obstacleScratch_;
    std::string nameScratch_;
    std::vector<WarmStep> warmSteps_;
    size_t warmNext_ = 0;
    int32_t warmLeft_ = -1;  // instances the current step still makes; -1 before it begins
    bool warmingOverFrames_ = false;
    double longestWarmFrameMs_ = 0.0;
    // The starting segment and window the pool was last warmed for.
    const MainSegment* warmedFor_ = nullptr;
    int32_t warmedWindow_ = 0;
};

}  // namespace game
