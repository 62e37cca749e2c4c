/*
 * Answers one web service request by filling a single ApiReply. The parameters are echoed first,
 * then a service mode other than Normal ends the request, then the common parameters are checked,
 * and only then does one of the two operations run. Request reads parameters out of the query and
 * writes any failure into that same reply, so a caller that gets false just returns. The list
 * search filters a snapshot of the market, sorts what is left and cuts one page out of it; the
 * item code search looks up one listing.
 */
#include "sim/search.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "sim/utf8.h"

namespace sim {

namespace {

constexpr long long kMaxHits = 30;
constexpr long long kDefaultHits = 30;

bool IsLowerHex(std::string_view text, std::size_t length)
{
    return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Four groups of eight lower-case hex digits joined by dots: 4 * 8 + 3 = 35 characters, with
// groups starting at 0, 9, 18 and 27. The length test comes first because the substr and index
// calls below rely on it.
bool IsAffiliateId(std::string_view text)
{
    if (text.size() != 35) return false;
    for (std::size_t group = 0; group < 4; ++group) {
        if (!IsLowerHex(text.substr(group * 9, 8), 8)) return false;
        if (group < 3 && text[group * 9 + 8] != '.') return false;
    }
    return true;
}

// Full-width ASCII as its plain form and Latin capitals in lower case, so that "ＳＥＩＫＯ" finds "SEIKO".
std::u32string Fold(std::string_view utf8)
{
    std::u32string text = DecodeUtf8(utf8);
    for (char32_t& c : text) {
        // The width is folded before the case, so a full-width capital passes through both steps:
        // U+FF33 becomes 0x53, "S", and then "s".
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    }
    return text;
}

// Splits the folded keyword at spaces, tabs and the ideographic space U+3000, which Fold leaves as
// it is. Runs of separators give no empty words, and a blank keyword gives an empty list, which
// matches every title.
std::vector<std::u32string> KeywordWords(std::string_view keyword)
{
    std::vector<std::u32string> words;
    std::u32string word;
    for (char32_t c : Fold(keyword)) {
        if (c == ' ' || c == 0x3000 || c == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is emptied before the next word
            // is collected.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

using Order = std::function<bool(const Listing&, const Listing&)>;

// An empty result means an unknown sort name. The comparisons are strict, as std::stable_sort
// requires.
std::optional<Order> SortOrder(std::string_view sort)
{
    // Treats all listings as equal, so the stable sort leaves them in the order of the market.
    if (sort.empty() || sort == "standard") return Order{[](const Listing&, const Listing&) { return false; }};
    if (sort == "-bidCount") return Order{[](auto& a, auto& b) { return a.bids.size() > b.bids.size(); }};
    if (sort == "+bidCount") return Order{[](auto& a, auto& b) { return a.bids.size() < b.bids.size(); }};
    if (sort == "-itemPrice") return Order{[](auto& a, auto& b) { return ShownPrice(a) > ShownPrice(b); }};
    if (sort == "+itemPrice") return Order{[](auto& a, auto& b) { return ShownPrice(a) < ShownPrice(b); }};
    if (sort == "-endTime") return Order{[](auto& a, auto& b) { return a.endTime > b.endTime; }};
    if (sort == "+endTime") return Order{[](auto& a, auto& b) { return a.endTime < b.endTime; }};
    if (sort == "newArrivals") return Order{[](auto& a, auto& b) { return a.startTime > b.startTime; }};
    return std::nullopt;
}

// Each reader returns false once Fail has filled the reply, so calls can be chained with || and
// stop at the first bad parameter. It holds references: the query and the reply must outlive it.
class Request {
public:
    Request(const Query& query, ApiReply& reply) : query_(query), reply_(reply) {}

    // A parameter's decoded value, empty when absent; false (with ClientError set) when undecodable.
    bool Text(std::string_view name, std::string& value)
    {
        value.clear();
        const QueryParam* param = query_.Find(name);
        if (!param) return true;
        if (!param->value || !IsValidUtf8(*param->value))
            return Fail(std::string(name) + " is not percent-encoded UTF-8");
        value = *param->value;
        return true;
    }

    // An integer parameter, `fallback` when absent or empty.
    bool Integer(std::string_view name, long long fallback, long long low, long long high, long long& value)
    {
        std::string text;
        if (!Text(name, text)) return false;
        value = fallback;
        if (text.empty()) return true;
        const auto number = ParseInteger(text);
        if (!number) return Fail(std::string(name) + " is not a number");
        // Both bounds are inclusive: hits=30 passes, while hits=0 and hits=31 are refused. The
        // fallback itself is not checked against them.
        if (*number < low || *number > high) return Fail(std::string(name) + " is out of range");
        value = *number;
        return true;
    }

    // An absent or empty flag is off; other spellings such as "true" or "01" are a ClientError.
    bool Flag(std::string_view name, bool& on)
    {
        std::string text;
        if (!Text(name, text)) return false;
        if (text != "" && text != "0" && text != "1") return Fail(std::string(name) + " must be 0 or 1");
        on = text == "1";
        return true;
    }

    bool Fail(std::string message)
    {
        reply_.status = "ClientError";
        reply_.statusMsg = std::move(message);
        return false;
    }

private:
    const Query& query_;
    ApiReply& reply_;
};

// The defaults narrow nothing: no words, the widest price range and every flag off.
struct SearchCriteria {
    std::vector<std::u32string> words;
    std::optional<Order> order;
    long long page = 1, hits = kDefaultHits;
    long long minPrice = std::numeric_limits<long long>::min();
    long long maxPrice = std::numeric_limits<long long>::max();
    bool oneYenStart = false, blow = false, anonymity = false, freePostage = false, noClosed = false;

    // All words must occur in the title, in any order and also inside longer words. The price
    // limits are inclusive, and a flag restricts the result only when it is set.
    bool Matches(const Listing& listing) const
    {
        const std::u32string title = Fold(listing.itemName);
        for (const std::u32string& word : words)
            if (title.find(word) == std::u32string::npos) return false;
        const Yen price = ShownPrice(listing);
        return price >= minPrice && price <= maxPrice && (!oneYenStart || IsOneYenStart(listing)) &&
               (!blow || listing.blowPrice != 0) && (!anonymity || listing.anonymity) &&
               (!freePostage || HasFreePostage(listing)) && (!noClosed || !listing.closed);
    }
};

// The reply names the first parameter that fails in the order read here. A minimum price above the
// maximum is no error; it matches nothing and ends as NotFound.
bool ReadCriteria(Request& request, SearchCriteria& criteria)
{
    constexpr long long kLeast = std::numeric_limits<long long>::min();
    constexpr long long kMost = std::numeric_limits<long long>::max();
    std::string keyword, sort;
    if (!request.Text("keyword", keyword) || !request.Text("sort", sort) ||
        !request.Integer("page", 1, 1, kMost, criteria.page) ||
        !request.Integer("hits", kDefaultHits, 1, kMaxHits, criteria.hits) ||
        !request.Integer("minItemPrice", kLeast, kLeast, kMost, criteria.minPrice) ||
        !request.Integer("maxItemPrice", kMost, kLeast, kMost, criteria.maxPrice) ||
        !request.Flag("y1startFlag", criteria.oneYenStart) || !request.Flag("blowFlag", criteria.blow) ||
        !request.Flag("anonymityFlag", criteria.anonymity) || !request.Flag("postageFlag", criteria.freePostage) ||
        !request.Flag("closedFlag", criteria.noClosed))
        return false;
    criteria.words = KeywordWords(keyword);
    criteria.order = SortOrder(sort);
    // AnswerSearch dereferences the order without a test, so a criteria object without one must
    // not leave here as a success.
    if (!criteria.order) return request.Fail("sort is not one of the known orders");
    return true;
}

void AnswerSearch(Request& request, AuctionHouse& house, ApiReply& reply)
{
    SearchCriteria criteria;
    if (!ReadCriteria(request, criteria)) return;
    Market market = house.Snapshot();
    // The time comes from the same snapshot as the listings, so the two agree.
    reply.now = market.now;
    std::vector<Listing> found;
    for (Listing& listing : market.listings)
        if (criteria.Matches(listing)) found.push_back(std::move(listing));
    // Listings that compare equal keep their market order, so ties fall the same way on every page
    // of an unchanged market.
    std::stable_sort(found.begin(), found.end(), *criteria.order);
    reply.count = static_cast<long long>(found.size());
    // Rounds up: 61 matches at 30 hits give (61 + 29) / 30 = 3 pages, and no match gives 0, so
    // that even page 1 is past the end. The lower limit of 1 on hits rules out a division by zero.
    reply.pageCount = (reply.count + criteria.hits - 1) / criteria.hits;
    // Must come before the arithmetic below: page may be as large as a long long, and this bounds
    // it by the page count. The NotFound reply still carries count and pageCount, while page,
    // first and last stay 0.
    if (criteria.page > reply.pageCount) {
        reply.status = "NotFound";
        reply.statusMsg = reply.count == 0 ? "no item matches" : "page is past the last page";
        return;
    }
    reply.page = criteria.page;
    // The positions count from 1 and include both ends. Page 3 of 61 matches at 30 hits runs from
    // 61 to min(61, 90) = 61, which is the iterator range from 60 up to but not including 61.
    reply.first = (criteria.page - 1) * criteria.hits + 1;
    reply.last = std::min(reply.count, criteria.page * criteria.hits);
    reply.items.assign(std::make_move_iterator(found.begin() + (reply.first - 1)),
                       std::make_move_iterator(found.begin() + reply.last));
}

void AnswerItemCodeSearch(Request& request, AuctionHouse& house, ApiReply& reply)
{
    std::string itemCode;
    if (!request.Text("itemCode", itemCode)) return;
    if (itemCode.empty()) {
        request.Fail("itemCode is required");
        return;
    }
    auto found = house.Find(itemCode);
    if (!found) {
        reply.status = "NotFound";
        reply.statusMsg = "no item has this itemCode";
        return;
    }
    reply.now = found->now;
    reply.count = reply.page = reply.first = reply.last = reply.pageCount = 1;
    reply.items.push_back(std::move(found->listing));
}

}  // namespace

ApiReply AnswerApiRequest(const Query& query, AuctionHouse& house, ServiceMode mode)
{
    ApiReply reply;
    // Filled before any check, so error replies repeat the parameters too. A value that could not
    // be decoded is echoed in its raw form.
    for (const QueryParam& param : query.Params())
        if (param.name != "developerId") reply.echo.emplace_back(param.name, param.value ? *param.value : param.raw);
    // The mode is tested before the parameters, so even a malformed request gets the Maintenance
    // or ServerError status.
    if (mode == ServiceMode::Maintenance) {
        reply.status = "Maintenance";
        reply.statusMsg = "the service is under maintenance";
        return reply;
    }
    if (mode == ServiceMode::ServerError) {
        reply.status = "ServerError";
        reply.statusMsg = "the service met an internal error";
        return reply;
    }
    Request request(query, reply);
    std::string version, developerId, operation, affiliateId;
    if (!request.Text("version", version) || !request.Text("developerId", developerId) ||
        !request.Text("operation", operation) || !request.Text("affiliateId", affiliateId))
        return reply;
    if (version != "2010-09-15") {
        request.Fail("version is not a known version");
        return reply;
    }
    // An absent developerId reads as empty and fails here on its length.
    if (!IsLowerHex(developerId, 32)) {
        request.Fail("developerId is not valid");
        return reply;
    }
    // A malformed affiliate ID is no error: it is left out of the reply and the request goes on.
    if (IsAffiliateId(affiliateId)) reply.affiliateId = affiliateId;
    if (operation == "AuctionItemSearch") {
        reply.operation = operation;
        AnswerSearch(request, house, reply);
    } else if (operation == "AuctionItemCodeSearch") {
        reply.operation = operation;
        AnswerItemCodeSearch(request, house, reply);
    } else {
        request.Fail("operation is not a known operation");
    }
    return reply;
}

}  // namespace sim
