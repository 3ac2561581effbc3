/*
 * Checks the replay file format and the two inputs built on it. Malformed texts must be refused
 * with the right line, and written events must parse back equal. The last test takes the full
 * path: scripted input is polled through a recorder, its events are written as text and parsed,
 * and a replay of them must show the game the same keys and touches on the same frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/replay.h"
#include "platform/content_loader.h"

using app::ParseReplay;
using app::ReplayEvent;
using platform::KeyCode;

namespace {

// Turns the outcome into a string to compare. "accepted" cannot pass for an expected error, since
// those begin with "run.json:". Exceptions of another type are not caught and fail the test.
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
        {"[\n\n  {\"frame\": 0, \"key\": \"q\", \"down\": true}]",
         "run.json:3: unknown key \"q\" (w, a, s, d, y, p, Up, Down, Left, Right, Escape)"},
        {"[{\"frame\": 0, \"key\": \"w\", \"down\": 1}]",
         "run.json:1: \"down\" must be true or false"},
        {"[{\"frame\": 0, \"key\": \"w\", \"touch\": 0, \"down\": true}]",
         "run.json:1: an event is either a key or a touch, not both"},
        {"[{\"frame\": 0}]", "run.json:1: the event has neither \"key\" nor \"touch\""},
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
         "\"frame\", \"touch\", \"phase\", \"x\" and \"y\""},
        {"[\n {\"frame\": 5, \"key\": \"w\", \"down\": true},\n {\"frame\": 4, \"key\": \"w\", "
         "\"down\": false}\n]",
         "run.json:3: events must be in frame order: frame 4 comes after 5"},
        {"[\n {\"frame\": 0, \"key\": \"a\", \"down\": true},\n \"w\"]",
         "run.json:3: expected an event object such as {\"frame\": 0, \"key\": \"w\", \"down\": "
         "true}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the expected text; it may go on after that.
        EXPECT_EQ(ErrorOf(c.text).rfind(c.error, 0), 0u) << ErrorOf(c.text);
    }
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    // Two events share frame 3, which is allowed, and must keep their order. The fractions .25 and
    // .5 are exact in binary, so the positions can be compared for equality, and y 1080 lies right
    // on the edge of the screen.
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
    };
    EXPECT_EQ(ParseReplay(app::WriteReplay(events), "again.json"), events);
    // A recording in which nothing was pressed is still a valid file.
    EXPECT_TRUE(ParseReplay("[]", "empty.json").empty());
}

// A recording of scripted input, played back, gives the game the same input frame by frame.
TEST(ReplayInput, PlaysBackWhatWasRecordedOnAnyScreenSize) {
    platform::ScriptedInput scripted;
    scripted.SetScreenSize(0, 1280, 720);
    scripted.KeyDown(1, KeyCode::W);
    scripted.KeyUp(4, KeyCode::W);
    scripted.KeyPress(2, KeyCode::Q);  // not a key of the game's: not recorded
    // Lasts from frame 2 to 6, so the tap of touch 1 on frame 3 falls inside it and both fingers
    // have to be told apart.
    scripted.Swipe(2, 6, 0, {900.0f, 300.0f}, {300.0f, 330.0f});
    scripted.TouchDown(3, 1, {100.0f, 100.0f});
    scripted.TouchUp(3, 1, {100.0f, 100.0f});  // a tap within one frame

    app::RecordingInput recorder(scripted);
    // Ten frames reach past the last scripted event on frame 6, so the released state is compared
    // as well.
    std::vector<platform::InputState> seen(10);
    platform::InputState live;
    for (auto& frame : seen) {
        // A new frame begins before the input is polled, here and in the playback below. The state
        // is then copied, because the next round changes it.
        live.BeginFrame();
        recorder.Poll(live);
        frame = live;
    }
    // The file is in 1920x1080 pixels with y down: the swipe's start is 1.5 times as far.
    const auto& first = recorder.events();
    // The swipe begins on frame 2 and the tap on frame 3, so the first match is the swipe.
    const auto began = std::find_if(first.begin(), first.end(), [](const ReplayEvent& e) {
        return e.kind == ReplayEvent::Kind::Touch && e.phase == ReplayEvent::Phase::Began;
    });
    ASSERT_NE(began, first.end());
    // Both axes grow by 1920 / 1280 = 1.5, and y is turned over first: 900 * 1.5 = 1350, and (720
    // - 300) * 1.5 = 630.
    EXPECT_EQ(began->position, glm::vec2(1350.0f, 630.0f));

    // Goes through the written text rather than handing over the events, so losses in the file
    // format would show too.
    app::ReplayInput replay(ParseReplay(app::WriteReplay(recorder.events()), "r.json"), nullptr);
    platform::InputState played;
    // The same size as when recording, so the played positions can be compared directly with those
    // seen live.
    played.SetScreenSize(1280, 720);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        played.BeginFrame();
        replay.Poll(played);
        for (KeyCode key : {KeyCode::W, KeyCode::Q}) {
            // Q was pressed in the live input but left out of the recording, so in playback it
            // must stay up on every frame.
            EXPECT_EQ(played.GetKey(key), key == KeyCode::Q ? false : seen[i].GetKey(key));
            EXPECT_EQ(played.GetKeyDown(key), key == KeyCode::Q ? false : seen[i].GetKeyDown(key));
        }
        // Stops at a difference, as the loop below uses the same index for both lists.
        ASSERT_EQ(played.touchCount(), seen[i].touchCount());
        for (int32_t t = 0; t < played.touchCount(); ++t) {
            EXPECT_EQ(played.GetTouch(t).phase, seen[i].GetTouch(t).phase);
            // Positions were scaled by 1.5 for the file and back again, so a small rounding
            // difference is allowed.
            EXPECT_NEAR(played.GetTouch(t).position.x, seen[i].GetTouch(t).position.x, 0.01f);
            EXPECT_NEAR(played.GetTouch(t).position.y, seen[i].GetTouch(t).position.y, 0.01f);
        }
    }
}

}  // namespace
