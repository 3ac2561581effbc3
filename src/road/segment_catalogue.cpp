/*
 * Turns JSON documents into a linked catalogue of segment templates, spawn trees and randomizers,
 * and refuses content that could not be spawned. LoadFrom reads an index and the files it lists,
 * and Parse hands them to a Parser. That declares the names of all files first, then fills the
 * declared objects and links them by pointer, and last checks the finished trees for loops, depth,
 * weight and lane numbers. Load keeps each finished catalogue by id, so the pointers and
 * references handed out from it stay good.
 */
#include "road/segment_catalogue.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/content_loader.h"
#include "platform/field_reader.h"
#include "platform/template_library.h"
#include "platform/template_node.h"
#include "traffic/interactive_obstacle.h"

namespace game {

namespace {

// The position of a name in this list is cast to SubsegmentMode, so the order must follow the
// enumerators.
constexpr std::array<std::string_view, 2> kModeNames = {"AND", "OR"};
constexpr int32_t kSpawnDepth = platform::content_limits::kSpawnDepth;
constexpr int64_t kSegmentWeight = platform::content_limits::kSegmentWeight;
constexpr int32_t kWeight = platform::content_limits::kWeight;
constexpr auto kListEntries = static_cast<size_t>(platform::content_limits::kListEntries);
constexpr auto kLanePoints = static_cast<size_t>(platform::content_limits::kLanePoints);

}  // namespace

// Holds the working state of one Run: the objects still to be filled, each paired with its JSON,
// and results remembered by node address. It relies on Fail not returning, as the lines after a
// failed lookup use what was looked up.
class SegmentCatalogue::Parser {
public:
    explicit Parser(SegmentCatalogue& catalogue) : catalogue_(catalogue) {}

    // The order of the passes matters. Names must exist before references are resolved, trees must
    // be filled before they are checked, and loops must be ruled out before SpawnWeight recurses,
    // since that has no guard of its own against them.
    void Run(const std::vector<Document>& documents) {
        std::vector<platform::JsonReader> roots;
        roots.reserve(documents.size());
        for (const Document& document : documents) {
            roots.emplace_back(document.file, document.json);
            roots.back().RejectUnknownKeys({"comment", "randomizers", "spawnTrees", "segments"});
        }
        // Declaring across all files before reading any body lets an entry refer to one that
        // stands later or in another file.
        for (const platform::JsonReader& root : roots) {
            DeclareAll(root);
        }
        for (const auto& [randomizer, reader] : pendingRandomizers_) {
            ReadRandomizer(reader, *randomizer);
        }
        for (const auto& [node, reader] : pendingTrees_) {
            ReadNode(reader, *node, 0);
        }
        for (const auto& [segment, reader] : pendingSegments_) {
            ReadSegment(reader, *segment);
        }
        // This check looks into each segment's top node, which may be a named tree, so it waits
        // until trees and segments are both filled.
        for (const auto& [segment, reader] : pendingSegments_) {
            CheckSegment(reader, *segment);
        }
        // Only named trees can lead back to themselves; every segment's tree must be shallow
        // enough to spawn.
        for (const auto& [node, reader] : pendingTrees_) {
            Height(*node, 0);
        }
        // Nodes written in place inside a segment are not in pendingTrees_, so they are first
        // measured here; named trees below them answer from the remembered heights.
        for (const auto& [segment, reader] : pendingSegments_) {
            Height(*segment->segment, 0);
            CheckRoadObjectLanes(*segment);
        }
        // Named trees placed many times over multiply what one segment builds: bounded once
        // every tree is known to end.
        for (const auto& [segment, reader] : pendingSegments_) {
            if (SpawnWeight(*segment->segment) > kSegmentWeight) {
                reader.Field("segment").Fail(
                    "one spawn of this tree can build templates weighing more than " +
                    std::to_string(kSegmentWeight) + " in all");
            }
        }
    }

private:
    void DeclareAll(const platform::JsonReader& root) {
        if (const auto randomizers = root.Find("randomizers")) {
            randomizers->ForEachMember(
                [&](std::string_view name, const platform::JsonReader& value) {
                    Declare(catalogue_.randomizersByName_, catalogue_.randomizers_, name, value,
                            "transform randomizer");
                    // back() is the object Declare has just appended; nothing may be added to the
                    // deque between the two lines.
                    pendingRandomizers_.emplace_back(&catalogue_.randomizers_.back(), value);
                });
        }
        if (const auto trees = root.Find("spawnTrees")) {
            trees->ForEachMember([&](std::string_view name, const platform::JsonReader& value) {
                Declare(catalogue_.treesByName_, catalogue_.spawnNodes_, name, value, "spawn tree");
                pendingTrees_.emplace_back(&catalogue_.spawnNodes_.back(), value);
            });
        }
        if (const auto segments = root.Find("segments")) {
            segments->ForEachMember([&](std::string_view name, const platform::JsonReader& value) {
                MainSegment& segment = Declare(catalogue_.segmentsByName_, catalogue_.mainSegments_,
                                               name, value, "segment template");
                segment.name = std::string(name);
                // Types are needed before any successor list is read.
                segment.segmentType =
                    static_cast<SegmentType>(value.RequireOneOf("segmentType", kSegmentTypeNames));
                catalogue_.order_.push_back(&segment);
                pendingSegments_.emplace_back(&segment, value);
            });
        }
    }

