/*
 * Turns colours written as text or JSON into RGBA floats. ReadColorField chooses by JSON type,
 * passing strings to ParseHexColor and reading arrays channel by channel. Both build the colour
 * aside and assign it once complete.
 */
#include "platform/ui/ui_color.h"

#include <cstdint>

#include "platform/field_reader.h"

namespace platform {

namespace {

// The -1 lets the caller tell a bad character from the digit 0.
int32_t HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

bool ParseHexColor(std::string_view text, glm::vec4& out) {
    if (text.size() != 7 && text.size() != 9) {
        return false;
    }
    if (text[0] != '#') {
        return false;
    }
    glm::vec4 result(1.0f);
    // Seven characters give 3 channels and nine give 4; with 3, alpha keeps its initial 1.
    const size_t channels = (text.size() - 1) / 2;
    for (size_t i = 0; i < channels; ++i) {
        const int32_t high = HexDigit(text[1 + i * 2]);
        const int32_t low = HexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        // In "#ff8000" the green pair is 8 and 0, so 8 * 16 + 0 = 128, and 128 / 255 is about
        // 0.502.
        result[static_cast<int>(i)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = result;
    return true;
}

// A missing key leaves out as it is, so the caller sets any default beforehand.
void ReadColorField(FieldReader& fields, std::string_view key, glm::vec4& out) {
    if (!fields.Has(key)) {
        return;
    }
    const nlohmann::json& value = *fields.Take(key);
    if (value.is_string()) {
        if (!ParseHexColor(value.get<std::string>(), out)) {
            fields.Fail(key, "expected a colour like \"#ff8800\" or \"#ff880080\"");
        }
        return;
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        glm::vec4 result(1.0f);
        const JsonReader channels(fields.file(), value, fields.PointerTo(key));
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) {
                fields.Fail(key, "expected colour channels as numbers from 0 to 1");
            }
            result[static_cast<int>(i)] = channels[i].AsIn<float>(content_limits::kColour);
        }
        out = result;
        return;
    }
    fields.Fail(key, "expected a colour like \"#ff8800\" or [r, g, b, a] from 0 to 1");
}

}  // namespace platform
