/*
 * Turns JSON templates into checked, reusable trees of nodes, and builds live objects from them.
 * Loading goes from Load through Add to ParseNode, which recurses into children and into nested
 * templates, trying each component's fields on a throwaway instance; CheckPaths then tests the
 * reference paths against the finished tree. Building walks the same tree in BuildNode, queues
 * references in a shared context, and only when all objects exist does Build bind them and run the
 * creation hooks. One FieldReader serves both phases, and its context pointer decides which.
 * Assets stay at a fixed address once registered, because nodes and instances hold plain pointers
 * to them.
 */
#include "platform/template_library.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/content_loader.h"
#include "platform/scene.h"

namespace platform {

namespace {

[[noreturn]] void Reject(std::string_view file, std::string_view pointer,
                         std::string_view message) {
    // The views are copied into strings here, since the exception outlives the buffers they look
    // into.
    throw ContentError::AtPointer(std::string(file), std::string(pointer), std::string(message));
}

// A vector field, or one number standing for all three components.
glm::vec3 ReadVector3(const JsonReader& value, const content_limits::Range& range) {
    // A plain 2 gives (2, 2, 2), with the range checked once on that number.
    if (value.json().is_number()) {
        return glm::vec3(value.AsIn<float>(range));
    }
    return value.AsIn<glm::vec3>(range);
}

// A template named from another file: when its file is missing altogether, the error points
// at the place that names it, which is where the fix goes.
const TemplateAsset& LoadNamed(TemplateLibrary& library, const std::string& id,
                               const std::string& file, const std::string& pointer) {
    try {
        return library.Load(id);
    } catch (const ContentError& error) {
        // Load reports a problem with the file as a whole under the template's own name, with no
        // pointer and no line. Just that case is moved to the naming place; an error inside the
        // template has a pointer or line and passes through. The new error carries a pointer, so
        // LoadNamed calls further up the chain leave it alone. A template that includes itself is
        // reported this way too.
        if (library.Find(id) == nullptr && error.file() == id + ".json" &&
            error.pointer().empty() && error.line() == 0) {
            Reject(file, pointer, std::string(error.what()));
        }
        throw;
    }
}

// Counts a value and everything inside it; keys are not counted. {"type": "Lamp", "size": [1, 2]}
// gives 5: the object, the string, the array and its two numbers.
int64_t CountValues(const nlohmann::json& value) {
    int64_t count = 1;
    if (value.is_structured()) {
        for (const auto& item : value) {
            count += CountValues(item);
        }
    }
    return count;
}

// Reaching the limit exactly is allowed. The reader passed in is the place the error will point
// at, so callers give the entry that was just added.
void CheckWeight(const JsonReader& at, int64_t weight) {
    if (weight > content_limits::kTemplateWeight) {
        at.Fail("with this, the template weighs more than " +
                std::to_string(content_limits::kTemplateWeight) +
                " (values of its components' fields, nested templates and dashes included)");
    }
}

// The children of a node as the builder makes them: a nested template's own, then the ones
// written beside it.
void BuiltChildren(const TemplateNode& node, std::vector<const TemplateNode*>& out) {
    // Recurses because the nested root may itself stand for another template. The order has to
    // match BuildNode: when siblings share a name Resolve takes the first, and another order could
    // check a different object from the one bound later.
    if (node.nested != nullptr) {
        BuiltChildren(node.nested->root(), out);
    }
    for (const TemplateNode& child : node.children) {
        out.push_back(&child);
    }
}

// Components of the nested root count as the node's own, since both end up on one object.
bool HasComponent(const TemplateNode& node, TemplateNode::Accepts accepts) {
    if (node.nested != nullptr && HasComponent(node.nested->root(), accepts)) {
        return true;
    }
    for (const auto& entry : node.components) {
        // An entry holds a factory and no instance, so one is made just to ask the predicate and
        // dropped at the end of the pass.
        const std::unique_ptr<Component> probe = entry.factory();
        if (accepts(*probe)) {
            return true;
        }
    }
    return false;
}

// Follows a path the way Transform::Find does on the built tree; null when it leads nowhere
// or out of the template.
const TemplateNode* Resolve(std::string_view path, std::vector<const TemplateNode*> at) {
    if (!path.empty() && path.front() == '/') {
        // The chain runs from the template's root to the starting node and is never empty, so
        // cutting it to one element leaves the root. It is a copy, which keeps the caller's chain
        // whole.
        at.resize(1);
        path.remove_prefix(1);
    }
    std::vector<const TemplateNode*> children;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts come from doubled or trailing slashes and stay on the same node, so
        // "Body//Lamp/" reads as "Body/Lamp". An empty path leads to the starting node itself.
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            // Only the root is left, and its parent lies outside the template. From a chain of
            // root and Body, "../Lamp" pops Body and looks for Lamp under the root, while
            // "../../Lamp" ends here.
            if (at.size() == 1) {
                return nullptr;
            }
            at.pop_back();
            continue;
        }
        children.clear();
        BuiltChildren(*at.back(), children);
        const auto found =
            std::find_if(children.begin(), children.end(),
                         [&](const TemplateNode* child) { return child->name == part; });
        if (found == children.end()) {
            return nullptr;
        }
        at.push_back(*found);
    }
    return at.back();
}

