/*
 * Turns JSON descriptions into trees of scene objects in two stages. TemplateLibrary first parses
 * and checks a description into a TemplateNode tree, running each component's ReadFields on a
 * throwaway instance so that bad fields fail at load. TemplateBuilder then walks that tree to
 * create objects, runs ReadFields again on the real components, resolves the reference paths it
 * put aside, and last calls OnCreated. Component types must be in the registry before a template
 * naming them is parsed. Problems are thrown as ContentError with a file and a JSON pointer, and
 * LoadSceneFile drives both stages for a list of objects.
 */
#include "platform/template.h"

#include <algorithm>
#include <utility>

#include "platform/box_collider.h"
#include "platform/content_loader.h"
#include "platform/scene.h"

namespace platform {

namespace {

// Never returns, so callers can use a checked value straight after the test, such as dereferencing
// an optional, without an else branch.
[[noreturn]] void Reject(std::string_view file, std::string_view pointer, std::string_view message) {
    throw ContentError::AtPointer(std::string(file), std::string(pointer), std::string(message));
}

// The separator goes in before every name but the first: "A" and "B" give "A, B", and an empty
// list gives an empty text.
std::string Join(std::initializer_list<std::string_view> names) {
    std::string joined;
    for (std::string_view name : names) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += name;
    }
    return joined;
}

// A lone number fills all three components, so 2 gives (2, 2, 2). A caller that must insist on an
// array has to test for a number itself, as the point list reader does.
std::optional<glm::vec3> ReadVector3(const nlohmann::json& value) {
    if (value.is_number()) {
        const float f = value.get<float>();
        return glm::vec3(f);
    }
    // The size is checked before indexing because operator[] on a const JSON array does no bounds
    // check.
    if (!value.is_array() || value.size() != 3) {
        return std::nullopt;
    }
    glm::vec3 result;
    for (size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) {
            return std::nullopt;
        }
        result[static_cast<int>(i)] = value[i].get<float>();
    }
    return result;
}

// JSON keeps integers as 64-bit signed or unsigned; both must land in 32 bits unchanged.
bool ReadInt32(const nlohmann::json& value, int32_t& out) {
    // Unsigned has to be tested first: is_number_integer is true for unsigned values too, and
    // 18446744073709551615 read as int64_t would become -1 and pass the range check below.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(INT32_MAX)) {
            return false;
        }
        out = static_cast<int32_t>(number);
        return true;
    }
    // A number written with a fraction, even 3.0, is stored as floating point and is turned down
    // here.
    if (!value.is_number_integer()) {
        return false;
    }
    const int64_t number = value.get<int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) {
        return false;
    }
    out = static_cast<int32_t>(number);
    return true;
}

// A template named from another file: when its file is missing altogether, the error points
// at the place that names it, which is where the fix goes.
const TemplateAsset& LoadNamed(TemplateLibrary& library, const std::string& id,
                               const std::string& file, const std::string& pointer) {
    try {
        return library.Load(id);
    } catch (const ContentError& error) {
        // These tests together single out an error about the named file as a whole: nothing is
        // stored under the id, and the error has neither a pointer nor a line. An error at a place
        // inside that file does not match and keeps its own location.
        if (library.Find(id) == nullptr && error.file() == id + ".json" &&
            error.pointer().empty() && error.line() == 0) {
            Reject(file, pointer, std::string(error.what()));
        }
        // Rethrows the same exception object, so the file and pointer of the inner problem
        // survive.
        throw;
    }
}

// The caller's array needs room for N floats. A bad element is found only after the ones before it
// were written, so callers read into a local array and copy it on success.
template <int N>
bool ReadFloats(const nlohmann::json& value, float* out) {
    if (!value.is_array() || value.size() != N) {
        return false;
    }
    for (size_t i = 0; i < N; ++i) {
        if (!value[i].is_number()) {
            return false;
        }
        out[i] = value[i].get<float>();
    }
    return true;
}

}  // namespace

