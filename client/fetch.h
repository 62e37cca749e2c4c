// Fetching a URL over plain HTTP with a GET request, the body read line by line as raw bytes.
// FetchApiReply guards each attempt's reception with a receive watchdog and tries up to five
// times; FetchPage fetches once, with no watchdog and no message.
#pragma once

#include <stop_token>

#include "client/receive_watchdog.h"
#include "platform/codepage/codepage.h"
#include "platform/ui/owner_window.h"

inline constexpr int kAttempts = 5;
inline constexpr int kSuccessStatus = 200;

// The body of the last API reply; written only by FetchApiReply's callers on the user-interface thread.
extern AnsiString replyText;

struct FetchOptions {
    std::chrono::milliseconds receiveDeadline = kReceiveDeadline;
    Pause pause;  // the watchdog's wait; empty: the real clock
};

// 0: the body was read to its end, or the status was not 200 and out is empty.
// -1: the HTTP layer failed; out keeps what was read before. No message.
// -2: five attempts timed out; the message was shown and out holds the fifth attempt's text.
int FetchApiReply(const AnsiString& url, ui::OwnerWindow& owner, AnsiString& out, const FetchOptions& options = {});

// 0 or -1 as FetchApiReply. A stop requested by the caller ends the fetch at once, even in the
// middle of a read, with -1.
int FetchPage(const AnsiString& url, AnsiString& out, std::stop_token stop = {});
