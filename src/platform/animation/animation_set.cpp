/*
 * Reads animation sets from JSON, checks them strictly, and samples their tracks. Parse builds a
 * set from the file in nested steps, keys into tracks and tracks into states, and its checks
 * establish what the sampling and the player rely on: positive lengths, at least one key per
 * track, and times in order. AnimationLibrary parses an id on its first Load and hands out the
 * same set afterwards. Callers hold plain pointers into these sets, so the library keeps them
 * alive even after Clear.
 */
#include "platform/animation/animation_set.h"

#include <algorithm>
#include <array>

#include "platform/content_loader.h"
#include "platform/template_library.h"

namespace platform {

// Finds the first key later than the time and blends from the one before it. With keys of 0 at 1
// second and 10 at 3 seconds, time 1.5 gives t = 0.25 and the value 2.5. The scan needs the keys
// sorted by time, which Parse enforces.
glm::vec3 AnimationTrack::Sample(float time) const {
    if (keys.empty()) {
        return glm::vec3(0.0f);
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimationKey& next = keys[i];
        // The strict comparison makes two keys at one time a jump. With keys at 0, 1, 1 and 2
        // seconds, time 1 passes both middle keys and starts from the second of them.
        if (time < next.time) {
            const AnimationKey& previous = keys[i - 1];
            const float span = next.time - previous.time;
            const float t = span > 0.0f ? (time - previous.time) / span : 1.0f;
            return previous.value + (next.value - previous.value) * t;
        }
    }
    return keys.back().value;
}

// The pointer leads into the set's own vector, so it lasts as long as the set does. Parse also
// uses this search to detect duplicate names while it is still adding states.
const AnimationState* AnimationSet::Find(std::string_view name) const {
    for (const AnimationState& state : states_) {
        if (state.name == name) {
            return &state;
        }
    }
    return nullptr;
}

std::unique_ptr<AnimationSet> AnimationSet::Parse(std::string id, const ContentLoader& loader) {
    // The file name is built before id is moved into the set below.
    const std::string file = id + ".json";
    const nlohmann::json document = loader.LoadJson(file);
    const JsonReader root(file, document);
    root.RejectUnknownKeys({"comment", "states"});
    auto set = std::make_unique<AnimationSet>();
    set->id_ = std::move(id);
    // The order must match AnimationTrack::Property, because the matched position is cast straight
    // to that enum.
    static constexpr std::array<std::string_view, 2> kProperties = {"localPosition",
                                                                    "localRotation"};
    root.RequireArray("states").ForEachElement([&](const JsonReader& stateNode) {
        stateNode.RejectUnknownKeys({"comment", "name", "length", "tracks"});
        AnimationState state;
        state.name = stateNode.Require<std::string>("name");
        if (set->Find(state.name) != nullptr) {
            stateNode.Field("name").Fail("a state of this name comes earlier in the file");
        }
        // Read ahead of the tracks, since each key's time is checked against it. The negated
        // comparison below refuses NaN as well as 0 and negative lengths.
        state.length = stateNode.Field("length").AsIn<float>(content_limits::kNumber);
        if (!(state.length > 0.0f)) {
            stateNode.Field("length").Fail("expected a length above 0 seconds");
        }
        stateNode.RequireArray("tracks").ForEachElement([&](const JsonReader& trackNode) {
            trackNode.RejectUnknownKeys({"comment", "path", "property", "keys"});
            AnimationTrack track;
            track.path = trackNode.Optional<std::string>("path", "");
            track.property = static_cast<AnimationTrack::Property>(
                trackNode.RequireOneOf("property", kProperties));
            const JsonReader keys = trackNode.RequireArray("keys");
            if (keys.SizeAtMost(static_cast<size_t>(content_limits::kLanePoints)) == 0) {
                keys.Fail("expected at least one key");
            }
            keys.ForEachElement([&](const JsonReader& keyNode) {
                keyNode.RejectUnknownKeys({"time", "value"});
                AnimationKey key;
                key.time = keyNode.Field("time").AsIn<float>(content_limits::kNumber);
                // The property decides how the value is read, so it has to be known before the
                // keys are.
                key.value = track.property == AnimationTrack::Property::LocalPosition
                                ? keyNode.Field("value").AsPoint()
                                : keyNode.Field("value").AsIn<glm::vec3>(content_limits::kAngle);
                if (key.time < 0.0f || key.time > state.length) {
                    keyNode.Field("time").Fail("expected a time between 0 and the state's length");
                }
                // Equal times pass, which is how a file describes a sudden jump.
                if (!track.keys.empty() && key.time < track.keys.back().time) {
                    keyNode.Field("time").Fail("keys must come in order of time");
                }
                track.keys.push_back(key);
            });
            state.tracks.push_back(std::move(track));
        });
        set->states_.push_back(std::move(state));
    });
    return set;
}

AnimationLibrary& AnimationLibrary::Instance() {
    static AnimationLibrary library;
    return library;
}

// A set enters the map only after parsing succeeds, so a failed load leaves no entry and the next
// call reads the file again.
const AnimationSet& AnimationLibrary::Load(std::string_view id) {
    if (const auto found = sets_.find(id); found != sets_.end()) {
        return *found->second;
    }
    auto set = AnimationSet::Parse(std::string(id), TemplateLibrary::Instance().loader());
    // Taken before the pointer is moved into the map; the move changes the owner but not the set's
    // address.
    const AnimationSet& result = *set;
    sets_.emplace(std::string(id), std::move(set));
    return result;
}

// Retires the sets instead of destroying them, because an AnimationPlayer may still point at one
// and at its states. With the map empty, the next Load of an id parses its file afresh.
void AnimationLibrary::Clear() {
    for (auto& [id, set] : sets_) {
        retired_.push_back(std::move(set));
    }
    sets_.clear();
}

}  // namespace platform