// ---- registry ----

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on first use, so code that registers during start-up does not depend on the order in
    // which globals are initialised.
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(std::string_view name, Factory factory) {
    factories_[std::string(name)] = factory;
}

// Gives null for an unknown name; ParseNode turns that into an error at the component's "type".
ComponentRegistry::Factory ComponentRegistry::Find(std::string_view name) const {
    const auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second;
}

// Has to run before a template that uses BoxCollider is parsed, since ParseNode rejects type names
// the registry lacks.
void RegisterPlatformComponents() { ComponentRegistry::Instance().Register<BoxCollider>("BoxCollider"); }

// ---- field reader ----

struct FieldReader::Context {
    // One reference waiting for the whole tree to exist. The file and pointer are copies, so an
    // error can still be reported after the reader that queued it is gone.
    struct Pending {
        GameObject* from;
        GameObject* templateRoot;  // what a path starting with "/" starts from
        std::string path;
        // Address of the Ref field inside the component. It must not move before Build assigns it,
        // which is why a list of refs is given its full size before its elements are deferred.
        void* target;
        Assign assign;
        std::string file;
        std::string pointer;
    };
    GameObject* root = nullptr;
    // The root of the template whose node is being built: the outer one, or a nested one.
    GameObject* templateRoot = nullptr;
    std::vector<Pending> pending;
    // In build order, an object's own components before those of its children; OnCreated is called
    // in this order. The objects own the components, not this list.
    std::vector<Component*> created;
};

// Keeps a reference to the JSON, which must outlive the reader, but copies the texts. A null
// context or owner makes this a checking pass in which references are validated as texts and then
// dropped.
FieldReader::FieldReader(const nlohmann::json& fields, std::string_view file,
                         std::string_view pointer, std::string_view componentType,
                         Context* context, GameObject* owner)
    : fields_(fields),
      file_(file),
      pointer_(pointer),
      componentType_(componentType),
      context_(context),
      owner_(owner) {}

// Does not mark the key as read, so a key that is only tested here still fails CheckAllRead.
bool FieldReader::Has(std::string_view key) const {
    return fields_.is_object() && fields_.contains(key);
}

// With the pointer "/components/0" and the key "size" this gives "/components/0/size".
std::string FieldReader::PointerTo(std::string_view key) const {
    return pointer_ + "/" + std::string(key);
}

void FieldReader::Fail(std::string_view key, std::string_view message) const {
    Reject(file_, PointerTo(key), message);
}

// Every read goes through here, so that CheckAllRead knows which keys the component understands.
// Fields that are not an object look empty at this point and are reported by CheckAllRead.
const nlohmann::json* FieldReader::Find(std::string_view key) {
    if (!fields_.is_object()) {
        return nullptr;
    }
    const auto it = fields_.find(key);
    if (it == fields_.end()) {
        return nullptr;
    }
    read_.emplace_back(key);
    return &*it;
}

const nlohmann::json* FieldReader::Take(std::string_view key) { return Find(key); }

// As in the other overloads, an absent key leaves out untouched, so the component's own default
// stands. Whole numbers are accepted as well.
void FieldReader::Read(std::string_view key, float& out) {
    if (const auto* v = Find(key)) {
        if (!v->is_number()) {
            Fail(key, "expected a number");
        }
        out = v->get<float>();
    }
}

void FieldReader::Read(std::string_view key, int32_t& out) {
    if (const auto* v = Find(key)) {
        // Two checks give two messages: 2.5 fails here, while 3000000000 is whole but fails the
        // 32-bit check below.
        if (!v->is_number_integer()) {
            Fail(key, "expected a whole number");
        }
        if (!ReadInt32(*v, out)) {
            Fail(key, "expected a whole number that fits in 32 bits");
        }
    }
}

void FieldReader::Read(std::string_view key, bool& out) {
    if (const auto* v = Find(key)) {
        if (!v->is_boolean()) {
            Fail(key, "expected true or false");
        }
        out = v->get<bool>();
    }
}

void FieldReader::Read(std::string_view key, std::string& out) {
    if (const auto* v = Find(key)) {
        if (!v->is_string()) {
            Fail(key, "expected a text");
        }
        out = v->get<std::string>();
    }
}

