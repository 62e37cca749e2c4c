// Times of the simulated service: seconds on the Japanese wall clock (JST, UTC+9, no daylight saving),
// counted from 1970-01-01 00:00:00 of that clock, so that formatting needs no time zone database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

using JstSeconds = std::int64_t;

// "YYYY-MM-DD HH:MM:SS", the form of the service's start and end times.
std::string FormatJst(JstSeconds t);
std::optional<JstSeconds> ParseJst(std::string_view text);

JstSeconds JstNow();

}  // namespace sim