// Every path written in this file's nodes must name an object of the template with the kind
// of component its field needs. Nested templates checked their own when they loaded.
void CheckPaths(const TemplateNode& node, const std::string& file,
                std::vector<const TemplateNode*>& chain) {
    // The chain holds the ancestors of the node being checked, itself last. The push here and the
    // pop at the end must stay paired, or paths of later siblings would start from the wrong
    // place.
    chain.push_back(&node);
    for (const auto& entry : node.components) {
        for (const auto& check : entry.paths) {
            // Resolve works on the complete tree, so a path may name a node written later in the
            // file.
            const TemplateNode* target = Resolve(check.path, chain);
            if (target == nullptr) {
                Reject(file, check.pointer, "no object at \"" + check.path + "\" in this template");
            }
            if (check.accepts != nullptr && !HasComponent(*target, check.accepts)) {
                Reject(file, check.pointer,
                       "the object at \"" + check.path +
                           "\" has no component of the kind this field needs");
            }
        }
    }
    for (const TemplateNode& child : node.children) {
        CheckPaths(child, file, chain);
    }
    chain.pop_back();
}

}  // namespace

// ---- field reader ----

struct FieldReader::Context {
    // A reference met while building, kept until the whole tree exists. It owns its strings, so it
    // can still report an error after the objects are gone.
    struct Pending {
        GameObject* from;
        GameObject* templateRoot;  // what a path starting with "/" starts from
        std::string path;
        // Handed back to assign as it is; it must stay valid until Build has gone through the
        // queue.
        void* target;
        Assign assign;
        std::string file;
        std::string pointer;
    };
    GameObject* root = nullptr;
    // The root of the template whose node is being built: the outer one, or a nested one.
    GameObject* templateRoot = nullptr;
    std::vector<Pending> pending;
    // In build order, which is also the order in which OnCreated runs: a node's components come
    // before those of the children written on it.
    std::vector<Component*> created;
};

// A null context or owner puts the reader in checking mode: values are read and validated as
// usual, but Defer binds nothing.
FieldReader::FieldReader(const nlohmann::json& fields, std::string_view file,
                         std::string_view pointer, std::string_view componentType, Context* context,
                         GameObject* owner)
    : fields_(fields),
      file_(file),
      pointer_(pointer),
      componentType_(componentType),
      context_(context),
      owner_(owner) {}

// Does not mark the key as read. A field that is only tested with this still counts as unknown in
// CheckAllRead.
bool FieldReader::Has(std::string_view key) const {
    return fields_.is_object() && fields_.contains(key);
}

std::string FieldReader::PointerTo(std::string_view key) const {
    return pointer_ + "/" + std::string(key);
}

void FieldReader::Fail(std::string_view key, std::string_view message) const {
    Reject(file_, PointerTo(key), message);
}

const nlohmann::json* FieldReader::Find(std::string_view key) {
    if (!fields_.is_object()) {
        return nullptr;
    }
    const auto it = fields_.find(key);
    if (it == fields_.end()) {
        return nullptr;
    }
    // Remembers the key for CheckAllRead. Every Read goes through here, and a missing key returns
    // null before this point, so the caller's default value stays untouched.
    read_.emplace_back(key);
    return &*it;
}

// Hands out the raw value, marked as read; checking its type and range is left to the caller.
const nlohmann::json* FieldReader::Take(std::string_view key) {
    return Find(key);
}