void FieldReader::Read(std::string_view key, glm::vec2& out) {
    if (const auto* v = Find(key)) {
        float values[2];
        if (!ReadFloats<2>(*v, values)) {
            Fail(key, "expected an array of 2 numbers");
        }
        out = {values[0], values[1]};
    }
}

// Also takes a single number for all three components, so 2 reads as (2, 2, 2).
void FieldReader::Read(std::string_view key, glm::vec3& out) {
    if (const auto* v = Find(key)) {
        const auto value = ReadVector3(*v);
        if (!value) {
            Fail(key, "expected an array of 3 numbers");
        }
        out = *value;
    }
}

void FieldReader::Read(std::string_view key, glm::vec4& out) {
    if (const auto* v = Find(key)) {
        float values[4];
        // Three numbers get a fourth component of 1: [1, 0, 0] becomes (1, 0, 0, 1). The size test
        // lets an array of four fall through to the full read.
        if (v->is_array() && v->size() == 3 && ReadFloats<3>(*v, values)) {
            out = {values[0], values[1], values[2], 1.0f};
            return;
        }
        if (!ReadFloats<4>(*v, values)) {
            Fail(key, "expected an array of 3 or 4 numbers");
        }
        out = {values[0], values[1], values[2], values[3]};
    }
}

void FieldReader::Read(std::string_view key, std::vector<float>& out) {
    if (const auto* v = Find(key)) {
        if (!v->is_array()) {
            Fail(key, "expected an array of numbers");
        }
        // Cleared only once the key is known to hold an array: a written list replaces the default
        // instead of adding to it, and [] empties it.
        out.clear();
        for (const auto& item : *v) {
            if (!item.is_number()) {
                Fail(key, "expected an array of numbers");
            }
            out.push_back(item.get<float>());
        }
    }
}

void FieldReader::Read(std::string_view key, std::vector<int32_t>& out) {
    if (const auto* v = Find(key)) {
        if (!v->is_array()) {
            Fail(key, "expected an array of whole numbers");
        }
        out.clear();
        for (const auto& item : *v) {
            int32_t number = 0;
            if (!ReadInt32(item, number)) {
                Fail(key, "expected an array of whole numbers that fit in 32 bits");
            }
            out.push_back(number);
        }
    }
}

void FieldReader::Read(std::string_view key, std::vector<std::string>& out) {
    if (const auto* v = Find(key)) {
        if (!v->is_array()) {
            Fail(key, "expected an array of texts");
        }
        out.clear();
        for (const auto& item : *v) {
            if (!item.is_string()) {
                Fail(key, "expected an array of texts");
            }
            out.push_back(item.get<std::string>());
        }
    }
}

void FieldReader::Read(std::string_view key, std::vector<glm::vec3>& out) {
    if (const auto* v = Find(key)) {
        if (!v->is_array()) {
            Fail(key, "expected an array of [x, y, z] points");
        }
        out.clear();
        for (const auto& item : *v) {
            const auto value = ReadVector3(item);
            // ReadVector3 would accept a bare number, so without the second test a flat [1, 2, 3]
            // would read as three points.
            if (!value || item.is_number()) {
                Fail(key, "expected an array of [x, y, z] points");
            }
            out.push_back(*value);
        }
    }
}

void FieldReader::Read(std::string_view key, const TemplateAsset*& out) {
    if (const auto* v = Find(key)) {
        // An explicit null clears a default template, whereas an absent key keeps it.
        if (v->is_null()) {
            out = nullptr;
            return;
        }
        if (!v->is_string()) {
            Fail(key, "expected the id of a template");
        }
        // Load may parse the other file right here, also in the checking pass, so templates that
        // name each other through fields are caught by the library's loading_ list.
        out = &TemplateLibrary::Instance().Load(v->get<std::string>());
    }
}

