/*
 * Checks that ContentLoader reads only what lies inside its content folder. The fixture builds a
 * small tree on disk with a content folder, a sibling folder holding a secret, and symbolic links
 * leading to both. The tests then ask for files by plain, dotted, absolute and linked paths, and
 * inspect the ContentError of a refusal for its file, its position and its wording. The last test
 * covers the size cap.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content_loader.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A content folder beside a folder outside it that holds a secret, with links both ways.
class ContentPaths : public testing::Test {
protected:
    void SetUp() override {
        // XDG_DATA_HOME must be set, since the path is built straight from the result of getenv.
        base_ = fs::path(std::getenv("XDG_DATA_HOME")) / "paths";
        // Creating a symbolic link fails if the name exists, so the tree of an earlier test has to
        // go first.
        fs::remove_all(base_);
        root_ = base_ / "content";
        outside_ = base_ / "outside";
        Write(outside_ / "x.json", R"({"secret": "swordfish"})");
        Write(root_ / "inside" / "real.json", R"({"name": "real"})");
        // A relative target is resolved from the folder that holds the link, so this one leads
        // from content to its sibling. The link's own folder must already exist, which the writes
        // above see to.
        fs::create_directory_symlink("../outside", root_ / "link_out");
        fs::create_directory_symlink("inside", root_ / "link_in");
        fs::create_symlink("../outside/x.json", root_ / "file_link_out.json");
        fs::create_symlink("inside/real.json", root_ / "file_link_in.json");
    }
    static void Write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    fs::path base_;
    fs::path root_;
    fs::path outside_;
};

struct PathCase {
    // A std::string and not a char pointer, so that the case with a zero byte keeps its tail; cut
    // at that byte, it would read as the valid inside/real.json.
    std::string path;
    const char* refusal;  // null: loads the file inside
};

TEST_F(ContentPaths, EveryPathThatLeavesTheFolderIsRefusedByName_LinksThatStayInsideWork) {
    // Dots are allowed while the path stays inside. The missing file behind link_out must get the
    // same refusal as the existing one, so the answer does not reveal what is out there.
    const PathCase cases[] = {
        {"inside/real.json", nullptr},
        {"link_in/real.json", nullptr},
        {"file_link_in.json", nullptr},
        {"inside/../inside/./real.json", nullptr},
        {"../outside/x.json", "leads outside the content folder"},
        {"inside/../../outside/x.json", "leads outside the content folder"},
        {"link_in/../../outside/x.json", "leads outside the content folder"},
        {(outside_ / "x.json").string(), "an absolute path"},
        {"/etc/passwd", "an absolute path"},
        {"//etc/passwd", "an absolute path"},
        {"link_out/x.json", "a symbolic link leads outside"},
        {"link_out/missing.json", "a symbolic link leads outside"},
        {"file_link_out.json", "a symbolic link leads outside"},
        {std::string("inside/real.json") + '\0' + "/../../../outside/x.json", "NUL byte"},
    };
    const ContentLoader loader(root_);
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.refusal == nullptr) {
            EXPECT_EQ(loader.LoadJson(c.path)["name"], "real");
            continue;
        }
        try {
            loader.ReadText(c.path);
            // Records the failure without leaving the test, so the remaining paths are still
            // tried.
            ADD_FAILURE() << "read";
        } catch (const ContentError& error) {
            // The error carries the path as it was asked for, not where it led.
            EXPECT_EQ(error.file(), c.path);
            EXPECT_NE(error.message().find(c.refusal), std::string::npos) << error.what();
            // The text must not quote anything from the file outside.
            EXPECT_EQ(std::string(error.what()).find("swordfish"), std::string::npos);
        }
    }
}

TEST_F(ContentPaths, ARootReachedThroughALinkStillHoldsItsOwnFiles) {
    fs::create_directory_symlink("content", base_ / "content_link");
    const ContentLoader loader(base_ / "content_link");
    EXPECT_EQ(loader.LoadJson("inside/real.json")["name"], "real");
    EXPECT_EQ(loader.LoadJson("link_in/real.json")["name"], "real");
    EXPECT_THROW(loader.ReadText("link_out/x.json"), ContentError);
    // The target is the very file that loads above, but the path climbs out of the root to reach
    // it, and that alone is refused.
    EXPECT_THROW(loader.ReadText("../content/inside/real.json"), ContentError);
}

TEST_F(ContentPaths, ARefusedNameWrittenInContentIsReportedWhereItIsWritten) {
    const nlohmann::json list =
        nlohmann::json::parse(R"({"files": ["inside/real.json", "../outside/x.json"]})");
    const JsonReader files = JsonReader("list.json", list).RequireArray("files");
    const ContentLoader loader(root_);
    // An accepted name comes back as a path with its links resolved.
    EXPECT_EQ(loader.PathOf(files[0], "inside/real.json"),
              fs::canonical(root_ / "inside/real.json"));
    try {
        loader.PathOf(files[1], "../outside/x.json");
        FAIL() << "accepted";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.file(), "list.json");
        // The pointer counts from zero, so it names the second element of the list, which is where
        // the bad name has to be corrected.
        EXPECT_EQ(error.pointer(), "/files/1");
        EXPECT_NE(error.message().find("../outside/x.json: leads outside"), std::string::npos)
            << error.what();
    }
}

TEST_F(ContentPaths, AFileLargerThanTheCapIsRefusedWithoutReadingItWhole) {
    Write(root_ / "big.json", std::string(content_limits::kFileBytes + 1, ' '));
    // Padding and the two braces add up to exactly the cap, which is still accepted; the file
    // above is one byte over. Leading spaces are legal JSON, so the padded file parses as an empty
    // object.
    Write(root_ / "edge.json", std::string(content_limits::kFileBytes - 2, ' ') + "{}");
    const ContentLoader loader(root_);
    EXPECT_TRUE(loader.LoadJson("edge.json").is_object());
    try {
        loader.ReadText("big.json");
        FAIL() << "read";
    } catch (const ContentError& error) {
        EXPECT_NE(error.message().find("larger than the 4 MB"), std::string::npos) << error.what();
    }
    // A device of endless bytes is not a file.
    EXPECT_THROW(ContentLoader("/dev").ReadText("zero"), ContentError);
}

}  // namespace
}  // namespace platform
