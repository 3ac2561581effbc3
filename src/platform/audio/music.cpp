/*
 * Turns a parsed tune recipe into samples. Build reads the lines in order: settings and
 * instruments are stored, chords lay out the tune's beats, and melody notes go straight into a
 * shared note list. Pattern lines wait until all chords are known, then add their notes to the
 * same list. After the checks on length and note total, Render makes the sounds, mixes them in at
 * their places and finishes the whole with reverb, offset removal and normalising. Time is counted
 * in beats until Render turns it into samples.
 */
#include "platform/audio/music.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include "platform/audio/sound_synthesis.h"
#include "platform/content_loader.h"

namespace platform::recipe {

namespace {

// "\"" + text trips GCC 12's -Wrestrict at -O3 (a false alarm inside the inlined operator+);
// appending does not.
std::string Quoted(std::string_view text) {
    std::string quoted("\"");
    quoted.append(text).append("\"");
    return quoted;
}

// A tune is a few minutes at most: three minutes at the highest rate is already 69 MB of
// samples while it is made, and the making needs about three times that at its peak.
constexpr float kLongestTuneSeconds = 180.0f;
constexpr size_t kMostChordsInABar = 16;
// Needed beside the length limit: sixteen chords in a one-beat bar at tempo 300 last 0.0125 s
// each, so 14400 of them would fit into three minutes.
constexpr size_t kMostChords = 4096;
// What a tune's notes may add up to, as if played one after another: eight voices through
// the longest tune. Making and mixing them is the synthesis's work (a few seconds at most).
constexpr float kMostNoteSeconds = 8.0f * kLongestTuneSeconds;
// Samples of the distinct notes kept for reuse while a tune is made; past that, a note is
// made for each time it plays.
constexpr size_t kMostCachedSamples = size_t{8} << 20;

// Adds the letter's semitones above C, the accidental and twelve per octave: Bb3 is 11 - 1 + 48 =
// 58. Malformed words give -1, which no real note can reach, as the lowest, Cb0, is 11.
int32_t NoteNumber(std::string_view word) {
    // C4 is 60; a sharp or flat may follow the letter.
    static constexpr std::array<int32_t, 7> steps = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (word.empty() || word[0] < 'A' || word[0] > 'G') {
        return -1;
    }
    int32_t note = steps[static_cast<size_t>(word[0] - 'A')];
    size_t i = 1;
    if (i < word.size() && (word[i] == '#' || word[i] == 'b')) {
        note += word[i] == '#' ? 1 : -1;
        ++i;
    }
    int32_t octave = 0;
    const auto [end, error] = std::from_chars(word.data() + i, word.data() + word.size(), octave);
    // The number must use up the rest of the word, so "C4x" is refused, and so is a bare "C".
    if (error != std::errc() || end != word.data() + word.size() || octave < 0 || octave > 8) {
        return -1;
    }
    return note + 12 * (octave + 1);
}

// A4, number 69, is 440 Hz, and twelve steps up double it: 81 gives 880 Hz.
float NoteFrequency(int32_t note) {
    return 440.0f * std::exp2((note - 69) / 12.0f);
}

// Chords lie end to end without gaps, each starting at the beat where the one before ends. The
// intervals are semitones above the root.
struct Chord {
    int32_t root = 0;  // pitch class
    std::vector<int32_t> intervals;
    float beat = 0.0f;  // where it starts
    float beats = 0.0f;
};

// Splits a word into root, accidental and quality; the quality must match a table entry exactly,
// and anything else gives nullopt for the caller to report.
std::optional<Chord> ParseChord(std::string_view word) {
    static constexpr std::array<int32_t, 7> steps = {9, 11, 0, 2, 4, 5, 7};
    if (word.empty() || word[0] < 'A' || word[0] > 'G') {
        return std::nullopt;
    }
    Chord chord;
    chord.root = steps[static_cast<size_t>(word[0] - 'A')];
    size_t i = 1;
    if (i < word.size() && (word[i] == '#' || word[i] == 'b')) {
        // A flat adds 11 rather than taking 1 away, so the root stays within 0..11: Cb becomes 11,
        // and B# wraps to 0.
        chord.root = (chord.root + (word[i] == '#' ? 1 : 11)) % 12;
        ++i;
    }
    // What is left may be empty, which is the major chord: "Bb" is root 10 with nothing after it.
    const std::string_view quality = word.substr(i);
    static const std::map<std::string_view, std::vector<int32_t>> qualities = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},      {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}}, {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},     {"dim", {0, 3, 6}},    {"6", {0, 4, 7, 9}},
        {"add9", {0, 4, 7, 14}}, {"m6", {0, 3, 7, 9}},
    };
    const auto found = qualities.find(quality);
    if (found == qualities.end()) {
        return std::nullopt;
    }
    chord.intervals = found->second;
    return chord;
}