void FieldReader::Read(std::string_view key, std::vector<const TemplateAsset*>& out) {
    if (const auto* v = Find(key)) {
        if (!v->is_array()) {
            Fail(key, "expected an array of template ids");
        }
        out.clear();
        for (const auto& item : *v) {
            if (!item.is_string()) {
                Fail(key, "expected an array of template ids");
            }
            out.push_back(&TemplateLibrary::Instance().Load(item.get<std::string>()));
        }
    }
}

// The value is the position in names, so callers must list the names in the enum's order, starting
// from zero: with "Off" and "On", the text "On" gives 1.
bool FieldReader::ReadEnumValue(std::string_view key, int32_t& value,
                                std::initializer_list<std::string_view> names) {
    const auto* v = Find(key);
    if (v == nullptr) {
        return false;
    }
    if (v->is_string()) {
        const std::string text = v->get<std::string>();
        int32_t index = 0;
        for (std::string_view name : names) {
            if (name == text) {
                value = index;
                return true;
            }
            ++index;
        }
    } else if (v->is_number_integer()) {
        const int64_t number = v->get<int64_t>();
        if (number >= 0 && number < static_cast<int64_t>(names.size())) {
            value = static_cast<int32_t>(number);
            return true;
        }
    }
    // Reached for a wrong type, an unknown name and a number out of range alike. Fail does not
    // return, so no return value is needed here.
    Fail(key, "expected one of: " + Join(names));
}

bool FieldReader::ReadPath(std::string_view key, std::string& path) {
    const auto* v = Find(key);
    // Null counts as no reference: the key is marked as read, and the field keeps what it has.
    if (v == nullptr || v->is_null()) {
        return false;
    }
    if (!v->is_string()) {
        Fail(key, "expected a path to an object of this template, like \"Body/Lamp\"");
    }
    path = v->get<std::string>();
    return true;
}

// Appends to paths, so callers pass an empty vector. Unlike ReadPath, null is an error here.
bool FieldReader::ReadPaths(std::string_view key, std::vector<std::string>& paths) {
    const auto* v = Find(key);
    if (v == nullptr) {
        return false;
    }
    if (!v->is_array()) {
        Fail(key, "expected an array of paths to objects of this template");
    }
    for (const auto& item : *v) {
        if (!item.is_string()) {
            Fail(key, "expected an array of paths to objects of this template");
        }
        paths.push_back(item.get<std::string>());
    }
    return true;
}

// Stores the current templateRoot with the path, because BuildNode changes it on entering and
// leaving nested templates and it may differ by the time the path is resolved.
void FieldReader::Defer(const std::string& path, void* target, Assign assign,
                        std::string_view key) {
    if (context_ == nullptr || owner_ == nullptr) {
        return;  // checking a template: paths are resolved when it is built
    }
    context_->pending.push_back(Context::Pending{owner_, context_->templateRoot, path, target,
                                                 assign, file_, PointerTo(key)});
}

// Call it after ReadFields; a key that was not asked for by then is an error, which catches
// misspelt field names.
void FieldReader::CheckAllRead() const {
    if (!fields_.is_object()) {
        Reject(file_, pointer_, "expected an object of fields");
    }
    for (const auto& [key, value] : fields_.items()) {
        // "type" was used by ParseNode to pick the factory and is not a field of the component.
        if (key == "type") {
            continue;
        }
        if (std::find(read_.begin(), read_.end(), key) == read_.end()) {
            Fail(key, "unknown field \"" + key + "\" for a " + componentType_);
        }
    }
}

// ---- library ----

TemplateLibrary& TemplateLibrary::Instance() {
    static TemplateLibrary library;
    return library;
}

const TemplateAsset* TemplateLibrary::Find(std::string_view id) const {
    const auto it = assets_.find(id);
    return it == assets_.end() ? nullptr : it->second.get();
}

const TemplateAsset& TemplateLibrary::Load(std::string_view id) {
    if (const TemplateAsset* existing = Find(id)) {
        return *existing;
    }
    const std::string path = std::string(id) + ".json";
    // loading_ holds the ids now being parsed, outermost first. If a includes b and b includes a,
    // it holds a and b when a is asked for again. Find cannot notice this, since an asset is
    // stored only after its parse ends.
    if (std::find(loading_.begin(), loading_.end(), id) != loading_.end()) {
        Reject(path, "", "template includes itself");
    }
    const nlohmann::json description = loader_.LoadJson(path);
    return Add(id, description, path);
}

