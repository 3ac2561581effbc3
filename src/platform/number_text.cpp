/*
 * Converts floats to text and back without regard to the global locale. Where the library
 * announces floating-point charconv, the main pair uses it; elsewhere that pair forwards to the
 * portable one, which uses streams set to the classic locale. The portable formatter tests its own
 * output with the portable parser.
 */
#include "platform/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace platform {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

bool ParseFloat(std::string_view text, float& out) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early counts as failure, so "1.5x" is refused although 1.5 was read. out is written
    // only on success.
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
    return ParseFloatPortable(text, out);
}

std::string FormatFloat(float value) {
    return FormatFloatPortable(value);
}

#endif

bool ParseFloatPortable(std::string_view text, float& out) {
    if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    // Streams read hexadecimal and infinities differently from one library to the next; the
    // game's texts never hold them, so they are refused as from_chars refuses "0x".
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A plus is accepted only straight after the exponent letter: "1e+5" passes and "1+5" does
        // not.
        const bool exponentSign = c == '+' && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E');
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != 'e' &&
            c != 'E' && !exponentSign) {
            return false;
        }
    }
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> std::noskipws >> value;
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) {
        return false;
    }
    const auto narrowed = static_cast<float>(value);
    // For example, "1e39" fits a double but becomes infinite as a float.
    if (!std::isfinite(narrowed)) {
        return false;  // out of float's range, as from_chars reports
    }
    out = narrowed;
    return true;
}

std::string FormatFloatPortable(float value) {
    // NaN never equals itself, so the round-trip test below could not succeed for it.
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return value < 0.0f ? "-inf" : "inf";
    }
    std::string text;
    // Nine significant digits identify any float, so the loop ends with a text that reads back.
    // 0.1f stops at precision 1, while 16777216 needs 8.
    for (int precision = 1; precision <= 9; ++precision) {
        std::ostringstream written;
        written.imbue(std::locale::classic());
        written.precision(precision);
        written << value;
        text = written.str();
        float back = 0.0f;
        if (ParseFloatPortable(text, back) && back == value) {
            break;
        }
    }
    return text;
}

}  // namespace platform