// One sound to mix in. A pitch of -1 marks an unpitched hit, which sounds at its instrument's own
// frequency. The line is filled in by MarkNotes after the note is added.
struct Note {
    int32_t instrument = 0;
    int32_t pitch = 0;  // note number
    float beat = 0.0f;
    float beats = 0.0f;
    float velocity = 1.0f;
    int32_t line = 0;  // of the recipe line that plays it
};

// Bars counted from 0, both ends included. The default reaches past any tune: 180 seconds at tempo
// 300 are 900 beats, so at most 900 bars.
struct BarRange {
    int32_t first = 0;
    int32_t last = 1 << 20;
};

// Good for one Build, since chords, notes and the beat count pile up in the fields. It keeps a
// reference to the parser and pointers to its lines, so the parser must outlive it.
class MusicBuilder {
public:
    explicit MusicBuilder(const Parser& parser) : parser_(parser) {}

    // Reads the recipe in two passes. Settings may stand anywhere, but a "notes" line needs its
    // instrument above it, while patterns are resolved at the end and may stand before the chords
    // they follow.
    RenderedRecipe Build() {
        RenderedRecipe result;
        result.sampleRate = 22050;
        std::vector<const Line*> patterns;
        std::map<int32_t, std::pair<const Line*, float>> melodies;  // beats per instrument
        for (const Line& line : parser_.lines()) {
            const auto& w = line.words;
            const std::string_view key = w[0];
            if (key == "tempo" && w.size() == 2) {
                tempo_ = parser_.Number(line, w[1], 30.0f, 300.0f);
            } else if (key == "beats" && w.size() == 2) {
                beatsPerBar_ = static_cast<int32_t>(parser_.Number(line, w[1], 1.0f, 12.0f));
            } else if (key == "rate" && w.size() == 2) {
                result.sampleRate = static_cast<int32_t>(parser_.Number(line, w[1], 8000, 96000));
            } else if (key == "loop" && w.size() == 1) {
                result.loop = true;
            } else if (key == "peak" && w.size() == 2) {
                peakDb_ = parser_.Number(line, w[1], -60.0f, -0.1f);
            } else if (key == "reverb" && w.size() == 2) {
                reverb_ = parser_.Number(line, w[1], 0.0f, 1.0f);
            } else if (key == "instrument" && w.size() >= 3) {
                if (instrumentIndex_.count(std::string(w[1])) != 0) {
                    parser_.Fail(line, "instrument \"" + std::string(w[1]) + "\" is defined twice");
                }
                Tone tone;
                tone.length = 0.3f;  // a struck drum's length when a pattern plays it
                parser_.ReadTone(line, 2, tone);
                // The index is the size before the push, so it names the tone added on the next
                // line.
                instrumentIndex_[std::string(w[1])] = static_cast<int32_t>(instruments_.size());
                instruments_.push_back(tone);
            } else if (key == "chords") {
                for (size_t i = 1; i < w.size(); ++i) {
                    AddBarOfChords(line, w[i]);
                    // Checked after each bar, so an overlong line stops early instead of filling
                    // memory first.
                    CheckLength(line);
                }
                lastChords_ = &line;
            } else if (key == "notes" && w.size() >= 2) {
                const int32_t instrument = Instrument(line, w[1]);
                // The beat is this instrument's own cursor. try_emplace leaves an existing entry
                // alone, so a second "notes" line goes on where the first stopped, and the first
                // line is kept for the length error.
                auto& [first, beat] = melodies.try_emplace(instrument, &line, 0.0f).first->second;
                const size_t before = notes_.size();
                for (size_t i = 2; i < w.size(); ++i) {
                    // Bar strokes only help the reader; they are not checked against the bar
                    // length.
                    if (w[i] == "|") {
                        continue;
                    }
                    // The note is placed at the old cursor, which then moves on by its beats, for
                    // a rest too.
                    beat += AddMelodyNote(line, instrument, w[i], beat);
                }
                MarkNotes(before, line);
            } else if (key == "pad" || key == "arp" || key == "bass" || key == "beat") {
                patterns.push_back(&line);
            } else {
                parser_.Fail(line,
                             "expected tempo, beats, rate, loop, peak, reverb, instrument, "
                             "chords, notes, pad, arp, bass or beat (with its values)");
            }
        }
        // Past this check there is at least one chord, on which lastChords_ and the fallback in
        // ChordAt rely.
        if (chords_.empty()) {
            throw ContentError::AtLine("", 0, "");
        }
        // A tempo given after the chords sets their length too.
        CheckLength(*lastChords_);
        // By now the chords and the tempo are final, which the patterns need for their pitches,
        // their extent and the length of a drum hit.
        for (const Line* line : patterns) {
            const size_t before = notes_.size();
            AddPattern(*line);
            MarkNotes(before, *line);
        }
        // Must come before Render, whose work grows with this total.
        CheckNotesTotal();
        for (const auto& [instrument, entry] : melodies) {
            // A melody has to fill the tune exactly, with rests where it is silent. The small
            // tolerance takes up rounding, such as that of a bar split into three chords.
            if (std::fabs(entry.second - totalBeats_) > 1e-3f) {
                std::ostringstream message;
                message << "the notes of this instrument last " << entry.second
                        << " beats, the chords " << totalBeats_;
                parser_.Fail(*entry.first, message.str());
            }
        }
        Render(result);
        return result;
    }

private:
    int32_t Instrument(const Line& line, std::string_view name) const {
        const auto found = instrumentIndex_.find(std::string(name));
        if (found == instrumentIndex_.end()) {
            parser_.Fail(line, "no instrument named \"" + std::string(name) + "\" defined above");
        }
        return found->second;
    }

