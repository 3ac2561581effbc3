#include "platform/content_loader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/random.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A content folder of its own inside the test's data folder.
class ContentFolder : public testing::Test {
protected:
    // XDG_DATA_HOME must be set before this runs: getenv returns null otherwise, and a path cannot
    // be built from null.
    void SetUp() override {
        root_ = fs::path(std::getenv("XDG_DATA_HOME")) / "content";
        fs::create_directories(root_);
    }
    // Creates the parent folders first, since a stream does not make them. Binary mode writes the
    // bytes unchanged, which matters for the byte order marks.
    void Write(const std::string& relative, const std::string& bytes) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << bytes;
    }
    fs::path root_;
};

TEST_F(ContentFolder, LoadsJsonAndTextRelativeToTheRoot_WithoutAByteOrderMark) {
    Write("data/car.json", "\xEF\xBB\xBF{\"speed\": 12.5}");
    Write("strings.csv", "\xEF\xBB\xBFkey,en\nHELLO,Hello\n");
    const ContentLoader loader(root_);
    EXPECT_EQ(loader.LoadJson("data/car.json")["speed"], 12.5);
    // If the three mark bytes stayed, they would become part of the first column name and "key"
    // would no longer match.
    EXPECT_EQ(loader.ReadText("strings.csv"), "key,en\nHELLO,Hello\n");
    EXPECT_EQ(ContentLoader::LineSeparator(), "\n");
}

TEST_F(ContentFolder, RootComesFromTheEnvironmentWhenSet) {
    setenv("ROADWISE_CONTENT_DIR", root_.c_str(), 1);
    EXPECT_EQ(ContentLoader::DefaultRoot(), root_);
    EXPECT_EQ(ContentLoader().root(), root_);
    // Unset before the last check, which needs the built-in default, and so that later tests do
    // not inherit this root.
    unsetenv("ROADWISE_CONTENT_DIR");
    EXPECT_NE(ContentLoader::DefaultRoot(), root_);
}

TEST_F(ContentFolder, MissingFilesAndFoldersAreReportedByTheirContentName) {
    // A folder with a file's name exists on disk, so a mere check for existence would let it
    // through.
    fs::create_directories(root_ / "folder.json");
    const ContentLoader loader(root_);
    for (const char* name : {"missing.json", "folder.json"}) {
        try {
            loader.LoadJson(name);
            ADD_FAILURE() << name << " loaded";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.file(), name);
            EXPECT_EQ(error.line(), 0);
            // rfind with position 0 tests for a prefix: the message must open with the content
            // name, not the full path.
            EXPECT_EQ(std::string(error.what()).rfind(std::string(name) + ": ", 0), 0u)
                << error.what();
        }
    }
    try {
        loader.ReadText("missing.json");
    } catch (const ContentError& error) {
        // The full folder belongs in the text as well, so that a wrong root can be recognised from
        // the message.
        EXPECT_NE(std::string(error.what()).find(root_.string()), std::string::npos);
    }
}

// The text is a std::string because some cases hold a NUL byte, at which a plain C string would
// end. Lines count from 1.
struct ParseCase {
    const char* name;
    std::string text;
    int32_t line;
    // Only a part of the reason is compared, which leaves the rest of the parser's wording free to
    // change.
    const char* reasonFragment;
};

class JsonParseErrors : public testing::TestWithParam<ParseCase> {};

