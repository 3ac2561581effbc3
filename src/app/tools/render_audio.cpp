/*
 * Renders the game's sound without a sound device and saves it as a WAV file. Clips are loaded
 * first, then a loopback backend is attached, and a fixed-rate frame loop steps the game, each
 * step appending one frame of mixed samples to a shared buffer. That buffer comes either from a
 * whole replayed game or from a set number of seconds, with or without an autopilot run. Once the
 * backend is detached, the buffer is written out and measured, and the figures go to stdout while
 * errors go to stderr.
 */
#include "app/tools/render_audio.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/app_setup.h"
#include "app/autoplay.h"
#include "app/frame_loop.h"
#include "app/game_app.h"
#include "app/game_session.h"
#include "app/game_world.h"
#include "app/headless_app.h"
#include "app/replay.h"
#include "autopilot/autopilot.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/sound_recipe.h"
#include "platform/backends/openal_audio.h"
#include "platform/content_loader.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "road/theme.h"

namespace app {

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFps = 60;
// The division leaves no remainder, so the sound keeps exact pace with the frames; a rate that 60
// does not divide would drift.
constexpr int32_t kFramesPerStep = kRate / kFps;  // 735 samples a frame

// Puts the lowest byte first whatever the host's byte order: 44100 is 0xAC44, so four bytes come
// out as 44 AC 00 00.
void WriteLe(std::ofstream& out, uint32_t value, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 gives 36, plus the
    // samples.
    WriteLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    WriteLe(out, 16, 4);
    WriteLe(out, 1, 2);  // PCM
    WriteLe(out, 1, 2);  // mono
    WriteLe(out, kRate, 4);
    // Bytes per second: one channel of two-byte samples, so 88200. The next two fields are the
    // bytes per sample frame and the bits per sample.
    WriteLe(out, kRate * 2, 4);
    WriteLe(out, 2, 2);
    WriteLe(out, 16, 2);
    out.write("data", 4);
    WriteLe(out, dataBytes, 4);
    for (const int16_t s : samples) {
        // The cast to unsigned keeps the two's complement bits, so -2 is written as FE FF.
        WriteLe(out, static_cast<uint16_t>(s), 2);
    }
    return static_cast<bool>(out);
}

void PrintClipLevels() {
    for (const auto& [name, clip] : platform::ClipLibrary::Instance().clips()) {
        const platform::SignalLevels levels = platform::MeasureLevels(clip->samples());
        std::printf("clip_%s_seconds: %.2f\n", name.c_str(), static_cast<double>(clip->length()));
        std::printf("clip_%s_peak_dbfs: %.1f\n", name.c_str(), static_cast<double>(levels.peakDb));
        std::printf("clip_%s_rms_dbfs: %.1f\n", name.c_str(), static_cast<double>(levels.rmsDb));
    }
}

}  // namespace

