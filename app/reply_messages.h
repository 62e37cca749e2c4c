// The messages that the commands show for a reply the reader rejected: each command has its own
// texts for the status codes 250 to 254, all captioned "データエラー". For 255 the reader has already
// shown its own message, so no table holds it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/ui/owner_window.h"

struct ReplyMessage {
    std::uint8_t code;
    const char* text;  // UTF-8
};

// The table's text for the code, or nothing for a code the table does not hold.
void ShowReplyMessage(ui::OwnerWindow& owner, std::uint8_t code, std::span<const ReplyMessage> messages);