    // Names are unique per kind across all documents, while a tree and a segment may share one.
    // The storage is a deque because appending to it leaves existing elements where they are: the
    // pointers kept in the name map, the pending lists and the nodes would dangle if a growing
    // vector moved its elements.
    template <class T>
    static T& Declare(std::map<std::string, T*, std::less<>>& byName, std::deque<T>& storage,
                      std::string_view name, const platform::JsonReader& value,
                      std::string_view kind) {
        if (byName.find(name) != byName.end()) {
            value.Fail("a " + std::string(kind) + " named \"" + std::string(name) +
                       "\" is already defined");
        }
        T& created = storage.emplace_back();
        byName.emplace(std::string(name), &created);
        return created;
    }

    // Only a value that is present is checked against the range; the fallback is returned as it
    // is.
    template <class T>
    static T Bounded(const platform::JsonReader& reader, std::string_view key, T fallback,
                     const platform::content_limits::Range& range) {
        const auto value = reader.Find(key);
        return value ? value->AsIn<T>(range) : fallback;
    }

    // The current values of out serve as fallbacks, so a key left out keeps the default of the
    // struct.
    static void ReadRandomizer(const platform::JsonReader& reader, TransformRandomizer& out) {
        reader.RejectUnknownKeys(
            {"comment", "minScaleMultiplier", "maxScaleMultiplier", "rotateY"});
        out.minScaleMultiplier = Bounded(reader, "minScaleMultiplier", out.minScaleMultiplier,
                                         platform::content_limits::kScale);
        out.maxScaleMultiplier = Bounded(reader, "maxScaleMultiplier", out.maxScaleMultiplier,
                                         platform::content_limits::kScale);
        out.rotateY = reader.Optional("rotateY", out.rotateY);
    }

    // A spawn node is either the name of a spawn tree or a node written in place. depth counts
    // the nodes written in place around this one; it is bounded before reading goes deeper.
    const GenericSegment* ResolveNode(const platform::JsonReader& reader, int32_t depth) {
        // Null is a legal answer that the caller judges: a child entry then spawns nothing, while
        // ReadSegment refuses it for the top of a segment.
        if (reader.json().is_null()) {
            return nullptr;
        }
        // A name returns before the depth test because it adds no nesting to the reading. Depth
        // gained through named trees is measured later by Height, and the tree found here may not
        // be filled yet.
        if (reader.json().is_string()) {
            const std::string name = reader.As<std::string>();
            const auto found = catalogue_.treesByName_.find(name);
            if (found == catalogue_.treesByName_.end()) {
                reader.Fail("no spawn tree named \"" + name + "\"");
            }
            return found->second;
        }
        if (depth > kSpawnDepth) {
            reader.Fail("spawn nodes nested deeper than " + std::to_string(kSpawnDepth) +
                        " levels");
        }
        // The reference stays valid while ReadNode appends further nodes to the same deque for the
        // children.
        GenericSegment& node = catalogue_.spawnNodes_.emplace_back();
        ReadNode(reader, node, depth);
        return &node;
    }

