#include "sim/control.h"

#include <initializer_list>
#include <optional>

#include "sim/eucjp.h"
#include "sim/utf8.h"

namespace sim {

const char kControlHelp[] =
    "Control interface (POST only, parameters in the query or a form body; a request that carries an\n"
    "Origin or Referer header, as a browser's request from a web page does, is refused):\n"
    "  /control/bid?item=CODE&nickname=NAME&price=YEN    bid as NAME; a bid at or above the buy-it-now\n"
    "                                                    price buys the item and ends the auction\n"
    "  /control/timeleft?item=CODE&seconds=N             the auction ends N seconds from now (0: now)\n"
    "  /control/advance?seconds=N                        move the simulated clock N seconds forward\n"
    "  /control/status?mode=maintenance|servererror|off  the web service's status for every request\n"
    "  /control/next?count=N&kind=slow|error500|cut[&ms=MS][&target=api|site|all]\n"
    "                                                    the next N replies (of the web service, the\n"
    "                                                    site's pages, or both) send their body over MS\n"
    "                                                    milliseconds, answer 500, or break off midway;\n"
    "                                                    count=0 disarms\n"
    "Answers: 200 done, 400 not understood, 403 from a web page, 404 unknown item, 405 not a POST,\n"
    "409 bid refused.\n";

namespace {

constexpr std::size_t kMaxNicknameLength = 32;
constexpr long long kMaxSeconds = 10LL * 365 * 86400;
constexpr long long kMaxSlowMs = 60000;

ControlReply BadRequest(const std::string& why) { return {400, why + "\n"}; }

class Params {
public:
    explicit Params(const Query& query) : query_(query) {}

    // Every parameter must be one of `known`; the complaint, or empty.
    std::string CheckNames(std::initializer_list<std::string_view> known) const
    {
        for (const QueryParam& param : query_.Params()) {
            bool found = false;
            for (std::string_view name : known) found = found || param.name == name;
            if (!found) return "unknown parameter " + EscapeForLine(param.name);
        }
        return {};
    }

    bool Has(std::string_view name) const { return query_.Find(name) != nullptr; }

    std::optional<std::string> Text(std::string_view name) const
    {
        const QueryParam* param = query_.Find(name);
        if (!param || !param->value || !IsValidUtf8(*param->value)) return std::nullopt;
        return *param->value;
    }

    std::optional<long long> Integer(std::string_view name, long long low, long long high) const
    {
        const auto text = Text(name);
        if (!text) return std::nullopt;
        const auto value = ParseInteger(*text);
        if (!value || *value < low || *value > high) return std::nullopt;
        return value;
    }

private:
    static std::string EscapeForLine(std::string_view text)
    {
        std::string out;
        for (unsigned char c : text) out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
        return out;
    }

