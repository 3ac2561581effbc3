/*
 * Locates the content folder, reads files below it and gives checked access to the JSON they hold.
 * A name passes through PathOf, which confines it to the root, then ReadText, which bounds its
 * size, then ParseJson, which bounds its nesting before the parser runs. JsonReader walks the
 * resulting tree: a step to a member or element makes a new reader with a longer JSON pointer, and
 * the As family checks type and range before converting. Problems surface as a ContentError,
 * placed by line while the text is being parsed and by pointer once a tree exists.
 */
#include "platform/content_loader.h"

#include <optional>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>

namespace platform {

namespace {

std::string Located(const std::string& file, int32_t line, const std::string& pointer,
                    std::string_view message) {
    std::string text = file;
    if (line > 0) {
        text.append(":").append(std::to_string(line));
    } else if (!pointer.empty()) {
        text.append(": ").append(pointer);
    }
    text.append(": ").append(message);
    return text;
}

// Escapes a key for use in a JSON pointer, where "/" separates the steps: "a/b~c" becomes
// "a~1b~0c". Working character by character keeps the "~" of an inserted escape from being escaped
// again.
std::string EscapePointerToken(std::string_view key) {
    std::string token;
    token.reserve(key.size());
    for (const char c : key) {
        if (c == '~') {
            token += "~0";
        } else if (c == '/') {
            token += "~1";
        } else {
            token += c;
        }
    }
    return token;
}

// "[json.exception.parse_error.101] parse error at line 2, column 3: syntax error ..." keeps
// only the part after the location, which we state ourselves.
std::string ParseErrorReason(std::string_view what) {
    const size_t tagEnd = what.find("] ");
    if (tagEnd != std::string_view::npos) {
        what.remove_prefix(tagEnd + 2);
    }
    // Only parse errors have a location to strip. ParseJson also passes other exceptions through
    // here, and their text after the tag is kept whole, colons included.
    if (what.starts_with("parse error")) {
        const size_t colon = what.find(": ");
        if (colon != std::string_view::npos) {
            what.remove_prefix(colon + 2);
        }
    }
    return std::string(what);
}

int32_t LineAt(std::string_view text, size_t offset) {
    const std::string_view head = text.substr(0, offset);
    return static_cast<int32_t>(std::count(head.begin(), head.end(), '\n') + 1);
}

// Words a found value for an error message: arrays give their element count, scalars their type
// and text, objects and null only the type name.
std::string Describe(const nlohmann::json& value) {
    std::string text = value.type_name();
    if (value.is_array()) {
        text +=
            " of " + std::to_string(value.size()) + (value.size() == 1 ? " element" : " elements");
    } else if (value.is_primitive() && !value.is_null()) {
        // With the default handler, dump throws on invalid UTF-8, which would replace the error
        // being reported with another one.
        std::string shown = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        constexpr size_t longest = 40;
        if (shown.size() > longest) {
            shown.resize(longest);
            shown += "...";
        }
        text += " " + shown;
    }
    return text;
}

std::string JoinNames(std::span<const std::string_view> names) {
    std::string text;
    for (const std::string_view name : names) {
        if (!text.empty()) {
            text += ", ";
        }
        text += name;
    }
    return text;
}

}  // namespace

// The base class is initialised first, so Located reads the arguments before the members below
// move from them.
ContentError::ContentError(std::string file, int32_t line, std::string pointer, std::string message)
    : std::runtime_error(Located(file, line, pointer, message)),
      file_(std::move(file)),
      line_(line),
      pointer_(std::move(pointer)),
      message_(std::move(message)) {}

ContentError ContentError::AtLine(std::string file, int32_t line, std::string_view message) {
    return ContentError(std::move(file), line, {}, std::string(message));
}

ContentError ContentError::AtPointer(std::string file, std::string pointer,
                                     std::string_view message) {
    return ContentError(std::move(file), 0, std::move(pointer), std::string(message));
}

ContentError ContentError::InFile(std::string file, std::string_view message) {
    return ContentError(std::move(file), 0, {}, std::string(message));
}

ContentLoader::ContentLoader() : root_(DefaultRoot()) {}

ContentLoader::ContentLoader(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path ContentLoader::ExecutableFolder() {
    std::error_code error;
    // Linux names the running program here; other platforms find their own way at the port.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // A failed lookup becomes an empty path, which BesideExecutable takes as "no such folder".
    return error ? std::filesystem::path() : self.parent_path();
}

std::optional<std::filesystem::path> ContentLoader::BesideExecutable(
    const std::filesystem::path& executableFolder) {
    // Joined to an empty folder, the candidates would become relative paths and be looked up from
    // the working directory.
    if (executableFolder.empty()) {
        return std::nullopt;
    }
    // Installed (bin/ next to share/roadwise/), then unpacked in one folder.
    for (const std::filesystem::path& candidate :
         {executableFolder / ".." / "share" / "roadwise" / "content",
          executableFolder / "content"}) {
        std::error_code error;
        // The string table marks a real content folder, so an unrelated folder named "content" is
        // passed over. The overload with an error code makes a candidate that cannot be examined
        // count as absent instead of throwing.
        if (std::filesystem::is_regular_file(candidate / "strings.csv", error)) {
            return candidate.lexically_normal();
        }
    }
    return std::nullopt;
}

std::filesystem::path ContentLoader::DefaultRoot() {
    const char* fromEnvironment = std::getenv("ROADWISE_CONTENT_DIR");
    // A variable set to nothing counts as unset.
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    if (auto beside = BesideExecutable(ExecutableFolder())) {
        return *beside;
    }
#ifdef ROADWISE_CONTENT_DIR
    // Neither this compiled-in path nor the plain fallback is checked for existence here; a wrong
    // root shows only when a file is asked for.
    return ROADWISE_CONTENT_DIR;
#else
    return "content";
#endif
}

namespace {

// Whether `path` is `folder` or lies below it; both canonical.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Compares whole path elements rather than characters, so /data/content2 is not taken to lie
    // inside /data/content.
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        // A trailing separator of the folder shows as an empty last element.
        if (f->empty() && std::next(f) == folder.end()) {
            break;
        }
        if (p == path.end() || *p != *f) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::filesystem::path ContentLoader::PathOf(std::string_view relativePath) const {
    const std::string name(relativePath);
    // C calls such as fopen stop at a NUL, so the file opened could differ from the name that was
    // checked.
    if (relativePath.find('\0') != std::string_view::npos) {
        throw ContentError::InFile(name, "a content path cannot hold a NUL byte");
    }
    const std::filesystem::path relative(relativePath);
    // Joining an absolute path to the root with "/" would discard the root altogether.
    if (relative.has_root_directory() || relative.has_root_name()) {
        throw ContentError::InFile(
            name, "an absolute path; content is named relative to the content folder");
    }
    std::error_code error;
    // Inside needs both paths canonical, so the root has its own links resolved too; otherwise a
    // root reached through a link would never match the files below it. The weak form also accepts
    // a folder that does not exist yet.
    const std::filesystem::path root = std::filesystem::weakly_canonical(root_, error);
    if (error) {
        throw ContentError::InFile(
            name, "cannot find the content folder " + root_.string() + ": " + error.message());
    }
    // Lexically first, so a path that climbs out is refused even where nothing exists, and
    // even when it would climb back in.
    const std::filesystem::path normal = relative.lexically_normal();
    // After normalising, any steps that climb out are gathered at the front: "a/../../b" becomes
    // "../b" and is refused, while "a/../b" becomes "b" and passes.
    if (!normal.empty() && *normal.begin() == "..") {
        throw ContentError::InFile(name, "leads outside the content folder " + root_.string());
    }
    const std::filesystem::path joined = root / normal;
    // The lexical check cannot see symbolic links. This follows them in the part of the path that
    // exists and keeps the remainder as written, so a missing file still gets a path.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(joined, error);
    if (error) {
        throw ContentError::InFile(name, "cannot follow the path: " + error.message());
    }
    if (!Inside(resolved, root)) {
        throw ContentError::InFile(
            name, "a symbolic link leads outside the content folder " + root_.string());
    }
    return resolved;
}

std::filesystem::path ContentLoader::PathOf(const JsonReader& where,
                                            std::string_view relativePath) const {
    // The inner error's full text, including the refused name, becomes the message at `where`, so
    // the report shows both the place in the content and the path written there.
    try {
        return PathOf(relativePath);
    } catch (const ContentError& error) {
        where.Fail(error.what());
    }
}

std::string ContentLoader::ReadText(std::string_view relativePath) const {
    const std::string name(relativePath);
    const std::filesystem::path path = PathOf(relativePath);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw ContentError::InFile(name, "no such file in the content folder " + root_.string());
    }
    // On Linux fopen can open a folder for reading and fail only at the first read, and opening a
    // pipe could block, so both are refused beforehand.
    if (!std::filesystem::is_regular_file(status)) {
        throw ContentError::InFile(name, "expected a file, found a folder or a special file");
    }
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        throw ContentError::InFile(name, std::string("cannot open: ") + std::strerror(errno));
    }
    std::string text;
    char buffer[16384];
    size_t count = 0;
    // Counted as read, not taken from the size on disk, which a growing file outruns.
    while (text.size() <= content_limits::kFileBytes &&
           (count = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        // The last chunk may carry the text past the limit by up to one buffer; the loop then
        // stops and the size check below refuses the file. A file of exactly the limit goes round
        // once more, reads nothing and is accepted.
        text.append(buffer, count);
    }
    // Must be asked before fclose, after which the stream can no longer be used. A short read
    // alone does not tell an error from the end of the file.
    const bool failed = std::ferror(stream) != 0;
    std::fclose(stream);
    if (failed) {
        throw ContentError::InFile(name, "cannot read the file");
    }
    if (text.size() > content_limits::kFileBytes) {
        // Shifting right by 20 turns bytes into megabytes: 4194304 shows as 4.
        throw ContentError::InFile(name, "larger than the " +
                                             std::to_string(content_limits::kFileBytes >> 20) +
                                             " MB a content file may hold");
    }
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    // Removed after the size check, so the mark's three bytes count towards the limit.
    if (std::string_view(text).starts_with(byteOrderMark)) {
        text.erase(0, byteOrderMark.size());
    }
    return text;
}

nlohmann::json ContentLoader::LoadJson(std::string_view relativePath) const {
    return ParseJson(ReadText(relativePath), relativePath);
}

// The parsed tree is copied and destroyed recursively, so depth is bounded before parsing.
// Brackets inside strings do not count.
void CheckNesting(std::string_view text, std::string_view fileName) {
    // Only depth is tracked here; mismatched or surplus brackets are left for the parser to
    // report. With a limit of 128, the 128th open bracket passes and the 129th throws.
    int32_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // An escape covers exactly one character. In "a\"[" the quote is skipped and the
            // bracket is still text, while in "a\\" the second backslash uses up the escape and
            // the next quote closes the string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > content_limits::kJsonDepth) {
                throw ContentError::AtLine(std::string(fileName), LineAt(text, i),
                                           "arrays and objects nested deeper than " +
                                               std::to_string(content_limits::kJsonDepth) +
                                               " levels");
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

nlohmann::json ContentLoader::ParseJson(std::string_view text, std::string_view fileName) {
    // The parser would take a NUL byte for the end of the input and accept what came before.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw ContentError::AtLine(std::string(fileName), LineAt(text, nul),
                                   "unexpected NUL byte; expected text");
    }
    // Has to come before the parse, since the limit protects the handling of the tree the parser
    // builds.
    CheckNesting(text, fileName);
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        // error.byte is the 1-based position of the last character read.
        const size_t offset = std::min(error.byte > 0 ? error.byte - 1 : 0, text.size());
        const size_t lineStart = text.substr(0, offset).rfind('\n');
        const size_t column =
            offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        throw ContentError::AtLine(
            std::string(fileName), LineAt(text, offset),
            ParseErrorReason(error.what()) + " (column " + std::to_string(column) + ")");
    } catch (const nlohmann::json::exception& error) {
        // Other parser exceptions, such as a number too large for a double, carry no byte
        // position, so only the file can be named.
        throw ContentError::InFile(std::string(fileName), ParseErrorReason(error.what()));
    }
}