    // Fills one node and, through ResolveNode, the nodes written in place below it. Named trees
    // enter at depth 0 from Run, whatever refers to them.
    void ReadNode(const platform::JsonReader& reader, GenericSegment& node, int32_t depth) {
        reader.RejectUnknownKeys({"comment", "resetRotationAfterSpawn", "transformRandomizer",
                                  "possibleSegments", "subsegmentMode", "Subsegments"});
        // Kept so that the later checks, which walk nodes and not JSON, can still report an error
        // at the place where the node was written.
        nodeReaders_.emplace(&node, reader);
        node.resetRotationAfterSpawn = reader.Optional("resetRotationAfterSpawn", false);
        if (const auto randomizer = reader.Find("transformRandomizer");
            randomizer && !randomizer->json().is_null()) {
            const std::string name = randomizer->As<std::string>();
            const auto found = catalogue_.randomizersByName_.find(name);
            if (found == catalogue_.randomizersByName_.end()) {
                randomizer->Fail("no transform randomizer named \"" + name + "\"");
            }
            node.transformRandomizer = found->second;
        }
        // Required: a node written without it would hold the one empty entry a new node
        // starts with, and silently spawn nothing. An empty list makes a bare spawn point.
        node.possibleSegments.clear();
        const platform::JsonReader possible = reader.RequireArray("possibleSegments");
        possible.SizeAtMost(kListEntries);
        possible.ForEachElement([&](const platform::JsonReader& entry) {
            entry.RejectUnknownKeys({"comment", "prefab", "rngWeight"});
            Segment segment;
            // An entry without a prefab, or with null, is accepted and stands for a chance of
            // nothing: weights 3 with a prefab and 1 without leave about one draw in four empty.
            // CheckSegment forbids this at the top of a segment's tree.
            if (const auto prefab = entry.Find("prefab"); prefab && !prefab->json().is_null()) {
                segment.prefab = LoadPrefab(*prefab);
            }
            segment.rngWeight = ReadWeight(entry);
            node.possibleSegments.push_back(segment);
        });
        // Without the key the node keeps its initial mode, AND.
        if (reader.Has("subsegmentMode")) {
            node.subsegmentMode =
                static_cast<SubsegmentMode>(reader.RequireOneOf("subsegmentMode", kModeNames));
        }
        if (const auto children = reader.Find("Subsegments")) {
            children->SizeAtMost(kListEntries);
            children->ForEachElement([&](const platform::JsonReader& entry) {
                entry.RejectUnknownKeys({"comment", "position", "segment", "chanceToNotSpawn"});
                const auto position = entry.Find("position");
                Subsegment child(position ? position->AsPoint() : glm::vec3(0.0f), nullptr);
                if (const auto segment = entry.Find("segment")) {
                    // Each level written in place adds one, so a child of a segment's top node is
                    // read at depth 1 and its own child at depth 2.
                    child.segment = ResolveNode(*segment, depth + 1);
                }
                child.chanceToNotSpawn = entry.Optional("chanceToNotSpawn", 0.0f);
                if (child.chanceToNotSpawn < 0.0f || child.chanceToNotSpawn > 1.0f) {
                    entry.Field("chanceToNotSpawn").Fail("expected a probability from 0 to 1");
                }
                node.Subsegments.push_back(child);
            });
        }
    }

    // Loads a template through the shared library and notes it in the catalogue's prefab list. A
    // failure to find it is reported at the entry that names it, any other content error passes
    // through unchanged.
    const platform::TemplateAsset* LoadPrefab(const platform::JsonReader& reader) {
        const std::string id = reader.As<std::string>();
        const platform::TemplateAsset* asset = nullptr;
        try {
            asset = &platform::TemplateLibrary::Instance().Load(id);
        } catch (const platform::ContentError& error) {
            // A template that is missing is the catalogue's mistake; one that is broken is the
            // template's, and its own error says where.
            if (error.file() == id + ".json" && error.pointer().empty() && error.line() == 0) {
                reader.Fail(error.what());
            }
            throw;
        }
        // Many entries may name the same template; the list holds each one once, in the order of
        // first use.
        if (std::find(catalogue_.prefabs_.begin(), catalogue_.prefabs_.end(), asset) ==
            catalogue_.prefabs_.end()) {
            catalogue_.prefabs_.push_back(asset);
        }
        return asset;
    }

