/*
 * Reduces a locale name to its bare language code by taking the leading run of letters, and feeds
 * that one parser from the browser's language setting or from the environment variables, depending
 * on the build.
 */
#include "platform/system_locale.h"

#include <cstdlib>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace platform {

namespace {

// Compares ASCII ranges directly, so the result does not depend on the C locale and a UTF-8 byte
// outside ASCII ends the run.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Set(const char* value) {
    return value != nullptr && value[0] != '\0';
}

#if defined(__EMSCRIPTEN__)
// clang-format off
EM_JS(char*, roadwise_navigator_language, (), {
    const text = (typeof navigator !== "undefined" && navigator.language) ? navigator.language : "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on
#endif

}  // namespace

std::string LanguageOfLocale(std::string_view locale) {
    size_t end = 0;
    while (end < locale.size() && IsLetter(locale[end])) {
        ++end;
    }
    // The length test comes first, so locale[end] is not read when the letters fill the whole
    // view.
    const bool endsWell = end == locale.size() || locale[end] == '_' || locale[end] == '-' ||
                          locale[end] == '.' || locale[end] == '@';
    // "POSIX" stops at end = 5 and "C" at 1, both out of range; "en1" has a fitting length of 2
    // but stops at '1', which is no separator.
    if (end < 2 || end > 3 || !endsWell) {
        return {};
    }
    std::string code;
    for (size_t i = 0; i < end; ++i) {
        code.push_back(Lower(locale[i]));
    }
    return code;
}

std::string LanguageFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        // Also keeps a null pointer from reaching the string_view conversion below.
        if (Set(value)) {
            // The first one set decides, even when it names no language ("C").
            return LanguageOfLocale(value);
        }
    }
    return {};
}

std::string SystemLanguage() {
#if defined(__EMSCRIPTEN__)
    char* text = roadwise_navigator_language();
    std::string code = text != nullptr ? LanguageOfLocale(text) : std::string();
    // The script allocated this buffer with _malloc, so it is released here, after the code has
    // been copied out.
    std::free(text);
    return code;
#else
    return LanguageFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                   std::getenv("LANG"));
#endif
}

}  // namespace platform