JsonReader FieldReader::At(std::string_view key, const nlohmann::json& value) const {
    return JsonReader(file_, value, PointerTo(key));
}

void FieldReader::Read(std::string_view key, float& out, const content_limits::Range& range) {
    if (const auto* v = Find(key)) {
        out = At(key, *v).AsIn<float>(range);
    }
}

void FieldReader::Read(std::string_view key, int32_t& out) {
    if (const auto* v = Find(key)) {
        // The same limit applies on both sides of zero, so the lowest int32 value cannot come in
        // through a field.
        constexpr auto most = static_cast<int32_t>(content_limits::kNumber.highest);
        out = At(key, *v).AsIntegerIn(-most, most);
    }
}

void FieldReader::Read(std::string_view key, bool& out) {
    if (const auto* v = Find(key)) {
        out = At(key, *v).As<bool>();
    }
}

void FieldReader::Read(std::string_view key, std::string& out) {
    if (const auto* v = Find(key)) {
        out = At(key, *v).As<std::string>();
    }
}

void FieldReader::Read(std::string_view key, glm::vec2& out, const content_limits::Range& range) {
    if (const auto* v = Find(key)) {
        out = At(key, *v).AsIn<glm::vec2>(range);
    }
}

void FieldReader::Read(std::string_view key, glm::vec3& out, const content_limits::Range& range) {
    if (const auto* v = Find(key)) {
        out = ReadVector3(At(key, *v), range);
    }
}

void FieldReader::Read(std::string_view key, glm::vec4& out, const content_limits::Range& range) {
    if (const auto* v = Find(key)) {
        const JsonReader value = At(key, *v);
        // [1, 0.5, 0] becomes (1, 0.5, 0, 1). An array of any other length goes on to the
        // four-component read.
        if (v->is_array() && v->size() == 3) {
            out = glm::vec4(value.AsIn<glm::vec3>(range), 1.0f);  // a colour without its opacity
            return;
        }
        out = value.AsIn<glm::vec4>(range);
    }
}

template <class T>
void FieldReader::ReadList(std::string_view key, std::vector<T>& out) {
    if (const auto* v = Find(key)) {
        const JsonReader list = At(key, *v);
        const size_t count = list.SizeAtMost(static_cast<size_t>(content_limits::kListEntries));
        // A list in the file replaces the default one instead of adding to it. The size is checked
        // first, so the reserve below is bounded by the limit.
        out.clear();
        out.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const JsonReader item = list[i];
            if constexpr (std::is_same_v<T, float>) {
                out.push_back(item.AsIn<float>(content_limits::kNumber));
            } else if constexpr (std::is_same_v<T, int32_t>) {
                constexpr auto most = static_cast<int32_t>(content_limits::kNumber.highest);
                out.push_back(item.AsIntegerIn(-most, most));
            } else {
                out.push_back(item.As<T>());
            }
        }
    }
}

void FieldReader::Read(std::string_view key, std::vector<float>& out) {
    ReadList(key, out);
}

void FieldReader::Read(std::string_view key, std::vector<int32_t>& out) {
    ReadList(key, out);
}

void FieldReader::Read(std::string_view key, std::vector<std::string>& out) {
    ReadList(key, out);
}

void FieldReader::Read(std::string_view key, std::vector<glm::vec3>& out) {
    if (const auto* v = Find(key)) {
        const JsonReader list = At(key, *v);
        // Point lists have a limit of their own, separate from the one in ReadList.
        const size_t count = list.SizeAtMost(static_cast<size_t>(content_limits::kLanePoints));
        out.clear();
        out.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            out.push_back(list[i].AsPoint());
        }
    }
}

void FieldReader::Read(std::string_view key, const TemplateAsset*& out) {
    if (const auto* v = Find(key)) {
        // An explicit null clears the reference, whereas a missing key keeps the default.
        if (v->is_null()) {
            out = nullptr;
            return;
        }
        const std::string id = At(key, *v).As<std::string>();
        // During checking this loads the named template while the current one is still in
        // loading_, so a template that names itself in a field, directly or through others, is
        // refused as including itself. During building the asset is normally registered already
        // and is just looked up.
        out = &LoadNamed(TemplateLibrary::Instance(), id, file_, PointerTo(key));
    }
}