    // A position or angle left out counts as zero.
    static Connection ReadConnection(const platform::JsonReader& reader) {
        reader.RejectUnknownKeys({"comment", "position", "angle"});
        const auto position = reader.Find("position");
        return Connection(
            position ? position->AsPoint() : glm::vec3(0.0f),
            Bounded(reader, "angle", glm::vec3(0.0f), platform::content_limits::kAngle));
    }

    // Weights are capped so that no list's sum can overflow a 32-bit integer.
    static int32_t ReadWeight(const platform::JsonReader& entry) {
        // A missing weight counts as 1. A weight of 0 is accepted and keeps the entry in the list
        // without it ever being drawn.
        const auto weight = entry.Find("rngWeight");
        return weight ? weight->AsIntegerIn(0, kWeight) : 1;
    }

    // Fills everything except the name and the type, which DeclareAll has already set.
    void ReadSegment(const platform::JsonReader& reader, MainSegment& out) {
        reader.RejectUnknownKeys({"comment", "segment", "theme", "segmentType", "allow180Rotation",
                                  "chanceReduction", "Path", "Entrance", "Exit",
                                  "nextPossibleMainSegments"});
        const platform::JsonReader tree = reader.Field("segment");
        // A named tree is shared and not copied, so several segments may point at the same node.
        out.segment = ResolveNode(tree, 0);
        if (out.segment == nullptr) {
            tree.Fail("a segment template needs a spawn tree");
        }
        out.theme = static_cast<Theme>(reader.RequireOneOf("theme", kThemeNames));
        out.allow180Rotation = reader.Optional("allow180Rotation", false);
        out.chanceReduction =
            Bounded(reader, "chanceReduction", 0.0f, platform::content_limits::kNumber);

        const platform::JsonReader paths = reader.RequireArray("Path");
        if (paths.SizeAtMost(kListEntries) == 0) {
            paths.Fail("a segment template needs at least one lane path");
        }
        paths.ForEachElement([&](const platform::JsonReader& path) {
            path.RejectUnknownKeys({"comment", "bezier"});
            const platform::JsonReader points = path.RequireArray("bezier");
            // Sections run between neighbouring points, so a path with a single point would have
            // no section to measure or drive along.
            if (points.SizeAtMost(kLanePoints) < 2) {
                points.Fail("a lane path needs at least two points");
            }
            std::vector<glm::vec3> baked;
            baked.reserve(points.size());
            points.ForEachElement(
                [&](const platform::JsonReader& point) { baked.push_back(point.AsPoint()); });
            out.Path.emplace_back(std::move(baked));
        });
        out.Entrance = ReadConnection(reader.Child("Entrance"));
        out.Exit = ReadConnection(reader.Child("Exit"));

        const platform::JsonReader successors = reader.RequireArray("nextPossibleMainSegments");
        if (successors.SizeAtMost(kListEntries) == 0) {
            successors.Fail("a segment template needs at least one successor, or the road ends");
        }
        successors.ForEachElement([&](const platform::JsonReader& entry) {
            entry.RejectUnknownKeys({"nextPossibleMainSegment", "rngWeight"});
            const platform::JsonReader named = entry.Field("nextPossibleMainSegment");
            const std::string name = named.As<std::string>();
            // The successor itself may still be unread. Only its address and its type are used
            // here, and both are settled by DeclareAll, so segments may follow each other in a
            // circle or follow themselves.
            const auto found = catalogue_.segmentsByName_.find(name);
            if (found == catalogue_.segmentsByName_.end()) {
                named.Fail("no segment template named \"" + name + "\"");
            }
            // This reports the mistake at the reference. A template of type end that nobody names
            // as successor is caught by CheckSegment.
            if (found->second->segmentType == SegmentType::end) {
                named.Fail("\"" + name + "\" is of type end, which no template may carry");
            }
            out.nextPossibleMainSegments.emplace_back(found->second, ReadWeight(entry));
        });
    }

