#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/component_registry.h"

namespace platform {

class TemplateAsset;
class TemplateLibrary;

// One node of a parsed template: an object, or another template with overrides.
struct TemplateNode {
    // Whether a component is of the kind a reference field needs.
    using Accepts = bool (*)(const Component&);
    // A reference path written in a component's fields, checked against the tree at load.
    struct PathCheck {
        std::string path;
        std::string pointer;
        Accepts accepts = nullptr;  // null: any object will do
    };
    struct ComponentEntry {
        std::string type;
        ComponentRegistry::Factory factory = nullptr;
        nlohmann::json fields;
        std::string pointer;
        std::vector<PathCheck> paths;
    };

    std::string name;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<glm::vec3> position;
    std::optional<glm::vec3> rotation;  // Euler degrees
    std::optional<glm::vec3> scale;
    const TemplateAsset* nested = nullptr;
    std::vector<ComponentEntry> components;
    std::vector<TemplateNode> children;
    std::string pointer;
};

// A parsed template: built many times from one parse.
class TemplateAsset {
public:
    const std::string& id() const { return id_; }
    const std::string& file() const { return file_; }
    const TemplateNode& root() const { return root_; }
    // Levels of objects in a built instance, the root counting as one.
    int32_t height() const { return height_; }
    int32_t objects() const { return objects_; }  // in a built instance
    int64_t weight() const { return weight_; }    // see content_limits::kTemplateWeight

private:
    friend class TemplateLibrary;
    std::string id_;
    std::string file_;
    TemplateNode root_;
    int32_t height_ = 1;
    int32_t objects_ = 1;
    int64_t weight_ = 1;
};

}  // namespace platform
