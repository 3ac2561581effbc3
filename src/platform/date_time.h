#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A moment in coordinated universal time, to the second, in the proleptic Gregorian calendar.
// Its text form is the one fixed pattern "2026-12-23T14:05:09Z", independent of any locale.
// Years 0 to 9999 are representable; a default-constructed value is 0000-01-01T00:00:00Z and
// serves as "no moment".
struct DateTime {
    int32_t year = 0;
    int32_t month = 1;   // 1-12
    int32_t day = 1;     // 1-31
    int32_t hour = 0;    // 0-23
    int32_t minute = 0;  // 0-59
    int32_t second = 0;  // 0-59; leap seconds are not represented

    static DateTime NowUtc();
    // Clamped to the representable years.
    static DateTime FromTime(std::time_t seconds);
    std::time_t ToTime() const;

    static std::string Format(const DateTime& moment);
    static std::string Format(std::time_t seconds);
    // Exactly the pattern above; anything else, or a field out of range (a 31 April, a 29
    // February outside leap years, hour 24), gives nullopt.
    static std::optional<DateTime> Parse(std::string_view text);

    // Tests freeze NowUtc() at a fixed moment; nullopt returns to the system clock.
    static void OverrideNow(std::optional<std::time_t> fixed);

    auto operator<=>(const DateTime&) const = default;
};

}  // namespace platform