    void CheckSegment(const platform::JsonReader& reader, const MainSegment& segment) const {
        if (segment.segmentType == SegmentType::end) {
            reader.Field("segmentType").Fail("end counts the road types; it is not one");
        }
        // The top level must always yield an object: an empty node, or one whose every
        // possible draw names a template object.
        const GenericSegment& top = *segment.segment;
        // A node without entries places a spawn point without drawing, so it cannot come up empty.
        if (top.possibleSegments.empty()) {
            return;
        }
        bool yields = false;
        bool canFail = false;
        for (const Segment& entry : top.possibleSegments) {
            // Entries of weight 0 are never drawn and cannot do harm or help. A prefab of weight 3
            // beside an empty entry of weight 1 is refused; with the empty entry at 0 it passes;
            // with all weights at 0 nothing is yielded and it is refused.
            if (entry.rngWeight > 0) {
                yields = yields || entry.prefab != nullptr;
                canFail = canFail || entry.prefab == nullptr;
            }
        }
        if (!yields || canFail) {
            nodeReaders_.at(&top)
                .Field("possibleSegments")
                .Fail(
                    "the top level of a segment's spawn tree can yield nothing: it needs "
                    "template objects of positive weight only, or no entries at all");
        }
    }

    // Levels of spawn nodes from this one down, 1 for a leaf. A tree that contains itself
    // would never finish spawning, and one deeper than the limit could run the spawn out of
    // stack; the walk stops as soon as it passes the limit, so it cannot do so itself.
    // The most weight one spawn of the node can build: its heaviest template object, then
    // every child spawn point of an AND node or the heaviest of an OR node. It stops counting
    // past the limit, so no chain of named trees can overflow it.
    int64_t SpawnWeight(const GenericSegment& node) {
        // Remembering the result means a tree named in many places is weighed once, instead of
        // again for every route that leads to it.
        if (const auto found = spawnWeights_.find(&node); found != spawnWeights_.end()) {
            return found->second;
        }
        int64_t own = 0;
        for (const Segment& entry : node.possibleSegments) {
            if (entry.prefab != nullptr) {
                // Neither rngWeight nor chanceToNotSpawn is consulted, so the result is an upper
                // bound and not an average.
                own = std::max(own, entry.prefab->weight());
            }
        }
        int64_t children = 0;
        for (const Subsegment& child : node.Subsegments) {
            if (child.segment != nullptr) {
                const int64_t weight = SpawnWeight(*child.segment);
                // With 10 for the node's own object and children of 4 and 7, an AND node weighs 21
                // and an OR node 17.
                children = node.subsegmentMode == SubsegmentMode::OR ? std::max(children, weight)
                                                                     : children + weight;
                // Capping at one past the limit keeps the sum small and still lets it compare as
                // too heavy, also when it is reused from the map.
                children = std::min(children, kSegmentWeight + 1);
            }
        }
        return spawnWeights_[&node] = std::min(own + children, kSegmentWeight + 1);
    }

    // Walks depth first, with depth counting the nodes above this one. A node is either absent
    // from heights_, marked as being visited, or stored with its final height, which holds
    // wherever the node is used.
    int32_t Height(const GenericSegment& node, int32_t depth) {
        static constexpr int32_t kVisiting = -1;
        const platform::JsonReader& reader = nodeReaders_.at(&node);
        const auto tooDeep = [&] {
            reader.Fail("spawn nodes nested deeper than " + std::to_string(kSpawnDepth) +
                        " levels below a segment's top node, named spawn trees included");
        };
        // Tested before anything else, so the recursion is bounded even inside a loop. A loop
        // longer than the limit is therefore reported as too deep and not as a loop.
        if (depth > kSpawnDepth) {
            tooDeep();
        }
        if (const auto found = heights_.find(&node); found != heights_.end()) {
            // A node still marked lies on the path now being walked, so reaching it again closes a
            // loop. The mark has to be tested before the sum below, which would take -1 for a
            // height.
            if (found->second == kVisiting) {
                reader.Fail("this spawn tree contains itself");
            }
            // The deepest node lies at depth + height - 1: a tree of height 4 met at depth 3
            // reaches down to depth 6. The remembered height alone is not enough, as the same tree
            // may be met deeper than before.
            if (depth + found->second - 1 > kSpawnDepth) {
                tooDeep();
            }
            return found->second;
        }
        // The mark must be in place before the children are walked, or a loop would go unnoticed
        // until the depth limit.
        heights_.emplace(&node, kVisiting);
        int32_t height = 1;
        for (const Subsegment& child : node.Subsegments) {
            if (child.segment != nullptr) {
                height = std::max(height, 1 + Height(*child.segment, depth + 1));
            }
        }
        heights_[&node] = height;
        return height;
    }

