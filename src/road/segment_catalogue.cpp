#include "road/segment_catalogue.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/content_loader.h"
#include "platform/template.h"

namespace game {

namespace {

constexpr std::array<std::string_view, 2> kModeNames = {"AND", "OR"};

}  // namespace

class SegmentCatalogue::Parser {
public:
    explicit Parser(SegmentCatalogue& catalogue) : catalogue_(catalogue) {}

    void Run(const std::vector<Document>& documents) {
        std::vector<platform::JsonReader> roots;
        roots.reserve(documents.size());
        for (const Document& document : documents) {
            roots.emplace_back(document.file, document.json);
            roots.back().RejectUnknownKeys({"comment", "randomizers", "spawnTrees", "segments"});
        }
        for (const platform::JsonReader& root : roots) {
            DeclareAll(root);
        }
        for (const auto& [randomizer, reader] : pendingRandomizers_) {
            ReadRandomizer(reader, *randomizer);
        }
        for (const auto& [node, reader] : pendingTrees_) {
            ReadNode(reader, *node);
        }
        for (const auto& [segment, reader] : pendingSegments_) {
            ReadSegment(reader, *segment);
        }
        for (const auto& [segment, reader] : pendingSegments_) {
            CheckSegment(reader, *segment);
        }
        // Only named trees can lead back to themselves.
        for (const auto& [node, reader] : pendingTrees_) {
            CheckAcyclic(*node);
        }
    }

private:
    void DeclareAll(const platform::JsonReader& root) {
        if (const auto randomizers = root.Find("randomizers")) {
            randomizers->ForEachMember(
                [&](std::string_view name, const platform::JsonReader& value) {
                    Declare(catalogue_.randomizersByName_, catalogue_.randomizers_, name, value,
                            "transform randomizer");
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

    static void ReadRandomizer(const platform::JsonReader& reader, TransformRandomizer& out) {
        reader.RejectUnknownKeys(
            {"comment", "minScaleMultiplier", "maxScaleMultiplier", "rotateY"});
        out.minScaleMultiplier = reader.Optional("minScaleMultiplier", out.minScaleMultiplier);
        out.maxScaleMultiplier = reader.Optional("maxScaleMultiplier", out.maxScaleMultiplier);
        out.rotateY = reader.Optional("rotateY", out.rotateY);
    }

    // A spawn node is either the name of a spawn tree or a node written in place.
    const GenericSegment* ResolveNode(const platform::JsonReader& reader) {
        if (reader.json().is_null()) {
            return nullptr;
        }
        if (reader.json().is_string()) {
            const std::string name = reader.As<std::string>();
            const auto found = catalogue_.treesByName_.find(name);
            if (found == catalogue_.treesByName_.end()) {
                reader.Fail("no spawn tree named \"" + name + "\"");
            }
            return found->second;
        }
        GenericSegment& node = catalogue_.spawnNodes_.emplace_back();
        ReadNode(reader, node);
        return &node;
    }

    void ReadNode(const platform::JsonReader& reader, GenericSegment& node) {
        reader.RejectUnknownKeys({"comment", "resetRotationAfterSpawn", "transformRandomizer",
                                  "possibleSegments", "subsegmentMode", "Subsegments"});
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
        node.possibleSegments.clear();
        if (const auto possible = reader.Find("possibleSegments")) {
            possible->ForEachElement([&](const platform::JsonReader& entry) {
                entry.RejectUnknownKeys({"comment", "prefab", "rngWeight"});
                Segment segment;
                if (const auto prefab = entry.Find("prefab"); prefab && !prefab->json().is_null()) {
                    segment.prefab = LoadPrefab(*prefab);
                }
                segment.rngWeight = entry.Optional("rngWeight", 1);
                if (segment.rngWeight < 0) {
                    entry.Field("rngWeight").Fail("a weight must not be negative");
                }
                node.possibleSegments.push_back(segment);
            });
        }
        if (reader.Has("subsegmentMode")) {
            node.subsegmentMode =
                static_cast<SubsegmentMode>(reader.RequireOneOf("subsegmentMode", kModeNames));
        }
        if (const auto children = reader.Find("Subsegments")) {
            children->ForEachElement([&](const platform::JsonReader& entry) {
                entry.RejectUnknownKeys({"comment", "position", "segment", "chanceToNotSpawn"});
                Subsegment child(entry.Optional("position", glm::vec3(0.0f)), nullptr);
                if (const auto segment = entry.Find("segment")) {
                    child.segment = ResolveNode(*segment);
                }
                child.chanceToNotSpawn = entry.Optional("chanceToNotSpawn", 0.0f);
                if (child.chanceToNotSpawn < 0.0f || child.chanceToNotSpawn > 1.0f) {
                    entry.Field("chanceToNotSpawn").Fail("expected a probability from 0 to 1");
                }
                node.Subsegments.push_back(child);
            });
        }
    }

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
        if (std::find(catalogue_.prefabs_.begin(), catalogue_.prefabs_.end(), asset) ==
            catalogue_.prefabs_.end()) {
            catalogue_.prefabs_.push_back(asset);
        }
        return asset;
    }

    static Connection ReadConnection(const platform::JsonReader& reader) {
        reader.RejectUnknownKeys({"comment", "position", "angle"});
        return Connection(reader.Optional("position", glm::vec3(0.0f)),
                          reader.Optional("angle", glm::vec3(0.0f)));
    }

    void ReadSegment(const platform::JsonReader& reader, MainSegment& out) {
        reader.RejectUnknownKeys({"comment", "segment", "theme", "segmentType", "allow180Rotation",
                                  "chanceReduction", "Path", "Entrance", "Exit",
                                  "nextPossibleMainSegments"});
        const platform::JsonReader tree = reader.Field("segment");
        out.segment = ResolveNode(tree);
        if (out.segment == nullptr) {
            tree.Fail("a segment template needs a spawn tree");
        }
        out.theme = static_cast<Theme>(reader.RequireOneOf("theme", kThemeNames));
        out.allow180Rotation = reader.Optional("allow180Rotation", false);
        out.chanceReduction = reader.Optional("chanceReduction", 0.0f);

        const platform::JsonReader paths = reader.RequireArray("Path");
        if (paths.size() == 0) {
            paths.Fail("a segment template needs at least one lane path");
        }
        paths.ForEachElement([&](const platform::JsonReader& path) {
            path.RejectUnknownKeys({"comment", "bezier"});
            const platform::JsonReader points = path.RequireArray("bezier");
            if (points.size() < 2) {
                points.Fail("a lane path needs at least two points");
            }
            std::vector<glm::vec3> baked;
            baked.reserve(points.size());
            points.ForEachElement(
                [&](const platform::JsonReader& point) { baked.push_back(point.As<glm::vec3>()); });
            out.Path.emplace_back(std::move(baked));
        });
        out.Entrance = ReadConnection(reader.Child("Entrance"));
        out.Exit = ReadConnection(reader.Child("Exit"));

        const platform::JsonReader successors = reader.RequireArray("nextPossibleMainSegments");
        if (successors.size() == 0) {
            successors.Fail("a segment template needs at least one successor, or the road ends");
        }
        successors.ForEachElement([&](const platform::JsonReader& entry) {
            entry.RejectUnknownKeys({"nextPossibleMainSegment", "rngWeight"});
            const platform::JsonReader named = entry.Field("nextPossibleMainSegment");
            const std::string name = named.As<std::string>();
            const auto found = catalogue_.segmentsByName_.find(name);
            if (found == catalogue_.segmentsByName_.end()) {
                named.Fail("no segment template named \"" + name + "\"");
            }
            if (found->second->segmentType == SegmentType::end) {
                named.Fail("\"" + name + "\" is of type end, which no template may carry");
            }
            NextSegment next(found->second, entry.Optional("rngWeight", 1));
            if (next.rngWeight < 0) {
                entry.Field("rngWeight").Fail("a weight must not be negative");
            }
            out.nextPossibleMainSegments.push_back(next);
        });
    }

    void CheckSegment(const platform::JsonReader& reader, const MainSegment& segment) const {
        if (segment.segmentType == SegmentType::end) {
            reader.Field("segmentType").Fail("end counts the road types; it is not one");
        }
        // The top level must always yield an object: an empty node, or one whose every
        // possible draw names a template object.
        const GenericSegment& top = *segment.segment;
        if (top.possibleSegments.empty()) {
            return;
        }
        bool yields = false;
        bool canFail = false;
        for (const Segment& entry : top.possibleSegments) {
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

    // A spawn tree that contains itself would never finish spawning.
    enum class Mark { Visiting, Done };
    void CheckAcyclic(const GenericSegment& node) {
        const auto found = marks_.find(&node);
        if (found != marks_.end()) {
            if (found->second == Mark::Visiting) {
                nodeReaders_.at(&node).Fail("this spawn tree contains itself");
            }
            return;
        }
        marks_.emplace(&node, Mark::Visiting);
        for (const Subsegment& child : node.Subsegments) {
            if (child.segment != nullptr) {
                CheckAcyclic(*child.segment);
            }
        }
        marks_[&node] = Mark::Done;
    }

    SegmentCatalogue& catalogue_;
    std::vector<std::pair<TransformRandomizer*, platform::JsonReader>> pendingRandomizers_;
    std::vector<std::pair<GenericSegment*, platform::JsonReader>> pendingTrees_;
    std::vector<std::pair<MainSegment*, platform::JsonReader>> pendingSegments_;
    std::unordered_map<const GenericSegment*, platform::JsonReader> nodeReaders_;
    std::unordered_map<const GenericSegment*, Mark> marks_;
};

std::unique_ptr<SegmentCatalogue> SegmentCatalogue::Parse(const std::vector<Document>& documents) {
    auto catalogue = std::make_unique<SegmentCatalogue>();
    Parser(*catalogue).Run(documents);
    return catalogue;
}

std::unique_ptr<SegmentCatalogue> SegmentCatalogue::LoadFrom(const platform::ContentLoader& loader,
                                                             std::string_view id) {
    const std::string indexFile = std::string(id) + ".json";
    const nlohmann::json index = loader.LoadJson(indexFile);
    const platform::JsonReader reader(indexFile, index);
    reader.RejectUnknownKeys({"comment", "files"});
    std::vector<Document> documents;
    reader.RequireArray("files").ForEachElement([&](const platform::JsonReader& entry) {
        const std::string file = entry.As<std::string>();
        documents.push_back(Document{file, loader.LoadJson(file)});
    });
    return Parse(documents);
}

const SegmentCatalogue& SegmentCatalogue::Load(std::string_view id) {
    static std::map<std::string, std::unique_ptr<SegmentCatalogue>, std::less<>> loaded;
    if (const auto found = loaded.find(id); found != loaded.end()) {
        return *found->second;
    }
    auto catalogue = LoadFrom(platform::TemplateLibrary::Instance().loader(), id);
    return *loaded.emplace(std::string(id), std::move(catalogue)).first->second;
}

const MainSegment* SegmentCatalogue::FindSegment(std::string_view name) const {
    const auto found = segmentsByName_.find(name);
    return found == segmentsByName_.end() ? nullptr : found->second;
}

const GenericSegment* SegmentCatalogue::FindSpawnTree(std::string_view name) const {
    const auto found = treesByName_.find(name);
    return found == treesByName_.end() ? nullptr : found->second;
}

const TransformRandomizer* SegmentCatalogue::FindRandomizer(std::string_view name) const {
    const auto found = randomizersByName_.find(name);
    return found == randomizersByName_.end() ? nullptr : found->second;
}

}  // namespace game
