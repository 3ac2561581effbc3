/*
 * Keeps one marker object, made of a flat disc and a cone under a common root, and reuses it for
 * each place shown. Show builds it when the stored reference yields none, then moves the root and
 * activates it; Hide only deactivates it. All three calls reach it through the reference that
 * Marker holds.
 */
#include "presentation/fault_marker.h"

#include <glm/vec4.hpp>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"
#include "platform/transform.h"

namespace game {

namespace {

// Wide enough to show round a car standing on it.
constexpr glm::vec3 kHaloSize{4.2f, 0.04f, 6.0f};
constexpr float kHaloLift = 0.05f;
// Height of the cone's own origin above the marked place, before its mesh is scaled.
constexpr float kArrowHeight = 3.6f;
constexpr glm::vec3 kArrowSize{1.1f, 1.4f, 1.1f};
constexpr glm::vec4 kHaloColor{0.95f, 0.12f, 0.08f, 1.0f};
constexpr glm::vec4 kArrowColor{1.0f, 0.85f, 0.1f, 1.0f};

platform::Ref<platform::GameObject>& Marker() {
    static platform::Ref<platform::GameObject> marker;
    return marker;
}

// Position, angles and scale are local to the root, so moving the root in Show carries the part
// along unchanged.
void AddPart(platform::Scene& scene, platform::GameObject& root, const char* name,
             platform::MeshKind kind, const glm::vec3& position, const glm::vec3& euler,
             const glm::vec3& scale, const glm::vec4& color) {
    platform::GameObject& part = scene.CreateObject(name, &root.transform());
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalEulerAngles(euler);
    part.transform().SetLocalScale(scale);
    auto& renderer = part.AddComponent<platform::MeshRenderer>();
    renderer.SetMesh(kind, 24);
    renderer.material().SetShader("unlit");
    renderer.material().SetMainColor(color);
}

platform::GameObject* Build() {
    platform::Scene* scene = platform::Scene::Current();
    if (scene == nullptr) {
        return nullptr;
    }
    platform::GameObject& root = scene->CreateObject("FaultMarker");
    AddPart(*scene, root, "Halo", platform::MeshKind::Cylinder, {0.0f, kHaloLift, 0.0f},
            glm::vec3(0.0f), kHaloSize, kHaloColor);
    // A cone points up; turned over, it points down at the place.
    AddPart(*scene, root, "Arrow", platform::MeshKind::Cone, {0.0f, kArrowHeight, 0.0f},
            {180.0f, 0.0f, 0.0f}, kArrowSize, kArrowColor);
    // Stored only once both parts exist; later calls to Show find the marker here instead of
    // building a second one.
    Marker() = &root;
    return &root;
}

}  // namespace

void FaultMarker::Show(const glm::vec3& place) {
    platform::GameObject* marker = Marker().Get();
    if (marker == nullptr) {
        marker = Build();
    }
    // Without a current scene Build returns null, and the call does nothing.
    if (marker == nullptr) {
        return;
    }
    // Moved before it is activated, so a hidden marker does not reappear at its previous place.
    marker->transform().SetPosition(place);
    marker->SetActive(true);
}

void FaultMarker::Hide() {
    if (platform::GameObject* marker = Marker().Get()) {
        marker->SetActive(false);
    }
}

platform::GameObject* FaultMarker::Shown() {
    platform::GameObject* marker = Marker().Get();
    // A marker that is built but hidden counts as none here.
    return marker != nullptr && marker->activeSelf() ? marker : nullptr;
}

}  // namespace game
