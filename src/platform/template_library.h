#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/content_loader.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/template_node.h"

namespace platform {

class Scene;

// Loads templates by id ("templates/cars/hatchback" reads content/templates/cars/hatchback.json)
// and keeps them for the life of the game.
class TemplateLibrary {
public:
    static TemplateLibrary& Instance();

    // Throws ContentError naming the file and JSON pointer of the first problem.
    const TemplateAsset& Load(std::string_view id);
    const TemplateAsset* Find(std::string_view id) const;
    // A template from JSON in hand (tests, generated content).
    const TemplateAsset& Add(std::string_view id, const nlohmann::json& description,
                             std::string_view file = {}, std::string_view pointer = {});
    // Forgets every id, so the next Load reads the file again; assets already handed out stay
    // valid for the life of the library.
    void Clear();
    ContentLoader& loader() { return loader_; }

private:
    // What a template parsed so far adds up to, nested templates included: the lowest level
    // reached (the root is 1), its objects, its weight.
    struct Tally {
        int32_t deepest = 0;
        int32_t objects = 0;
        int64_t weight = 0;
    };
    // depth: the node's level in the built tree.
    TemplateNode ParseNode(const JsonReader& node, int32_t depth, Tally& tally);
    static void CountNode(const JsonReader& node, int32_t depth, Tally& tally);
    // The template a node names in place of its own root: its objects join the tally.
    void ParseNested(const JsonReader& nested, const JsonReader& node, int32_t depth,
                     TemplateNode& result, Tally& tally);
    std::map<std::string, std::unique_ptr<TemplateAsset>, std::less<>> assets_;
    std::vector<std::unique_ptr<TemplateAsset>> retired_;
    std::vector<std::string> loading_;
    ContentLoader loader_;
};

// Builds objects from templates: the whole tree first, then references, then the hooks.
class TemplateBuilder {
public:
    static GameObject& Build(Scene& scene, const TemplateAsset& asset, Transform* parent,
                             const glm::vec3* position, const glm::quat* rotation);

private:
    static GameObject& BuildNode(Scene& scene, const TemplateNode& node, const std::string& file,
                                 Transform* parent, FieldReader::Context& context);
};

// A scene file lists, in order, the templates (or inline objects) the game builds at start-up,
// so the order in which the managers come to life is data, visible in one place.
void LoadSceneFile(Scene& scene, std::string_view id);

}  // namespace platform