    // The lane paths that the road objects of a template object stand on.
    struct Lanes {
        // The extremes start reversed so that the first road object replaces both. A template
        // without road objects keeps them, and then passes both tests in CheckRoadObjectLanes.
        int32_t lowest = std::numeric_limits<int32_t>::max();
        int32_t highest = std::numeric_limits<int32_t>::min();
        std::string lowestAt;
        std::string highestAt;
    };

    // Gathers from the nested template, the node's own components and its children. The file name
    // travels along because pointers are reported relative to the file that holds them, so it
    // changes on entering a nested template.
    static void CollectLanes(const platform::TemplateNode& node, const std::string& file,
                             Lanes& lanes) {
        if (node.nested != nullptr) {
            CollectLanes(node.nested->root(), node.nested->file(), lanes);
        }
        for (const auto& entry : node.components) {
            // A component entry does not show whether it is a road object, so a temporary one is
            // built and its class tested, which accepts derived classes too. It is destroyed at
            // the end of the iteration.
            const std::unique_ptr<platform::Component> probe = entry.factory();
            auto* obstacle = dynamic_cast<InteractiveObstacle*>(probe.get());
            if (obstacle == nullptr) {
                continue;
            }
            platform::FieldReader reader(entry.fields, file, entry.pointer, entry.type, nullptr,
                                         nullptr);
            obstacle->ReadFields(reader);
            const std::string at = file + ": " + entry.pointer + "/pathNumber";
            if (obstacle->pathNumber < lanes.lowest) {
                lanes.lowest = obstacle->pathNumber;
                lanes.lowestAt = at;
            }
            // Not an alternative to the test above: a single object can be both lowest and
            // highest. Lanes 0, 2, 1 give 0 and 2, and on a tie the first place found is kept.
            if (obstacle->pathNumber > lanes.highest) {
                lanes.highest = obstacle->pathNumber;
                lanes.highestAt = at;
            }
        }
        for (const platform::TemplateNode& child : node.children) {
            CollectLanes(child, file, lanes);
        }
    }

    // Remembered per template, because building probe components for every segment that uses it
    // would repeat the same work. The reference stays valid as the map grows, since unordered_map
    // does not move its elements.
    const Lanes& LanesOf(const platform::TemplateAsset& asset) {
        const auto found = lanes_.find(&asset);
        if (found != lanes_.end()) {
            return found->second;
        }
        Lanes lanes;
        CollectLanes(asset.root(), asset.file(), lanes);
        return lanes_.emplace(&asset, std::move(lanes)).first->second;
    }

    // The road position of a road object is measured along the lane path its pathNumber names
    // in the segment's template, so every object a segment can spawn must name one it has.
    void CheckRoadObjectLanes(const MainSegment& segment) {
        // Uses an explicit stack in place of recursion. The walk is repeated for each segment, as
        // a tree that suits one may name a lane that another with fewer paths lacks.
        std::vector<const GenericSegment*> open{segment.segment};
        std::unordered_map<const GenericSegment*, bool> seen;
        while (!open.empty()) {
            const GenericSegment* node = open.back();
            open.pop_back();
            // Null children are pushed unchecked and dropped here. A node reached by several
            // routes is examined once per segment.
            if (node == nullptr || !seen.emplace(node, true).second) {
                continue;
            }
            for (size_t i = 0; i < node->possibleSegments.size(); ++i) {
                const platform::TemplateAsset* prefab = node->possibleSegments[i].prefab;
                if (prefab == nullptr) {
                    continue;
                }
                const Lanes& lanes = LanesOf(*prefab);
                // With two lane paths the valid numbers are 0 and 1, so a highest lane of 2 fails.
                // When both ends are out of range, the highest is the one reported.
                const bool tooHigh = lanes.highest >= segment.PathCount();
                if (lanes.lowest < 0 || tooHigh) {
                    nodeReaders_.at(node).Field("possibleSegments")[i].Field("prefab").Fail(
                        "\"" + prefab->id() + "\" has a road object on lane path " +
                        std::to_string(tooHigh ? lanes.highest : lanes.lowest) + " (" +
                        (tooHigh ? lanes.highestAt : lanes.lowestAt) +
                        "), but segment template \"" + segment.name + "\" has lane paths 0 to " +
                        std::to_string(segment.PathCount() - 1));
                }
            }
            for (const Subsegment& child : node->Subsegments) {
                open.push_back(child.segment);
            }
        }
    }