// The name is held by a shared pointer so that readers made from this one share it instead of
// copying the string at each step. The node is only pointed to, not owned.
JsonReader::JsonReader(std::string file, const nlohmann::json& root)
    : file_(std::make_shared<const std::string>(std::move(file))), node_(&root) {}

JsonReader::JsonReader(std::string file, const nlohmann::json& node, std::string pointer)
    : file_(std::make_shared<const std::string>(std::move(file))),
      node_(&node),
      pointer_(std::move(pointer)) {}

JsonReader::JsonReader(std::shared_ptr<const std::string> file, const nlohmann::json* node,
                       std::string pointer)
    : file_(std::move(file)), node_(node), pointer_(std::move(pointer)) {}

// Extends the pointer by one escaped step: key "a/b" under "/items" gives "/items/a~1b".
JsonReader JsonReader::Member(std::string_view key, const nlohmann::json& value) const {
    return JsonReader(file_, &value, pointer_ + "/" + EscapePointerToken(key));
}

void JsonReader::Fail(std::string_view message) const {
    throw ContentError::AtPointer(*file_, pointer_, message);
}

void JsonReader::FailExpected(std::string_view expected) const {
    Fail("expected " + std::string(expected) + ", found " + Describe(*node_));
}

void JsonReader::ExpectObject() const {
    if (!node_->is_object()) {
        FailExpected("an object");
    }
}

