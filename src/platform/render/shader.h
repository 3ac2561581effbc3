#pragma once

#include <string_view>

#include <glm/vec4.hpp>

namespace platform {

// Colours every shader can read, set by name for the whole frame ("_ImpostorSkyColor",
// "_ImpostorEquatorColor"). Names are kept in a small fixed table; setting a known name again
// does not allocate.
class Shader {
public:
    static void SetGlobalColor(std::string_view name, const glm::vec4& color);
    // Black with zero alpha for a name never set.
    static glm::vec4 GetGlobalColor(std::string_view name);
    static bool HasGlobalColor(std::string_view name);
    // Forgets every global colour (tests, a new scene).
    static void ResetGlobals();
};

}  // namespace platform