    void MarkNotes(size_t from, const Line& line) {
        for (size_t i = from; i < notes_.size(); ++i) {
            notes_[i].line = line.number;
        }
    }

    // Bounds the mixing work, which the tune's length alone does not. A pad of three-tone chords
    // through a three-minute tune counts for 540 of the 1440 seconds allowed.
    void CheckNotesTotal() const {
        const float secondsPerBeat = 60.0f / tempo_;
        float total = 0.0f;
        for (const Note& note : notes_) {
            total += note.beats * secondsPerBeat;
            if (total > kMostNoteSeconds) {
                std::ostringstream message;
                message << "the notes add up to more than " << kMostNoteSeconds
                        << " seconds of sound, played one after another";
                // A note keeps only its line's number, so a line without words is made to carry it
                // to the error.
                parser_.Fail(Line{note.line, {}}, message.str());
            }
        }
    }

    void CheckLength(const Line& line) const {
        // Uses the tempo known so far: 300 beats at 100 a minute are exactly 180 seconds and still
        // pass.
        if (totalBeats_ * 60.0f / tempo_ > kLongestTuneSeconds) {
            std::ostringstream message;
            message << "the tune lasts more than " << kLongestTuneSeconds << " seconds ("
                    << totalBeats_ << " beats at " << tempo_ << " a minute so far)";
            parser_.Fail(line, message.str());
        }
        if (chords_.size() > kMostChords) {
            parser_.Fail(line, "a tune has at most " + std::to_string(kMostChords) + " chords");
        }
    }

    // Splits one bar evenly among its chords and moves the tune's end on: "C,G" in a bar of four
    // gives each chord two beats.
    void AddBarOfChords(const Line& line, std::string_view cell) {
        std::vector<std::string_view> parts;
        size_t begin = 0;
        // Running up to and including the end makes a trailing comma yield an empty part, which
        // ParseChord then refuses; "C," is an error, not a bar of C.
        while (begin <= cell.size()) {
            const size_t comma = std::min(cell.find(',', begin), cell.size());
            parts.push_back(cell.substr(begin, comma - begin));
            begin = comma + 1;
            if (parts.size() > kMostChordsInABar) {
                parser_.Fail(line, "a bar holds at most " + std::to_string(kMostChordsInABar) +
                                       " chords, split by commas");
            }
        }
        const float each = static_cast<float>(beatsPerBar_) / static_cast<float>(parts.size());
        for (const std::string_view part : parts) {
            std::optional<Chord> chord = ParseChord(part);
            if (!chord) {
                parser_.Fail(line, Quoted(part) +
                                       " is no chord (a root such as C, F# or Bb, then nothing, "
                                       "m, 7, maj7, m7, 6, m6, sus2, sus4, dim or add9)");
            }
            // The running total is both the start of this chord and, once its beats are added, the
            // start of the next.
            chord->beat = totalBeats_;
            chord->beats = each;
            totalBeats_ += each;
            chords_.push_back(*chord);
        }
    }