TEST_P(JsonParseErrors, NameTheFileAndTheLineOfTheMistake) {
    const ParseCase& c = GetParam();
    try {
        ContentLoader::ParseJson(c.text, "scene.json");
        FAIL() << "parsed";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.file(), "scene.json");
        EXPECT_EQ(error.line(), c.line);
        const std::string what = error.what();
        EXPECT_EQ(what.rfind("scene.json:" + std::to_string(c.line) + ": ", 0), 0u) << what;
        EXPECT_NE(what.find(c.reasonFragment), std::string::npos) << what;
        // The JSON library opens its messages with its own exception tag, which must not reach the
        // user.
        EXPECT_EQ(what.find("json.exception"), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonParseErrors,
    testing::Values(ParseCase{"Empty", "", 1, "expected '[', '{', or a literal"},
                    ParseCase{"OnlyWhitespace", "\n\n  \n", 4, "unexpected end of input"},
                    ParseCase{"TrailingComma", "{\n  \"a\": 1,\n}", 3, "expected string literal"},
                    ParseCase{"UnclosedObject", "{\n  \"a\": [1, 2]\n", 3, "expected '}'"},
                    ParseCase{"BadLiteral", "[1,\n2,\n\n  tru]", 4, "invalid literal"},
                    ParseCase{"NewlineInString", "{\"a\": \"abc\ndef\"}", 1, "control character"},
                    ParseCase{"BinaryJunk", std::string("\xff\xfe\x01", 3), 1, "invalid literal"},
                    ParseCase{"NulAfterADocument", std::string("{}\n\n\0junk", 9), 3, "NUL byte"},
                    ParseCase{"InvalidUtf8", "{\"a\": \"\xc3\x28\"}", 1, "ill-formed UTF-8"},
                    ParseCase{"SecondDocument", "{}\n{}", 2, "expected end of input"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// 1e999 is valid JSON syntax but exceeds the largest double, about 1.8e308. The library reports
// that as a range error, not a parse error, so it has to be converted separately.
TEST(JsonParse, NumbersBeyondDoubleAreAnErrorOfTheFile) {
    EXPECT_THROW(ContentLoader::ParseJson("[1e999]", "big.json"), ContentError);
}

TEST(JsonParse, RandomBytesNeverEscapeAsAnythingButContentError) {
    // A fixed seed makes every run try the same texts, so a failure can be repeated.
    SeededRandom random(17);
    const std::string alphabet = "{}[]\":,.-+eE0123456789 \n\ttrufalsn\\/\x00\xc3\xff";
    for (int32_t round = 0; round < 500; ++round) {
        std::string text;
        const int32_t length = random.Range(0, 60);
        for (int32_t i = 0; i < length; ++i) {
            text += alphabet[static_cast<size_t>(
                random.Range(0, static_cast<int32_t>(alphabet.size())))];
        }
        // A text that happens to parse is fine. An exception of another type is not caught here
        // and fails the test.
        try {
            ContentLoader::ParseJson(text, "fuzz.json");
        } catch (const ContentError& error) {
            EXPECT_EQ(error.file(), "fuzz.json");
        }
    }
}

TEST(JsonParse, NestingIsBoundedBeforeTheParserOrTheTreeCanExhaustTheStack) {
    // Builds balanced arrays: a depth of 2 gives "[[]]".
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const auto limit = static_cast<size_t>(platform::content_limits::kJsonDepth);
    EXPECT_NO_THROW(ContentLoader::ParseJson(nested(limit), "deep.json"));
    for (const std::string& text : {nested(limit + 1), nested(100000), std::string(100000, '['),
                                    "{\"a\": \"[[[[\",\n \"b\": " + nested(limit + 1) + "}"}) {
        try {
            ContentLoader::ParseJson(text, "deep.json");
            ADD_FAILURE() << "accepted " << text.size() << " bytes";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.line(), text.front() == '{' ? 2 : 1);
            EXPECT_NE(error.message().find("nested deeper than 128"), std::string::npos);
        }
    }
    // Brackets inside strings are text.
    EXPECT_NO_THROW(ContentLoader::ParseJson("[\"" + std::string(1000, '[') + "\\\"\"]", "s.json"));
}

// Parsed once and kept for the whole run, so readers can refer to it at any time. "huge" exceeds a
// 32-bit integer, whose maximum is 2147483647, and "tiny" is 1e39 despite its name, above the
// largest float of about 3.4e38. The key "a/b~c" contains both characters that a JSON pointer has
// to escape. The tests depend on these exact values.
const nlohmann::json& Document() {
    static const nlohmann::json document = ContentLoader::ParseJson(R"({
        "name": "sedan",
        "speed": 12.5,
        "lanes": 3,
        "whole": 3.0,
        "huge": 3000000000,
        "tiny": 1e39,
        "flag": true,
        "theme": "Desert",
        "colour": [1, 0.5],
        "size": [1, 2, 3],
        "a/b~c": {"x": "1"},
        "car": {"wheels": [{"size": 0.4}, {"size": "big"}]}
    })",
                                                                    "car.json");
    return document;
}

TEST(JsonReader, ReadsWellTypedValues) {
    const JsonReader reader("car.json", Document());
    EXPECT_EQ(reader.Require<std::string>("name"), "sedan");
    EXPECT_EQ(reader.Require<float>("speed"), 12.5f);
    EXPECT_EQ(reader.Require<double>("speed"), 12.5);
    EXPECT_EQ(reader.Require<int32_t>("lanes"), 3);
    // Number kinds convert when nothing is lost: the integer 3 reads as a float, and 3.0 below
    // reads as an integer because it has no fraction.
    EXPECT_EQ(reader.Require<float>("lanes"), 3.0f);
    EXPECT_EQ(reader.Require<int32_t>("whole"), 3);
    EXPECT_TRUE(reader.Require<bool>("flag"));
    EXPECT_EQ(reader.Require<glm::vec3>("size"), glm::vec3(1, 2, 3));
    // The fallback is used only for a missing key; a key that is present gives its own value, 3.
    EXPECT_EQ(reader.Optional<int32_t>("missing", 7), 7);
    EXPECT_EQ(reader.Optional<int32_t>("lanes", 7), 3);
    EXPECT_EQ(reader.Child("car").RequireArray("wheels")[0].Require<float>("size"), 0.4f);
    EXPECT_TRUE(reader.Has("flag"));
    EXPECT_FALSE(reader.Find("missing").has_value());

    constexpr std::array<std::string_view, 3> sizes = {"small", "sedan", "bus"};
    // The result is the position in the list, and "sedan" is the second entry, hence 1.
    EXPECT_EQ(reader.RequireOneOf("name", sizes), 1u);

    int32_t elements = 0;
    reader.Child("car").RequireArray("wheels").ForEachElement([&](const JsonReader& wheel) {
        // The counter predicts each pointer, so this checks the order of the visits as well as the
        // paths.
        EXPECT_EQ(wheel.pointer(), "/car/wheels/" + std::to_string(elements++));
    });
    EXPECT_EQ(elements, 2);
    int32_t members = 0;
    reader.ForEachMember([&](std::string_view, const JsonReader&) { ++members; });
    // Counts the top-level keys of Document(), so it changes whenever one is added there.
    EXPECT_EQ(members, 12);
}

// Holds a read that must fail and the complete error it should give. An empty pointer stands for
// the top-level object. The message is compared whole here, unlike the fragments in ParseCase.
struct ReaderErrorCase {
    const char* name;
    std::function<void(const JsonReader&)> read;
    const char* pointer;
    const char* message;
};

class JsonReaderErrors : public testing::TestWithParam<ReaderErrorCase> {};

TEST_P(JsonReaderErrors, NameTheFileThePointerAndWhatWasExpected) {
    const ReaderErrorCase& c = GetParam();
    const JsonReader reader("car.json", Document());
    try {
        c.read(reader);
        FAIL() << "no error";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.file(), "car.json");
        EXPECT_EQ(error.pointer(), c.pointer);
        // The parsed tree no longer knows its source lines, so the pointer takes over as the
        // location.
        EXPECT_EQ(error.line(), 0);
        EXPECT_EQ(error.message(), c.message);
        // For the top-level object the pointer is left out together with its colon, so the text
        // does not read "car.json: : ".
        const std::string location = std::string(c.pointer).empty()
                                         ? "car.json: "
                                         : "car.json: " + std::string(c.pointer) + ": ";
        EXPECT_EQ(error.what(), location + c.message);
    }
}