void FieldReader::Read(std::string_view key, std::vector<const TemplateAsset*>& out) {
    if (const auto* v = Find(key)) {
        const JsonReader list = At(key, *v);
        const size_t count = list.size();
        out.clear();
        for (size_t i = 0; i < count; ++i) {
            const JsonReader item = list[i];
            // Passes the item's own pointer, so a missing template is reported at its place in the
            // list.
            out.push_back(&LoadNamed(TemplateLibrary::Instance(), item.As<std::string>(), file_,
                                     item.pointer()));
        }
    }
}

bool FieldReader::ReadEnumValue(std::string_view key, int32_t& value,
                                std::initializer_list<std::string_view> names) {
    const auto* v = Find(key);
    if (v == nullptr) {
        // The value is left alone, so the caller can keep its default.
        return false;
    }
    value = static_cast<int32_t>(
        At(key, *v).AsOneOf(std::span<const std::string_view>(names.begin(), names.size())));
    return true;
}

bool FieldReader::ReadPath(std::string_view key, std::string& path) {
    const auto* v = Find(key);
    // Null means "no reference", the same as leaving the field out, but the key still counts as
    // read.
    if (v == nullptr || v->is_null()) {
        return false;
    }
    if (!v->is_string()) {
        Fail(key, "expected a path to an object of this template, like \"Body/Lamp\"");
    }
    path = v->get<std::string>();
    return true;
}

bool FieldReader::ReadPaths(std::string_view key, std::vector<std::string>& paths) {
    const auto* v = Find(key);
    if (v == nullptr) {
        return false;
    }
    // Unlike in ReadPath, null is refused here; an empty array is the way to say "none".
    if (!v->is_array()) {
        Fail(key, "expected an array of paths to objects of this template");
    }
    for (const auto& item : *v) {
        if (!item.is_string()) {
            Fail(key, "expected an array of paths to objects of this template");
        }
        // Appends without clearing, so the caller should pass an empty vector.
        paths.push_back(item.get<std::string>());
    }
    return true;
}

void FieldReader::Defer(const std::string& path, void* target, Assign assign,
                        TemplateNode::Accepts accepts, std::string_view key) {
    // Checking mode has no objects to bind to. The path is noted for CheckPaths if a collector was
    // set, and otherwise dropped.
    if (context_ == nullptr || owner_ == nullptr) {
        // Checking a template at load: the library resolves the paths once the tree is read.
        if (paths_ != nullptr) {
            paths_->push_back(TemplateNode::PathCheck{path, PointerTo(key), accepts});
        }
        return;
    }
    // templateRoot is copied now because BuildNode changes it on entering and leaving nested
    // templates; by the time the queue is processed it no longer tells where this path was
    // written.
    context_->pending.push_back(Context::Pending{owner_, context_->templateRoot, path, target,
                                                 assign, file_, PointerTo(key)});
}

