/*
 * Checks the probe that tells whether a file can be written, against real files in a temporary
 * folder. Each test gets its own empty folder before it starts and loses it afterwards. One test
 * collects refusals with the system's wording; the other makes sure that asking leaves the disk
 * unchanged.
 */
#include "app/app_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class CanWriteFileTest : public testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so tests run at the same time do not share a folder.
        folder = std::filesystem::temp_directory_path() / "roadwise_can_write" /
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(CanWriteFileTest, SaysTheSystemsReasonWhenTheFolderCannotTakeTheFile) {
    // The unnamed stream closes at the end of the statement, so the file exists before any probe.
    std::ofstream(folder / "plain_file") << "x";
    const struct {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {folder / "missing" / "shot.png", "No such file or directory"},
        {folder / "plain_file" / "shot.png", "Not a directory"},
        {folder, "Is a directory"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(app::CanWriteFile(c.path.string(), reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
}

TEST_F(CanWriteFileTest, LeavesNoNewFileBehind_AndAnOldOneAsItWas) {
    std::string reason;
    const std::filesystem::path fresh = folder / "fresh.png";
    EXPECT_TRUE(app::CanWriteFile(fresh.string(), reason)) << reason;
    EXPECT_FALSE(std::filesystem::exists(fresh));

    // A probe that opened the file by truncating it would still answer true, but would leave it
    // empty.
    const std::filesystem::path old = folder / "old.png";
    std::ofstream(old) << "earlier picture";
    EXPECT_TRUE(app::CanWriteFile(old.string(), reason)) << reason;
    std::ifstream in(old);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier picture");
}

}  // namespace