bool JsonReader::Has(std::string_view key) const {
    // The library's find returns end() on anything but an object, so without this check a value of
    // the wrong type would pass for a missing key.
    ExpectObject();
    return node_->find(key) != node_->end();
}

std::optional<JsonReader> JsonReader::Find(std::string_view key) const {
    ExpectObject();
    const auto member = node_->find(key);
    if (member == node_->end()) {
        return std::nullopt;
    }
    return Member(key, *member);
}

JsonReader JsonReader::Field(std::string_view key) const {
    std::optional<JsonReader> member = Find(key);
    if (!member) {
        // A missing member has no place of its own, so the error points at the object that should
        // hold it. Fail does not return, so below this the optional holds a reader.
        Fail("missing required key \"" + std::string(key) + "\"");
    }
    return std::move(*member);
}

JsonReader JsonReader::Child(std::string_view key) const {
    JsonReader member = Field(key);
    // Checked on the member's reader, so a wrong type is reported at the member's pointer rather
    // than the parent's.
    member.ExpectObject();
    return member;
}

JsonReader JsonReader::RequireArray(std::string_view key) const {
    JsonReader member = Field(key);
    if (!member.node_->is_array()) {
        member.FailExpected("an array");
    }
    return member;
}

size_t JsonReader::RequireOneOf(std::string_view key,
                                std::span<const std::string_view> names) const {
    return Field(key).AsOneOf(names);
}