    // Returns the beats the word takes, so the caller can move its cursor; a rest returns them
    // without adding a note.
    float AddMelodyNote(const Line& line, int32_t instrument, std::string_view word, float beat) {
        const size_t colon = word.find(':');
        if (colon == std::string_view::npos) {
            parser_.Fail(line,
                         Quoted(word) + " should be a note and its beats, such as E5:1 or -:0.5");
        }
        const float beats = parser_.Number(line, word.substr(colon + 1), 0.0625f, 64.0f);
        const std::string_view pitch = word.substr(0, colon);
        if (pitch != "-") {
            const int32_t note = NoteNumber(pitch);
            if (note < 0) {
                parser_.Fail(line, Quoted(pitch) + " is no note (such as C4, F#5, Bb3)");
            }
            notes_.push_back({instrument, note, beat, beats, 1.0f});
        }
        return beats;
    }

    // The chords are in beat order, so the one playing is found by halving.
    const Chord& ChordAt(float beat) const {
        // Skips the chords that have ended by this beat. The slack hands a step on the seam to the
        // later chord: with chords at 0..2 and 2..4, beat 2 finds the second even if rounding put
        // it slightly early.
        const auto found = std::partition_point(
            chords_.begin(), chords_.end(),
            [&](const Chord& chord) { return !(beat < chord.beat + chord.beats - 1e-4f); });
        // A beat past the last end falls back to the final chord.
        return found != chords_.end() ? *found : chords_.back();
    }

    // Takes an optional "bars 5-8" off the end of the line. The written bars count from 1, so this
    // gives 4..7, and end tells the caller where the pattern's own words stop.
    BarRange ReadBars(const Line& line, size_t& end) const {
        BarRange range;
        const auto& w = line.words;
        if (w.size() >= 2 && w[w.size() - 2] == "bars") {
            const std::string_view span = w.back();
            const size_t dash = span.find('-');
            if (dash == std::string_view::npos) {
                parser_.Fail(line, "\"bars\" takes a range such as 5-8");
            }
            range.first =
                static_cast<int32_t>(parser_.Number(line, span.substr(0, dash), 1, 4096)) - 1;
            range.last =
                static_cast<int32_t>(parser_.Number(line, span.substr(dash + 1), 1, 4096)) - 1;
            end = w.size() - 2;
        } else {
            end = w.size();
        }
        return range;
    }

    bool InBars(const BarRange& range, float beat) const {
        // The cast rounds down, and the slack keeps a beat just short of a bar line from falling
        // into the bar before. In four-beat bars, beat 8 is in bar 2, the third.
        const int32_t bar = static_cast<int32_t>(beat / static_cast<float>(beatsPerBar_) + 1e-4f);
        return bar >= range.first && bar <= range.last;
    }

    // Chord tone by pattern digit: 1 root, 2 third, 3 fifth, 4 the fourth tone or the octave,
    // 5 the octave; for the bass R, 3, 5 and 8.
    static int32_t ChordTone(const Chord& chord, char digit) {
        const auto& iv = chord.intervals;
        switch (digit) {
            case '1':
            case 'R':
                return iv[0];
            case '2':
            case '3':
                return digit == '2' ? iv[1] : (iv.size() > 1 ? iv[1] : 0);
            case '5':
                return iv.size() > 2 ? iv[2] : 7;
            case '4':
                // A chord of three tones has no fourth, so the octave stands in: Cmaj7 gives 11,
                // plain C gives 12.
                return iv.size() > 3 ? iv[3] : 12;
            case '8':
                return 12;
            default:
                return 0;
        }
    }

    // pad, beat, arp or bass: the instrument, then the octave and pattern (beat has none).
    void AddPattern(const Line& line) {
        const auto& w = line.words;
        const std::string_view kind = w[0];
        size_t end = 0;
        const BarRange bars = ReadBars(line, end);
        if (end < 3 && kind != "beat") {
            parser_.Fail(line, std::string(kind) + " needs an instrument, an octave and a pattern");
        }
        const int32_t instrument = Instrument(line, w[1]);
        if (kind == "pad") {
            AddPad(line, instrument, bars);
        } else if (kind == "beat") {
            AddBeat(line, instrument, bars, end);
        } else {
            AddSteps(line, instrument, bars, end);
        }
    }

