/*
 * Reads the catalogue line by line and returns the listings, or the first complaint and no
 * listings at all. Each line is split into views, then checked and converted by a LineReader,
 * which adds the time shift to the times it reads. The loader itself checks the header and that no
 * item code comes twice. Bids are added one by one to the growing listing, so each is measured
 * against those before it.
 */
#include "sim/catalogue.h"

#include <charconv>
#include <fstream>
#include <set>
#include <string_view>

#include "sim/utf8.h"

namespace sim {

namespace {

constexpr std::string_view kHeader =
    "itemCode\tlayout\tgenreId\tgenre\titemName\tseller\tstartPrice\tblowPrice\tquantity\ttaxFlag\t"
    "postageFlag\tcreditCardFlag\tanonymityFlag\tclosedFlag\timageFlag\tstartTime\tendTime\tbids\t"
    "itemCaption";

// Gives one part more than there are separators, empty ones included: "a,,b" gives three and an
// empty text gives one. For the last part at - from is huge, and substr cuts it to what is left.
// The parts are views, so the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

// Reads one line into a listing; returns the complaint, or empty when the line is good.
class LineReader {
public:
    LineReader(std::string_view line, JstSeconds shift) : fields_(Split(line, '\t')), shift_(shift) {}

    std::string Read(Listing& listing)
    {
        // Comes first, because the fields below are reached by index with no further bounds check.
        if (fields_.size() != 19) return "expected 19 tab-separated fields, found " + std::to_string(fields_.size());
        for (std::string_view field : fields_)
            if (!IsValidUtf8(field)) return "text is not UTF-8";
        listing.itemCode = fields_[0];
        if (listing.itemCode.empty() || listing.itemCode.find_first_not_of("0123456789") != std::string::npos)
            return "itemCode must be digits";
        if (fields_[1] == "primary")
            listing.layout = PageLayout::Primary;
        else if (fields_[1] == "alternate")
            listing.layout = PageLayout::Alternate;
        else
            return "layout must be primary or alternate";
        listing.genre = fields_[3];
        listing.itemName = fields_[4];
        listing.seller = fields_[5];
        listing.caption = fields_[18];
        if (listing.itemName.empty() || listing.seller.empty()) return "itemName and seller must not be empty";
        int anonymity = 0, closed = 0, image = 0;
        // The chain stops at the first bad field, so badField_ names that one. The message counts
        // from 1: a bad startPrice, at index 6, reads "field 7".
        if (!Number(2, 1, 999999, listing.genreId) || !Number(6, 1, 99999999, listing.startPrice) ||
            !Number(7, 0, 99999999, listing.blowPrice) || !Number(8, 1, 99, listing.quantity) ||
            !Number(9, 0, 3, listing.taxFlag) || !Number(10, 0, 1, listing.postageFlag) ||
            !Number(11, 0, 1, listing.creditCardFlag) || !Number(12, 0, 1, anonymity) || !Number(13, 0, 1, closed) ||
            !Number(14, 0, 1, image))
            return "field " + std::to_string(badField_ + 1) + " is not a number in its range";
        listing.anonymity = anonymity == 1;
        listing.closed = closed == 1;
        listing.imageFlag = image == 1;
        if (listing.blowPrice != 0 && listing.blowPrice <= listing.startPrice)
            return "blowPrice must be above startPrice";
        if (!Time(fields_[15], listing.startTime) || !Time(fields_[16], listing.endTime))
            return "times must read YYYY-MM-DD HH:MM:SS";
        if (listing.endTime <= listing.startTime) return "endTime must come after startTime";
        // Comes last, since the bid checks rely on the listing's other fields.
        return ReadBids(listing);
    }

private:
    // The whole field must be a number: an empty field, "12a", "+5" or a value too big for the
    // type fails. On a range failure the value has already been overwritten.
    template <typename Int>
    bool Number(std::size_t index, long long low, long long high, Int& value)
    {
        const std::string_view text = fields_[index];
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
            badField_ = index;
            return false;
        }
        return true;
    }

    bool Time(std::string_view text, JstSeconds& value) const
    {
        const auto t = ParseJst(text);
        if (!t) return false;
        value = *t + shift_;
        return true;
    }

    // "nickname,price,time" entries joined by ";", in the order placed.
    std::string ReadBids(Listing& listing) const
    {
        // Without this, Split would give one empty entry, which is refused; a trailing ";" is
        // refused for that reason.
        if (fields_[17].empty()) return {};
        for (std::string_view entry : Split(fields_[17], ';')) {
            const auto parts = Split(entry, ',');
            Bid bid;
            if (parts.size() != 3 || parts[0].empty()) return "a bid must read nickname,price,time";
            bid.nickname = parts[0];
            const auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), bid.price);
            if (ec != std::errc() || end != parts[1].data() + parts[1].size() || !Time(parts[2], bid.time))
                return "a bid must read nickname,price,time";
            // The listing holds just the earlier entries at this point, so the check has to come
            // before the push below.
            if (bid.price < MinimumBid(listing)) return "each bid must reach the minimum bid of its moment";
            if (bid.time < listing.startTime || bid.time >= listing.endTime)
                return "a bid must fall between startTime and endTime";
            if (!listing.bids.empty() && bid.time < listing.bids.back().time)
                return "bids must be listed in the order placed";
            listing.bids.push_back(std::move(bid));
        }
        return {};
    }

    std::vector<std::string_view> fields_;
    JstSeconds shift_;
    std::size_t badField_ = 0;
};

}  // namespace

std::optional<std::vector<Listing>> LoadCatalogue(const std::filesystem::path& file, JstSeconds start,
                                                  std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    // Added to each time in the file: with a start at 13:00:00 on the day of kCatalogueNow the
    // shift is 3600, and an auction written as ending at 14:00:00 ends at 15:00:00.
    const JstSeconds shift = start - *ParseJst(kCatalogueNow);
    std::vector<Listing> listings;
    std::set<std::string> codes;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline takes off just the "\n"; a "\r" left behind would make the header differ and end
        // up in the caption.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto fail = [&](const std::string& why) {
            error = file.string() + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (number == 1) {
            // Fields are taken by position, so the header must match byte for byte.
            if (line != kHeader) return fail("the header line does not name the expected columns");
            continue;
        }
        if (line.empty()) continue;
        Listing listing;
        if (const std::string why = LineReader(line, shift).Read(listing); !why.empty()) return fail(why);
        // AuctionHouse looks a listing up by its code and stops at the first match, so a second
        // one could not be reached.
        if (!codes.insert(listing.itemCode).second) return fail("itemCode " + listing.itemCode + " appears twice");
        listings.push_back(std::move(listing));
    }
    if (listings.empty()) {
        error = file.string() + ": holds no listing";
        return std::nullopt;
    }
    return listings;
}

}  // namespace sim
