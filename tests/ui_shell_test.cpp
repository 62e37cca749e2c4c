// Only web addresses reach the shell.
#include <gtest/gtest.h>

#include "platform/shell/testing/shell_recorder.h"

namespace shell {
namespace {

TEST(Shell, HandsOnHttpAndHttpsAddressesOnly)
{
    struct Case {
        AnsiString url;
        bool opened;
    } const cases[] = {
        {"http://127.0.0.1:18080/credit", true},
        {"https://auction.example.jp/item/10001?x=1", true},
        {"HTTP://AUCTION.EXAMPLE.JP/", true},  // schemes ignore case
        {Ansi("http://127.0.0.1/検索/腕時計"), true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:seller@example.jp", false},
        {"ftp://example.jp/file", false},
        {"/usr/bin/xterm", false},
        {"example.jp", false},
        {"http:", false},  // no host
        {"http:///path", false},
        {"", false},
    };
    for (const Case& c : cases) {
        ShellRecorder shell;
        EXPECT_EQ(OpenUrl(c.url), c.opened) << c.url;
        EXPECT_EQ(shell.opened, c.opened ? std::vector<AnsiString>{c.url} : std::vector<AnsiString>{}) << c.url;
    }
}

}  // namespace
}  // namespace shell
