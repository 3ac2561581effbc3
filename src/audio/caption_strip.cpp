/*
 * Shows a written line for a sound cue and takes it away again after a while. Show checks that the
 * strip is in view and captions are wanted, then Raise starts the cue's countdown and makes its
 * line active. OnFrame runs the countdowns down, fades the lines and hides those that have ended.
 * Lines, looks_, remaining_ and kCaptions share one index, the value of the cue, so their order
 * must agree.
 */
#include "audio/caption_strip.h"

#include <algorithm>
#include <string>

#include "localization/localization_manager.h"
#include "options/player_options.h"
#include "platform/field_reader.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// Indexed by the cue's value: a new cue needs its caption at the same position, and its line in
// the same place in Lines.
constexpr std::array<LocalizedString, kSoundCueCount> kCaptions = {
    LocalizedString::CAPTION_CROSSING_BELL, LocalizedString::CAPTION_HORN,
    LocalizedString::CAPTION_CAR_BEHIND, LocalizedString::CAPTION_COUNTDOWN,
    LocalizedString::CAPTION_TRAIN};

// Hidden children are searched as well, so a graphic that is shown later still fades with its
// line.
void CollectGraphics(platform::GameObject& object, std::vector<platform::Graphic*>& out) {
    for (const auto& component : object.components()) {
        if (auto* graphic = dynamic_cast<platform::Graphic*>(component.get())) {
            out.push_back(graphic);
        }
    }
    for (platform::Transform* child : object.transform().children()) {
        CollectGraphics(child->gameObject(), out);
    }
}

}  // namespace

void CaptionStrip::ReadFields(platform::FieldReader& fields) {
    fields.Read("Lines", Lines);
    fields.Read("lineHeight", lineHeight);
    fields.Read("firstLineY", firstLineY);
    // The count is checked only when the data gives the list, so the other methods still guard
    // their index against Lines.size().
    if (fields.Has("Lines") && Lines.size() != static_cast<size_t>(kSoundCueCount)) {
        fields.Fail("Lines", "expected " + std::to_string(kSoundCueCount) +
                                 " lines: crossing bell, horn, car behind, countdown, train");
    }
}

void CaptionStrip::OnCreated() {
    Instance = this;
    for (size_t i = 0; i < Lines.size() && i < looks_.size(); ++i) {
        platform::GameObject* line = Lines[i].Get();
        if (line == nullptr) {
            continue;
        }
        std::vector<platform::Graphic*> graphics;
        CollectGraphics(*line, graphics);
        for (platform::Graphic* graphic : graphics) {
            // The colours are saved before any fade has touched them, as the base for every later
            // opacity.
            looks_[i].push_back({platform::Ref<platform::Graphic>(graphic), graphic->color()});
        }
        line->SetActive(false);
    }
}

void CaptionStrip::Show(SoundCue cue) {
    // A strip out of view (the drive behind the starting screen, a paused run) tells nothing:
    // the cue would be stale by the time it is seen.
    CaptionStrip* strip = Instance.Get();
    if (strip != nullptr && strip->isActiveAndEnabled() && PlayerOptions::Current().captions) {
        strip->Raise(cue);
    }
}

// A cue raised again while its line is showing starts its time afresh and adds no second line. The
// text is fetched at each raise, so a changed language appears with the next cue.
void CaptionStrip::Raise(SoundCue cue) {
    const auto index = static_cast<size_t>(cue);
    if (index >= Lines.size()) {
        return;
    }
    platform::GameObject* line = Lines[index].Get();
    if (line == nullptr) {
        return;
    }
    remaining_[index] = kShownSeconds;
    if (platform::Transform* label = line->transform().Find("Label")) {
        if (auto* text = label->gameObject().GetComponent<platform::Text>()) {
            text->SetText(Localized(kCaptions[index]));  // the same text again writes nothing
        }
    }
    line->SetActive(true);
    Place();
}

// Stays at 1 until kFadeSeconds remain and then falls evenly to 0; with half of that time left it
// is 0.5.
float CaptionStrip::Opacity(float remaining) {
    return std::clamp(remaining / kFadeSeconds, 0.0f, 1.0f);
}

void CaptionStrip::OnFrame() {
    const bool captions = PlayerOptions::Current().captions;
    // Unscaled time lets a caption last equally long whatever the speed of the game clock.
    const float dt = platform::Time::unscaledDeltaTime();
    bool changed = false;
    for (size_t i = 0; i < remaining_.size() && i < Lines.size(); ++i) {
        if (remaining_[i] <= 0.0f) {
            continue;
        }
        // Switching captions off ends every line in this frame. The clamp makes the end exactly 0,
        // which the comparison below relies on.
        remaining_[i] = captions ? std::max(0.0f, remaining_[i] - dt) : 0.0f;
        const float opacity = Opacity(remaining_[i]);
        for (const Look& look : looks_[i]) {
            if (platform::Graphic* graphic = look.graphic.Get()) {
                // The opacity multiplies the saved alpha and not the present one, or the fade
                // would compound from frame to frame. A saved alpha of 0.8 at opacity 0.5 gives
                // 0.4.
                graphic->SetColor(
                    {look.color.r, look.color.g, look.color.b, look.color.a * opacity});
            }
        }
        if (remaining_[i] == 0.0f) {
            if (platform::GameObject* line = Lines[i].Get()) {
                line->SetActive(false);
            }
            changed = true;
        }
    }
    if (changed) {
        Place();
    }
}

// Stacks the running lines downwards in cue order without gaps and keeps each line's x. With
// firstLineY 0 and lineHeight 40, the horn and the countdown stand at 0 and -40; when the horn
// ends, the countdown moves up to 0.
void CaptionStrip::Place() {
    float y = firstLineY;
    for (size_t i = 0; i < remaining_.size() && i < Lines.size(); ++i) {
        if (remaining_[i] <= 0.0f) {
            continue;
        }
        if (platform::GameObject* line = Lines[i].Get()) {
            if (auto* rect = line->GetComponent<platform::RectTransform>()) {
                rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
            }
        }
        y -= lineHeight;
    }
}

}  // namespace game