void FieldReader::CheckAllRead() const {
    if (!fields_.is_object()) {
        Reject(file_, pointer_, "expected an object of fields");
    }
    for (const auto& [key, value] : fields_.items()) {
        // ParseComponent reads this key itself to pick the factory, so it never shows up in read_.
        if (key == "type") {
            continue;
        }
        // Relies on ReadFields having run first. A component has to ask for every field it
        // supports on each read: one asked for only under some condition is reported as unknown
        // when the condition fails.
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
    // Repeated loads return the same object, so addresses can be compared and kept until Clear or
    // a replacing Add.
    if (const TemplateAsset* existing = Find(id)) {
        return *existing;
    }
    const std::string path = std::string(id) + ".json";
    // loading_ is the stack of templates now being parsed. If a names b and b names a, it holds a
    // and b when a is asked for again, and the recursion stops here.
    if (std::find(loading_.begin(), loading_.end(), id) != loading_.end()) {
        Reject(path, "", "template includes itself");
    }
    // Each template in the chain adds a level, so the chain is bounded like the depth.
    if (loading_.size() >= static_cast<size_t>(content_limits::kTemplateDepth)) {
        Reject(path, "",
               "templates nested in one another more than " +
                   std::to_string(content_limits::kTemplateDepth) + " deep");
    }
    // A failure here or in Add registers nothing, so a later Load of the same id reads the file
    // again.
    const nlohmann::json description = loader_.LoadJson(path);
    return Add(id, description, path);
}

void TemplateLibrary::Clear() {
    // Forgets the ids only: objects, pools and caches elsewhere may still point at the assets.
    for (auto& [id, asset] : assets_) {
        // Moves only the owning pointer; the asset keeps its address. The emptied slots left
        // behind are removed by the clear below.
        retired_.push_back(std::move(asset));
    }
    assets_.clear();
}

const TemplateAsset& TemplateLibrary::Add(std::string_view id, const nlohmann::json& description,
                                          std::string_view file, std::string_view pointer) {
    // A caller that passes a file and pointer places the description inside a larger file, so
    // errors point there; otherwise the name is derived from the id.
    const std::string fileName = file.empty() ? std::string(id) + ".json" : std::string(file);
    loading_.emplace_back(id);
    auto asset = std::make_unique<TemplateAsset>();
    asset->id_ = std::string(id);
    asset->file_ = fileName;
    try {
        // Starts from zero for each template. A nested one is tallied in its own Add, and
        // ParseNested brings in its totals.
        Tally tally;
        asset->root_ = ParseNode(JsonReader(fileName, description, std::string(pointer)), 1, tally);
        asset->height_ = tally.deepest;
        asset->objects_ = tally.objects;
        asset->weight_ = tally.weight;
        std::vector<const TemplateNode*> chain;
        // Has to wait until the tree sits in root_, because the chain holds addresses of its
        // nodes.
        CheckPaths(asset->root_, fileName, chain);
    } catch (...) {
        // Without this a failed id would stay on the stack, and the next attempt to load it would
        // be refused as including itself.
        loading_.pop_back();
        throw;
    }
    loading_.pop_back();
    // "templates/cars/hatchback" is named "hatchback"; an id without a slash is used whole. Paths
    // are checked before this, which does no harm since Resolve never compares the root's name.
    if (asset->root_.name.empty()) {
        const size_t slash = asset->id_.find_last_of('/');
        asset->root_.name = slash == std::string::npos ? asset->id_ : asset->id_.substr(slash + 1);
    }
    // Registered only after parsing and checking succeeded, so on failure an earlier asset under
    // this id stays in place. A new id yields a null slot.
    auto& slot = assets_[std::string(id)];
    if (slot != nullptr) {
        // Instances and pools may still point at the one replaced (a scene file loaded again).
        retired_.push_back(std::move(slot));
    }
    slot = std::move(asset);
    return *slot;
}

namespace {

// The node's own object: its name, tag, state and placement under its parent.
void ReadObject(const JsonReader& node, TemplateNode& result) {
    result.name = node.Optional<std::string>("name", "");
    // Keys that are absent leave the optionals unset. BuildNode then skips them, which is how a
    // nested template's own values survive under a node that does not override them.
    if (const auto tag = node.Find("tag")) {
        result.tag = tag->As<std::string>();
    }
    if (const auto active = node.Find("active")) {
        result.active = active->As<bool>();
    }
    if (const auto position = node.Find("position")) {
        result.position = ReadVector3(*position, content_limits::kPosition);
    }
    if (const auto rotation = node.Find("rotation")) {
        result.rotation = ReadVector3(*rotation, content_limits::kAngle);
    }
    if (const auto scale = node.Find("scale")) {
        result.scale = ReadVector3(*scale, content_limits::kScale);
    }
}

// Its fields are checked now, on a detached instance, so a bad template fails at load.
TemplateNode::ComponentEntry ParseComponent(const JsonReader& entry, const std::string& file,
                                            int64_t& weight) {
    if (!entry.json().is_object() || !entry.Has("type")) {
        entry.Fail("expected a component with a \"type\"");
    }
    const JsonReader typeName = entry.Field("type");
    const std::string type = typeName.As<std::string>();
    const auto factory = ComponentRegistry::Instance().Find(type);
    if (factory == nullptr) {
        typeName.Fail("unknown component type \"" + type + "\"");
    }
    // The entry keeps its own copy of the JSON, because it is read again for each instance, long
    // after the parsed document is gone.
    TemplateNode::ComponentEntry added{type, factory, entry.json(), entry.pointer(), {}};
    std::unique_ptr<Component> probe = factory();
    FieldReader reader(entry.json(), file, entry.pointer(), type, nullptr, nullptr);
    // Must come before ReadFields, or Defer would have nowhere to put the paths and they would go
    // unchecked.
    reader.CollectPaths(&added.paths);
    probe->ReadFields(reader);
    reader.CheckAllRead();
    // The weight runs on across the whole template, so the error names the component that takes it
    // over the limit, not necessarily the heaviest one.
    weight += CountValues(entry.json()) + reader.weight();
    CheckWeight(entry, weight);
    return added;
}

}  // namespace

void TemplateLibrary::CountNode(const JsonReader& node, int32_t depth, Tally& tally) {
    // Checked before going deeper, so no file can run the parse out of stack.
    if (depth > content_limits::kTemplateDepth) {
        node.Fail("objects nested deeper than " + std::to_string(content_limits::kTemplateDepth) +
                  " levels");
    }
    tally.deepest = std::max(tally.deepest, depth);
    // Counted before the node is read, so no file holds more nodes than the limit allows.
    ++tally.weight;
    if (++tally.objects > content_limits::kTemplateObjects) {
        node.Fail("a template builds at most " + std::to_string(content_limits::kTemplateObjects) +
                  " objects");
    }
}

void TemplateLibrary::ParseNested(const JsonReader& nested, const JsonReader& node, int32_t depth,
                                  TemplateNode& result, Tally& tally) {
    result.nested = &LoadNamed(*this, nested.As<std::string>(), node.file(), nested.pointer());
    // The nested root takes this node's level, hence the minus one: a template 4 levels high
    // placed at depth 3 reaches level 6.
    const int32_t reaches = depth + result.nested->height() - 1;
    if (reaches > content_limits::kTemplateDepth) {
        nested.Fail("placed here, this template's objects lie " + std::to_string(reaches) +
                    " levels deep; at most " + std::to_string(content_limits::kTemplateDepth) +
                    " are allowed");
    }
    tally.deepest = std::max(tally.deepest, reaches);
    // The nested root stands for this node, counted already.
    tally.objects += result.nested->objects() - 1;
    // The nested weight also includes 1 for its root, which CountNode has already added for this
    // node, so a template weighing 12 adds 11.
    tally.weight += result.nested->weight() - 1;
    if (tally.objects > content_limits::kTemplateObjects) {
        nested.Fail("placed here, this template's objects make more than " +
                    std::to_string(content_limits::kTemplateObjects) + " objects in one template");
    }
    CheckWeight(nested, tally.weight);
    // ReadObject runs before this, so a name written on the node wins. Filling it in here lets
    // Resolve find the node by the name its object will have.
    if (result.name.empty()) {
        result.name = result.nested->root().name;
    }
}

TemplateNode TemplateLibrary::ParseNode(const JsonReader& node, int32_t depth, Tally& tally) {
    if (!node.json().is_object()) {
        node.Fail("expected an object description");
    }
    // Comes before any key is read, so the limits stop a file before its deeper nodes are parsed.
    CountNode(node, depth, tally);
    TemplateNode result;
    result.pointer = node.pointer();
    // A misspelt key is an error instead of being ignored. "comment" is accepted but never read.
    node.RejectUnknownKeys({"name", "tag", "active", "position", "rotation", "scale", "template",
                            "components", "children", "comment"});
    ReadObject(node, result);
    if (const auto nested = node.Find("template")) {
        ParseNested(*nested, node, depth, result, tally);
    }
    if (const auto components = node.Find("components")) {
        const size_t count =
            components->SizeAtMost(static_cast<size_t>(content_limits::kNodeComponents));
        for (size_t i = 0; i < count; ++i) {
            // On a node that names a template these are added to the components of the nested
            // root; they do not replace them.
            result.components.push_back(
                ParseComponent((*components)[i], node.file(), tally.weight));
        }
    }
    if (const auto children = node.Find("children")) {
        const size_t count =
            children->SizeAtMost(static_cast<size_t>(content_limits::kTemplateObjects));
        result.children.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            // Children sit one level down even beside a nested template, whose own children lie at
            // that same level.
            result.children.push_back(ParseNode((*children)[i], depth + 1, tally));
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
        // Cleared so that the first object made inside becomes the root for its own "/" paths,
        // then put back for the overrides below.
        context.templateRoot = nullptr;
        // The nested file's name goes along, so errors in its fields point at that file and not at
        // the one that placed it.
        object = &BuildNode(scene, node.nested->root(), node.nested->file(), parent, context);
        context.templateRoot = outerRoot;
        // Only the root of the whole instance refers to its template; Build sets that at the end.
        object->sourceTemplate_ = nullptr;
        if (!node.name.empty()) {
            object->SetName(node.name);
        }
    } else {
        object = &scene.CreateObject(node.name, parent);
    }
    // True for the first object of each template. If the outer root is itself a nested template,
    // the value restored above is still null and the shared object becomes the root here as well.
    if (context.templateRoot == nullptr) {
        context.templateRoot = object;
    }
    // From here on the values written on this node go over what the nested template has already
    // set.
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
    for (const auto& entry : node.components) {
        std::unique_ptr<Component> component = entry.factory();
        // Stays valid after the move below, since only the unique_ptr changes hands and not the
        // component.
        Component& added = *component;
        // The owner is set and the component registered before its fields are read, so ReadFields
        // works on an attached component.
        added.owner_ = object;
        object->components_.push_back(std::move(component));
        scene.RegisterComponent(added);
        FieldReader reader(entry.fields, file, entry.pointer, entry.type, &context, object);
        added.ReadFields(reader);
        // OnCreated is not called yet: the references are still unbound and the children do not
        // exist.
        context.created.push_back(&added);
    }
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
    // Applied after the template's own placement, which it overrides; null keeps what the template
    // says.
    if (position != nullptr) {
        root.transform().SetPosition(*position);
    }
    if (rotation != nullptr) {
        root.transform().SetRotation(*rotation);
    }
    for (const auto& pending : context.pending) {
        // "/Body/Lamp" is looked up as "Body/Lamp" from the root of the template it was written
        // in; a path without the slash starts at the object that holds the component.
        const bool fromRoot = !pending.path.empty() && pending.path.front() == '/';
        Transform* start =
            fromRoot ? &pending.templateRoot->transform() : &pending.from->transform();
        Transform* found = start->Find(fromRoot ? std::string_view(pending.path).substr(1)
                                                : std::string_view(pending.path));
        // assign returns false when the object lacks the needed component. A failed reference
        // takes down the whole instance before any of its OnCreated hooks has run.
        if (found == nullptr || !pending.assign(pending.target, found->gameObject())) {
            scene.DestroyNow(root);
            Reject(pending.file, pending.pointer,
                   "no object at \"" + pending.path + "\" with the component this field needs");
        }
    }
    for (Component* component : context.created) {
        // A hook may destroy components later in the list, so each is tested just before its turn.
        // The flag is read through the pointer, so a destroyed component must stay allocated until
        // this loop ends.
        if (!component->destroyed_ && !component->created_) {
            // Set before the call, so code reached from the hook already sees the component as
            // created.
            component->created_ = true;
            component->OnCreated();
        }
    }
    // BuildNode writes activeSelf_ directly, so the active state is brought up to date here once,
    // after all the hooks.
    scene.RefreshLiveness(root);
    return root;
}

// ---- scene file ----

void LoadSceneFile(Scene& scene, std::string_view id) {
    const std::string path = std::string(id) + ".json";
    const nlohmann::json description = TemplateLibrary::Instance().loader().LoadJson(path);
    // The order of the tests matters: operator[] on a const json object requires the key to exist.
    if (!description.is_object() || !description.contains("objects") ||
        !description["objects"].is_array()) {
        Reject(path, "", "expected an object with an \"objects\" array");
    }
    const auto& objects = description["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::string at = "/objects/" + std::to_string(i);
        const auto& entry = objects[i];
        const TemplateAsset* asset;
        if (entry.is_string()) {
            asset = &LoadNamed(TemplateLibrary::Instance(), entry.get<std::string>(), path, at);
        } else {
            // Inline objects get an id from the scene and their position, such as "town#2" for the
            // third entry of "town". Loading the scene again replaces the asset under that id and
            // retires the old one.
            asset = &TemplateLibrary::Instance().Add(std::string(id) + "#" + std::to_string(i),
                                                     entry, path, at);
        }
        // Done before the next entry is read, so file order is build order. If a later entry
        // fails, the objects of earlier ones are already in the scene.
        scene.Instantiate(*asset);
    }
}

}  // namespace platform
