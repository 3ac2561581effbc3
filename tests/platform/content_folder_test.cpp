/*
 * Checks how ContentLoader finds the content folder from the executable's place, and that
 * ROADWISE_CONTENT_DIR overrides it. Each fixture test builds a small directory tree, passes its
 * bin folder to BesideExecutable and compares the path found. A folder counts as content only if
 * it holds strings.csv.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/content_loader.h"

namespace {

namespace fs = std::filesystem;

// A fake installation tree under the test's temporary folder.
class ContentBesideExecutable : public testing::Test {
protected:
    // The process id and test name keep parallel runs apart. Clearing the folder first removes
    // what a crashed run with the same id may have left behind.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("roadwise_content_folder_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "bin");
    }
    void TearDown() override { fs::remove_all(root); }
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // lookup.
    void Content(const fs::path& folder) {
        fs::create_directories(folder);
        std::ofstream(folder / "strings.csv") << "key,en\n";
    }
    fs::path root;
};

TEST_F(ContentBesideExecutable, InstalledLayoutIsFoundFromTheExecutablesFolder) {
    Content(root / "share" / "roadwise" / "content");
    const auto found = platform::ContentLoader::BesideExecutable(root / "bin");
    ASSERT_TRUE(found);
    // Paths compare by their text, so a result still containing "bin/.." would not match; it has
    // to come back normalised.
    EXPECT_EQ(*found, (root / "share" / "roadwise" / "content").lexically_normal());
}

TEST_F(ContentBesideExecutable, AFolderUnpackedInOnePlaceIsFoundToo) {
    Content(root / "bin" / "content");
    const auto found = platform::ContentLoader::BesideExecutable(root / "bin");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (root / "bin" / "content").lexically_normal());
}

TEST_F(ContentBesideExecutable, AFolderWithoutTheStringTableIsNotContent) {
    // A stray "content" folder (a build tree has one for its own outputs) must not win over
    // the built-in path.
    fs::create_directories(root / "bin" / "content");
    EXPECT_FALSE(platform::ContentLoader::BesideExecutable(root / "bin"));
    // An empty executable folder, for when the place is unknown, also finds nothing.
    EXPECT_FALSE(platform::ContentLoader::BesideExecutable({}));
}

TEST(ContentBesideExecutableDefault, TheEnvironmentStillWins) {
    const char* before = std::getenv("ROADWISE_CONTENT_DIR");
    // Copied before setenv, which may invalidate the pointer from getenv. The old value, or its
    // absence, is restored for later tests in this process.
    const std::string saved = before ? before : "";
    ::setenv("ROADWISE_CONTENT_DIR", "/somewhere/else", 1);
    EXPECT_EQ(platform::ContentLoader::DefaultRoot(), fs::path("/somewhere/else"));
    if (before) {
        ::setenv("ROADWISE_CONTENT_DIR", saved.c_str(), 1);
    } else {
        ::unsetenv("ROADWISE_CONTENT_DIR");
    }
    EXPECT_FALSE(platform::ContentLoader::ExecutableFolder().empty());
}

}  // namespace
