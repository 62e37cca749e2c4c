/*
 * Shows an error box for each table entry whose code matches the reply's.
 */
#include "app/reply_messages.h"

void ShowReplyMessage(ui::OwnerWindow& owner, std::uint8_t code, std::span<const ReplyMessage> messages)
{
    for (const ReplyMessage& message : messages) {
        if (message.code == code) owner.ShowErrorMessage(Ansi(message.text), Ansi("データエラー"));
    }
}