namespace {

// The sound of the game frame by frame, kFramesPerStep samples a frame, into `samples`; gives
// the run's lines for a replay played from the start.
std::string RenderFrames(const CommandLine& options, std::vector<ReplayEvent> events,
                         std::optional<game::Theme> theme, platform::OpenAlAudio& audio,
                         std::vector<int16_t>& samples) {
    // The sound state is updated before its samples are drawn, so a frame's changes are heard in
    // that frame. The write position is worked out after the resize, because growing the vector
    // may move its storage.
    const auto feed = [&](float step) {
        platform::AudioOutput::Update(step);
        samples.resize(samples.size() + kFramesPerStep);
        audio.Render(samples.data() + samples.size() - kFramesPerStep, kFramesPerStep);
    };
    if (options.fromStart) {
        // The whole game as the window plays it.
        ReplayInput replay(std::move(events), nullptr, options.replay.value_or("replay"));
        FromStartRun run(options, replay, replay);
        // No frame count is passed to this loop, so the length of the sound follows from
        // run.Frame() and not from a number of seconds.
        FrameLoop loop(Pace::Fixed, [&](float) { return run.Frame(); });
        loop.SetSoundFeed(feed);
        loop.Run();
        return run.Lines();
    }
    const float seconds = options.seconds.value_or(10.0f);
    game::AutopilotInput input;
    GameWorld world(input, nullptr);
    world.Open(kGameScene, GameWorld::Behind::Nothing);
    // Declared after the world whose engine it is given, so it is destroyed before it.
    std::optional<GameSession> run;
    if (theme) {
        AddAutopilot(world.scene(), game::AutopilotMode::Lawful, game::DangerType::NoDanger, theme);
        run.emplace(world.engine(), seconds);
    }
    // 2.5 seconds give 150 frames and so 110250 samples; the default 10 seconds give 441000.
    const int32_t frames = static_cast<int32_t>(std::lround(seconds * kFps));
    samples.reserve(static_cast<size_t>(frames) * kFramesPerStep);
    FrameLoop loop(Pace::Fixed, [&](float step) {
        // When the session ends early, or there is none, the engine is still stepped, so the file
        // gets its full length.
        if (run && !run->over()) {
            run->Frame();
        } else {
            world.engine().Frame(step);
        }
        return true;
    });
    loop.SetSoundFeed(feed);
    loop.Run(frames);
    // An empty string, so the caller prints no run lines for this mode.
    return {};
}

// Levels are relative to 32768, full scale for 16 bits: a peak of 16384 prints as -6.0 dBFS.
// Silence or an empty buffer prints -999.0, since the logarithm of zero is not finite.
void PrintSignal(const std::string& path, const std::vector<int16_t>& samples) {
    int32_t peak = 0;
    double sum = 0.0;
    for (const int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int32_t>(s)));
        sum += static_cast<double>(s) * s;
    }
    const double rms = samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    // What a setting changed early in a replay leaves audible later on.
    int32_t secondHalfPeak = 0;
    for (size_t i = samples.size() / 2; i < samples.size(); ++i) {
        secondHalfPeak = std::max(secondHalfPeak, std::abs(static_cast<int32_t>(samples[i])));
    }
    std::printf("file: %s\n", path.c_str());
    std::printf("seconds: %.2f\n", static_cast<double>(samples.size()) / kRate);
    std::printf("peak_sample: %d\n", peak);
    std::printf("peak_dbfs: %.1f\n", peak > 0 ? 20.0 * std::log10(peak / 32768.0) : -999.0);
    std::printf("rms_dbfs: %.1f\n", rms > 0 ? 20.0 * std::log10(rms / 32768.0) : -999.0);
    std::printf("second_half_peak_sample: %d\n", secondHalfPeak);
}

}  // namespace

// Needs options.renderAudio to be set. Returns 2 when the landscape cannot be read, 1 when there
// is no loopback device or the file cannot be written, and 0 otherwise.
int RunRenderAudio(const CommandLine& given) {
    RunStart start = StartRun(given);
    const CommandLine& options = start.options;
    std::optional<game::Theme> theme;
    if (!ReadLandscape(options, theme)) {
        return 2;
    }
    const auto synthesisStart = std::chrono::steady_clock::now();
    platform::ClipLibrary::Instance().LoadAll(platform::ContentLoader());
    const double synthesisMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - synthesisStart)
            .count();

    std::unique_ptr<platform::OpenAlAudio> audio = platform::OpenAlAudio::OpenLoopback(kRate);
    if (audio == nullptr) {
        std::fprintf(stderr, "roadwise: this OpenAL cannot render without a device\n");
        return 1;
    }
    platform::AudioOutput::SetBackend(audio.get());
    std::vector<int16_t> samples;
    const std::string runLines =
        RenderFrames(options, std::move(start.events), theme, *audio, samples);
    // Detached before the backend is destroyed, so that AudioOutput is not left with a dangling
    // pointer. The game world is already gone by then, as it lives inside RenderFrames.
    platform::AudioOutput::SetBackend(nullptr);
    audio.reset();

    if (!WriteWav(*options.renderAudio, samples)) {
        std::fprintf(stderr, "roadwise: cannot write %s\n", options.renderAudio->c_str());
        return 1;
    }
    PrintClipLevels();
    std::fputs(runLines.c_str(), stdout);
    std::printf("synthesis_ms: %.1f\n", synthesisMs);
    PrintSignal(*options.renderAudio, samples);
    return 0;
}

}  // namespace app
