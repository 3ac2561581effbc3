#include "platform/number_text.h"

#include <charconv>

#if !(defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L)
#include <cmath>
#include <locale>
#include <sstream>
#endif

namespace platform {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

bool ParseFloat(std::string_view text, float& out) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    out = value;
    return true;
}

std::string FormatFloat(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

#else

bool ParseFloat(std::string_view text, float& out) {
    if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    float value = 0.0f;
    in >> std::noskipws >> value;
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) {
        return false;
    }
    out = value;
    return true;
}

std::string FormatFloat(float value) {
    std::string text;
    for (int precision = 1; precision <= 9; ++precision) {
        std::ostringstream outText;
        outText.imbue(std::locale::classic());
        outText.precision(precision);
        outText << value;
        text = outText.str();
        float back = 0.0f;
        if (!std::isfinite(value) || (ParseFloat(text, back) && back == value)) {
            break;
        }
    }
    return text;
}

#endif

}  // namespace platform
