#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/game_object.h"

namespace platform {

// Component types by the name templates use for them. One place in the code registers each
// name: running that same registration again (every test's set-up, a second start-up) changes
// nothing, while a second place, or another type, under a name already taken throws
// std::logic_error naming both places.
class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    static ComponentRegistry& Instance();

    // The place defaults to the caller's file and line (the compiler's builtins: not every
    // supported standard library has std::source_location).
    template <class T>
    void Register(std::string_view name, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE()) {
        Register(
            name, [] { return std::unique_ptr<Component>(std::make_unique<T>()); }, file, line);
    }
    void Register(std::string_view name, Factory factory, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE());
    Factory Find(std::string_view name) const;

private:
    struct Entry {
        Factory factory = nullptr;
        const char* file = "";
        int line = 0;
    };
    std::map<std::string, Entry, std::less<>> factories_;
};

// Registers the engine's own component types (colliders and the like).
void RegisterPlatformComponents();

}  // namespace platform
