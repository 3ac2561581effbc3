#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace platform {

// Limits on authored content, checked where it is loaded, each reported with its file and
// place. Real content stays far below them; they exist so that no file, however written, can
// exhaust the stack or the memory or overflow a sum.
namespace content_limits {
// Arrays and objects inside one another in any JSON file.
inline constexpr int32_t kJsonDepth = 128;
// Objects inside one another in a built template: `children`, nested templates included.
inline constexpr int32_t kTemplateDepth = 32;
// Objects in one built template, nested templates' objects included.
inline constexpr int32_t kTemplateObjects = 4096;
// Components on one object.
inline constexpr int32_t kNodeComponents = 64;
// What one built template may cost: one for each object and each value in its components'
// fields, nested templates' included, plus what a component builds beyond them (a dashed
// ribbon's dashes). The heaviest shipped template weighs under 7000.
inline constexpr int64_t kTemplateWeight = int64_t{1} << 18;
// What one spawn of a segment's tree may build, as the weight of its templates (named trees
// placed many times over count each time): the heaviest shipped segment builds about 4,700.
inline constexpr int64_t kSegmentWeight = int64_t{1} << 16;
// Spawn nodes below a segment template's top node, written in place or named.
inline constexpr int32_t kSpawnDepth = 32;
// Entries of one list in the catalogue: possibleSegments, Subsegments, successors, lane paths.
inline constexpr int32_t kListEntries = 1000;
// Any rngWeight: a thousand of the largest still sum within a 32-bit integer.
inline constexpr int32_t kWeight = 1000000;
// Points of one point list: a lane path, a ribbon, an icon's polygon or line.
inline constexpr int32_t kLanePoints = 4096;
// Segments in the road window (StartingSegments).
inline constexpr int32_t kWindowSegments = 64;
// |x|, |y| and |z| of any authored position or point, in world units. The world is moved back
// to the origin as the car drives, so nothing authored lies anywhere near this far out.
inline constexpr float kCoordinate = 100000.0f;
// Bytes of one content file. The largest shipped file (a font) is under 1 MB; a parsed JSON
// tree takes up to about twenty times its text, so this keeps any one file well inside the
// 256 MB that loading content may use.
inline constexpr size_t kFileBytes = size_t{4} << 20;
// Dashes of one dashed ribbon: a lane line of 4 km in dashes of a metre.
inline constexpr int32_t kRibbonDashes = 4096;

// The closed range one kind of authored number must lie in, named for the messages. Every
// number read as a float must also survive the narrowing: beyond the float range (1e39) or so
// close to 0 that it would be flushed or lose precision (1e-320, anything below 1e-38 but 0)
// it is refused, whatever its kind.
struct Range {
    const char* kind;
    float lowest;
    float highest;
};
// Every number of a component's fields, whole or not, that has no kind of its own below.
inline constexpr Range kNumber{"a number", -1.0e6f, 1.0e6f};
// Lengths, sizes and widths in world units: obstacles, colliders, ribbons and their dashes,
// car models.
inline constexpr Range kLength{"a length", 0.0f, 10000.0f};
// An object's scale factor on each axis; a negative one mirrors it.
inline constexpr Range kScale{"a scale", -1000.0f, 1000.0f};
// Angles in degrees, up to ten turns either way.
inline constexpr Range kAngle{"an angle", -3600.0f, 3600.0f};
// Colour channels and opacity; above 1 is brighter than white (lamps, glows).
inline constexpr Range kColour{"a colour channel", 0.0f, 16.0f};
// A position or point on one axis (see kCoordinate).
inline constexpr Range kPosition{"a coordinate", -kCoordinate, kCoordinate};
}  // namespace content_limits

// Bad content, located: what() reads "file:line: message", "file: /json/pointer: message" or,
// when neither is known, "file: message".
class ContentError : public std::runtime_error {
public:
    static ContentError AtLine(std::string file, int32_t line, std::string_view message);
    static ContentError AtPointer(std::string file, std::string pointer, std::string_view message);
    static ContentError InFile(std::string file, std::string_view message);

    const std::string& file() const { return file_; }
    int32_t line() const { return line_; }                   // 0 when unknown
    const std::string& pointer() const { return pointer_; }  // empty when unknown or the root
    const std::string& message() const { return message_; }  // without the location

private:
    ContentError(std::string file, int32_t line, std::string pointer, std::string message);
    std::string file_;
    int32_t line_;
    std::string pointer_;
    std::string message_;
};

// Reads the files under content/. Every failure (missing file, unreadable file, malformed
// JSON, binary junk) is a ContentError naming the file as it was asked for.
class JsonReader;

class ContentLoader {
public:
    ContentLoader();
    explicit ContentLoader(std::filesystem::path root);

    // $ROADWISE_CONTENT_DIR when set; otherwise the content installed with the executable
    // (BesideExecutable), so an installed game runs from any folder; otherwise the content
    // folder of the source tree the build came from.
    static std::filesystem::path DefaultRoot();
    // <folder>/../share/roadwise/content or <folder>/content, whichever holds the string
    // table; nothing when neither does.
    static std::optional<std::filesystem::path> BesideExecutable(
        const std::filesystem::path& executableFolder);
    static std::filesystem::path ExecutableFolder();  // empty where it cannot be told
    const std::filesystem::path& root() const { return root_; }
    void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
    // The one way from a name written in content (or in code) to a file: relative to the
    // root, and refused with a ContentError naming the path when it is absolute, holds a NUL
    // byte, or leads outside the content folder once ".." and symbolic links are followed.
    // A link inside the folder that stays inside is followed. The file need not exist.
    std::filesystem::path PathOf(std::string_view relativePath) const;
    // PathOf for a name written at `where`: a refused name is reported at that place.
    std::filesystem::path PathOf(const JsonReader& where, std::string_view relativePath) const;

