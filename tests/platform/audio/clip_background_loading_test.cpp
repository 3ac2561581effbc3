// The clip library synthesising in the background while the game starts: the clips that
// come of it, the error of a broken recipe, and a library that goes before it has finished.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/audio/clip_library.h"
#include "platform/content_loader.h"

namespace {

namespace fs = std::filesystem;

class BackgroundClips : public testing::Test {
protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() / ("roadwise_background_clips_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "audio");
        for (int i = 0; i < 5; ++i) {
            Write("tone_" + std::to_string(i) + ".sfx",
                  "length 0.4\nlayer sine freq " + std::to_string(200 + 70 * i) + "\n");
        }
    }
    void TearDown() override { fs::remove_all(root_); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "audio" / name) << text;
    }
    fs::path root_;
};

TEST_F(BackgroundClips, FindAfterAStartInTheBackgroundGivesTheClipsOfALoadAll) {
    const platform::ContentLoader loader(root_);
    platform::ClipLibrary direct;
    direct.LoadAll(loader);
    platform::ClipLibrary background;
    background.StartLoading(loader);
    EXPECT_TRUE(background.loaded());
    for (int i = 0; i < 5; ++i) {
        const std::string name = "tone_" + std::to_string(i);
        const platform::AudioClip* clip = background.Find(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->samples(), direct.Find(name)->samples()) << name;
        EXPECT_EQ(clip->sampleRate(), direct.Find(name)->sampleRate()) << name;
    }
    EXPECT_EQ(background.clips().size(), direct.clips().size());
    EXPECT_EQ(background.Find("no_such_clip"), nullptr);
}

// The start never throws: the broken recipe is reported where a LoadAll would report it, at
// the first look for a clip, and the good clips are kept.
TEST_F(BackgroundClips, ABrokenRecipeIsReportedAtTheFirstFindWithTheGoodClipsKept) {
    Write("broken.sfx", "length 0.4\nlayer nonsense\n");
    const platform::ContentLoader loader(root_);
    platform::ClipLibrary library;
    ASSERT_NO_THROW(library.StartLoading(loader));
    try {
        library.Find("tone_0");
        FAIL() << "the broken recipe went unreported";
    } catch (const platform::ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("broken.sfx"), std::string::npos) << error.what();
    }
    EXPECT_NE(library.Find("tone_4"), nullptr);
}

// A game that quits at once leaves while the sounds are still being made.
TEST_F(BackgroundClips, ALibraryGoneBeforeItsSynthesisEndsLeavesCleanly) {
    for (int i = 0; i < 20; ++i) {
        Write("long_" + std::to_string(i) + ".sfx", "length 6\nlayer noise\n");
    }
    const platform::ContentLoader loader(root_);
    for (int round = 0; round < 3; ++round) {
        platform::ClipLibrary library;
        library.StartLoading(loader);
    }
}

}  // namespace