    const Query& query_;
};

// A nickname must show on the EUC-JP pages exactly as given, or no one could find it there.
bool IsUsableNickname(const std::string& nickname)
{
    const std::u32string text = DecodeUtf8(nickname);
    if (text.empty() || text.size() > kMaxNicknameLength) return false;
    for (char32_t c : text)
        if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&' || c == '"') return false;
    return FitsEucJp(nickname);
}

ControlReply BidAsNickname(const Params& params, ControlTargets targets)
{
    if (auto why = params.CheckNames({"item", "nickname", "price"}); !why.empty()) return BadRequest(why);
    const auto item = params.Text("item");
    const auto nickname = params.Text("nickname");
    const auto price = params.Integer("price", 1, 999999999);
    if (!item || item->empty()) return BadRequest("item is required");
    if (!nickname || !IsUsableNickname(*nickname))
        return BadRequest("nickname must be 1 to 32 characters that EUC-JP can show, without < > & \"");
    if (!price) return BadRequest("price must be a whole number of yen from 1 to 999999999");
    const BidOutcome outcome = targets.house.PlaceBid(*item, *nickname, *price);
    switch (outcome.result) {
    case BidResult::Accepted: return {200, "bid accepted\n"};
    case BidResult::BoughtOut: return {200, "bought at the buy-it-now price; the auction has ended\n"};
    case BidResult::TooLow: return {409, "bid too low: at least " + std::to_string(outcome.minimum) + "\n"};
    case BidResult::Ended: return {409, "the auction has ended\n"};
    case BidResult::NoSuchItem: break;
    }
    return {404, "no such item\n"};
}

ControlReply MoveEnd(const Params& params, ControlTargets targets)
{
    if (auto why = params.CheckNames({"item", "seconds"}); !why.empty()) return BadRequest(why);
    const auto item = params.Text("item");
    const auto seconds = params.Integer("seconds", 0, kMaxSeconds);
    if (!item || item->empty()) return BadRequest("item is required");
    if (!seconds) return BadRequest("seconds must be a whole number from 0 to " + std::to_string(kMaxSeconds));
    if (!targets.house.SetTimeLeft(*item, *seconds)) return {404, "no such item\n"};
    return {200, "time left set\n"};
}

ControlReply AdvanceClock(const Params& params, ControlTargets targets)
{
    if (auto why = params.CheckNames({"seconds"}); !why.empty()) return BadRequest(why);
    const auto seconds = params.Integer("seconds", 0, kMaxSeconds);
    if (!seconds) return BadRequest("seconds must be a whole number from 0 to " + std::to_string(kMaxSeconds));
    targets.clock.Advance(*seconds);
    return {200, "clock now " + FormatJst(targets.clock.Now()) + "\n"};
}

ControlReply SwitchStatus(const Params& params, ControlTargets targets)
{
    if (auto why = params.CheckNames({"mode"}); !why.empty()) return BadRequest(why);
    const auto mode = params.Text("mode");
    if (mode == "maintenance")
        targets.mode = ServiceMode::Maintenance;
    else if (mode == "servererror")
        targets.mode = ServiceMode::ServerError;
    else if (mode == "off")
        targets.mode = ServiceMode::Normal;
    else
        return BadRequest("mode must be maintenance, servererror or off");
    return {200, "status " + *mode + "\n"};
}

ControlReply ArmNextReplies(const Params& params, ControlTargets targets)
{
    if (auto why = params.CheckNames({"count", "kind", "ms", "target"}); !why.empty()) return BadRequest(why);
    const auto count = params.Integer("count", 0, 1000);
    const auto kind = params.Text("kind");
    const auto target = params.Text("target");
    if (!count) return BadRequest("count must be a whole number from 0 to 1000");
    Fault fault{FaultKind::Slow};
    if (kind == "slow")
        fault.kind = FaultKind::Slow;
    else if (kind == "error500")
        fault.kind = FaultKind::Error500;
    else if (kind == "cut")
        fault.kind = FaultKind::Cut;
    else
        return BadRequest("kind must be slow, error500 or cut");
    if (fault.kind == FaultKind::Slow) {
        const auto ms = params.Integer("ms", 1, kMaxSlowMs);
        if (!ms) return BadRequest("a slow reply needs ms from 1 to " + std::to_string(kMaxSlowMs));
        fault.ms = static_cast<int>(*ms);
    } else if (params.Has("ms")) {
        return BadRequest("ms applies to slow replies only");
    }
    FaultScope scope = FaultScope::Any;
    if (!target || target == "all")
        scope = FaultScope::Any;
    else if (target == "api")
        scope = FaultScope::Api;
    else if (target == "site")
        scope = FaultScope::Site;
    else
        return BadRequest("target must be api, site or all");
    targets.faults.Arm(static_cast<int>(*count), fault, scope);
    return {200, "armed for " + std::to_string(*count) + " replies\n"};
}

}  // namespace

ControlReply HandleControl(std::string_view action, const Query& query, ControlTargets targets)
{
    const Params params(query);
    if (action == "bid") return BidAsNickname(params, targets);
    if (action == "timeleft") return MoveEnd(params, targets);
    if (action == "advance") return AdvanceClock(params, targets);
    if (action == "status") return SwitchStatus(params, targets);
    if (action == "next") return ArmNextReplies(params, targets);
    return BadRequest("unknown control request");
}

}  // namespace sim
