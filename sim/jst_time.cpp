/*
 * Converts between a count of seconds on the Japanese clock and its text form, and reads the
 * present moment as such a count. The nine hours are added once, when the system clock is read;
 * formatting and parsing then treat the count as if it were UTC and apply no offset.
 */
#include "sim/jst_time.h"

#include <chrono>
#include <cstdio>

namespace sim {

namespace {

constexpr JstSeconds kJstOffset = 9 * 3600;

// Has no bounds check of its own: ParseJst settles the length of 19 before the first call.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::string FormatJst(JstSeconds t)
{
    using namespace std::chrono;
    const sys_seconds at{seconds{t}};
    // Rounds down, not towards zero, so times before 1970 come out right: -1 gives 1969-12-31
    // 23:59:59.
    const auto day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss clock{at - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                  static_cast<long>(clock.seconds().count()));
    return text;
}

std::optional<JstSeconds> ParseJst(std::string_view text)
{
    using namespace std::chrono;
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!ReadDigits(text, 0, 4, y) || !ReadDigits(text, 5, 2, mo) || !ReadDigits(text, 8, 2, d) ||
        !ReadDigits(text, 11, 2, h) || !ReadDigits(text, 14, 2, mi) || !ReadDigits(text, 17, 2, s))
        return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Two good digits could still say 2010-02-30; ok() knows the month lengths and leap years.
    if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return sys_days{date}.time_since_epoch().count() * 86400LL + h * 3600 + mi * 60 + s;
}

JstSeconds JstNow()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() + kJstOffset;
}

}  // namespace sim
