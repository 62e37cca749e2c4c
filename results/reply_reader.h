// The reply readers: each reads the reply file "utf8_xml.xml" back, loads the extraction library
// "tagpick.dll" for the length of the run, and fills the result store from the reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/owner_window.h"

// The readers' result codes. The callers turn 250 to 254 into messages of their own; for 255 the
// reader has already shown its message.
enum ReplyCode : std::uint8_t {
    kReplySuccess = 0,
    kReplyOtherStatus = 250,
    kReplyMaintenance = 251,
    kReplyClientError = 252,
    kReplyServerError = 253,
    kReplyNotFound = 254,
    kReplyReadFailed = 255,  // the file, the library or one of its functions; reported already
};

// The longest reply file read: far beyond any real reply, whose 15 items take a few kilobytes each.
// A longer file is cut there.
inline constexpr std::size_t kReplyFileLimit = std::size_t{8} << 20;

// The reply file's text, whole up to kReplyFileLimit bytes, at which a longer file is cut; a failed
// read gives the empty text. Nothing when the file cannot be opened, or is no regular file. The
// text lives for one run.
std::optional<std::string> ReadReplyFile();

// An AuctionItemSearch reply into SearchResults; sets replyStatus. hitCount is the reply's "<hits>",
// but never more than the "<Item>" elements it carries.
std::uint8_t ReadSearchReply(ui::OwnerWindow& owner);

// An AuctionItemCodeSearch reply into slot 0 of CodeResults; hitCount becomes 1.
std::uint8_t ReadItemCodeReply(ui::OwnerWindow& owner);
