#pragma once

#include <string_view>

#include <glm/vec4.hpp>

namespace platform {

class FieldReader;

// "#rrggbb" or "#rrggbbaa" (case-insensitive); false for anything else, leaving out untouched.
bool ParseHexColor(std::string_view text, glm::vec4& out);

// A colour field written either as "#rrggbb[aa]" or as [r, g, b] / [r, g, b, a] in 0..1.
void ReadColorField(FieldReader& fields, std::string_view key, glm::vec4& out);

}  // namespace platform
