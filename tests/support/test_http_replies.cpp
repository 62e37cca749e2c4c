#include "tests/support/test_http_server.h"

// What the server does the same on every platform: its addresses, its record and the replies it
// writes. The sockets are test_http_server.cpp's (POSIX) or win32/test_http_server.cpp's (Winsock).
namespace test {
namespace {

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

std::string TestHttpServer::Url(std::string_view object) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(object);
}

std::vector<std::string> TestHttpServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string ResponseHead(int status, std::optional<std::size_t> contentLength)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    if (contentLength) head += "Content-Length: " + std::to_string(*contentLength) + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

std::string Response(int status, std::string_view body)
{
    return ResponseHead(status, body.size()) + std::string(body);
}

}  // namespace test
