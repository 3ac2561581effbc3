/*
 * Converts between seconds since 1970, calendar fields and fixed-width text with integer
 * arithmetic alone. Day counts are the middle step: FromTime splits seconds into a day and a
 * second of the day, and ToTime rebuilds them from the fields. Format goes through both, while
 * Parse checks its text without either. The frozen moment is shared by the whole process and has
 * no lock, so OverrideNow must not run while another thread calls NowUtc.
 */
#include "platform/date_time.h"

#include <chrono>

namespace platform {

namespace {

std::optional<std::time_t> frozenNow;

constexpr int64_t SecondsPerDay = 86400;

bool IsLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int64_t year, int32_t month) {
    constexpr int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a civil date, and back (H. Hinnant's algorithms): no locale, no
// time zone, no range limit of the C library's time functions.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years run from 1 March here, which puts the leap day last; January and February belong to
    // the year before.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down: -1
    // becomes -400 / 400 = -1, not 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // March counts as month 0, and the fraction gives the days before a month: April is (153 * 1 +
    // 2) / 5 = 31.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, DateTime& moment) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365. Day 1460, the 29 February that ends the
    // fourth year, gives (1460 - 1) / 365 = 3; undivided by this correction it would fall into
    // year 4.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t month = shiftedMonth + (shiftedMonth < 10 ? 3 : -9);
    moment.year = static_cast<int32_t>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    moment.month = static_cast<int32_t>(month);
    moment.day = static_cast<int32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
}

bool ReadDigits(std::string_view text, size_t offset, size_t count, int32_t& value) {
    value = 0;
    for (size_t i = offset; i < offset + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

void WriteDigits(char* out, int32_t value, int32_t count) {
    // Fills from the right, so short values get leading zeros. Digits beyond count are dropped,
    // and a negative value would not give digits.
    for (int32_t i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

DateTime DateTime::NowUtc() {
    if (frozenNow) {
        return FromTime(*frozenNow);
    }
    const auto now = std::chrono::system_clock::now();
    return FromTime(std::chrono::system_clock::to_time_t(now));
}

void DateTime::OverrideNow(std::optional<std::time_t> fixed) {
    frozenNow = fixed;
}

DateTime DateTime::FromTime(std::time_t seconds) {
    const int64_t earliest = DaysFromCivil(0, 1, 1) * SecondsPerDay;
    // The last second of year 9999, so that the year fits the four digits Format writes.
    const int64_t latest = DaysFromCivil(10000, 1, 1) * SecondsPerDay - 1;
    int64_t clamped = static_cast<int64_t>(seconds);
    clamped = clamped < earliest ? earliest : (clamped > latest ? latest : clamped);

    int64_t days = clamped / SecondsPerDay;
    int64_t secondOfDay = clamped % SecondsPerDay;
    // The remainder is negative before 1970. Second -1 starts as day 0, second -1 and becomes day
    // -1, second 86399: 1969-12-31T23:59:59.
    if (secondOfDay < 0) {
        secondOfDay += SecondsPerDay;
        --days;
    }
    DateTime moment;
    CivilFromDays(days, moment);
    moment.hour = static_cast<int32_t>(secondOfDay / 3600);
    moment.minute = static_cast<int32_t>(secondOfDay / 60 % 60);
    moment.second = static_cast<int32_t>(secondOfDay % 60);
    return moment;
}

std::time_t DateTime::ToTime() const {
    const int64_t days = DaysFromCivil(year, month, day);
    return static_cast<std::time_t>(days * SecondsPerDay + int64_t{hour} * 3600 +
                                    int64_t{minute} * 60 + int64_t{second});
}

std::string DateTime::Format(const DateTime& moment) {
    // Re-deriving the fields keeps out-of-range values from producing text Parse rejects.
    const DateTime normal = FromTime(moment.ToTime());
    std::string text = "0000-00-00T00:00:00Z";
    WriteDigits(&text[0], normal.year, 4);
    WriteDigits(&text[5], normal.month, 2);
    WriteDigits(&text[8], normal.day, 2);
    WriteDigits(&text[11], normal.hour, 2);
    WriteDigits(&text[14], normal.minute, 2);
    WriteDigits(&text[17], normal.second, 2);
    return text;
}

std::string DateTime::Format(std::time_t seconds) {
    return Format(FromTime(seconds));
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    constexpr std::string_view pattern = "0000-00-00T00:00:00Z";
    if (text.size() != pattern.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A '0' in the pattern marks a digit place, left for ReadDigits to check; other characters
        // must match exactly.
        if (pattern[i] != '0' && text[i] != pattern[i]) {
            return std::nullopt;
        }
    }
    DateTime moment;
    const bool digits =
        ReadDigits(text, 0, 4, moment.year) && ReadDigits(text, 5, 2, moment.month) &&
        ReadDigits(text, 8, 2, moment.day) && ReadDigits(text, 11, 2, moment.hour) &&
        ReadDigits(text, 14, 2, moment.minute) && ReadDigits(text, 17, 2, moment.second);
    // The month must be tested before DaysInMonth, which uses it as an array index.
    if (!digits || moment.month < 1 || moment.month > 12 || moment.day < 1 ||
        moment.day > DaysInMonth(moment.year, moment.month) || moment.hour > 23 ||
        moment.minute > 59 || moment.second > 59) {
        return std::nullopt;
    }
    return moment;
}

}  // namespace platform
