/*
 * Checks how command-line arguments become replay settings, without starting the game. Argument
 * lists go through the real parser, which reports problems as text in errors, and WithReplaySeed
 * then settles the seed on the parsed result. Accepted combinations come first, then refused ones
 * with their exact message.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/command_line.h"
#include "app/game_app.h"

namespace {

// The parser takes argc and argv as main does, so a program name goes in at index 0 and the
// arguments under test start at 1.
app::CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "roadwise");
    return app::ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(ReplayOptions, AreReadAndCheckedAndRepeatableRunsGetTheFixedSeed) {
    const app::CommandLine replay =
        Parse({"--headless", "--replay", "a.json", "--seconds", "12.5"});
    EXPECT_TRUE(replay.errors.empty());
    EXPECT_EQ(replay.replay, "a.json");
    EXPECT_EQ(replay.seconds, 12.5f);
    // A replay without --seed gets the fixed seed, a recording with --seed 9 keeps 9, and a plain
    // run is left with no seed.
    EXPECT_EQ(app::WithReplaySeed(replay).seed, app::kReplaySeed);
    EXPECT_EQ(app::WithReplaySeed(Parse({"--record", "b.json", "--seed", "9"})).seed, 9u);
    EXPECT_FALSE(app::WithReplaySeed(Parse({})).seed.has_value());
    for (const auto& args : {std::vector<const char*>{"--headless", "--from-start", "--replay", "a"},
                             std::vector<const char*>{"--render-audio", "a.wav", "--from-start",
                                                      "--replay", "r.json"},
                             std::vector<const char*>{"--headless", "--record", "a.json"}}) {
        const app::CommandLine options = Parse(args);
        EXPECT_TRUE(options.errors.empty()) << options.errors.front();
    }

    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--seconds", "0"}, "--seconds needs a number of seconds above 0 and up to 86400, not \"0\""},
        {{"--seconds", "ten"}, "--seconds needs a number of seconds above 0 and up to 86400, not \"ten\""},
        {{"--record", "a.json", "--replay", "b.json"},
         "--record and --replay cannot be used together"},
        {{"--replay"}, "--replay needs a value"},
        {{"--from-start"}, "--from-start is not used by the game window"},
        {{"--render-audio", "a.wav", "--replay", "r.json"},
         "--render-audio plays a replay only --from-start"},
        {{"--render-audio", "a.wav", "--preview", "City", "--from-start"},
         "--from-start plays the game itself; drop --preview"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const app::CommandLine options = Parse(c.args);
        // One mistake must give one message, not a chain of them. ASSERT also guards the read of
        // errors[0] below.
        ASSERT_EQ(options.errors.size(), 1u);
        EXPECT_EQ(options.errors[0], c.error);
    }
}

}  // namespace
