/*
 * Checks that text recipes render to samples and that bad ones are refused with a message naming
 * the file and line. The first tests call RenderRecipe on literal text, so they need no files, and
 * look at the ContentError thrown or the samples returned. The later ones go through ClipLibrary,
 * which loads clips from a content folder, once with the game's own content and twice with a small
 * folder built under the system's temporary directory. Those two write their recipes before
 * loading and remove the folder at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/clip_library.h"
#include "platform/audio/sound_recipe.h"
#include "platform/content_loader.h"

namespace {

using platform::RecipeKind;
using platform::RenderRecipe;

TEST(SoundRecipe, MistakesAreReportedAtTheirLine) {
    struct Case {
        RecipeKind kind;
        const char* text;
        const char* message;
    };
    // The beats in the notes case come from the default bar of 4: two chords make 8 beats, while
    // C5:4 and D5:3 make 7.
    const Case cases[] = {
        {RecipeKind::Effect, "length 1\nlayer sine freq 440\nlayer hum freq 3\n",
         "x.sfx:3: unknown wave"},
        {RecipeKind::Effect, "length 1\n\n# note\nlayer sine freq -5\n",
         "x.sfx:4: \"-5\" is outside"},
        {RecipeKind::Effect, "length 1\nlayer sine gain\n", "x.sfx:2: \"gain\" needs a value"},
        {RecipeKind::Effect, "length 1\nlayer sine colour 3\n", "x.sfx:2: unknown key \"colour\""},
        {RecipeKind::Effect, "length 1\nloop\nlayer sine freq 100 to 200\n", "x.sfx:3: a glide"},
        {RecipeKind::Effect, "length 1\nlayer sine repeat 3\n",
         "x.sfx:2: \"repeat\" needs \"every\""},
        {RecipeKind::Effect, "layer sine\n", "x.sfx: a sound needs a length"},
        {RecipeKind::Effect, "length 1\nvolume 3\n", "x.sfx:2: expected rate"},
        {RecipeKind::Music, "instrument a sine\nchords C G\nnotes a C5:4 D5:3\n",
         "x.sfx:3: the notes of this instrument last 7 beats, the chords 8"},
        {RecipeKind::Music, "instrument a sine\nchords C Hm\n", "x.sfx:2: \"Hm\" is no chord"},
        {RecipeKind::Music, "instrument a sine\nchords C\nnotes a X5:4\n",
         "x.sfx:3: \"X5\" is no note"},
        {RecipeKind::Music, "chords C\nnotes b C5:4\n", "x.sfx:2: no instrument named \"b\""},
        {RecipeKind::Music, "instrument a sine\nchords C\nbass a 2 R Q\n",
         "x.sfx:3: pattern steps"},
        {RecipeKind::Music, "instrument a sine\nchords C\nbeat a x-x-\n",
         "x.sfx:3: a beat pattern"},
        {RecipeKind::Music, "instrument a sine\n", "x.sfx: a tune needs chords"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            RenderRecipe(c.text, "x.sfx", c.kind);
            // Reached when the recipe was accepted. ADD_FAILURE does not leave the loop, so the
            // remaining cases still run; an exception of another type is not caught here and fails
            // the whole test.
            ADD_FAILURE() << "accepted";
        } catch (const platform::ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// Puts a space before each word, so the result can follow "chords" directly: two times "C" gives "
// C C". Zero times gives an empty string.
std::string Repeated(std::string_view word, int32_t times) {
    std::string text;
    for (int32_t i = 0; i < times; ++i) {
        text.append(" ").append(word);
    }
    return text;
}

// A tune has a bounded length, however it is written, and is refused at the line that makes
// it too long.
TEST(SoundRecipe, ATuneLongerThanThreeMinutesIsRefusedAtItsLine) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        // 100,000 bars: once minutes of reading, and gigabytes of samples.
        {"tempo 120\ninstrument a sine\nchords" + Repeated("C", 100000) + "\narp a 4 1 3 2\n",
         "x.music:3: the tune lasts more than 180 seconds"},
        // The same length, slowed down after the fact.
        {"tempo 300\ninstrument a sine\nchords" + Repeated("C", 150) + "\ntempo 30\n",
         "x.music:3: the tune lasts more than 180 seconds (600 beats at 30 a minute so far)"},
        // Eight voices' worth of notes through the longest tune, and one more.
        {"tempo 30\nrate 8000\ninstrument a sine\nchords" + Repeated("C", 22) +
             "\npad a 4\npad a 4\npad a 4\n",
         "x.music:7: the notes add up to more than 1440 seconds of sound"},
        {"tempo 300\ninstrument a sine\nbeats 1\nchords" +
             Repeated("C,G,C,G,C,G,C,G,C,G,C,G,C,G,C,G", 300) + "\n",
         "x.music:4: a tune has at most 4096 chords"},
        {"instrument a sine\nchords C,G,C,G,C,G,C,G,C,G,C,G,C,G,C,G,C\n",
         "x.music:2: a bar holds at most 16 chords"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            RenderRecipe(c.text, "x.music", RecipeKind::Music);
            ADD_FAILURE() << "accepted";
        } catch (const platform::ContentError& error) {
            // rfind with position 0 can match only at the start, so this is a "begins with" check
            // that leaves the tail of the message free.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
    // Nine times 60 s is 540 s, still under 600. The sum passes the limit through the first layer,
    // which states no length of its own.
    try {
        RenderRecipe("length 100\nlayer sine\nlayer sine length 60 repeat 9 every 1\n", "x.sfx",
                     RecipeKind::Effect);
        ADD_FAILURE() << "accepted";
    } catch (const platform::ContentError& error) {
        EXPECT_STREQ(error.what(),
                     "x.sfx:3: the layers add up to more than 600 seconds of sound, repeats "
                     "included");
    }
    // Just under the limits is still a tune.
    EXPECT_NO_THROW(RenderRecipe("tempo 300\nrate 8000\ninstrument a sine\nbeats 1\nchords" +
                                     Repeated("C,G,C,G", 850) + "\narp a 4 1 3 2\n",
                                 "x.music", RecipeKind::Music));
}

// The same character starts the comment after "sine" and is part of the note in F#5. Were the
// notes line cut at F, it would no longer fill the 4 beats of its one chord, and RenderRecipe
// would throw instead of returning samples.
TEST(SoundRecipe, SharpNotesAreNotComments) {
    const auto tune = RenderRecipe("instrument a sine # the lead\nchords C\nnotes a F#5:2 G#5:2\n",
                                   "x.music", RecipeKind::Music);
    EXPECT_FALSE(tune.samples.empty());
}

// The noise layer is what makes this worth checking: its random values have to come out the same
// in each call, as the samples are compared exactly, not within a tolerance.
TEST(SoundRecipe, SameTextGivesTheSameSamplesAtThePeakAsked) {
    const char* text =
        "length 0.5\npeak -12\nlayer noise lowpass 800\nlayer saw freq 110 gain 0.5\n";
    const auto first = RenderRecipe(text, "x.sfx", RecipeKind::Effect);
    const auto second = RenderRecipe(text, "x.sfx", RecipeKind::Effect);
    EXPECT_EQ(first.samples, second.samples);
    // The two layers may add up to any level before the peak is applied. The 0.01 dB allowed is
    // about a tenth of a percent in amplitude.
    EXPECT_NEAR(platform::MeasureLevels(first.samples).peakDb, -12.0f, 0.01f);
}

// The game's own clips, as a sound designer checks them: headroom, audible, and loops that
// join without a click (the step across the loop point is no bigger than steps inside).
TEST(SoundRecipe, EveryClipOfTheGameHasHeadroomIsAudibleAndLoopsCleanly) {
    platform::ClipLibrary library;
    library.LoadAll(platform::ContentLoader());
    // Keeps the loop below from passing on an empty or half-filled library.
    ASSERT_GE(library.clips().size(), 17u);
    for (const auto& [name, clip] : library.clips()) {
        SCOPED_TRACE(name);
        const auto& s = clip->samples();
        // Also guards the front() and back() calls further down, which are undefined on an empty
        // vector.
        ASSERT_GT(s.size(), 100u);
        const platform::SignalLevels levels = platform::MeasureLevels(s);
        // In amplitude, -1 dB is about 0.89 of full scale, and an RMS of -40 dB is 0.01.
        EXPECT_LE(levels.peakDb, -1.0f);
        EXPECT_GE(levels.rmsDb, -40.0f);
        if (!library.Loops(name)) {
            continue;
        }
        // The clip sets its own measure: a harsh sound has large steps inside and may have as
        // large a one at its seam, a smooth one may not. The extra 1% absorbs rounding.
        float largestStep = 0.0f;
        for (size_t i = 1; i < s.size(); ++i) {
            largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        }
        EXPECT_LE(std::fabs(s.front() - s.back()), largestStep * 1.01f);
    }
    // The seam is checked only where Loops says so. A clip that lost its loop mark would skip that
    // check unnoticed, so the ones that must loop are named here.
    for (const char* name : {"engine", "boost", "indicator", "crossing_bell", "train_passing",
                             "theme_forest", "theme_city", "theme_valley", "theme_village"}) {
        EXPECT_TRUE(library.Loops(name)) << name;
    }
}

}  // namespace

namespace {

// A cached clip is the clip (to 16-bit precision); a changed recipe is made again.
TEST(ClipLibrary, CacheGivesTheSameClipsAndFollowsRecipeChanges) {
    const auto root = std::filesystem::temp_directory_path() / "roadwise_clip_cache_test";
    // The folder name is fixed, so an earlier run that stopped at a failed ASSERT may have left it
    // behind. An old cache would make the first load below a cached one.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "audio");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next load.
    auto write = [&](const char* text) { std::ofstream(root / "audio" / "beep.sfx") << text; };
    write("length 0.2\nlayer sine freq 440\n");
    const platform::ContentLoader loader(root);
    // Makes a new library for each load, so what survives between calls is the cache folder alone.
    // The samples are copied out because the library is destroyed on return.
    auto load = [&] {
        platform::ClipLibrary library;
        library.SetCacheFolder(root / "cache");
        library.LoadAll(loader);
        return std::vector<float>(library.Find("beep")->samples());
    };
    const std::vector<float> fresh = load();
    ASSERT_TRUE(std::filesystem::exists(root / "cache" / "beep.clip"));
    const std::vector<float> cached = load();
    ASSERT_EQ(cached.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        // One step of a 16-bit sample is the most that storing a clip may change.
        ASSERT_NEAR(cached[i], fresh[i], 1.0f / 32767.0f) << i;
    }
    write("length 0.4\nlayer sine freq 440\n");
    // The old beep.clip is still in the cache, and reusing it would give the size of the 0.2 s
    // clip instead of twice that.
    EXPECT_EQ(load().size(), 2 * fresh.size());
    std::filesystem::remove_all(root);
}

}  // namespace

namespace {

// One broken recipe is reported once; the other clips are there all the same, so nothing else
// is reported missing because of it.
TEST(ClipLibrary, ABrokenRecipeCostsOnlyItsOwnClip) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("roadwise_broken_clip_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "audio");
    std::ofstream(root / "audio" / "beep.sfx") << "length 0.1\nlayer sine freq 440\n";
    std::ofstream(root / "audio" / "broken.sfx") << "length 0.1\nlayer hum\n";
    std::ofstream(root / "audio" / "tune.music") << "instrument a sine\nchords C\n";
    // Declared outside the try block so that it can still be asked for its clips after LoadAll has
    // thrown.
    platform::ClipLibrary library;
    try {
        library.LoadAll(platform::ContentLoader(root));
        ADD_FAILURE() << "accepted";
    } catch (const platform::ContentError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("audio/broken.sfx:2: unknown wave", 0), 0u)
            << error.what();
    }
    // LoadAll throws and yet has filled the library, so the error has to be held back until the
    // other recipes are loaded, including any that come after the broken one.
    EXPECT_NE(library.Find("beep"), nullptr);
    EXPECT_NE(library.Find("tune"), nullptr);
    EXPECT_EQ(library.Find("broken"), nullptr);
    std::filesystem::remove_all(root);
}

}  // namespace
