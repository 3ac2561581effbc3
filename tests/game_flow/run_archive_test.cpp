/*
 * Checks the folder in which finished runs are kept and the text each is kept as. The folder tests
 * write small made-up runs with dates a minute apart, then look at both the raw files and the
 * parsed list, since a damaged file appears in the first and not in the second. The text test
 * turns a recording into a replay and parses it with the reader that replays use, so writer and
 * reader have to agree.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/replay.h"
#include "game_flow/run_archive.h"
#include "game_flow/run_recording.h"
#include "platform/input.h"
#include "platform/random.h"

namespace {

using game::ArchivedRun;
using game::DangerType;
using game::RecordedInput;
using game::RunArchive;

class RunArchiveTest : public testing::Test {
protected:
    // The test's name is part of the folder's, so tests do not see each other's files. The folder
    // is cleared but not created: the first write has to do that.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("roadwise-archive-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Minutes past the hour carry over, so 75 gives 11:15. The fields have a fixed width, so the
    // order of the texts is the order of the times as long as the minute stays below 840, where
    // the day would end.
    static std::string Date(int32_t minute) {
        char date[32];
        std::snprintf(date, sizeof date, "2027-01-01T%02d:%02d:00Z", 10 + minute / 60, minute % 60);
        return date;
    }
    // The smallest useful recording: two steps and no inputs. The date and the distance are what
    // tell the runs apart in the list.
    std::string Run(int32_t minute, float distance) const {
        game::RunRecording recording;
        const float steps[] = {0.0f, 1.0f / 60.0f};
        recording.Assign(platform::SeededRandom(1), 0.0f, steps, {});
        return RunArchive::ReplayText(recording, Date(minute), distance, DangerType::Rails, 1920,
                                      1080);
    }
    // Counts regular files whatever their names, so a leftover temporary file would show. The
    // iterator throws if the folder does not exist, so something must have been written first.
    size_t FilesInFolder() const {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            count += entry.is_regular_file() ? 1 : 0;
        }
        return count;
    }

    std::filesystem::path folder;
};

TEST_F(RunArchiveTest, KeepsTheLastTwentyAndDropsTheOldest) {
    // Minutes 0 to 22 make 23 runs, so 0, 1 and 2 are dropped. The list starts with the newest,
    // minute 22 at a distance of 100 + 22, and ends with minute 3.
    for (int32_t minute = 0; minute < 23; ++minute) {
        ASSERT_TRUE(RunArchive::Write(folder, Date(minute), Run(minute, 100.0f + minute)));
    }
    EXPECT_EQ(FilesInFolder(), 20u);  // nothing left aside
    const std::vector<ArchivedRun> kept = RunArchive::List(folder);
    ASSERT_EQ(kept.size(), 20u);
    EXPECT_EQ(kept.front().date, Date(22));
    EXPECT_EQ(kept.back().date, Date(3));
    EXPECT_FLOAT_EQ(kept.front().distance, 122.0f);
    EXPECT_EQ(kept.front().fault, "Rails");
    // Two runs in one second are both kept.
    ASSERT_TRUE(RunArchive::Write(folder, Date(30), Run(30, 1.0f)));
    // The same date must lead to another file name, or the second run would overwrite the first.
    ASSERT_TRUE(RunArchive::Write(folder, Date(30), Run(30, 2.0f)));
    const std::vector<ArchivedRun> after = RunArchive::List(folder);
    ASSERT_EQ(after.size(), 20u);
    EXPECT_EQ(after[0].date, Date(30));
    EXPECT_EQ(after[1].date, Date(30));
    EXPECT_NE(after[0].path, after[1].path);
}

TEST_F(RunArchiveTest, ADamagedFileIsPassedOverAndStillCountsTowardsTheLimit) {
    ASSERT_TRUE(RunArchive::Write(folder, Date(1), Run(1, 10.0f)));
    ASSERT_TRUE(RunArchive::Write(folder, Date(3), Run(3, 30.0f)));
    struct Damage {
        const char* name;
        const char* text;
    };
    // One file for each thing that can be unreadable: the whole text, a date that is not in the
    // calendar, a distance that is not a number and a fault with no such name. Their names place
    // them between the two good runs.
    const Damage damaged[] = {
        {"2027-01-01T10-02-00Z.replay.json", "\x01\x02 not a run at all"},
        {"2027-01-01T10-02-30Z.replay.json", "# date: 2027-02-30T10:00:00Z\n# distance_m: 5\n"
                                            "# fault: Rails\n[]\n"},
        {"2027-01-01T10-02-40Z.replay.json", "# date: 2027-01-01T10:02:40Z\n# distance_m: far\n"
                                            "# fault: Rails\n[]\n"},
        {"2027-01-01T10-02-50Z.replay.json", "# date: 2027-01-01T10:02:50Z\n# distance_m: 5\n"
                                            "# fault: Speeding\n[]\n"},
    };
    for (const Damage& d : damaged) {
        // This stream does not create folders, so it relies on the two writes above having made
        // this one.
        std::ofstream(folder / d.name, std::ios::binary) << d.text;
    }
    const std::vector<ArchivedRun> kept = RunArchive::List(folder);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].date, Date(3));
    EXPECT_EQ(kept[1].date, Date(1));
    // Twenty newer runs join the six files there. If the damaged ones were not counted, 24 files
    // would remain. With 20 files left and 20 listed, none of the damaged ones can be among them.
    for (int32_t minute = 10; minute < 30; ++minute) {
        ASSERT_TRUE(RunArchive::Write(folder, Date(minute), Run(minute, 1.0f)));
    }
    EXPECT_EQ(FilesInFolder(), 20u);
    EXPECT_EQ(RunArchive::List(folder).size(), 20u);
}

// A kept run is a replay file: its header lines are passed over and its events are the
// recorded inputs, touches on the replay's 1920 x 1080 screen with the origin at the top.
TEST(RunArchiveText, IsAReplayFileOfTheRecordedInputs) {
    using platform::KeyCode;
    const RecordedInput inputs[] = {
        {.frame = 0, .kind = RecordedInput::Kind::KeyDown, .key = KeyCode::W},
        {.frame = 4, .kind = RecordedInput::Kind::TouchBegan, .finger = 1, .position = {320.0f, 180.0f}},
        {.frame = 5, .kind = RecordedInput::Kind::TouchMoved, .finger = 1, .position = {640.0f, 0.0f}},
        {.frame = 6, .kind = RecordedInput::Kind::TouchEnded, .finger = 1, .position = {640.0f, 0.0f}},
        {.frame = 9, .kind = RecordedInput::Kind::KeyUp, .key = KeyCode::LeftArrow},
    };
    // Ten steps of zero length cover frames 0 to 9, which holds the last input. Equal steps are
    // written as one value and a count, hence 0*10 below.
    const float steps[10] = {};
    game::RunRecording recording;
    recording.Assign(platform::SeededRandom(1), 0.0f, steps, inputs);
    // The recording was made on a 1280 x 720 screen, so positions grow by 1.5 and y is turned
    // over: 320, 180 becomes 480 and 1080 - 270 = 810.
    const std::string text = RunArchive::ReplayText(recording, "2027-01-01T10:00:00Z", 12.5f,
                                                    DangerType::CrossingRedLight, 1280, 720);
    // Searching backwards from position 0 can match at the very start alone, so this tests what
    // the text begins with.
    EXPECT_EQ(text.rfind("# date: 2027-01-01T10:00:00Z\n# distance_m: 12.50\n"
                         "# fault: CrossingRedLight\n# random: ",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\n# steps: 0*10\n[\n"), std::string::npos) << text;
    const std::vector<app::ReplayEvent> events = app::ParseReplay(text, "kept.replay.json");
    ASSERT_EQ(events.size(), 5u);
    using Kind = app::ReplayEvent::Kind;
    using Phase = app::ReplayEvent::Phase;
    EXPECT_EQ(events[0], (app::ReplayEvent{.frame = 0, .kind = Kind::Key, .key = KeyCode::W, .down = true}));
    EXPECT_EQ(events[1], (app::ReplayEvent{.frame = 4, .kind = Kind::Touch, .touch = 1,
                                           .phase = Phase::Began, .position = {480.0f, 810.0f}}));
    // A touch at the bottom edge, y = 0 in the recording, lies at 1080 when y is measured from the
    // top.
    EXPECT_EQ(events[2].position, glm::vec2(960.0f, 1080.0f));
    EXPECT_EQ(events[3].phase, Phase::Ended);
    EXPECT_EQ(events[4], (app::ReplayEvent{.frame = 9, .kind = Kind::Key,
                                           .key = KeyCode::LeftArrow, .down = false}));
    // The events keep the lines they stand on, header lines counted.
    EXPECT_EQ(events[0].line, 11);
}

}  // namespace