    // Every chord held whole, all its tones at once.
    void AddPad(const Line& line, int32_t instrument, const BarRange& bars) {
        const int32_t octave = static_cast<int32_t>(parser_.Number(line, line.words[2], 1, 7));
        for (const Chord& chord : chords_) {
            // A chord is in or out by where it starts, and is then held for its full length.
            if (!InBars(bars, chord.beat)) {
                continue;
            }
            for (const int32_t interval : chord.intervals) {
                // Octave 4 starts at 60, so Am there becomes 69, 72 and 76. A chord's upper tones
                // may pass into the next octave.
                notes_.push_back({instrument, 12 * (octave + 1) + chord.root + interval, chord.beat,
                                  chord.beats, 0.8f});
            }
        }
    }

    // Unpitched hits in sixteenths, the pattern repeating.
    void AddBeat(const Line& line, int32_t instrument, const BarRange& bars, size_t end) {
        const auto& w = line.words;
        if (end < 3) {
            parser_.Fail(line, "beat needs an instrument and a pattern of x, o and .");
        }
        std::string pattern;
        // Spaces in the pattern are only for reading: "x... o..." is one pattern of eight steps.
        for (size_t i = 2; i < end; ++i) {
            pattern += w[i];
        }
        const float step = 0.25f;
        const Tone& tone = instruments_[static_cast<size_t>(instrument)];
        // The total may come out slightly high when bars are split into uneven fractions; without
        // the slack an extra hit would start right at the end.
        for (size_t i = 0; static_cast<float>(i) * step < totalBeats_ - 1e-4f; ++i) {
            // The step counts from the start of the tune, so a bar range mutes the pattern outside
            // it but does not restart it.
            const char c = pattern[i % pattern.size()];
            const float beat = static_cast<float>(i) * step;
            if (c != 'x' && c != 'o' && c != '.') {
                parser_.Fail(line, "a beat pattern holds x (hit), o (soft hit) and . (rest)");
            }
            if (c != '.' && InBars(bars, beat)) {
                // The tone's length in seconds is turned into beats, and Render turns it back: 0.3
                // s at tempo 100 is 0.5 beats. A hit therefore lasts the same at any tempo.
                notes_.push_back(
                    {instrument, -1, beat, tone.length * tempo_ / 60.0f, c == 'x' ? 1.0f : 0.55f});
            }
        }
    }

    // arp and bass: eighth steps through the chords, the pattern repeating; "-" holds the
    // step before, "." rests.
    void AddSteps(const Line& line, int32_t instrument, const BarRange& bars, size_t end) {
        const auto& w = line.words;
        const std::string_view kind = w[0];
        const int32_t octave = static_cast<int32_t>(parser_.Number(line, w[2], 0, 7));
        // The pattern begins after the kind, instrument and octave. AddPattern has made sure that
        // end is at least 3, so the range is valid, if perhaps empty.
        std::vector<std::string_view> steps(w.begin() + 3, w.begin() + static_cast<long>(end));
        if (steps.empty()) {
            parser_.Fail(line, "the pattern is empty");
        }
        const std::string_view allowed = kind == "arp" ? "12345.-" : "R358.-";
        // The whole pattern is checked before any note is added, so a bad step is found even if
        // the tune is too short to reach it.
        for (const std::string_view s : steps) {
            if (s.size() != 1 || allowed.find(s[0]) == std::string_view::npos) {
                parser_.Fail(line, "pattern steps of " + std::string(kind) + " are one of \"" +
                                       std::string(allowed) + "\", not \"" + std::string(s) + "\"");
            }
        }
        const float step = 0.5f;
        constexpr size_t kNone = static_cast<size_t>(-1);
        // An index, not a pointer, because notes_ may move its contents as it grows.
        size_t last = kNone;
        for (size_t i = 0; static_cast<float>(i) * step < totalBeats_ - 1e-4f; ++i) {
            const char c = steps[i % steps.size()][0];
            const float beat = static_cast<float>(i) * step;
            if (c == '-') {
                // Lengthens the note in place: "1 - - ." is one note of 1.5 beats. It keeps its
                // pitch even if the chord changes under it, and after a rest there is nothing to
                // hold.
                if (last != kNone) {
                    notes_[last].beats += step;
                }
                continue;
            }
            // Cleared before the rest and range tests, so a later "-" cannot stretch a note from
            // before the gap.
            last = kNone;
            if (c == '.' || !InBars(bars, beat)) {
                continue;
            }
            const Chord& chord = ChordAt(beat);
            notes_.push_back({instrument, 12 * (octave + 1) + chord.root + ChordTone(chord, c),
                              beat, step, kind == "arp" ? 0.7f : 1.0f});
            last = notes_.size() - 1;
        }
    }

