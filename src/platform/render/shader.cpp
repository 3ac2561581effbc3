/*
 * Stores named shader colours in a fixed array shared by the whole program. The first globalCount
 * entries are in use, and setting, reading and testing a name all go through one linear search
 * over them.
 */
#include "platform/render/shader.h"

#include <array>
#include <cstddef>
#include <string>

#include "platform/log.h"

namespace platform {

namespace {

struct GlobalColor {
    std::string name;
    glm::vec4 value{0.0f};
};

constexpr size_t kMaxGlobalColors = 32;
std::array<GlobalColor, kMaxGlobalColors> globals;
size_t globalCount = 0;

GlobalColor* FindGlobal(std::string_view name) {
    for (size_t i = 0; i < globalCount; ++i) {
        if (globals[i].name == name)
            return &globals[i];
    }
    return nullptr;
}

}  // namespace

void Shader::SetGlobalColor(std::string_view name, const glm::vec4& color) {
    if (GlobalColor* existing = FindGlobal(name)) {
        existing->value = color;
        return;
    }
    // Reached only for a new name, so a full table still takes updates to the 32 names it holds.
    if (globalCount == kMaxGlobalColors) {
        Log::Warning("too many global shader colours; ignoring " + std::string(name));
        return;
    }
    globals[globalCount].name = name;
    globals[globalCount].value = color;
    ++globalCount;
}

glm::vec4 Shader::GetGlobalColor(std::string_view name) {
    const GlobalColor* existing = FindGlobal(name);
    return existing != nullptr ? existing->value : glm::vec4(0.0f);
}

bool Shader::HasGlobalColor(std::string_view name) {
    return FindGlobal(name) != nullptr;
}

// The entries stay in the array but fall outside the search, and later names overwrite them.
void Shader::ResetGlobals() {
    globalCount = 0;
}

}  // namespace platform
