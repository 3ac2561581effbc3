/*
 * Tests replays from text to input and back. ParseReplay and ReadReplayFile must turn a good file
 * into events and refuse a bad one with a ContentError that says where and why. WriteReplay must
 * produce text that parses to the same events. The last test joins the whole chain: scripted input
 * passes through a recorder, its events are written, parsed and played, and the input state of
 * each frame is compared with the one seen live.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/replay.h"
#include "options/player_options.h"
#include "platform/content_loader.h"

using app::ParseReplay;
using app::ReplayEvent;
using platform::KeyCode;

namespace {

// Gives the message of the refusal, or "accepted" when the text parses, so a case that wrongly
// passes shows up as a text mismatch. An exception of another type is not caught and fails the
// test.
std::string ErrorOf(const std::string& text) {
    try {
        ParseReplay(text, "run.json");
    } catch (const platform::ContentError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(ReplayFile, AMalformedFileIsRefusedWithItsLineAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{\"frame\": 0}", "run.json:1: expected an array of events"},
        {"[\n  {\"frame\": 0, \"key\": \"w\", \"down\": true},\n  {\"frame\": 1, \"key\": \"w\" "
         "\"down\": false}\n]",
         "run.json:3:"},
        {"[\n  {\"frame\": -1, \"key\": \"w\", \"down\": true}\n]",
         "run.json:2: \"frame\" must be a whole number from 0"},
        {"[\n  {\"frame\": 1.5, \"key\": \"w\", \"down\": true}\n]",
         "run.json:2: \"frame\" must be a whole number from 0"},
        {"[{\"key\": \"w\", \"down\": true}]", "run.json:1: the event has no \"frame\""},
        {"[{\"frame\": 5184001, \"key\": \"w\", \"down\": true}]",
         "run.json:1: \"frame\" must be a whole number from 0 to 5184000 (a day at 60 frames a "
         "second)"},
        {"[\n\n  {\"frame\": 0, \"key\": \"F5\", \"down\": true}]",
         "run.json:3: unknown key \"F5\" (a letter a to z, a digit 0 to 9, Up, Down, Left, "
         "Right, Escape, Space, Return, Tab, Backspace)"},
        {"[{\"frame\": 0, \"key\": \"Q\", \"down\": true}]", "run.json:1: unknown key \"Q\""},
        {"[{\"frame\": 0, \"key\": \"w\", \"down\": 1}]",
         "run.json:1: \"down\" must be true or false"},
        {"[{\"frame\": 0, \"key\": \"w\", \"touch\": 0, \"down\": true}]",
         "run.json:1: an event is either a key, a touch or a button, not two"},
        {"[{\"frame\": 0, \"button\": \"Play\", \"touch\": 0}]",
         "run.json:1: an event is either a key, a touch or a button, not two"},
        {"[{\"frame\": 0}]",
         "run.json:1: the event has neither \"key\" nor \"touch\" nor \"button\""},
        {"[\n{\"frame\": 0, \"button\": \"\"}]",
         "run.json:2: \"button\" must be the object name of an on-screen button"},
        {"[{\"frame\": 0, \"button\": 3}]",
         "run.json:1: \"button\" must be the object name of an on-screen button"},
        {"[{\"frame\": 0, \"button\": \"CarTile\", \"index\": 1024}]",
         "run.json:1: \"index\" must be a whole number from 0 to 1023 (which of the buttons of "
         "that name)"},
        {"[{\"frame\": 0, \"key\": \"w\", \"down\": true, \"index\": 1}]",
         "run.json:1: a key event has"},
        {"[{\"frame\": 0, \"button\": \"Play\", \"down\": true}]",
         "run.json:1: a key event has \"frame\", \"key\" and \"down\"; a touch event has "
         "\"frame\", \"touch\", \"phase\", \"x\" and \"y\"; a button event has \"frame\", "
         "\"button\" and maybe \"index\""},
        // An escaped quote does not end a string: the events after it keep their lines.
        {"[{\"frame\": 0, \"button\": \"a\\\"b\"},\n\n {\"frame\": 0, \"key\": \"F5\", \"down\": true}]",
         "run.json:3: unknown key \"F5\""},
        {"[{\"frame\": 0, \"touch\": 0, \"phase\": \"held\", \"x\": 1, \"y\": 1}]",
         "run.json:1: \"phase\" must be \"began\", \"moved\" or \"ended\""},
        {"[{\"frame\": 0, \"touch\": 0, \"phase\": \"began\", \"x\": 1921, \"y\": 1}]",
         "run.json:1: \"x\" must be a number from 0 to 1920 (pixels of a 1920x1080 screen)"},
        {"[{\"frame\": 0, \"touch\": 0, \"phase\": \"began\", \"x\": 5}]",
         "run.json:1: the event has no \"y\""},
        {"[{\"frame\": 0, \"key\": \"w\", \"down\": true, \"speed\": 3}]",
         "run.json:1: unknown field \"speed\""},
        {"[{\"frame\": 0, \"key\": \"w\", \"down\": true, \"phase\": \"began\"}]",
         "run.json:1: a key event has \"frame\", \"key\" and \"down\"; a touch event has "
         "\"frame\", \"touch\", \"phase\", \"x\" and \"y\"; a button event has \"frame\", "
         "\"button\" and maybe \"index\""},
        {"[\n {\"frame\": 5, \"key\": \"w\", \"down\": true},\n {\"frame\": 4, \"key\": \"w\", "
         "\"down\": false}\n]",
         "run.json:3: events must be in frame order: frame 4 comes after 5"},
        {"[\n {\"frame\": 0, \"key\": \"a\", \"down\": true},\n \"w\"]",
         "run.json:3: expected an event object such as {\"frame\": 0, \"key\": \"w\", \"down\": "
         "true}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // rfind from position 0 can only match at the very start, so this is a prefix test. A case
        // may therefore give just the part that matters, such as "run.json:3:" where the wording
        // after the line number is left open.
        EXPECT_EQ(ErrorOf(c.text).rfind(c.error, 0), 0u) << ErrorOf(c.text);
    }
}

// However long the value complained of, the message names the line and quotes a little of it.
TEST(ReplayFile, AnErrorQuotesAtMostAFewHundredCharactersOfTheFile) {
    // The long word stands in turn as a key name, a field name and a broken literal. In the last
    // two texts a control character, which JSON does not allow raw in a string, comes after it, so
    // a message quoting everything up to the problem would run to 100000 characters.
    const std::string longWord(100000, 'q');
    const std::string cases[] = {
        "[\n{\"frame\": 0, \"key\": \"" + longWord + "\", \"down\": true}]",
        "[\n{\"frame\": 0, \"" + longWord + "\": 1, \"key\": \"w\", \"down\": true}]",
        "[\n{\"frame\": 0, \"key\": \"w\", \"down\": tru" + longWord + "}]",
        "[\n{\"frame\": 0, \"key\": \"" + longWord + "\u0001\", \"down\": true}]",
        "[\n{\"frame\": 0, \"key\": \"" + longWord + "\x01\", \"down\": true}]",
    };
    for (const std::string& text : cases) {
        const std::string error = ErrorOf(text);
        // The trace is cut as well, so that a failure here does not flood the test log.
        SCOPED_TRACE(error.substr(0, 300));
        EXPECT_EQ(error.rfind("run.json:2: ", 0), 0u);
        // The limit covers the whole message, including the 12 characters of "run.json:2: ".
        EXPECT_LE(error.size(), 260u);
    }
}

// Only a regular file of a sensible size is read, and a pipe or a device never blocks the game.
TEST(ReplayFile, OnlyARegularFileOfAtMostTheCapIsRead) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("roadwise_replay_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string fifo = (folder / "fifo.json").string();
    // Nothing ever writes to this pipe, so a plain blocking open for reading would wait forever. A
    // reader that does not check the file type in time shows up as a hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = (folder / "large.json").string();
    std::ofstream(large).close();
    // One byte over the cap, the smallest size that must be refused: 67108864 + 1 = 67108865, the
    // number the message below has to give.
    std::filesystem::resize_file(large, app::kMaxReplayFileBytes + 1);  // sparse: no disk used
    const std::string good = (folder / "good.json").string();
    // The temporary stream closes at the end of this statement, so the text is on file before it
    // is read.
    std::ofstream(good) << "[{\"frame\": 2, \"button\": \"Play\"}]";

    struct Case {
        std::string path;
        std::string error;
    };
    // /dev/zero never reaches an end, so reading it until the end would not return. Here the whole
    // message is compared, with the path in front and no line number, since these files are
    // refused as a whole.
    const Case cases[] = {
        {fifo, fifo + ": a replay is a regular file, not a folder, a device or a pipe"},
        {"/dev/zero", "/dev/zero: a replay is a regular file, not a folder, a device or a pipe"},
        {folder.string(),
         folder.string() + ": a replay is a regular file, not a folder, a device or a pipe"},
        {large, large + ": the replay file has 67108865 bytes, more than the largest replay, "
                        "67108864 bytes"},
        {(folder / "missing.json").string(),
         (folder / "missing.json").string() +
             ": cannot read the replay file: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            app::ReadReplayFile(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const platform::ContentError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
    const std::vector<ReplayEvent> events = app::ReadReplayFile(good);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].button, "Play");
    EXPECT_EQ(events[0].line, 1);
    std::filesystem::remove_all(folder);
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    // Frames never go down, because the parser refuses events out of order; several events may
    // share a frame, and their order must survive too. The fractions .25 and .5 are exact in
    // binary, so the comparison needs no tolerance. The touch at y 1080 tries the lower edge of
    // the screen.
    const std::vector<ReplayEvent> events = {
        {.frame = 0, .kind = ReplayEvent::Kind::Key, .key = KeyCode::UpArrow, .down = true},
        {.frame = 3,
         .kind = ReplayEvent::Kind::Touch,
         .touch = 2,
         .phase = ReplayEvent::Phase::Began,
         .position = {1200.25f, 640.5f}},
        {.frame = 3, .kind = ReplayEvent::Kind::Key, .key = KeyCode::Escape, .down = false},
        {.frame = 9,
         .kind = ReplayEvent::Kind::Touch,
         .touch = 2,
         .phase = ReplayEvent::Phase::Ended,
         .position = {0.0f, 1080.0f}},
        {.frame = 9, .kind = ReplayEvent::Kind::Button, .button = "Sound/Button"},
        {.frame = 9, .kind = ReplayEvent::Kind::Button, .button = "CarTile", .index = 3},
    };
    EXPECT_EQ(ParseReplay(app::WriteReplay(events), "again.json"), events);
    EXPECT_TRUE(ParseReplay("[]", "empty.json").empty());

    // Every key a player may bind to driving is written and read back.
    std::vector<ReplayEvent> bindable;
    // Ties two separate lists together: a key that IsBindableKey allows but IsReplayKey does not
    // know would be lost from recordings. The key code doubles as the frame number, which keeps
    // the events in rising frame order as the parser demands.
    for (int32_t code = 0; code < static_cast<int32_t>(KeyCode::END); ++code) {
        const auto key = static_cast<KeyCode>(code);
        if (game::IsBindableKey(key)) {
            EXPECT_TRUE(app::IsReplayKey(key)) << code;
            bindable.push_back({.frame = code, .kind = ReplayEvent::Kind::Key, .key = key});
        }
    }
    EXPECT_EQ(ParseReplay(app::WriteReplay(bindable), "bound.json"), bindable);
}

// A recording of scripted input, played back, gives the game the same input frame by frame.
TEST(ReplayInput, PlaysBackWhatWasRecordedOnAnyScreenSize) {
    platform::ScriptedInput scripted;
    // The live screen is 1280x720 while the file uses 1920x1080, so positions must be scaled by
    // 1.5 on the way out and back again on the way in.
    scripted.SetScreenSize(0, 1280, 720);
    scripted.KeyDown(1, KeyCode::W);
    scripted.KeyUp(4, KeyCode::W);
    scripted.KeyPress(2, KeyCode::Q);  // a key a player may bind to driving
    scripted.KeyPress(2, KeyCode::F5);  // not a key of the game's: not recorded
    scripted.Swipe(2, 6, 0, {900.0f, 300.0f}, {300.0f, 330.0f});
    scripted.TouchDown(3, 1, {100.0f, 100.0f});
    scripted.TouchUp(3, 1, {100.0f, 100.0f});  // a tap within one frame

    // The recorder stands between the script and the game: its Poll fills the live state from the
    // script and notes the events on the way.
    app::RecordingInput recorder(scripted);
    // Ten frames reach past the last scripted input at frame 6, so the quiet frames after it are
    // compared as well.
    std::vector<platform::InputState> seen(10);
    platform::InputState live;
    for (auto& frame : seen) {
        live.BeginFrame();
        recorder.Poll(live);
        frame = live;
    }
    // The file is in 1920x1080 pixels with y down: the swipe's start is 1.5 times as far.
    const auto& first = recorder.events();
    // The first touch to begin is the swipe of frame 2, as the tap only comes at frame 3.
    const auto began = std::find_if(first.begin(), first.end(), [](const ReplayEvent& e) {
        return e.kind == ReplayEvent::Kind::Touch && e.phase == ReplayEvent::Phase::Began;
    });
    ASSERT_NE(began, first.end());
    // Live y points up and the file's y points down: x = 900 * 1.5 = 1350, y = (720 - 300) * 1.5 =
    // 630.
    EXPECT_EQ(began->position, glm::vec2(1350.0f, 630.0f));

    // The events go through text and the parser instead of being handed over directly, so a loss
    // in the file format would be noticed here too.
    app::ReplayInput replay(ParseReplay(app::WriteReplay(recorder.events()), "r.json"), nullptr);
    platform::InputState played;
    // The events carry no screen size, so the playing side has to be given its own before
    // positions can be turned back into its pixels.
    played.SetScreenSize(1280, 720);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        played.BeginFrame();
        replay.Poll(played);
        // F5 was pressed live but is not recorded, so it must stay up in the playback; the other
        // keys must match in both the held state and the frame of the press.
        for (KeyCode key : {KeyCode::W, KeyCode::Q, KeyCode::F5}) {
            EXPECT_EQ(played.GetKey(key), key == KeyCode::F5 ? false : seen[i].GetKey(key));
            EXPECT_EQ(played.GetKeyDown(key),
                      key == KeyCode::F5 ? false : seen[i].GetKeyDown(key));
        }
        // The loop below reads both states by the same touch index, so the counts have to agree
        // first.
        ASSERT_EQ(played.touchCount(), seen[i].touchCount());
        for (int32_t t = 0; t < played.touchCount(); ++t) {
            EXPECT_EQ(played.GetTouch(t).phase, seen[i].GetTouch(t).phase);
            // Scaling by 1.5, writing as decimal text and scaling back may round, hence a
            // hundredth of a pixel of tolerance.
            EXPECT_NEAR(played.GetTouch(t).position.x, seen[i].GetTouch(t).position.x, 0.01f);
            EXPECT_NEAR(played.GetTouch(t).position.y, seen[i].GetTouch(t).position.y, 0.01f);
        }
    }
}

}  // namespace