    // Lays the notes into one buffer and finishes it. The loop flag goes to every step that treats
    // the buffer's ends, and a tune that loops gets exactly its beats in samples, with no tail.
    void Render(RenderedRecipe& result) {
        const int32_t rate = result.sampleRate;
        const float secondsPerBeat = 60.0f / tempo_;
        const float seconds = totalBeats_ * secondsPerBeat;
        const size_t count = static_cast<size_t>(std::lround(seconds * rate));
        // A tune that does not loop keeps its last notes' tails.
        const size_t tail = result.loop ? 0 : static_cast<size_t>(1.2f * rate);
        result.samples.assign(count + tail, 0.0f);
        // Tunes repeat the same notes a lot: each distinct sound is made once.
        std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<float>> cache;
        size_t cached = 0;
        std::vector<float> uncached;
        for (const Note& note : notes_) {
            const Tone& tone = instruments_[static_cast<size_t>(note.instrument)];
            // Legato shortens or stretches pitched notes only; a drum hit keeps the length AddBeat
            // gave it.
            const float held = note.beats * secondsPerBeat * (note.pitch >= 0 ? tone.legato : 1.0f);
            // Whole samples make an exact cache key, where lengths in seconds could differ by
            // rounding alone. Velocity is left out of the key because it is applied while mixing.
            const int32_t heldSamples = static_cast<int32_t>(std::lround(held * rate));
            const auto key = std::make_tuple(note.instrument, note.pitch, heldSamples);
            auto found = cache.find(key);
            const std::vector<float>* sound = found != cache.end() ? &found->second : nullptr;
            if (sound == nullptr) {
                const float frequency = note.pitch >= 0 ? NoteFrequency(note.pitch) : tone.freq;
                // The number built from the instrument's index depends on nothing else, so a note
                // comes out the same whether it is reused or made again.
                std::vector<float> made = RenderTone(
                    tone, frequency, static_cast<float>(heldSamples) / static_cast<float>(rate),
                    rate, static_cast<uint32_t>(note.instrument * 131 + 7), false);
                ApplyFilters(tone, rate, made, false);
                // The limit is about 8.4 million samples, or 32 MB of floats. A sound that no
                // longer fits is held in uncached just until the next such note replaces it;
                // smaller ones may still be stored.
                if (cached + made.size() <= kMostCachedSamples) {
                    cached += made.size();
                    // Map entries stay where they are as others are added, so the pointer remains
                    // valid.
                    sound = &cache.emplace(key, std::move(made)).first->second;
                } else {
                    uncached = std::move(made);
                    sound = &uncached;
                }
            }
            // Worked out from the tune's start, so rounding does not add up from note to note:
            // beat 2 at tempo 100 and rate 22050 is sample 26460.
            const size_t offset =
                static_cast<size_t>(std::lround(note.beat * secondsPerBeat * rate));
            MixInto(result.samples, *sound, offset, result.loop, note.velocity);
        }
        // Before the fade, so that the reverb dies away with the notes.
        ApplyReverb(result.samples, rate, reverb_, result.loop);
        // The tail of a tune that ends fades out rather than stopping dead.
        for (size_t i = 0; i < tail; ++i) {
            // Falls in a straight line from 1 to almost 0. When looping, tail is 0 and the loop
            // does not run, so nothing is divided by zero.
            result.samples[count + i] *= 1.0f - static_cast<float>(i) / static_cast<float>(tail);
        }
        RemoveOffset(result.samples, rate, result.loop);
        // Last, because the steps before it change the peak it sets.
        Normalise(result.samples, peakDb_);
    }

    const Parser& parser_;
    float tempo_ = 100.0f;
    int32_t beatsPerBar_ = 4;
    float peakDb_ = -3.0f;
    float reverb_ = 0.0f;
    // The end of the chords laid so far, and once all lines are read the length of the tune.
    float totalBeats_ = 0.0f;
    // Where a length error is reported when a later tempo line made the tune too long.
    const Line* lastChords_ = nullptr;
    std::vector<Tone> instruments_;
    std::map<std::string, int32_t> instrumentIndex_;
    std::vector<Chord> chords_;
    std::vector<Note> notes_;
};

}  // namespace

// Each call has a builder of its own, so nothing carries over from one tune to the next.
RenderedRecipe RenderMusic(const Parser& parser) {
    MusicBuilder builder(parser);
    return builder.Build();
}

}  // namespace platform::recipe
