#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

class ContentLoader;

// One key of a track: at `time` seconds into the state the property has `value`.
struct AnimationKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};
};

// Drives one local property of one object, found by its path below the player's object
// ("" for the player's own object). Values between keys are interpolated linearly; before
// the first key and after the last the end values hold.
struct AnimationTrack {
    enum class Property { LocalPosition, LocalRotation };  // rotation as Euler degrees

    std::string path;
    Property property = Property::LocalPosition;
    std::vector<AnimationKey> keys;

    glm::vec3 Sample(float time) const;
};

// A named state: tracks played together over `length` seconds, holding the end pose.
struct AnimationState {
    std::string name;
    float length = 0.0f;
    std::vector<AnimationTrack> tracks;
};

// The states of one animated thing, read from a JSON file under content/animations/.
class AnimationSet {
public:
    const std::string& id() const { return id_; }
    const std::vector<AnimationState>& states() const { return states_; }
    const AnimationState* Find(std::string_view name) const;

    // Throws ContentError naming the file and the JSON pointer of the first problem.
    static std::unique_ptr<AnimationSet> Parse(std::string id, const ContentLoader& loader);

private:
    std::string id_;
    std::vector<AnimationState> states_;
};

// Animation sets by id ("animations/crossing_barrier"), loaded once and kept.
class AnimationLibrary {
public:
    static AnimationLibrary& Instance();

    const AnimationSet& Load(std::string_view id);
    void Clear();

private:
    std::map<std::string, std::unique_ptr<AnimationSet>, std::less<>> sets_;
    std::vector<std::unique_ptr<AnimationSet>> retired_;
};

}  // namespace platform
