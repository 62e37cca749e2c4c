/*
 * Splits a query into parameters, decodes them and reads integers from their texts. FromTarget
 * cuts the query out of a request target and hands it to Parse, which keeps the pairs in the order
 * sent; Find returns the first match. Broken encoding does not fail the parse: it leaves that
 * parameter's value empty, so a caller can tell a broken value from an absent one.
 */
#include "sim/query.h"

#include <limits>

namespace sim {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

Query Query::Parse(std::string_view query)
{
    Query result;
    std::size_t from = 0;
    // With from equal to the size, one more round sees an empty pair and skips it; from then
    // passes the size and the loop ends.
    while (from <= query.size()) {
        std::size_t end = query.find('&', from);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view pair = query.substr(from, end - from);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            // Without "=" eq is npos, so the whole pair becomes the name and the value is an empty
            // text.
            const std::string_view name = pair.substr(0, eq);
            const std::string_view raw = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
            const auto decodedName = PercentDecode(name);
            // A name that cannot be decoded is kept as sent, and its value counts as broken too.
            result.params_.push_back({decodedName ? *decodedName : std::string(name), std::string(raw),
                                      decodedName ? PercentDecode(raw) : std::nullopt});
        }
        from = end + 1;
    }
    return result;
}

Query Query::FromTarget(std::string_view target)
{
    // The fragment goes first, or a "?" inside it would be taken for the start of the query.
    target = target.substr(0, target.find('#'));
    const std::size_t mark = target.find('?');
    return Parse(mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1));
}

const QueryParam* Query::Find(std::string_view name) const
{
    for (const QueryParam& param : params_)
        if (param.name == name) return &param;
    return nullptr;
}

std::optional<std::string> PercentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // A "%" too near the end yields -1 and fails like a wrong digit. "%41" gives 4 * 16 +
            // 1 = 65, the letter A.
            const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<long long> ParseInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    constexpr long long kMax = std::numeric_limits<long long>::max();
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Tests before multiplying, so nothing overflows. Once at kMax the value stays there, but
        // the loop runs on, so a stray letter after many digits is still refused. The negative end
        // is -kMax.
        value = value > (kMax - (c - '0')) / 10 ? kMax : value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

}  // namespace sim