void JsonReader::RejectUnknownKeys(std::initializer_list<std::string_view> allowed) const {
    ExpectObject();
    for (const auto& [key, value] : node_->items()) {
        // Stops at the first key not in the list and reports it at that key's own pointer,
        // together with the allowed names.
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            Member(key, value)
                .Fail("unknown key \"" + key +
                      "\"; expected one of: " + JoinNames({allowed.begin(), allowed.size()}));
        }
    }
}

size_t JsonReader::size() const {
    // The library also gives a size for other types, 1 for a string or number and 0 for null,
    // which would pass for an element count.
    if (!node_->is_array()) {
        FailExpected("an array");
    }
    return node_->size();
}

JsonReader JsonReader::operator[](size_t index) const {
    // The call to size() also refuses a node that is not an array. The bound has to be checked
    // here because the library's const operator[] does not check it: index 2 of two elements
    // reports "at least 3 elements, found 2".
    if (index >= size()) {
        Fail("expected at least " + std::to_string(index + 1) + " elements, found " +
             std::to_string(size()));
    }
    return JsonReader(file_, &(*node_)[index], pointer_ + "/" + std::to_string(index));
}

// Text must match a name exactly, case included. Given three names, the number 2 or 2.0 selects
// the last, while 3, -1 and 1.5 are refused.
size_t JsonReader::AsOneOf(std::span<const std::string_view> names) const {
    if (node_->is_string()) {
        const auto& text = node_->get_ref<const std::string&>();
        const auto found = std::find(names.begin(), names.end(), text);
        if (found != names.end()) {
            return static_cast<size_t>(found - names.begin());
        }
    } else if (node_->is_number()) {
        const double value = node_->get<double>();
        // The range is tested before the cast, since converting a negative or oversized double to
        // size_t is undefined.
        if (value >= 0.0 && value < static_cast<double>(names.size()) &&
            value == std::trunc(value)) {
            return static_cast<size_t>(value);
        }
    }
    // Reached by unknown names, unusable numbers and other types alike; FailExpected does not
    // return, so no value is needed here.
    FailExpected("one of: " + JoinNames(names));
}

