/*
 * Checks which folder DataFolder::Resolve picks: an explicit argument wins, then
 * ROADWISE_DATA_DIR, then XDG_DATA_HOME, then HOME. The tests steer it through environment
 * variables, which ScopedVariable sets and puts back. Scratch paths are built under the
 * XDG_DATA_HOME found at the start of a test, so that variable has to be set before the tests run.
 */
#include "platform/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for the length of one test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied into a string before Apply runs, since setenv or unsetenv may
        // invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Apply(value);
    }
    // A variable that was unset before has an empty old_, so it is unset again rather than left as
    // an empty string.
    ~ScopedVariable() { Apply(old_); }

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

struct FolderCase {
    const char* name;
    bool cli;
    bool dataDir;
    bool xdg;
    const char* expected;  // relative to the test's scratch folder
};

class DataFolderChoice : public testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderChoice, TakesTheFirstGivenPlaceAndCreatesIt) {
    const FolderCase& c = GetParam();
    // Read before the ScopedVariable below replaces XDG_DATA_HOME; afterwards it would give a
    // different folder or null.
    const fs::path scratch = fs::path(std::getenv("XDG_DATA_HOME")) / "scratch";
    const ScopedVariable home("HOME", (scratch / "home").string());
    const ScopedVariable dataDir(
        "ROADWISE_DATA_DIR",
        c.dataDir ? std::optional<std::string>((scratch / "env").string()) : std::nullopt);
    const ScopedVariable xdg(
        "XDG_DATA_HOME",
        c.xdg ? std::optional<std::string>((scratch / "xdg").string()) : std::nullopt);
    const std::optional<std::string> cli =
        c.cli ? std::optional<std::string>((scratch / "cli").string()) : std::nullopt;

    const fs::path folder = DataFolder::Resolve(cli);
    EXPECT_EQ(folder, scratch / c.expected);
    EXPECT_TRUE(fs::is_directory(folder));
}

// Going down the rows, one more source is removed, so a row shows which place is next in line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderChoice,
    testing::Values(FolderCase{"CommandLineFirst", true, true, true, "cli"},
                    FolderCase{"ThenTheVariable", false, true, true, "env"},
                    FolderCase{"ThenXdgDataHome", false, false, true, "xdg/roadwise"},
                    FolderCase{"ThenHome", false, false, false, "home/.local/share/roadwise"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

TEST(DataFolder, IgnoresARelativeXdgDataHome) {
    const fs::path scratch = fs::path(std::getenv("XDG_DATA_HOME")) / "scratch";
    const ScopedVariable home("HOME", (scratch / "home").string());
    const ScopedVariable dataDir("ROADWISE_DATA_DIR", std::nullopt);
    // HOME's default must win here, as if XDG_DATA_HOME were not set.
    const ScopedVariable xdg("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(DataFolder::Resolve(std::nullopt), scratch / "home/.local/share/roadwise");
}

}  // namespace
}  // namespace platform