// The error message lists these names in this order.
constexpr std::array<std::string_view, 4> Themes = {"Forest", "City", "Valley", "Village"};

// The pointer leads to the nearest thing that exists: a missing key is reported at the object
// lacking it, and an index past the end at the array. Index 2 needs at least 3 elements, which is
// the number in that message. Optional still fails on a value of the wrong type, so a mistake in
// the file is not hidden by the default. In a pointer "~" is written "~0" and "/" is written "~1",
// so "a/b~c" appears as "a~1b~0c".
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderErrors,
    testing::Values(
        ReaderErrorCase{"Missing", [](const JsonReader& r) { r.Require<float>("mass"); }, "",
                        "missing required key \"mass\""},
        ReaderErrorCase{"StringForNumber", [](const JsonReader& r) { r.Require<float>("name"); },
                        "/name",
                        "expected a number within the range of a 32-bit float, found string "
                        "\"sedan\""},
        ReaderErrorCase{"FractionForInteger",
                        [](const JsonReader& r) { r.Require<int32_t>("speed"); }, "/speed",
                        "expected an integer from -2147483648 to 2147483647, found number 12.5"},
        ReaderErrorCase{"IntegerTooLarge", [](const JsonReader& r) { r.Require<int32_t>("huge"); },
                        "/huge",
                        "expected an integer from -2147483648 to 2147483647, found number "
                        "3000000000"},
        ReaderErrorCase{"BeyondFloat", [](const JsonReader& r) { r.Require<float>("tiny"); },
                        "/tiny",
                        "expected a number within the range of a 32-bit float, found number "
                        "1e+39"},
        ReaderErrorCase{"NumberForBool", [](const JsonReader& r) { r.Require<bool>("lanes"); },
                        "/lanes", "expected true or false, found number 3"},
        ReaderErrorCase{"NumberForString",
                        [](const JsonReader& r) { r.Require<std::string>("lanes"); }, "/lanes",
                        "expected a string, found number 3"},
        ReaderErrorCase{"OptionalOfWrongType",
                        [](const JsonReader& r) { r.Optional<bool>("name", false); }, "/name",
                        "expected true or false, found string \"sedan\""},
        ReaderErrorCase{"ShortVector", [](const JsonReader& r) { r.Require<glm::vec3>("colour"); },
                        "/colour", "expected an array of 3 numbers, found array of 2 elements"},
        ReaderErrorCase{"NotOneOf", [](const JsonReader& r) { r.RequireOneOf("theme", Themes); },
                        "/theme",
                        "expected one of: Forest, City, Valley, Village, found string "
                        "\"Desert\""},
        ReaderErrorCase{"NestedElement",
                        [](const JsonReader& r) {
                            // Element 0 has a proper number, so the index in the pointer shows
                            // that the right element is blamed.
                            r.Child("car").RequireArray("wheels")[1].Require<float>("size");
                        },
                        "/car/wheels/1/size",
                        "expected a number within the range of a 32-bit float, found string "
                        "\"big\""},
        ReaderErrorCase{"IndexPastTheEnd",
                        [](const JsonReader& r) { r.Child("car").RequireArray("wheels")[2]; },
                        "/car/wheels", "expected at least 3 elements, found 2"},
        ReaderErrorCase{"ChildNotAnObject", [](const JsonReader& r) { r.Child("size"); }, "/size",
                        "expected an object, found array of 3 elements"},
        ReaderErrorCase{"ArrayNotAnArray", [](const JsonReader& r) { r.RequireArray("car"); },
                        "/car", "expected an array, found object"},
        ReaderErrorCase{"EscapedPointer",
                        [](const JsonReader& r) { r.Child("a/b~c").Require<int32_t>("x"); },
                        "/a~1b~0c/x",
                        "expected an integer from -2147483648 to 2147483647, found string "
                        "\"1\""},
        ReaderErrorCase{"UnknownKey",
                        [](const JsonReader& r) {
                            // The list has "wheel" but the document has "wheels", so a near miss
                            // counts as unknown. The pointer names the offending key, not the
                            // object around it.
                            r.Child("car").RejectUnknownKeys({"wheel", "doors"});
                        },
                        "/car/wheels", "unknown key \"wheels\"; expected one of: wheel, doors"}),
    [](const testing::TestParamInfo<ReaderErrorCase>& info) { return info.param.name; });

TEST(JsonReader, AcceptsOnlyTheListedKeys) {
    const nlohmann::json document = ContentLoader::ParseJson(R"({"a": 1, "b": 2})", "x.json");
    const JsonReader reader("x.json", document);
    // Listed keys may be absent, as "c" is here; only a key outside the list is an error, which
    // "b" becomes in the next call.
    EXPECT_NO_THROW(reader.RejectUnknownKeys({"a", "b", "c"}));
    EXPECT_THROW(reader.RejectUnknownKeys({"a"}), ContentError);
}

}  // namespace
}  // namespace platform
