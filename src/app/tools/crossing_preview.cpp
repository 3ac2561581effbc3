/*
 * Closes a level crossing ahead of the flyer in the road preview and holds the flyer there until
 * it may pass. StartOnCrossing chooses the crossing once, from the flyer's position at that
 * moment, so road and flyer must already be in place. After that a CrossingPreview component
 * compares the two each frame and switches the flyer's components off or on.
 */
#include "app/tools/crossing_preview.h"

#include <limits>
#include <vector>

#include "hazards/rail_crossing.h"
#include "hazards/rail_crossing_controller.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "presentation/resources_manager.h"

namespace app {

namespace {

constexpr float kTrackZ = -4.675f;               // in the crossing's own frame
// Works out to -10.075, so the flyer is held between -10.075 and -4.675.
constexpr float kHoldZ = kTrackZ - 3.0f - 2.4f;  // the stop line, less half a car
constexpr std::string_view kTrainRegistry = "templates/hazards/train_registry";

class CrossingPreview : public platform::Component {
public:
    platform::Ref<platform::GameObject> flyer;
    platform::Ref<game::RailCrossingController> crossing;

protected:
    void OnFrame() override {
        platform::GameObject* car = flyer.Get();
        game::RailCrossingController* controller = crossing.Get();
        if (car == nullptr || controller == nullptr) {
            return;
        }
        const platform::Transform* spot = controller->transform().parent();
        const float z = (spot != nullptr ? *spot : controller->transform())
                            .InverseTransformPoint(car->transform().position())
                            .z;
        // The upper bound lets a flyer that has reached the track drive on, even if the crossing
        // closes again.
        const bool atStopLine = z >= kHoldZ && z < kTrackZ;
        const bool wait = atStopLine && (controller->blockade || !AllPassable(*controller));
        // Switching off its components is what stops the flyer. CrossingPreview sits on another
        // object, so it keeps running and can switch them on again.
        for (const auto& component : car->components()) {
            component->SetEnabled(!wait);
        }
    }

private:
    static bool AllPassable(const game::RailCrossingController& controller) {
        // Entries whose object is gone are skipped, and an empty list counts as passable.
        for (const auto& entry : controller.RailCrossings) {
            if (const game::RailCrossing* barrier = entry.Get(); barrier && !barrier->passable) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace

void StartOnCrossing(platform::Scene& scene, platform::GameObject& flyer) {
    if (game::ResourcesManager::Instance.Get() == nullptr) {
        scene.Instantiate(platform::TemplateLibrary::Instance().Load(kTrainRegistry));
    }
    std::vector<game::RailCrossingController*> crossings;
    scene.FindComponents(crossings);
    game::RailCrossingController* nearest = nullptr;
    float nearestZ = std::numeric_limits<float>::max();
    for (game::RailCrossingController* candidate : crossings) {
        const float z =
            flyer.transform().InverseTransformPoint(candidate->transform().position()).z;
        // Positive z is ahead of the flyer: of crossings at -5, 12 and 40 the one at 12 is taken.
        if (z > 0.0f && z < nearestZ) {
            nearest = candidate;
            nearestZ = z;
        }
    }
    if (nearest == nullptr) {
        return;
    }
    nearest->pendingToBlockade = true;
    nearest->ToggleBlockade(true);
    auto& preview = scene.CreateObject("CrossingPreview").AddComponent<CrossingPreview>();
    preview.flyer = &flyer;
    preview.crossing = nearest;
}

}  // namespace app
