// Only web addresses reach the shell, and the shell says so when nothing can open one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/shell/desktop_shell.h"
#include "platform/shell/testing/shell_recorder.h"
#include "platform/ui/testing/message_box_recorder.h"
#include "tests/support/temp_working_dir.h"
#include "tests/support/ui_doubles.h"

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
        {Ansi("http://例え.jp/"), true},
        {"http://user:secret@auction.example.jp:8080/", true},
        {"http://[::1]:18080/credit", true},
        {"https://auction.example.jp?item=1", true},
        {"https://auction.example.jp#bidlist", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"javascript://auction.example.jp/%0Aalert(1)", false},
        {"mailto:seller@example.jp", false},
        {"ftp://example.jp/file", false},
        {"/usr/bin/xterm", false},
        {"example.jp", false},
        {"http:", false},  // no host
        {"http:///path", false},
        {"http://user@/path", false},
        {"http://:80/", false},
        {"http:auction.example.jp", false},
        {"http://auction.example.jp:80x/", false},
        {"http://[::1/", false},
        {"http://auction example.jp/", false},
        {"http://auction.example.jp\n/", false},
        {" http://auction.example.jp/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        ShellRecorder shell;
        EXPECT_EQ(OpenUrl(c.url, nullptr), c.opened) << c.url;
        EXPECT_EQ(shell.opened, c.opened ? std::vector<AnsiString>{c.url} : std::vector<AnsiString>{}) << c.url;
    }
}

// The box that says nothing opens the address: the shell's own, owned by the window that asked and
// naming the address.
void ExpectCannotOpenBoxes(const ui::testing::MessageBoxRecorder& boxes, const ui::Dialog* owner, const AnsiString& url)
{
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].owner, owner);
    EXPECT_EQ(boxes.boxes[1].owner, nullptr);
    for (const ui::testing::RecordedMessageBox& box : boxes.boxes) {
        EXPECT_EQ(box.text, Ansi("このアドレスを開くことのできるアプリケーションが見つかりません。\n\n") + url);
        EXPECT_EQ(box.caption, url);
        EXPECT_EQ(box.icon, ui::MessageIcon::Error);
    }
}

#ifdef _WIN32
// Under Wine the http and https handler is always there: an address of a scheme that nothing handles
// makes ShellExecute fail, and the shell shows the box itself, not the system's.
TEST(Shell, WhereNoProgramOpensTheAddressTheShellSaysSo)
{
    ui::testing::MessageBoxRecorder boxes;
    ui::testing::ProbeDialog window;
    window.Create();
    const AnsiString url = Ansi("kobanto-unhandled://127.0.0.1/検索?item=10001");

    DesktopShell().Open(url, &window);
    DesktopShell().Open(url, nullptr);

    ExpectCannotOpenBoxes(boxes, &window, url);
}
#else
// The process's PATH for as long as it lives.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& path)
    {
        if (const char* old = std::getenv("PATH")) old_ = old;
        setenv("PATH", path.c_str(), 1);
    }
    ~ScopedPath()
    {
        if (old_) setenv("PATH", old_->c_str(), 1);
    }
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

private:
    std::optional<std::string> old_;
};

// No xdg-open, no browser. The offscreen platform of the tests has no desktop services at all; PATH
// leads nowhere, so that under a real display no handler is found either and no browser ever starts.
TEST(Shell, WithNothingToOpenTheAddressTheShellSaysSo)
{
    const TempDir nothingInstalled;
    const ScopedPath path(nothingInstalled.path().string());
    unsetenv("BROWSER");
    unsetenv("DEFAULT_BROWSER");
    ui::testing::MessageBoxRecorder boxes;
    ui::testing::ProbeDialog window;
    window.Create();
    const AnsiString url = Ansi("http://127.0.0.1:9/検索?item=10001");

    EXPECT_TRUE(OpenUrl(url, &window));
    EXPECT_TRUE(OpenUrl(url, nullptr));

    ExpectCannotOpenBoxes(boxes, &window, url);
}
#endif

}  // namespace
}  // namespace shell