void TemplateLibrary::Clear() {
    // Forgets the ids only: objects, pools and caches elsewhere may still point at the assets.
    for (auto& [id, asset] : assets_) {
        // Only the owning pointer moves; the asset stays at the same address, so outside pointers
        // to it remain valid.
        retired_.push_back(std::move(asset));
    }
    assets_.clear();
}

const TemplateAsset& TemplateLibrary::Add(std::string_view id, const nlohmann::json& description,
                                          std::string_view file, std::string_view pointer) {
    const std::string fileName = file.empty() ? std::string(id) + ".json" : std::string(file);
    // Pushed here rather than in Load, so a description passed in directly is guarded against
    // including its own id too.
    loading_.emplace_back(id);
    auto asset = std::make_unique<TemplateAsset>();
    asset->id_ = std::string(id);
    asset->file_ = fileName;
    try {
        // Parsing ends before assets_ is touched, so a failed parse leaves an asset already stored
        // under this id in place.
        asset->root_ = ParseNode(description, fileName, std::string(pointer));
    } catch (...) {
        // Without this, a later Load of the same id would be reported as including itself.
        loading_.pop_back();
        throw;
    }
    loading_.pop_back();
    if (asset->root_.name.empty()) {
        // A nameless root takes the last part of the id: "templates/cars/hatchback" becomes
        // "hatchback", and an id without a slash is used whole.
        const size_t slash = asset->id_.find_last_of('/');
        asset->root_.name = slash == std::string::npos ? asset->id_ : asset->id_.substr(slash + 1);
    }
    auto& slot = assets_[std::string(id)];
    if (slot != nullptr) {
        // Instances and pools may still point at the one replaced (a scene file loaded again).
        retired_.push_back(std::move(slot));
    }
    slot = std::move(asset);
    return *slot;
}