    // The whole file, byte for byte, except a leading UTF-8 byte-order mark; at most
    // content_limits::kFileBytes of it.
    std::string ReadText(std::string_view relativePath) const;
    nlohmann::json LoadJson(std::string_view relativePath) const;
    // Parse errors name fileName and the line of the error.
    static nlohmann::json ParseJson(std::string_view text, std::string_view fileName);

    static std::string_view LineSeparator() { return "\n"; }

private:
    std::filesystem::path root_;
};

// Checked access to one node of a parsed JSON document, so that every content reader reports
// mistakes the same way: the file, the JSON pointer of the offending value and what was
// expected. The document must outlive the readers made from it.
class JsonReader {
public:
    JsonReader(std::string file, const nlohmann::json& root);
    JsonReader(std::string file, nlohmann::json&& root) = delete;  // would dangle
    // A node inside a document, at that JSON pointer.
    JsonReader(std::string file, const nlohmann::json& node, std::string pointer);
    JsonReader(std::string file, nlohmann::json&& node, std::string pointer) = delete;

    const std::string& file() const { return *file_; }
    const std::string& pointer() const { return pointer_; }
    const nlohmann::json& json() const { return *node_; }

    // Object members. Each throws when this node is not an object.
    bool Has(std::string_view key) const;
    JsonReader Field(std::string_view key) const;  // required, of any type
    std::optional<JsonReader> Find(std::string_view key) const;
    JsonReader Child(std::string_view key) const;         // required, an object
    JsonReader RequireArray(std::string_view key) const;  // required, an array
    template <class T>
    T Require(std::string_view key) const {
        return Field(key).As<T>();
    }
    // A missing key gives the fallback; a present key of the wrong type is still an error.
    template <class T>
    T Optional(std::string_view key, T fallback) const {
        const std::optional<JsonReader> member = Find(key);
        return member ? member->As<T>() : fallback;
    }
    // Index of the member's text in names; anything else reports "expected one of: ...".
    size_t RequireOneOf(std::string_view key, std::span<const std::string_view> names) const;
    void RejectUnknownKeys(std::initializer_list<std::string_view> allowed) const;
    template <class Visit>  // visit(std::string_view key, const JsonReader& value)
    void ForEachMember(Visit&& visit) const {
        ExpectObject();
        for (const auto& [key, value] : node_->items()) {
            visit(std::string_view(key), Member(key, value));
        }
    }

    // Array elements. Each throws when this node is not an array.
    size_t size() const;
    JsonReader operator[](size_t index) const;
    template <class Visit>  // visit(const JsonReader& element)
    void ForEachElement(Visit&& visit) const {
        const size_t count = size();
        for (size_t i = 0; i < count; ++i) {
            visit((*this)[i]);
        }
    }

    // This node as a value: the one set of rules every content reader follows. Supported:
    // bool, int32_t, float, double, std::string, and glm::vec2/vec3/vec4 written as arrays of
    // numbers. Integers also accept whole-valued numbers such as 3.0; floats reject what
    // does not survive narrowing (see content_limits::Range).
    template <class T>
    T As() const = delete;
    // An enumeration: one of its names, or its number from 0 to the count of names minus 1.
    size_t AsOneOf(std::span<const std::string_view> names) const;
    // A coordinate: a vector whose every component lies within content_limits::kCoordinate.
    glm::vec3 AsPoint() const;
    // An integer from lowest to highest; the message names the range.
    int32_t AsIntegerIn(int32_t lowest, int32_t highest) const;
    // A float, or each component of a glm vector, within the range.
    template <class T>
    T AsIn(const content_limits::Range& range) const;
    // An array of at most `most` elements; its size.
    size_t SizeAtMost(size_t most) const;

    [[noreturn]] void Fail(std::string_view message) const;

private:
    JsonReader(std::shared_ptr<const std::string> file, const nlohmann::json* node,
               std::string pointer);
    JsonReader Member(std::string_view key, const nlohmann::json& value) const;
    void ExpectObject() const;
    [[noreturn]] void FailExpected(std::string_view expected) const;
    template <class Vector>
    Vector AsVector() const;
    template <class Vector>
    Vector AsVectorIn(const content_limits::Range& range) const;

    std::shared_ptr<const std::string> file_;
    const nlohmann::json* node_;
    std::string pointer_;
};

template <>
bool JsonReader::As<bool>() const;
template <>
int32_t JsonReader::As<int32_t>() const;
template <>
float JsonReader::As<float>() const;
template <>
double JsonReader::As<double>() const;
template <>
std::string JsonReader::As<std::string>() const;
template <>
glm::vec2 JsonReader::As<glm::vec2>() const;
template <>
glm::vec3 JsonReader::As<glm::vec3>() const;
template <>
glm::vec4 JsonReader::As<glm::vec4>() const;
template <>
float JsonReader::AsIn<float>(const content_limits::Range& range) const;
template <>
glm::vec2 JsonReader::AsIn<glm::vec2>(const content_limits::Range& range) const;
template <>
glm::vec3 JsonReader::AsIn<glm::vec3>(const content_limits::Range& range) const;
template <>
glm::vec4 JsonReader::AsIn<glm::vec4>(const content_limits::Range& range) const;

}  // namespace platform
