#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/content_loader.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/template_node.h"

namespace platform {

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

}  // namespace platform
