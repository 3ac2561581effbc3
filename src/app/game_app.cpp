/*
 * Runs the game in a window in one of three ways: a run that starts at once, one picture of the
 * starting screen, or play until the window is closed. StartRun settles the options and reads the
 * replay before RunGame opens anything. The display, sound, input chain and world then follow in
 * that order, because the world is built on the input and the renderer and must be destroyed
 * before them. FrameLoops step the world from there on.
 */
#include "app/game_app.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>

#include "app/app_setup.h"
#include "app/autoplay.h"
#include "app/frame_capture.h"
#include "app/frame_loop.h"
#include "app/game_session.h"
#include "app/tools/layout_report.h"
#include "platform/application.h"
#include "platform/content_loader.h"
#include "platform/backends/gl_renderer.h"
#include "platform/backends/sdl_window.h"
#include "platform/engine.h"
#include "road/segment_manager.h"

namespace app {

namespace {

constexpr int32_t kDefaultScreenshotFrames = 60;

// A file that cannot be opened leaves the stream failed, so the write does nothing and the result
// is false. Binary mode keeps the text's line ends as they are.
bool WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Where the window's run takes its input: the window, or a replay in its place, or a
// recording of it, and the autopilot over either.
class WindowInput {
public:
    // Builds a chain from the window outwards, with input_ moved to each new outermost link. With
    // --replay and --autoplay the order is window, replay, autopilot. If both --replay and
    // --record are set, the replay is taken and no recorder is made, so recorder() gives null.
    WindowInput(const CommandLine& options, std::vector<ReplayEvent> events,
                platform::IInputBackend& window)
        : input_(&window) {
        if (options.replay) {
            replay_.emplace(std::move(events), input_, *options.replay);
            input_ = &*replay_;
        } else if (options.record) {
            recorder_.emplace(*input_);
            input_ = &*recorder_;
        }
        if (options.autoplay) {
            autopilot_.emplace(input_);
            input_ = &*autopilot_;
        }
    }
    // input_ may point into this object's own optionals, so a copy would read from the object it
    // was copied from.
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    platform::IInputBackend& input() { return *input_; }
    const ReplayInput* replay() const { return replay_ ? &*replay_ : nullptr; }
    const RecordingInput* recorder() const { return recorder_ ? &*recorder_ : nullptr; }

private:
    platform::IInputBackend* input_;
    std::optional<ReplayInput> replay_;
    std::optional<RecordingInput> recorder_;
    std::optional<game::AutopilotInput> autopilot_;
};

// A run that starts at once: replayed, recorded or autopiloted, at the fixed step.
int PlayRun(const RunStart& start, GameWorld& world, WindowInput& input, FrameCapture* shot,
            SoundOutput& sound) {
    const CommandLine& options = start.options;
    std::optional<KeptRunPlayback> kept;
    if (start.kept) {
        kept.emplace(*start.kept, world.engine());
    }
    GameSession run(world.engine(), options.seconds.value_or(kDefaultRunSeconds));
    const ReplayInput* replay = input.replay();
    FrameLoop loop(Pace::Fixed, [&](float) {
        const bool going = run.Frame();
        // The shot's index counts from 0 and run.frames() counts frames done, so a shot of frame
        // 59 stops the loop at 60. The end of a replay matters only when no picture is wanted, and
        // then only once the clock stands: a run still moving can yet reach its fault or its time
        // limit.
        return going && !(shot != nullptr && run.frames() == shot->frame() + 1) &&
               !(options.frames && run.frames() >= *options.frames) &&
               !(shot == nullptr && replay != nullptr && replay->finished() &&
                 GameSession::Stalled());
    });
    loop.SetSoundFeed([&](float step) { sound.Update(step); });
    if (shot != nullptr) {
        loop.SetFrameWatcher([shot](int32_t frame) { shot->Watch(frame); });
    }
    loop.Run();
    // Taken before the summary frames below, which step the same engine on and could change the
    // state that the report hashes.
    std::fputs(run.Report().Lines().c_str(), stdout);
    if (shot != nullptr) {
        // A run that ended before the frame asked for goes on showing its summary until then.
        FrameLoop summary(Pace::Fixed, [&](float step) {
            // The engine is stepped directly because the session's Frame gives false once its run
            // is over, which would end this loop at once.
            world.engine().Frame(step);
            return true;
        });
        summary.SetFrameWatcher(
            [shot, from = run.frames()](int32_t frame) { shot->Watch(from + frame); });
        // If the run ended after 40 frames and frame 59 is wanted, this steps 60 - 40 = 20 more;
        // their own numbers 0 to 19 become 40 to 59 for the watcher. If the run got as far as the
        // shot, the limit is 0 and nothing is stepped.
        summary.Run(std::max(shot->frame() + 1 - run.frames(), 0));
    }
    const RecordingInput* recorder = input.recorder();
    // A recording that cannot be written gives exit code 1 before the picture is tried.
    if (recorder != nullptr && !WriteTextFile(*options.record, WriteReplay(recorder->events()))) {
        std::fprintf(stderr, "roadwise: cannot write %s\n", options.record->c_str());
        return 1;
    }
    return shot != nullptr && !shot->Write(*options.screenshot) ? 1 : 0;
}

// The starting screen as a player finds it, paced by the wall clock.
void Play(const CommandLine& options, GameWorld& world, const platform::SdlEventLoop& events,
          SoundOutput& sound) {
    std::optional<LayoutReport> layout;
    if (options.printLayout) {
        layout.emplace(stdout);
    }
    FrameLoop loop(Pace::Paced, [&](float step) {
        world.Frame(step);
        if (layout) {
            const WindowSizes sizes{events.windowWidth(), events.windowHeight(),
                                    events.drawableWidth(), events.drawableHeight()};
            layout->AfterFrame(world.scene(), sizes);
        }
        return true;
    });
    loop.SetSoundFeed([&](float step) { sound.Update(step); });
    // The body gives true each time, so without --frames the loop goes on until quit is requested.
    loop.Run(options.frames);
}

}  // namespace

std::vector<ReplayEvent> LoadReplayFile(const std::string& path) {
    return ReadReplayFile(path);
}

RunStart StartRun(const CommandLine& given) {
    RunStart start{WithReplaySeed(given), {}, {}};
    if (start.options.replay) {
        const ReplayFileText file =
            ReadReplayFileText(*start.options.replay, start.options.dataDir);
        start.events = ParseReplay(file.text, file.path);
        start.kept = ParseKeptRunHeader(file.text, file.path);
        if (start.kept) {
            start.events = KeptRunEvents(std::move(start.events));
        }
        // Checked before StartUp, so a refused pair of options leaves the preference store as it
        // was.
        if (start.kept && start.options.fromStart) {
            throw platform::ContentError::InFile(file.path,
                                       "a kept run plays from its own start: drop --from-start");
        }
    }
    // Takes start.options rather than given, since the seed filled in by WithReplaySeed must reach
    // the set-up.
    StartUp(start.options);
    return start;
}

int RunGame(const CommandLine& given) {
    RunStart start = StartRun(given);
    const CommandLine& options = start.options;
    const bool screenshot = options.screenshot.has_value();
    const bool session = options.replay || options.record || options.autoplay;

    std::optional<Display> display = OpenDisplay(options, !screenshot, screenshot);
    if (!display) {
        return kNoDisplayExitCode;
    }
    // After the window: a game that cannot draw says so alone, without the sound device's lines.
    SoundOutput sound;
    // Empties start.events by moving them out. PlayRun is handed start later but reads just its
    // options and kept header.
    WindowInput input(options, std::move(start.events), display->window->events());
    GameWorld world(input.input(), &display->Interface());
    std::optional<FrameCapture> shot;
    if (screenshot) {
        // Turns a count into an index: --frames 60 keeps frame 59, and --frames 0 is raised to 1
        // and keeps frame 0.
        shot.emplace(*display->renderer,
                     std::max(options.frames.value_or(kDefaultScreenshotFrames), 1) - 1);
    }
    // Only a player's game spreads the pool's warm-up over its first frames: a replay, a
    // recording, an autoplay and a picture must start from the same pool as always.
    game::SegmentManager::warmOverFrames = !session && !screenshot;
    if (session) {
        world.Open(kGameScene, GameWorld::Behind::Nothing);
        if (options.autoplay) {
            AddAutopilotFor(options, world.scene());
        }
        return PlayRun(start, world, input, shot ? &*shot : nullptr, sound);
    }
    if (shot) {
        world.Open(kGameScene, GameWorld::Behind::AttractDrive);
        // No splash was opened, so Frame gives true each time and the limit ends the loop right
        // after the wanted frame.
        FrameLoop loop(Pace::Fixed, [&](float step) { return world.Frame(step); });
        loop.SetFrameWatcher([&](int32_t frame) { shot->Watch(frame); });
        loop.Run(shot->frame() + 1);
        return shot->Write(*options.screenshot) ? 0 : 1;
    }
    world.OpenSplash();
    // A loop of its own, so that --frames in Play counts the game scene's frames alone. It stops
    // on the frame in which the world leaves the splash.
    FrameLoop splash(Pace::Fixed, [&](float step) {
        world.Frame(step);
        return world.onSplash();
    });
    splash.Run();
    Play(options, world, display->window->events(), sound);
    return 0;
}

}  // namespace app