    SegmentCatalogue& catalogue_;
    // The pending lists pair each declared object with its JSON until the pass that fills it, and
    // serve again for the checks.
    std::vector<std::pair<TransformRandomizer*, platform::JsonReader>> pendingRandomizers_;
    std::vector<std::pair<GenericSegment*, platform::JsonReader>> pendingTrees_;
    std::vector<std::pair<MainSegment*, platform::JsonReader>> pendingSegments_;
    std::map<const GenericSegment*, int64_t> spawnWeights_;
    // Has an entry for every node that ReadNode has begun to fill; the checks look nodes up with
    // at() and count on finding them.
    std::unordered_map<const GenericSegment*, platform::JsonReader> nodeReaders_;
    std::unordered_map<const GenericSegment*, int32_t> heights_;
    std::unordered_map<const platform::TemplateAsset*, Lanes> lanes_;
};

// When reading fails, the exception destroys the partly filled catalogue, so a caller receives a
// complete one or none.
std::unique_ptr<SegmentCatalogue> SegmentCatalogue::Parse(const std::vector<Document>& documents) {
    auto catalogue = std::make_unique<SegmentCatalogue>();
    Parser(*catalogue).Run(documents);
    return catalogue;
}

// The id is the index file's name without its extension. The listed files are parsed together as
// one catalogue, so names must be unique across them.
std::unique_ptr<SegmentCatalogue> SegmentCatalogue::LoadFrom(const platform::ContentLoader& loader,
                                                             std::string_view id) {
    const std::string indexFile = std::string(id) + ".json";
    const nlohmann::json index = loader.LoadJson(indexFile);
    const platform::JsonReader reader(indexFile, index);
    reader.RejectUnknownKeys({"comment", "files"});
    std::vector<Document> documents;
    const platform::JsonReader files = reader.RequireArray("files");
    files.SizeAtMost(static_cast<size_t>(platform::content_limits::kListEntries));
    files.ForEachElement([&](const platform::JsonReader& entry) {
        const std::string file = entry.As<std::string>();
        const std::filesystem::path path = loader.PathOf(entry, file);
        // Each file is held parsed until the whole catalogue is read: once is enough.
        for (const Document& earlier : documents) {
            // Resolved paths are compared and not the listed text, so two spellings that lead to
            // one file count as the same.
            if (loader.PathOf(earlier.file) == path) {
                entry.Fail("\"" + file + "\" is listed already, as \"" + earlier.file + "\"");
            }
        }
        documents.push_back(Document{file, loader.LoadJson(file)});
    });
    return Parse(documents);
}

// The first call for an id reads the files and later calls return the same object. A load that
// throws stores nothing, so the next call tries again.
const SegmentCatalogue& SegmentCatalogue::Load(std::string_view id) {
    static std::map<std::string, std::unique_ptr<SegmentCatalogue>, std::less<>> loaded;
    if (const auto found = loaded.find(id); found != loaded.end()) {
        return *found->second;
    }
    auto catalogue = LoadFrom(platform::TemplateLibrary::Instance().loader(), id);
    return *loaded.emplace(std::string(id), std::move(catalogue)).first->second;
}

// Null means the name is unknown. The result belongs to the catalogue and lives as long as it
// does.
const MainSegment* SegmentCatalogue::FindSegment(std::string_view name) const {
    const auto found = segmentsByName_.find(name);
    return found == segmentsByName_.end() ? nullptr : found->second;
}

// Finds named trees only; nodes written in place have no name to look up.
const GenericSegment* SegmentCatalogue::FindSpawnTree(std::string_view name) const {
    const auto found = treesByName_.find(name);
    return found == treesByName_.end() ? nullptr : found->second;
}

// An unknown name gives null here too, whereas a spawn node that names a missing randomizer fails
// while parsing.
const TransformRandomizer* SegmentCatalogue::FindRandomizer(std::string_view name) const {
    const auto found = randomizersByName_.find(name);
    return found == randomizersByName_.end() ? nullptr : found->second;
}

}  // namespace game
