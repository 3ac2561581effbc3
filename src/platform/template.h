#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/content_loader.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {

class Scene;
class TemplateAsset;
class TemplateLibrary;

// Component types by the name templates use for them. One place in the code registers each
// name: running that same registration again (every test's set-up, a second start-up) changes
// nothing, while a second place, or another type, under a name already taken throws
// std::logic_error naming both places.
class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    static ComponentRegistry& Instance();

    // The place defaults to the caller's file and line (the compiler's builtins: not every
    // supported standard library has std::source_location).
    template <class T>
    void Register(std::string_view name, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE()) {
        Register(
            name, [] { return std::unique_ptr<Component>(std::make_unique<T>()); }, file, line);
    }
    void Register(std::string_view name, Factory factory, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE());
    Factory Find(std::string_view name) const;

private:
    struct Entry {
        Factory factory = nullptr;
        const char* file = "";
        int line = 0;
    };
    std::map<std::string, Entry, std::less<>> factories_;
};

// Registers the engine's own component types (colliders and the like).
void RegisterPlatformComponents();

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

// Reads a component's authored values; every key must be read, or the template is rejected.
// Every number is bounded (content_limits in content_loader.h): by the kind a field names, else
// within kNumber, whole numbers too. Four-component vectors are colours (kColour); a list of
// vec3 is a point list, of at most kLanePoints points within kCoordinate.
class FieldReader {
public:
    struct Context;

    FieldReader(const nlohmann::json& fields, std::string_view file, std::string_view pointer,
                std::string_view componentType, Context* context, GameObject* owner);

    bool Has(std::string_view key) const;
    void Read(std::string_view key, float& out,
              const content_limits::Range& range = content_limits::kNumber);
    void Read(std::string_view key, int32_t& out);
    void Read(std::string_view key, bool& out);
    void Read(std::string_view key, std::string& out);
    void Read(std::string_view key, glm::vec2& out,
              const content_limits::Range& range = content_limits::kNumber);
    void Read(std::string_view key, glm::vec3& out,
              const content_limits::Range& range = content_limits::kNumber);
    void Read(std::string_view key, glm::vec4& out,
              const content_limits::Range& range = content_limits::kColour);
    void Read(std::string_view key, std::vector<float>& out);
    void Read(std::string_view key, std::vector<int32_t>& out);
    void Read(std::string_view key, std::vector<std::string>& out);
    void Read(std::string_view key, std::vector<glm::vec3>& out);
    // A template named by its id; loaded (and checked) through the library.
    void Read(std::string_view key, const TemplateAsset*& out);
    void Read(std::string_view key, std::vector<const TemplateAsset*>& out);

    // An enumeration written as one of its names (or as its number).
    template <class E>
    requires std::is_enum_v<E>
    void ReadEnum(std::string_view key, E& out, std::initializer_list<std::string_view> names) {
        int32_t value = static_cast<int32_t>(out);
        if (ReadEnumValue(key, value, names)) {
            out = static_cast<E>(value);
        }
    }

    // A reference to an object of the same tree by relative path ("Body/Lamp", "..", "/Root");
    // resolved once the whole tree is built.
    template <class T>
    void Read(std::string_view key, Ref<T>& out) {
        std::string path;
        if (!ReadPath(key, path)) {
            return;
        }
        Defer(path, &out, &AssignRef<T>, AcceptsFor<T>(), key);
    }
    template <class T>
    void Read(std::string_view key, std::vector<Ref<T>>& out) {
        std::vector<std::string> paths;
        if (!ReadPaths(key, paths)) {
            return;
        }
        out.assign(paths.size(), Ref<T>());
        for (size_t i = 0; i < paths.size(); ++i) {
            Defer(paths[i], &out[i], &AssignRef<T>, AcceptsFor<T>(), key);
        }
    }

    // For fields with a shape of their own; marks the key as read. Null when absent.
    const nlohmann::json* Take(std::string_view key);
    std::string PointerTo(std::string_view key) const;
    const std::string& file() const { return file_; }
    [[noreturn]] void Fail(std::string_view key, std::string_view message) const;
    void CheckAllRead() const;
    // While a template is checked at load, the reference paths read go here.
    void CollectPaths(std::vector<TemplateNode::PathCheck>* paths) { paths_ = paths; }
    // For a component whose built data outgrows its values (a dashed ribbon's dashes): adds
    // to the template's weight.
    void Weigh(int64_t units) { weight_ += units; }
    int64_t weight() const { return weight_; }

private:
    using Assign = bool (*)(void* target, GameObject& found);

    template <class T>
    static bool AssignRef(void* target, GameObject& found) {
        auto& ref = *static_cast<Ref<T>*>(target);
        if constexpr (std::is_same_v<T, GameObject>) {
            ref = Ref<GameObject>(found);
            return true;
        } else {
            T* component = found.GetComponent<T>();
            ref = Ref<T>(component);
            return component != nullptr;
        }
    }

    template <class T>
    static TemplateNode::Accepts AcceptsFor() {
        if constexpr (std::is_same_v<T, GameObject>) {
            return nullptr;
        } else {
            return [](const Component& component) {
                return dynamic_cast<const T*>(&component) != nullptr;
            };
        }
    }

    const nlohmann::json* Find(std::string_view key);
    JsonReader At(std::string_view key, const nlohmann::json& value) const;
    template <class T>
    void ReadList(std::string_view key, std::vector<T>& out);
    bool ReadEnumValue(std::string_view key, int32_t& value,
                       std::initializer_list<std::string_view> names);
    bool ReadPath(std::string_view key, std::string& path);
    bool ReadPaths(std::string_view key, std::vector<std::string>& paths);
    void Defer(const std::string& path, void* target, Assign assign, TemplateNode::Accepts accepts,
               std::string_view key);

    const nlohmann::json& fields_;
    std::string file_;
    std::string pointer_;
    std::string componentType_;
    Context* context_;
    GameObject* owner_;
    std::vector<std::string> read_;
    std::vector<TemplateNode::PathCheck>* paths_ = nullptr;
    int64_t weight_ = 0;
};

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
