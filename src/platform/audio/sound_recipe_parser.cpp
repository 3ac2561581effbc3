/*
 * Cuts recipe text into numbered lines of words and reads checked numbers and tone settings from
 * them. The constructor does all the splitting; callers then walk lines() and hand single lines
 * back to Number and ReadTone. The words and the file name are views into the caller's strings, so
 * both strings must outlive the parser. Mistakes end in Fail, which throws with the line's number.
 */
#include "platform/audio/sound_recipe_parser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>

#include "platform/content_loader.h"
#include "platform/number_text.h"

namespace platform::recipe {

namespace {

// Same order as the Wave enum, since ReadTone casts the index found here: "saw" is at 3, which is
// Wave::Saw.
constexpr std::array<std::string_view, 5> kWaveNames = {"sine", "triangle", "square", "saw",
                                                        "noise"};

}  // namespace

Parser::Parser(std::string_view text, std::string_view file) : file_(file) {
    int32_t number = 0;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // Blank and comment lines count too, though they are dropped below, so errors point at the
        // right line of the text.
        ++number;
        std::string_view raw = text.substr(begin, end - begin);
        // A comment starts with # as a word of its own; F#5 is a note.
        for (size_t i = 0; i < raw.size(); ++i) {
            // The cast matters, as std::isspace is undefined for a negative char.
            if (raw[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(raw[i - 1])))) {
                raw = raw.substr(0, i);
                break;
            }
        }
        Line line{number, Split(raw)};
        // ReadEffect reads words[0] unchecked, which holds because no line without words is kept.
        if (!line.words.empty()) {
            lines_.push_back(std::move(line));
        }
        begin = end + 1;
    }
}

// Callers rely on this not returning: ReadTone uses the result of a search right after the check
// that calls it.
[[noreturn]] void Parser::Fail(const Line& line, std::string_view message) const {
    throw ContentError::AtLine(std::string(file_), line.number, message);
}

float Parser::Number(const Line& line, std::string_view word, float low, float high) const {
    float value = 0.0f;
    // NaN has to be stopped here, as it would pass both range comparisons below.
    if (!ParseFloat(word, value) || !std::isfinite(value)) {
        Fail(line, "expected a number, not \"" + std::string(word) + "\"");
    }
    if (value < low || value > high) {
        std::ostringstream message;
        message << "\"" << word << "\" is outside " << low << " to " << high;
        Fail(line, message.str());
    }
    return value;
}

// Keys that are not written leave the tone's fields as the caller set them, and a repeated key
// overrides the earlier one. After an error the tone may be partly filled.
void Parser::ReadTone(const Line& line, size_t first, Tone& tone) const {
    const auto& w = line.words;
    if (first >= w.size()) {
        Fail(line, "expected a wave: sine, triangle, square, saw or noise");
    }
    const auto wave = std::find(kWaveNames.begin(), kWaveNames.end(), w[first]);
    if (wave == kWaveNames.end()) {
        Fail(line, "unknown wave \"" + std::string(w[first]) +
                       "\"; expected sine, triangle, square, saw or noise");
    }
    tone.wave = static_cast<Wave>(wave - kWaveNames.begin());
    for (size_t i = first + 1; i < w.size(); i += 2) {
        const std::string_view key = w[i];
        if (i + 1 >= w.size()) {
            Fail(line, std::string("\"").append(key).append("\" needs a value"));
        }
        const std::string_view value = w[i + 1];
        if (key == "vibrato" || key == "tremolo") {
            if (i + 2 >= w.size()) {
                Fail(line, std::string("\"").append(key).append("\" needs a rate and a depth"));
            }
            const float rate = Number(line, value, 0.0f, 200.0f);
            const float depth = Number(line, w[i + 2], 0.0f, key == "vibrato" ? 12.0f : 1.0f);
            (key == "vibrato" ? tone.vibratoRate : tone.tremoloRate) = rate;
            (key == "vibrato" ? tone.vibratoDepth : tone.tremoloDepth) = depth;
            // These keys take two values: in "vibrato 5 0.3 gain 0.5" this extra step moves i from
            // vibrato to 5, and the loop's own step of 2 then lands on gain.
            ++i;
            continue;
        }
        struct Key {
            std::string_view name;
            float Tone::*field;
            float low;
            float high;
        };
        // The lower bounds keep a written value apart from a default that means absent: a written
        // length is never negative, and to and every are never 0. The null field marks repeat, the
        // one integer in the table.
        static constexpr std::array<Key, 17> keys = {{
            {"freq", &Tone::freq, 1.0f, 20000.0f},
            {"to", &Tone::to, 1.0f, 20000.0f},
            {"glide", &Tone::glide, 0.0f, 60.0f},
            {"gain", &Tone::gain, 0.0f, 4.0f},
            {"start", &Tone::start, 0.0f, 600.0f},
            {"length", &Tone::length, 0.001f, 600.0f},
            {"attack", &Tone::attack, 0.0f, 60.0f},
            {"decay", &Tone::decay, 0.0f, 60.0f},
            {"sustain", &Tone::sustain, 0.0f, 1.0f},
            {"release", &Tone::release, 0.0f, 60.0f},
            {"lowpass", &Tone::lowpass, 10.0f, 20000.0f},
            {"highpass", &Tone::highpass, 10.0f, 20000.0f},
            {"detune", &Tone::detune, -1200.0f, 1200.0f},
            {"width", &Tone::width, 0.05f, 0.95f},
            {"legato", &Tone::legato, 0.05f, 1.0f},
            {"every", &Tone::every, 0.001f, 600.0f},
            {"repeat", nullptr, 1.0f, 256.0f},
        }};
        const auto found =
            std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.name == key; });
        if (found == keys.end()) {
            Fail(line, "unknown key \"" + std::string(key) + "\"");
        }
        const float number = Number(line, value, found->low, found->high);
        if (found->field == nullptr) {
            // The cast drops the fraction, so 2.9 becomes 2; the lower bound of 1 keeps at least
            // one pass.
            tone.repeat = static_cast<int32_t>(number);
        } else {
            tone.*(found->field) = number;
        }
    }
    // Checked after the last word, because every may be written after repeat.
    if (tone.repeat > 1 && tone.every <= 0.0f) {
        Fail(line, "\"repeat\" needs \"every\" (seconds between the repeats)");
    }
}

std::vector<std::string_view> Parser::Split(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        const size_t begin = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        // Whitespace at the end of the text leaves an empty word here, which is skipped; a
        // carriage return before the line break counts as such whitespace.
        if (i > begin) {
            words.push_back(text.substr(begin, i - begin));
        }
    }
    return words;
}

}  // namespace platform::recipe
