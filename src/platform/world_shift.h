// STAND-IN: owned by content; replaced at merge
#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

class WorldShiftListener {
public:
    virtual void OnWorldShift(const glm::vec3& delta) = 0;

protected:
    // Protected and not virtual: a listener cannot be deleted through this type, and must
    // unregister before it dies because the list keeps its raw pointer.
    ~WorldShiftListener() = default;

private:
    friend class WorldShift;
    // Own slot in WorldShift's list, or -1 while unregistered; it makes repeated calls harmless
    // and removal need no search.
    size_t worldShiftIndex_ = static_cast<size_t>(-1);
};

class WorldShift {
public:
    static void Register(WorldShiftListener& listener);
    static void Unregister(WorldShiftListener& listener);
    static void Apply(const glm::vec3& delta);

private:
    static inline std::vector<WorldShiftListener*> listeners_;
};

}  // namespace platform
