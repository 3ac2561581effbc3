#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "road/generic_segment.h"
#include "road/main_segment.h"
#include "road/transform_randomizer.h"

namespace platform {
class ContentLoader;
}

namespace game {

// The segment catalogue: every segment template, spawn-tree node and transform randomizer,
// read from JSON under content/ and kept for the life of the game. Names are shared by all
// files of one catalogue. Loading rejects, with the file and JSON pointer, whatever would make
// the road end or break: a template without lane paths or with a lane path of fewer than two
// points, a successor that does not exist or is of type `end`, a template without successors,
// a negative weight, or a top-level spawn node that can yield nothing.
class SegmentCatalogue {
public:
    struct Document {
        std::string file;
        nlohmann::json json;
    };

    // The catalogue whose index is content/<id>.json ({"files": [...]}), loaded on first use.
    // Throws platform::ContentError.
    static const SegmentCatalogue& Load(std::string_view id);
    // Reads an index and its files through a loader, without caching.
    static std::unique_ptr<SegmentCatalogue> LoadFrom(const platform::ContentLoader& loader,
                                                      std::string_view id);
    // Parses documents already in hand, in order. Throws platform::ContentError.
    static std::unique_ptr<SegmentCatalogue> Parse(const std::vector<Document>& documents);

    const MainSegment* FindSegment(std::string_view name) const;
    const GenericSegment* FindSpawnTree(std::string_view name) const;
    const TransformRandomizer* FindRandomizer(std::string_view name) const;
    // Every segment template: file by file, by name within a file.
    const std::vector<const MainSegment*>& segments() const { return order_; }
    // Every distinct template object the spawn trees name.
    const std::vector<const platform::TemplateAsset*>& prefabs() const { return prefabs_; }

private:
    class Parser;

    std::deque<MainSegment> mainSegments_;
    std::deque<GenericSegment> spawnNodes_;
    std::deque<TransformRandomizer> randomizers_;
    std::map<std::string, MainSegment*, std::less<>> segmentsByName_;
    std::map<std::string, GenericSegment*, std::less<>> treesByName_;
    std::map<std::string, TransformRandomizer*, std::less<>> randomizersByName_;
    std::vector<const MainSegment*> order_;
    std::vector<const platform::TemplateAsset*> prefabs_;
};

}  // namespace game