TemplateNode TemplateLibrary::ParseNode(const nlohmann::json& node, const std::string& file,
                                        const std::string& pointer) {
    // Works depth first: a node's nested template, components and children are all parsed and
    // checked before the node is returned, and the first problem ends the parse.
    if (!node.is_object()) {
        Reject(file, pointer, "expected an object description");
    }
    TemplateNode result;
    result.pointer = pointer;
    static constexpr std::string_view kKeys[] = {"name",  "tag",        "active",   "position",
                                                 "rotation", "scale",   "template", "components",
                                                 "children", "comment"};
    // Unknown keys are rejected so that a misspelling does not pass silently. "comment" is
    // accepted and otherwise ignored.
    for (const auto& [key, value] : node.items()) {
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
            Reject(file, pointer + "/" + key,
                   "unknown key \"" + key +
                       "\"; expected name, tag, active, position, rotation, scale, template, "
                       "components or children");
        }
    }
    // An absent key gives nullopt, not an empty text. The builder relies on this to tell "not
    // given" from "given" when a node overrides a nested template.
    auto text = [&](const char* key) -> std::optional<std::string> {
        if (!node.contains(key)) {
            return std::nullopt;
        }
        if (!node[key].is_string()) {
            Reject(file, pointer + "/" + key, "expected a text");
        }
        return node[key].get<std::string>();
    };
    auto vector = [&](const char* key) -> std::optional<glm::vec3> {
        if (!node.contains(key)) {
            return std::nullopt;
        }
        const auto value = ReadVector3(node[key]);
        if (!value) {
            Reject(file, pointer + "/" + key, "expected an array of 3 numbers");
        }
        return value;
    };
    result.name = text("name").value_or("");
    result.tag = text("tag");
    if (node.contains("active")) {
        if (!node["active"].is_boolean()) {
            Reject(file, pointer + "/active", "expected true or false");
        }
        result.active = node["active"].get<bool>();
    }
    result.position = vector("position");
    result.rotation = vector("rotation");
    result.scale = vector("scale");
    if (const auto nested = text("template")) {
        // A plain pointer is enough because the library keeps replaced and forgotten assets in
        // retired_ instead of deleting them.
        result.nested = &LoadNamed(*this, *nested, file, pointer + "/template");
        // The nested root's name is already settled, because Add fills it in before the asset is
        // returned.
        if (result.name.empty()) {
            result.name = result.nested->root().name;
        }
    }
    if (node.contains("components")) {
        const auto& components = node["components"];
        if (!components.is_array()) {
            Reject(file, pointer + "/components", "expected an array of components");
        }
        for (size_t i = 0; i < components.size(); ++i) {
            const std::string at = pointer + "/components/" + std::to_string(i);
            const auto& entry = components[i];
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                Reject(file, at, "expected a component with a \"type\"");
            }
            const std::string type = entry["type"].get<std::string>();
            const auto factory = ComponentRegistry::Instance().Find(type);
            if (factory == nullptr) {
                Reject(file, at + "/type", "unknown component type \"" + type + "\"");
            }
            // Check the fields now, on a detached instance, so a bad template fails at load.
            std::unique_ptr<Component> probe = factory();
            // The null context and owner make this a checking pass. The probe has no owner and
            // dies at the end of the iteration, so a component's ReadFields must cope with not
            // belonging to an object.
            FieldReader reader(entry, file, at, type, nullptr, nullptr);
            probe->ReadFields(reader);
            reader.CheckAllRead();
            // Keeps a copy of the entry's JSON: every build reads the fields from it again, long
            // after the parsed document is gone.
            result.components.push_back(TemplateNode::ComponentEntry{type, factory, entry, at});
        }
    }
    if (node.contains("children")) {
        const auto& children = node["children"];
        if (!children.is_array()) {
            Reject(file, pointer + "/children", "expected an array of objects");
        }
        for (size_t i = 0; i < children.size(); ++i) {
            result.children.push_back(
                ParseNode(children[i], file, pointer + "/children/" + std::to_string(i)));
        }
    }
    return result;
}

// ---- builder ----

GameObject& TemplateBuilder::BuildNode(Scene& scene, const TemplateNode& node,
                                       const std::string& file, Transform* parent,
                                       FieldReader::Context& context) {
    GameObject* object;
    if (node.nested != nullptr) {
        // Inside the nested template "/" means its own root; the overrides given here are
        // written against the outer template.
        GameObject* const outerRoot = context.templateRoot;
        // Null tells the inner call to take the first object it creates as its own root.
        context.templateRoot = nullptr;
        // Passes the nested template's file, so an error in its fields names that file and not the
        // outer one.
        object = &BuildNode(scene, node.nested->root(), node.nested->file(), parent, context);
        context.templateRoot = outerRoot;
        // Only the outermost root records its template, and Build sets that once the tree is
        // complete.
        object->sourceTemplate_ = nullptr;
        if (!node.name.empty()) {
            object->SetName(node.name);
        }
    } else {
        object = &scene.CreateObject(node.name, parent);
    }
    // Runs after the nested build, so if the outer template's root is itself a nested template,
    // "/" in the overrides means that same object.
    if (context.templateRoot == nullptr) {
        context.templateRoot = object;
    }
    // From here on only values that were given are applied. For a nested template they come after
    // its own, so they win, and the rest stays as the nested template set it.
    if (node.tag) {
        object->SetTag(*node.tag);
    }
    if (node.active) {
        object->activeSelf_ = *node.active;
    }
    Transform& t = object->transform();
    if (node.position) {
        t.SetLocalPosition(*node.position);
    }
    if (node.rotation) {
        t.SetLocalEulerAngles(*node.rotation);
    }
    if (node.scale) {
        t.SetLocalScale(*node.scale);
    }
    // For a nested template these components are added to the ones it already has; they do not
    // replace them.
    for (const auto& entry : node.components) {
        std::unique_ptr<Component> component = entry.factory();
        Component& added = *component;
        // The component gets its owner and is stored and registered before its fields are read.
        // The reference added stays valid because moving the unique_ptr does not move the
        // component.
        added.owner_ = object;
        object->components_.push_back(std::move(component));
        scene.RegisterComponent(added);
        FieldReader reader(entry.fields, file, entry.pointer, entry.type, &context, object);
        added.ReadFields(reader);
        context.created.push_back(&added);
    }
    // Children of a node with a nested template hang under that template's root, after the
    // children it brought along.
    for (const auto& child : node.children) {
        BuildNode(scene, child, file, &t, context);
    }
    return *object;
}

