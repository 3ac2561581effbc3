#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace test_support {

// Sets the three locale variables for the life of the object (nullptr unsets one) and puts
// back what was there, so a test of the system's language does not depend on the machine's.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
        Apply("LC_ALL", lcAll);
        Apply("LC_MESSAGES", lcMessages);
        Apply("LANG", lang);
    }
    ~LocaleEnvironment() {
        Restore("LC_ALL", saved_[0]);
        Restore("LC_MESSAGES", saved_[1]);
        Restore("LANG", saved_[2]);
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    void Apply(const char* name, const char* value) {
        const char* before = std::getenv(name);
        saved_[count_++] = before ? std::optional<std::string>(before) : std::nullopt;
        Restore(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    std::optional<std::string> saved_[3];
    int count_ = 0;
};

}  // namespace test_support
