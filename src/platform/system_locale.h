#pragma once

#include <string>
#include <string_view>

namespace platform {

// The language of a locale name as a lower-case two- or three-letter code: "pl_PL.UTF-8" and
// "pl-PL" give "pl", "en_GB@euro" gives "en". "C", "POSIX" and names that are no language give
// an empty code.
std::string LanguageOfLocale(std::string_view locale);

// The language the messages of a program are to be in, as POSIX ranks the variables: LC_ALL,
// then LC_MESSAGES, then LANG; a variable that is unset or empty does not count. Empty when
// none names a language.
std::string LanguageFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang);

// The system's language: from the environment on the desktop, from navigator.language in the
// browser. Empty when the system does not say.
std::string SystemLanguage();

}  // namespace platform