glm::vec3 JsonReader::AsPoint() const {
    return AsIn<glm::vec3>(content_limits::kPosition);
}

int32_t JsonReader::AsIntegerIn(int32_t lowest, int32_t highest) const {
    // A wrong type or a value beyond 32 bits is refused by As first, with its own message; only
    // numbers that fit reach the narrower range.
    const auto value = As<int32_t>();
    if (value < lowest || value > highest) {
        Fail("expected an integer from " + std::to_string(lowest) + " to " +
             std::to_string(highest) + ", found " + std::to_string(value));
    }
    return value;
}

size_t JsonReader::SizeAtMost(size_t most) const {
    const size_t count = size();
    if (count > most) {
        Fail("at most " + std::to_string(most) + " elements are allowed here, found " +
             std::to_string(count));
    }
    return count;
}

template <>
bool JsonReader::As<bool>() const {
    if (!node_->is_boolean()) {
        FailExpected("true or false");
    }
    return node_->get<bool>();
}

template <>
int32_t JsonReader::As<int32_t>() const {
    constexpr auto lowest = std::numeric_limits<int32_t>::min();
    constexpr auto highest = std::numeric_limits<int32_t>::max();
    // The library counts unsigned values as integers too and stores a parsed non-negative integer
    // as unsigned, so this branch is mainly for negative ones.
    if (node_->is_number_integer() && !node_->is_number_unsigned()) {
        const auto value = node_->get<int64_t>();
        if (value >= lowest && value <= highest) {
            return static_cast<int32_t>(value);
        }
    } else if (node_->is_number_unsigned()) {
        // Read as 64-bit unsigned so that a value such as 4294967296 is compared whole; taken
        // straight to 32 bits it could wrap to 0 and pass.
        const auto value = node_->get<uint64_t>();
        if (value <= static_cast<uint64_t>(highest)) {
            return static_cast<int32_t>(value);
        }
    } else if (node_->is_number_float()) {
        const auto value = node_->get<double>();
        // Accepts 3.0 and refuses 3.5 and 1e10. Both limits are exact in a double, and testing
        // them before the cast avoids an undefined conversion.
        if (value == std::trunc(value) && value >= lowest && value <= highest) {
            return static_cast<int32_t>(value);
        }
    }
    FailExpected("an integer from -2147483648 to 2147483647");
}

