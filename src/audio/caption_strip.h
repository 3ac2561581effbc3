#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace platform {
class GameObject;
class Graphic;
}  // namespace platform

namespace game {

// The sounds a player who cannot hear them is told of.
enum class SoundCue : int32_t {
    CrossingBell = 0,
    Horn = 1,
    CarBehind = 2,
    Countdown = 3,
    Train = 4,
    END = 5
};
inline constexpr int32_t kSoundCueCount = static_cast<int32_t>(SoundCue::END);

// With captions on, a sound cue shows a short line in the in-run display: one line per cue,
// stacked in cue order under the counters, each fading out over the last half second of its
// two. A cue heard again keeps its line and starts its time again. Runs on real time, so the
// countdown's beeps are told while the clock stands. Nothing is built in play: the lines are
// the layout's own, and each line's text is written only when the language changed.
class CaptionStrip : public platform::Component {
public:
    static inline platform::Ref<CaptionStrip> Instance;

    static constexpr float kShownSeconds = 2.0f;
    static constexpr float kFadeSeconds = 0.5f;

    // One line per cue, in SoundCue order; each holds a Text named "Label".
    std::vector<platform::Ref<platform::GameObject>> Lines;
    float lineHeight = 72.0f;  // canvas units from one line's top to the next
    float firstLineY = 0.0f;   // the first line's anchored y

    // Tells of the cue, if captions are on and a strip exists.
    static void Show(SoundCue cue);

    // Seconds the cue's line has still to show; 0 when hidden.
    float Remaining(SoundCue cue) const { return remaining_[static_cast<size_t>(cue)]; }
    // The line's opacity, 1 until its fade.
    static float Opacity(float remaining);

    void ReadFields(platform::FieldReader& fields) override;

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    struct Look {
        platform::Ref<platform::Graphic> graphic;
        glm::vec4 color{1.0f};
    };
    void Raise(SoundCue cue);
    void Place();

    std::array<float, kSoundCueCount> remaining_{};
    // Every graphic of every line with its authored colour, whose alpha the fade scales.
    std::array<std::vector<Look>, kSoundCueCount> looks_;
};

}  // namespace game
