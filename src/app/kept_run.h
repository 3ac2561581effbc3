#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/replay.h"
#include "platform/engine.h"

namespace app {

// What a run kept by the window carries besides its input, in its header lines: the
// generator as the run began, the clock's step of every frame, and what its player had
// chosen. With it --replay plays the run as it was played, on its own road.
struct KeptRunHeader {
    uint64_t random = 0;
    int32_t car = 0;
    bool slowerTraffic = false;
    bool singleSwitch = false;
    float startStep = 0.0f;
    std::vector<float> steps;
};

// The header of a kept run; none for a replay without one (a recording, a hand-written file).
// A header begun but wrong is a ContentError naming the file and its line.
std::optional<KeptRunHeader> ParseKeptRunHeader(std::string_view text, std::string_view fileName);

// Plays a kept run's clock and choices for as long as it lives: it first runs the frame the
// run began after, at that frame's step, on the starting screen; the next run then starts
// from the kept generator, with the kept car and options, and each of its frames takes the
// kept step. Made once the game scene is open, before the run is started.
// A kept run's events as a replay feeds them: a frame later than the run counts them, after
// the frame the run began after.
std::vector<ReplayEvent> KeptRunEvents(std::vector<ReplayEvent> events);

class KeptRunPlayback : public platform::IFrameDriver {
public:
    KeptRunPlayback(const KeptRunHeader& header, platform::Engine& engine);
    ~KeptRunPlayback() override;
    KeptRunPlayback(const KeptRunPlayback&) = delete;
    KeptRunPlayback& operator=(const KeptRunPlayback&) = delete;

    int32_t UndrawnFramesFirst() override { return 0; }
    float Step(float given) override;
    void AfterPoll(const platform::InputState&) override {}

private:
    const KeptRunHeader& header_;
    size_t next_ = 0;
};

}  // namespace app
