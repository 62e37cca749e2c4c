// The reply readers: each reads the reply file "utf8_xml.xml" back, loads the extraction library
// "tagpick.dll" for the length of the run, and fills the result store from the reply.
#pragma once

#include <cstdint>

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

// An AuctionItemSearch reply into SearchResults; sets replyStatus.
std::uint8_t ReadSearchReply(ui::OwnerWindow& owner);

// An AuctionItemCodeSearch reply into slot 0 of CodeResults; hitCount becomes 1.
std::uint8_t ReadItemCodeReply(ui::OwnerWindow& owner);
