// Fetching a URL over plain HTTP with a GET request (the HTTP layer follows redirects), the body
// read line by line as raw bytes; each line read is kept up to its first zero byte, if it holds one.
// FetchApiReply guards each attempt's reception with a receive watchdog and tries up to five
// times; FetchPage fetches once, with no watchdog and no message.
#pragma once

#include <stop_token>

#include "client/receive_watchdog.h"
#include "platform/codepage/codepage.h"
#include "platform/http/http_client.h"
#include "platform/ui/owner_window.h"

inline constexpr int kAttempts = 5;
inline constexpr int kSuccessStatus = 200;
// The longest API reply body taken: far beyond any real reply, and at most half the reply file
// bound of the readers, as writing the file may turn every LF into CR LF. A longer body fails.
inline constexpr std::size_t kMaxReplyBodyBytes = std::size_t{4} << 20;

// The body of the last API reply, from the fetch to the reply file; written only by FetchApiReply's
// callers, one command at a time.
extern AnsiString replyText;

// Empties replyText and gives its memory back: nothing reads the body once the command is past it.
void ReleaseReplyText();

struct FetchOptions {
    std::chrono::milliseconds receiveDeadline = kReceiveDeadline;
    Pause pause;  // the watchdog's wait; empty: the real clock
    http::Limits limits;
};

// 0: the body was read to its end, or the status was not 200 and out is empty.
// -1: the HTTP layer failed; out keeps what was read before. No message.
// -2: five attempts timed out; the message was shown and out holds the fifth attempt's text.
// An attempt's deadline also ends a read in progress, which then counts as the attempt's last.
int FetchApiReply(const AnsiString& url, ui::OwnerWindow& owner, AnsiString& out, const FetchOptions& options = {});

// 0 or -1 as FetchApiReply. The page is asked for as a browser would, without the URL's fragment
// ("#bidlist"). The whole fetch is bounded by the layer's transfer limit; a stop requested by the
// caller ends it at once, even in the middle of a read, with -1.
int FetchPage(const AnsiString& url, AnsiString& out, std::stop_token stop = {}, const http::Limits& limits = {});
