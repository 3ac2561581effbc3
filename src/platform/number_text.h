#pragma once

#include <string>
#include <string_view>

namespace platform {

// Floats read and written the same way in every locale and on every standard library (some
// have no floating-point <charconv>). Parsing takes the whole text or nothing: no leading
// spaces or '+', as std::from_chars.
bool ParseFloat(std::string_view text, float& out);
// The shortest text that reads back as the same float.
std::string FormatFloat(float value);

// The versions for libraries without floating-point <charconv>, built everywhere so that the
// tests hold them to the same results.
bool ParseFloatPortable(std::string_view text, float& out);
std::string FormatFloatPortable(float value);

}  // namespace platform