GameObject& TemplateBuilder::Build(Scene& scene, const TemplateAsset& asset, Transform* parent,
                                   const glm::vec3* position, const glm::quat* rotation) {
    FieldReader::Context context;
    GameObject& root = BuildNode(scene, asset.root(), asset.file(), parent, context);
    root.sourceTemplate_ = &asset;
    // A given position or rotation replaces the root's authored one; null keeps it. Both are set
    // before OnCreated, so the hooks see the final placement.
    if (position != nullptr) {
        root.transform().SetPosition(*position);
    }
    if (rotation != nullptr) {
        root.transform().SetRotation(*rotation);
    }
    for (const auto& pending : context.pending) {
        // A leading slash starts at the template's root, otherwise the search starts at the object
        // that holds the component: "/Body/Lamp" looks for "Body/Lamp" under the root, "Body/Lamp"
        // under the object itself.
        const bool fromRoot = !pending.path.empty() && pending.path.front() == '/';
        Transform* start =
            fromRoot ? &pending.templateRoot->transform() : &pending.from->transform();
        Transform* found = start->Find(fromRoot ? std::string_view(pending.path).substr(1)
                                                : std::string_view(pending.path));
        // assign returns false when the object exists but lacks the component type the field
        // needs, so both cases end in the same error.
        if (found == nullptr || !pending.assign(pending.target, found->gameObject())) {
            // Removes the whole half-built tree before throwing. The loop that calls OnCreated has
            // not started yet.
            scene.DestroyNow(root);
            Reject(pending.file, pending.pointer,
                   "no object at \"" + pending.path + "\" with the component this field needs");
        }
    }
    for (Component* component : context.created) {
        // Checked for each component in turn because an earlier hook may have destroyed a
        // component further down the list or already had it created.
        if (!component->destroyed_ && !component->created_) {
            // Set before the call, so a hook that leads back to this component does not run
            // OnCreated twice.
            component->created_ = true;
            component->OnCreated();
        }
    }
    scene.RefreshLiveness(root);
    return root;
}

// ---- scene file ----

void LoadSceneFile(Scene& scene, std::string_view id) {
    const std::string path = std::string(id) + ".json";
    // Read straight through the loader because a scene file is a list of objects and not a
    // template, so it gets no id of its own in the library.
    const nlohmann::json description = TemplateLibrary::Instance().loader().LoadJson(path);
    if (!description.is_object() || !description.contains("objects") ||
        !description["objects"].is_array()) {
        Reject(path, "", "expected an object with an \"objects\" array");
    }
    const auto& objects = description["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::string at = "/objects/" + std::to_string(i);
        const auto& entry = objects[i];
        const TemplateAsset* asset;
        // A text names a template file, which is parsed once and shared by all entries that name
        // it; anything else is taken as an inline description.
        if (entry.is_string()) {
            asset = &LoadNamed(TemplateLibrary::Instance(), entry.get<std::string>(), path, at);
        } else {
            // The index makes the id unique within the scene: entry 2 of "main" becomes "main#2".
            // Loading the scene again gives the same id, and Add then retires the earlier asset.
            asset = &TemplateLibrary::Instance().Add(std::string(id) + "#" + std::to_string(i),
                                                     entry, path, at);
        }
        // Each entry is built before the next one is parsed, so objects come to life in file
        // order. If entry 2 fails, entries 0 and 1 are already in the scene.
        scene.Instantiate(*asset);
    }
}

}  // namespace platform
