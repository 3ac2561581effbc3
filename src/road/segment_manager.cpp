#include "road/segment_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>

#include <glm/geometric.hpp>

#include "platform/content_loader.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/object_pool.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/template_library.h"
#include "platform/world_shift.h"
#include "road/generic_segment.h"
#include "road/main_segment.h"
#include "road/segment_catalogue.h"
#include "traffic/car_controller.h"
#include "traffic/car_pool.h"
#include "traffic/interactive_obstacle.h"
#include "traffic/obstacle_manager.h"

namespace game {

namespace {

constexpr auto kWindowCapacity = static_cast<size_t>(platform::content_limits::kWindowSegments);
constexpr size_t kObstaclesPerSegment = 256;
// Share of its gap to 1 that every type modifier recovers at each placement.
constexpr float kRestorationPerPlacement = 0.1f;
constexpr float kFarAway = 1000.0f;
constexpr float kNoPointYet = 9999.0f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr size_t kNameCapacity = 64;
// Traffic car bodies warmed beyond one per window segment.
constexpr int32_t kCarsBeyondTheWindow = 8;

// Instances of each template object; the null key counts spawn points.
using TemplateCounts = std::map<const platform::TemplateAsset*, int32_t>;

// The most instances of each template object that one spawn of the node can make: one of
// its template objects (any of those a draw can pick), then every child spawn point of an AND
// node, or the most demanding one of an OR node.
const TemplateCounts& MostSpawned(const GenericSegment& node,
                                  std::map<const GenericSegment*, TemplateCounts>& known) {
    if (const auto found = known.find(&node); found != known.end()) {
        return found->second;
    }
    TemplateCounts counts;
    if (node.possibleSegments.empty()) {
        counts[nullptr] = 1;
    }
    for (const Segment& entry : node.possibleSegments) {
        if (entry.prefab != nullptr && entry.rngWeight > 0) {
            counts[entry.prefab] = 1;
        }
    }
    TemplateCounts children;
    for (const Subsegment& entry : node.Subsegments) {
        if (entry.segment == nullptr) {
            continue;
        }
        for (const auto& [asset, count] : MostSpawned(*entry.segment, known)) {
            int32_t& most = children[asset];
            most = node.subsegmentMode == SubsegmentMode::OR ? std::max(most, count) : most + count;
        }
    }
    for (const auto& [asset, count] : children) {
        counts[asset] += count;
    }
    return known[&node] = std::move(counts);
}

// Tops the pool's spares of a template up to `count`.
void TopUp(platform::ObjectPool& pool, const platform::TemplateAsset& asset, int32_t count) {
    pool.Prewarm(asset, count - pool.SpareCount(asset));
}

}  // namespace

void SegmentManager::OnCreated() {
    Instance = this;
    segments_.reserve(kWindowCapacity);
    mainSegments_.reserve(kWindowCapacity);
    obstacleScratch_.reserve(kObstaclesPerSegment);
    nameScratch_.reserve(kNameCapacity);
    // At load, while the splash is up, rather than in the first seconds of play; or, behind
    // a menu, over its first frames.
    if (warmOverFrames) {
        WarmOverFrames();
        return;
    }
    WarmPool();
}

void SegmentManager::OnFrame() {
    if (!warmingOverFrames_) {
        return;
    }
    // Well inside a frame's share, so the menu keeps its pace while the pool fills.
    constexpr double kWarmBudgetMs = 3.0;
    if (warmedFor_ != startingSegment || warmedWindow_ != StartingSegments) {
        PlanWarmUp();
    }
    const auto start = std::chrono::steady_clock::now();
    warmingOverFrames_ = !RunWarmSteps(kWarmBudgetMs);
    longestWarmFrameMs_ =
        std::max(longestWarmFrameMs_,
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
}

void SegmentManager::WarmPool() {
    if (startingSegment == nullptr || StartingSegments <= 0) {
        return;
    }
    if (warmedFor_ != startingSegment || warmedWindow_ != StartingSegments) {
        PlanWarmUp();
    }
    RunWarmSteps(-1.0);
    warmingOverFrames_ = false;
}

void SegmentManager::PlanWarmUp() {
    warmedFor_ = startingSegment;
    warmedWindow_ = StartingSegments;
    warmSteps_.clear();
    warmNext_ = 0;
    warmLeft_ = -1;

    std::vector<const MainSegment*> reachable{startingSegment};
    std::set<const MainSegment*> seen{startingSegment};
    for (size_t i = 0; i < reachable.size(); ++i) {
        for (const NextSegment& next : reachable[i]->nextPossibleMainSegments) {
            const MainSegment* successor = next.nextPossibleMainSegment;
            if (successor != nullptr && next.rngWeight > 0 && seen.insert(successor).second) {
                reachable.push_back(successor);
            }
        }
    }
    std::map<const GenericSegment*, TemplateCounts> known;
    TemplateCounts perSegment;
    for (const MainSegment* segment : reachable) {
        if (segment->segment == nullptr) {
            continue;
        }
        for (const auto& [asset, count] : MostSpawned(*segment->segment, known)) {
            perSegment[asset] = std::max(perSegment[asset], count);
        }
    }

    // A root holds its segment's content as direct children and wears its template's name.
    WarmStep root{&MainSegment::RootTemplate(), nullptr, StartingSegments, 0, 0};
    for (const auto& [asset, count] : perSegment) {
        root.children += static_cast<size_t>(count);
    }
    for (const MainSegment* segment : reachable) {
        root.nameLength = std::max(root.nameLength, segment->name.size());
    }
    // Every segment of the window may be the one that needs the most of a template.
    warmSteps_.push_back(root);
    const platform::TemplateAsset& spawnPoint = GenericSegment::SpawnPointTemplate();
    for (const auto& [asset, count] : perSegment) {
        warmSteps_.push_back(
            {asset != nullptr ? asset : &spawnPoint, nullptr, count * StartingSegments, 0, 0});
    }
    // A car is spawned with a segment at most, but it lives for as long as it stays on the
    // window, and cars that keep pace with the player or queue at a closed crossing stay on it
    // longer than their segment. A car whose segment has left waits for the end of the frame.
    if (carPrefab != nullptr) {
        warmSteps_.push_back({carPrefab, nullptr, StartingSegments + kCarsBeyondTheWindow,
                              carPrefab->root().children.size() + 1, kNameCapacity});
    }
    warmSteps_.push_back({nullptr, carPrefab, StartingSegments + kCarsBeyondTheWindow, 0, 0});
    warmSteps_.push_back({nullptr, playerPrefab, 1, 0, 0});
}

bool SegmentManager::RunWarmSteps(double budgetMs) {
    const auto start = std::chrono::steady_clock::now();
    const auto spent = [&] {
        return budgetMs >= 0.0 &&
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                       .count() >= budgetMs;
    };
    platform::ObjectPool& pool = scene().pool();
    while (warmNext_ < warmSteps_.size()) {
        const WarmStep step = warmSteps_[warmNext_];
        if (step.asset == nullptr) {
            ++warmNext_;
            warmLeft_ = -1;
            WarmCarModels(step.prefab, step.count);
            if (spent()) {
                return warmNext_ == warmSteps_.size();
            }
            continue;
        }
        if (warmLeft_ < 0) {
            warmLeft_ = std::max(step.count - pool.SpareCount(*step.asset), 0);
        }
        const platform::ObjectPool::Room room{step.children, step.nameLength};
        // Whole in one go when there is no budget, as the pool makes its spares fastest.
        if (budgetMs < 0.0) {
            pool.Prewarm(*step.asset, warmLeft_, room);
            warmLeft_ = 0;
        }
        for (; warmLeft_ > 0; --warmLeft_) {
            if (spent()) {
                return false;
            }
            pool.Prewarm(*step.asset, 1, room);
        }
        ++warmNext_;
        warmLeft_ = -1;
    }
    return true;
}

void SegmentManager::WarmCarModels(const platform::TemplateAsset* prefab, int32_t count) {
    if (prefab == nullptr) {
        return;
    }
    // The models a car wears are named by its component: an instance built under the pool's
    // inactive root shows them without running any enabling hook or drawing anything.
    platform::Scene& world = scene();
    platform::ObjectPool& pool = world.pool();
    platform::GameObject& probe = world.Instantiate(*prefab, &pool.root().transform());
    std::set<const platform::TemplateAsset*> models;
    if (const CarController* car = probe.GetComponent<CarController>()) {
        const auto add = [&](const CarPool* cars) {
            if (cars == nullptr) {
                return;
            }
            for (const CarData& entry : cars->Cars) {
                if (entry.car != nullptr) {
                    models.insert(entry.car);
                }
            }
        };
        add(car->carPool);
        for (const CarPool* cars : car->themeCarPools) {
            add(cars);
        }
    }
    world.DestroyNow(probe);
    for (const platform::TemplateAsset* model : models) {
        TopUp(pool, *model, count);
    }
}

void SegmentManager::ReadFields(platform::FieldReader& fields) {
    // The plain values first: a broken catalogue must not hide their own mistakes.
    if (const nlohmann::json* count = fields.Take("StartingSegments")) {
        // The car must be able to reach segment 2, and the window must fit what is reserved.
        StartingSegments =
            platform::JsonReader(fields.file(), *count, fields.PointerTo("StartingSegments"))
                .AsIntegerIn(3, platform::content_limits::kWindowSegments);
    }
    std::string catalogue(kDefaultCatalogue);
    fields.Read("catalogue", catalogue);
    if (const nlohmann::json* start = fields.Take("startingSegment")) {
        if (start->is_null()) {
            startingSegment = nullptr;
        } else if (!start->is_string()) {
            fields.Fail("startingSegment", "expected the name of a segment template");
        } else {
            const std::string name = start->get<std::string>();
            startingSegment = SegmentCatalogue::Load(catalogue).FindSegment(name);
            if (startingSegment == nullptr) {
                fields.Fail("startingSegment",
                            "no segment template named \"" + name + "\" in " + catalogue);
            }
        }
    }
    fields.Read("playerPrefab", playerPrefab);
    fields.Read("carPrefab", carPrefab);
}

void SegmentManager::Init() {
    Clear();
    // A road started while the warm-up is spread over frames (the drive behind the starting
    // screen) leaves the rest to them; a player's run warms the pool before it starts.
    if (!warmingOverFrames_) {
        WarmPool();
    }
    segmentTypeModifiers.fill(1.0f);
    // Every road starts the same way, unturned, whatever the last road ended with.
    lastSegment = nullptr;
    for (int32_t i = 0; i < StartingSegments; ++i) {
        CreateSegment();
    }
    SpawnPlayer();
}

void SegmentManager::SpawnPlayer() {
    if (playerPrefab == nullptr) {
        return;
    }
    platform::GameObject& player = scene().Instantiate(*playerPrefab);
    playerInstance = player;
    player.SetName("Player");
    if (auto* car = player.GetComponent<CarController>()) {
        car->TeleportToCorrectPosition();
    }
}

void SegmentManager::Clear() {
    platform::Scene& world = scene();
    if (platform::GameObject* player = playerInstance.Get()) {
        world.pool().DespawnPoolableChildren(*player);
        world.DestroyNow(*player);
    }
    for (int32_t i = 0; i < static_cast<int32_t>(segments_.size()); ++i) {
        DespawnSegment(i);
    }
    segments_.clear();
    mainSegments_.clear();
    if (ObstacleManager* registry = ObstacleManager::Instance.Get()) {
        registry->Clear();
    }
}

const MainSegment* SegmentManager::ChooseNextTemplate() const {
    const MainSegment* previous = lastSegment;
    if (previous == nullptr || mainSegments_.size() < 3) {
        return startingSegment;
    }
    if (const MainSegment* drawn = previous->GetRandomNextSegment()) {
        return drawn;
    }
    // No successor qualified (a draw at the very top of the sum, or every weight worn down to
    // nothing). The road must go on: take the last successor the catalogue weights at all,
    // which is also the one a draw at the top of the sum belongs to.
    const auto& successors = previous->nextPossibleMainSegments;
    for (auto entry = successors.rbegin(); entry != successors.rend(); ++entry) {
        if (entry->rngWeight > 0 && entry->nextPossibleMainSegment != nullptr) {
            return entry->nextPossibleMainSegment;
        }
    }
    return startingSegment;
}

platform::GameObject* SegmentManager::CreateSegment() {
    const MainSegment* previous = lastSegment;
    const MainSegment* chosen = ChooseNextTemplate();
    if (chosen == nullptr) {
        return nullptr;
    }
    lastSegment = chosen;

    const glm::vec3 entrance = chosen->Entrance.position;
    const platform::GameObject* previousObject = lastSegmentObject.Get();
    const glm::vec3 placement = previousObject != nullptr
                                    ? previousObject->transform().TransformPoint(-entrance)
                                    : -entrance;

    platform::GameObject& created = chosen->SpawnSegment();
    platform::Transform& transform = created.transform();
    transform.SetPosition(placement);
    transform.SetLocalEulerAngles(glm::vec3(0.0f));
    if (previous != nullptr) {
        transform.SetLocalEulerAngles(previous->Exit.angle);
    }
    transform.SetPosition(transform.position() + transform.rotation() * -entrance);

    lastSegmentObject = created;
    mainSegments_.push_back(chosen);
    segments_.emplace_back(created);
    const auto segmentNumber = static_cast<int32_t>(mainSegments_.size()) - 1;
    ApplySegmentParameters(created, segmentNumber);

    segmentTypeModifiers[static_cast<size_t>(chosen->segmentType)] -= chosen->chanceReduction;
    RestoreModifiers(kRestorationPerPlacement);

    if (segments_.size() > 3 && platform::Random::Range(0, 2) == 1) {
        SpawnTrafficCar(segmentNumber);
    }
    return &created;
}

void SegmentManager::SpawnTrafficCar(int32_t segmentNumber) {
    if (carPrefab == nullptr) {
        return;
    }
    // Its enabling hooks see it far away, as a new instance would be; CarController sets its
    // own fields back to the template's when it returns to the pool.
    platform::GameObject& car =
        scene().pool().Spawn(*carPrefab, glm::vec3(kFarAway), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const float speedFactor = platform::Random::Range(0.66f, 1.0f);
    const bool forward = platform::Random::Range(0, 2) != 0;
    if (InteractiveObstacle* body = car.GetComponent<InteractiveObstacle>()) {
        body->PlaceAtSpawn(segmentNumber, speedFactor, forward);
    }
    nameScratch_.assign(car.name()).append(forward ? " Forward" : " Backward");
    car.SetName(nameScratch_);
}

void SegmentManager::AddSegment() {
    CreateSegment();
}

void SegmentManager::DespawnSegment(int32_t segmentNumber) {
    if (segmentNumber < 0 || segmentNumber >= static_cast<int32_t>(segments_.size())) {
        return;
    }
    platform::GameObject* segment = segments_[static_cast<size_t>(segmentNumber)].Get();
    if (segment == nullptr) {
        return;
    }
    platform::Scene& world = segment->scene();
    world.pool().DespawnPoolableChildren(*segment);
    // The spawn points go back to the pool as well; anything else left was made some other way
    // and goes now.
    const platform::TemplateAsset& spawnPoint = GenericSegment::SpawnPointTemplate();
    platform::Transform& root = segment->transform();
    while (root.childCount() > 0) {
        platform::GameObject& child = root.GetChild(root.childCount() - 1).gameObject();
        if (child.sourceTemplate() == &spawnPoint) {
            world.pool().Despawn(child);
        } else {
            world.DestroyNow(child);
        }
    }
    // The root itself goes back to the pool too, and counts as gone from here on.
    if (lastSegmentObject == segments_[static_cast<size_t>(segmentNumber)]) {
        lastSegmentObject.Reset();
    }
    segments_[static_cast<size_t>(segmentNumber)].Reset();
    if (segment->sourceTemplate() != nullptr) {
        world.pool().Despawn(*segment);
    } else {
        world.DestroyNow(*segment);
    }
}

const MainSegment* SegmentManager::GetSegment(int32_t segmentNumber) const {
    if (segmentNumber < 0 || segmentNumber >= static_cast<int32_t>(mainSegments_.size())) {
        return nullptr;
    }
    return mainSegments_[static_cast<size_t>(segmentNumber)];
}

Theme SegmentManager::GetCurrentTheme() const {
    return mainSegments_.empty() ? Theme::City : mainSegments_.front()->theme;
}

void SegmentManager::RepositionEverything(const glm::vec3& deltaPosition) {
    for (const auto& entry : segments_) {
        if (platform::GameObject* segment = entry.Get()) {
            segment->transform().Translate(deltaPosition);
        }
    }
    platform::WorldShift::Apply(deltaPosition);
}

InteractiveObstacle* SegmentManager::PlayerRoadPosition() const {
    platform::GameObject* player = playerInstance.Get();
    return player != nullptr ? player->GetComponent<InteractiveObstacle>() : nullptr;
}

int32_t SegmentManager::AdvanceWindow() {
    InteractiveObstacle* car = PlayerRoadPosition();
    if (car == nullptr) {
        return 0;
    }
    if (car->segmentNumber < 2) {
        return 0;
    }
    // One step a frame at most: a car carried two segments on in one frame is caught up in
    // the next, so the world shifts once per frame with the car at the origin.
    DespawnSegment(0);
    const int32_t before = car->segmentNumber;
    if (ObstacleManager* registry = ObstacleManager::Instance.Get()) {
        registry->RepositionEverything(1);
    }
    if (car->segmentNumber == before) {
        --car->segmentNumber;  // a car the registry does not hold (a preview, a tool)
    }
    segments_.erase(segments_.begin());
    mainSegments_.erase(mainSegments_.begin());
    CreateSegment();
    const glm::vec3 delta = -car->transform().position();
    RepositionEverything(delta);
    car->transform().SetPosition(glm::vec3(0.0f));
    return 1;
}

void SegmentManager::RestoreModifiers(float restorationAmount) {
    for (float& modifier : segmentTypeModifiers) {
        modifier = (1.0f - restorationAmount) * modifier + restorationAmount;
    }
}

void SegmentManager::ApplySegmentParameters(platform::GameObject& objectToUpdate,
                                            int32_t segmentNumber) {
    const MainSegment* segment = GetSegment(segmentNumber);
    if (segment == nullptr) {
        return;
    }
    const platform::Transform& frame = objectToUpdate.transform();
    obstacleScratch_.clear();
    objectToUpdate.GetComponentsInChildren(obstacleScratch_);
    for (InteractiveObstacle* obstacle : obstacleScratch_) {
        if (!obstacle->isActiveAndEnabled()) {
            continue;
        }
        // The path number is taken as authored: a road object placed in a template must name
        // a lane path the template has. One that does not is left where it is.
        if (obstacle->pathNumber < 0 || obstacle->pathNumber >= segment->PathCount()) {
            continue;
        }
        const BezierPath& path = segment->Path[static_cast<size_t>(obstacle->pathNumber)];
        const glm::vec3 position = obstacle->transform().position();
        size_t nearest = 0;
        size_t secondNearest = 0;
        float nearestDistance = kNoPointYet;
        float secondDistance = kNoPointYet;
        for (size_t i = 0; i < path.PointCount(); ++i) {
            const float distance = glm::distance(position, frame.TransformPoint(path.Point(i)));
            if (distance < nearestDistance) {
                secondNearest = nearest;
                secondDistance = nearestDistance;
                nearest = i;
                nearestDistance = distance;
            } else if (distance < secondDistance) {
                secondNearest = i;
                secondDistance = distance;
            }
        }
        const size_t start = std::min(nearest, secondNearest);
        const size_t end = std::max(nearest, secondNearest);
        obstacle->segmentNumber = segmentNumber;
        obstacle->sectionNumber = static_cast<int32_t>(start);
        obstacle->sectionCovered =
            GetDistanceFromLineToTarget(frame.TransformPoint(path.Point(start)),
                                        frame.TransformPoint(path.Point(end)), position);
    }
    obstacleScratch_.clear();
}

float SegmentManager::GetDistanceFromLineToTarget(const glm::vec3& point1, const glm::vec3& point2,
                                                  const glm::vec3& target) {
    const glm::vec3 toTarget = target - point1;
    const glm::vec3 line = point2 - point1;
    const float denominator = std::sqrt(glm::dot(line, line) * glm::dot(toTarget, toTarget));
    float angleDegrees = 0.0f;
    if (denominator >= 1e-15f) {
        const float cosine = std::clamp(glm::dot(line, toTarget) / denominator, -1.0f, 1.0f);
        angleDegrees = std::acos(cosine) * 57.29578f;
    }
    return glm::length(toTarget) * std::cos(angleDegrees * kDegreesToRadians);
}

void SegmentManager::GetChildrenWithTag(
    std::vector<platform::Ref<platform::GameObject>>& listToFill, platform::GameObject& parent,
    std::string_view _tag) {
    for (platform::Transform* child : parent.transform().children()) {
        platform::GameObject& object = child->gameObject();
        if (object.CompareTag(_tag)) {
            listToFill.emplace_back(object);
            platform::Log::Debug(object.name());
        }
        GetChildrenWithTag(listToFill, object, _tag);
    }
}

}  // namespace game