template <>
double JsonReader::As<double>() const {
    if (!node_->is_number()) {
        FailExpected("a number");
    }
    return node_->get<double>();
}

template <>
float JsonReader::As<float>() const {
    if (node_->is_number()) {
        // Measured as a double, before narrowing can round a tiny value to 0 or a huge one to
        // infinity. Thus 0 passes, 1e-39 is refused as too small, and 1e39 falls through to the
        // failure at the end.
        const double magnitude = std::abs(node_->get<double>());
        if (magnitude != 0.0 &&
            magnitude < static_cast<double>(std::numeric_limits<float>::min())) {
            FailExpected("0 or a number of at least 1.2e-38, which a 32-bit float holds");
        }
        if (magnitude <= static_cast<double>(std::numeric_limits<float>::max())) {
            return static_cast<float>(node_->get<double>());
        }
    }
    FailExpected("a number within the range of a 32-bit float");
}

namespace {

// Stream formatting drops trailing zeros: 10000 shows as "10000", where std::to_string would give
// "10000.000000".
std::string Shown(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

template <>
float JsonReader::AsIn<float>(const content_limits::Range& range) const {
    const auto value = As<float>();
    // Both ends are allowed: a length may be 0 or 10000. For -1 the message reads "expected a
    // length from 0 to 10000, found number -1".
    if (!(value >= range.lowest && value <= range.highest)) {
        FailExpected(std::string(range.kind) + " from " + Shown(range.lowest) + " to " +
                     Shown(range.highest));
    }
    return value;
}

template <class Vector>
Vector JsonReader::AsVectorIn(const content_limits::Range& range) const {
    // The first pass settles the array's length and that its elements are floats. The second reads
    // each element again through its own reader, so a value out of range is reported at its own
    // place, such as "/size/1".
    Vector vector = As<Vector>();
    for (typename Vector::length_type i = 0; i < Vector::length(); ++i) {
        vector[i] = (*this)[static_cast<size_t>(i)].AsIn<float>(range);
    }
    return vector;
}

template <>
glm::vec2 JsonReader::AsIn<glm::vec2>(const content_limits::Range& range) const {
    return AsVectorIn<glm::vec2>(range);
}

template <>
glm::vec3 JsonReader::AsIn<glm::vec3>(const content_limits::Range& range) const {
    return AsVectorIn<glm::vec3>(range);
}

template <>
glm::vec4 JsonReader::AsIn<glm::vec4>(const content_limits::Range& range) const {
    return AsVectorIn<glm::vec4>(range);
}

template <>
std::string JsonReader::As<std::string>() const {
    if (!node_->is_string()) {
        FailExpected("a string");
    }
    return node_->get<std::string>();
}

template <class Vector>
Vector JsonReader::AsVector() const {
    constexpr auto length = static_cast<size_t>(Vector::length());
    // The length must match exactly; a vec3 takes neither two nor four numbers, so no component is
    // silently left at 0 or dropped.
    if (!node_->is_array() || node_->size() != length) {
        FailExpected("an array of " + std::to_string(length) + " numbers");
    }
    Vector vector{};
    for (size_t i = 0; i < length; ++i) {
        // Going through the element's reader applies the float rules and gives an error the
        // element's pointer rather than the array's.
        vector[static_cast<typename Vector::length_type>(i)] = (*this)[i].As<float>();
    }
    return vector;
}

template <>
glm::vec2 JsonReader::As<glm::vec2>() const {
    return AsVector<glm::vec2>();
}

template <>
glm::vec3 JsonReader::As<glm::vec3>() const {
    return AsVector<glm::vec3>();
}

template <>
glm::vec4 JsonReader::As<glm::vec4>() const {
    return AsVector<glm::vec4>();
}

}  // namespace platform
