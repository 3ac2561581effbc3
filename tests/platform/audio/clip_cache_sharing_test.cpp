#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/audio/clip_library.h"
#include "platform/content_loader.h"

namespace {

namespace fs = std::filesystem;

class SharedSoundCache : public testing::Test {
protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() / ("roadwise_shared_clip_cache_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "audio");
        for (int i = 0; i < 6; ++i) {
            std::ofstream(root_ / "audio" / ("tone_" + std::to_string(i) + ".sfx"))
                << "length 0.3\nlayer sine freq " << 300 + 50 * i << "\n";
        }
        setenv("ROADWISE_SOUND_CACHE", (root_ / "shared").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("ROADWISE_SOUND_CACHE");
        fs::remove_all(root_);
    }
    fs::path root_;
};

// Games started side by side, each with a data folder of its own, fill one shared cache: no
// clip lands in the folders the games were given, none is left half-written, and every game
// (those that read the cache too) hears the same clips.
TEST_F(SharedSoundCache, GamesStartedTogetherShareOneCacheOfWholeClips) {
    const platform::ContentLoader loader(root_);
    constexpr int kGames = 4;
    std::vector<std::vector<float>> heard(kGames);
    auto start = [&](int game) {
        platform::ClipLibrary library;
        library.SetCacheFolder(root_ / ("own_" + std::to_string(game)));
        library.LoadAll(loader);
        heard[static_cast<size_t>(game)] = library.Find("tone_3")->samples();
    };
    std::vector<std::thread> games;
    for (int game = 0; game < kGames; ++game) {
        games.emplace_back(start, game);
    }
    for (std::thread& game : games) {
        game.join();
    }
    start(0);  // a later start reads what the others wrote

    for (int game = 0; game < kGames; ++game) {
        EXPECT_FALSE(fs::exists(root_ / ("own_" + std::to_string(game)) / "tone_3.clip")) << game;
    }
    size_t clips = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "shared")) {
        EXPECT_EQ(entry.path().extension(), ".clip") << entry.path();
        ++clips;
    }
    EXPECT_EQ(clips, 6u);
    for (int game = 1; game < kGames; ++game) {
        ASSERT_EQ(heard[static_cast<size_t>(game)].size(), heard[0].size()) << game;
        for (size_t i = 0; i < heard[0].size(); ++i) {
            ASSERT_NEAR(heard[static_cast<size_t>(game)][i], heard[0][i], 1.0f / 32767.0f) << i;
        }
    }
}

// Without a cache folder of its own a library keeps to memory, shared cache or not.
TEST_F(SharedSoundCache, ALibraryWithoutACacheWritesNone) {
    const platform::ContentLoader loader(root_);
    platform::ClipLibrary library;
    library.LoadAll(loader);
    EXPECT_NE(library.Find("tone_0"), nullptr);
    EXPECT_FALSE(fs::exists(root_ / "shared"));
}

}  // namespace
