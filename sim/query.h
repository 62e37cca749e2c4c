// The query of a request target as clients really send it: "&"-separated name=value pairs, empty
// pairs allowed (the program's queries start with "?&"), values percent-encoded, "+" for a blank.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct QueryParam {
    std::string name;
    std::string raw;                   // as sent
    std::optional<std::string> value;  // decoded; empty when the percent-encoding is broken
};

class Query {
public:
    static Query Parse(std::string_view query);
    // The query part of a request target ("/path?query#fragment").
    static Query FromTarget(std::string_view target);

    // The first parameter of that name, or null.
    const QueryParam* Find(std::string_view name) const;
    const std::vector<QueryParam>& Params() const { return params_; }

private:
    std::vector<QueryParam> params_;
};

std::optional<std::string> PercentDecode(std::string_view text);
// A decimal integer with an optional sign; values beyond 64 bits saturate.
std::optional<long long> ParseInteger(std::string_view text);

}  // namespace sim
