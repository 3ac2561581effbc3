#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform_test {

// "b" + std::to_string(i) trips GCC 12's -Wrestrict at -O3 (a false alarm inside libstdc++'s
// inlined operator+), which stops a Release build with warnings as errors; appending does not.
inline std::string Numbered(std::string_view prefix, int64_t number) {
    std::string name(prefix);
    name.append(std::to_string(number));
    return name;
}

}  // namespace platform_test
