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

}  // namespace platform
