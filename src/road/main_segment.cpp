/*
 * Measures the lane paths of a segment template, spawns its content under a pooled root and draws
 * its successor. The geometry treats a path as straight sections between neighbouring points:
 * section n runs from point n to point n + 1, in local space. Spawning prepares the root first and
 * then hands it to the spawn tree, leaving the template unchanged.
 */
#include "road/main_segment.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/game_object.h"
#include "platform/object_pool.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "road/generic_segment.h"

namespace game {

namespace {

// Below this a section counts as having no direction.
constexpr float kDegenerateLength = 1e-5f;

}  // namespace

// Segment roots come from the object pool like their content, so that appending a segment to
// a warm road allocates nothing.
const platform::TemplateAsset& MainSegment::RootTemplate() {
    auto& library = platform::TemplateLibrary::Instance();
    if (const platform::TemplateAsset* existing = library.Find(kRootTemplate)) {
        return *existing;
    }
    return library.Add(kRootTemplate, {{"name", "Segment"}});
}

// With two paths, -1 becomes 0 and 5 becomes 1. With no path at all the result is -1, which is no
// valid index.
int32_t MainSegment::CorrectPath(int32_t pathNumber) const {
    return std::min(PathCount() - 1, std::max(0, pathNumber));
}

const glm::vec3& MainSegment::SectionStart(int32_t pathNumber, int32_t sectionNumber) const {
    return Path[static_cast<size_t>(pathNumber)].Point(static_cast<size_t>(sectionNumber));
}

const glm::vec3& MainSegment::SectionEnd(int32_t pathNumber, int32_t sectionNumber) const {
    return Path[static_cast<size_t>(pathNumber)].Point(static_cast<size_t>(sectionNumber) + 1);
}

float MainSegment::GetLengthOfSection(int32_t pathNumber, int32_t sectionNumber) const {
    return glm::length(SectionEnd(pathNumber, sectionNumber) -
                       SectionStart(pathNumber, sectionNumber));
}

glm::vec3 MainSegment::GetPointOnSection(int32_t pathNumber, int32_t sectionNumber,
                                         float distanceFromBegining) const {
    const glm::vec3& start = SectionStart(pathNumber, sectionNumber);
    const glm::vec3 along = SectionEnd(pathNumber, sectionNumber) - start;
    const float length = glm::length(along);
    // Coinciding ends would mean a division by zero below, so the start stands for every distance.
    if (length <= kDegenerateLength) {
        return start;
    }
    const glm::vec3 unit = along / length;
    return start + unit * distanceFromBegining;
}

glm::vec3 MainSegment::GetSectionAngle(int32_t pathNumber, int32_t sectionNumber) const {
    const glm::vec3& start = SectionStart(pathNumber, sectionNumber);
    const glm::vec3& end = SectionEnd(pathNumber, sectionNumber);
    // x comes before z so that +z gives 0: from (0, 0, 0) to (5, 0, 5) the heading is 45. A height
    // difference has no effect.
    const float heading = std::atan2(end.x - start.x, end.z - start.z) * 180.0f / 3.1415927f;
    return {0.0f, heading, 0.0f};
}

platform::GameObject& MainSegment::SpawnSegment() const {
    platform::Scene& scene = *platform::Scene::Current();
    platform::GameObject& root = scene.pool().Spawn(RootTemplate());
    root.SetName(name);
    // The turn must precede the content, which is placed through the root's transform and may read
    // its heading.
    if (allow180Rotation && platform::Random::Range(0, 2) == 0) {
        root.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    }
    if (segment != nullptr) {
        if (platform::GameObject* content =
                segment->SpawnSegment(root, root.transform(), glm::vec3(0.0f))) {
            content->transform().SetParent(&root.transform(), true);
        }
    }
    return root;
}

// Works in floats because type modifiers scale the weights: 2 at modifier 0.5 and 3 at modifier 1
// sum to 4, so a draw of 1.5 passes over the first total, 1, and takes the second entry.
const MainSegment* MainSegment::GetRandomNextSegment() const {
    float sum = 0.0f;
    for (const NextSegment& entry : nextPossibleMainSegments) {
        sum += entry.GetWeight();
    }
    const float draw = platform::Random::Range(0.0f, sum);
    float running = 0.0f;
    for (const NextSegment& entry : nextPossibleMainSegments) {
        running += entry.GetWeight();
        if (running > draw) {
            return entry.nextPossibleMainSegment;
        }
    }
    return nullptr;
}

}  // namespace game
