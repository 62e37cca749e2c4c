// Draws docs/main-window.png, the README's picture: the real main window after a real search. It types
// a keyword, clicks 検索 and saves the window once the list is filled, against the web service that
// the settings name (auction-sim on 127.0.0.1:18080 by default). Message boxes go to stderr instead,
// and a search that fills no list ends the tool with 1. Built on request only:
//   cmake --build build --target kobanto-readme-picture tagpick auction-sim
//   build/bin/auction-sim --start "2010-09-15 12:00:00" --speed 0 &
//   xvfb-run -a build/bin/kobanto-readme-picture docs/main-window.png
// Usage: kobanto-readme-picture [--keyword TEXT] [kobanto's settings] FILE.png
#include <QApplication>

#include <cstdio>
#include <optional>
#include <string>

#include "app/app_settings.h"
#include "app/kobanto_dlg.h"
#include "app/search_state.h"
#include "client/settings.h"
#include "platform/http/http_client.h"
#include "platform/ui/message_box.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/testing/dialog_driver.h"
#include "res/images.h"
#include "res/resource.h"

namespace {

constexpr char kDefaultKeyword[] = "まとめ";

// Nobody is there to close a box: its text goes to stderr.
class MessageToStderr : public ui::MessageBoxService {
public:
    void Show(ui::Dialog*, const AnsiString& text, const AnsiString& caption, ui::MessageIcon) override
    {
        std::fprintf(stderr, "kobanto-readme-picture: %s: %s\n", Utf8(caption).c_str(), Utf8(text).c_str());
    }

private:
    static std::string Utf8(const AnsiString& text) { return codepage::Utf16ToUtf8(codepage::Cp932ToUtf16(text)); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[argc - 1]).starts_with("--")) {
        std::fprintf(stderr, "usage: kobanto-readme-picture [--keyword TEXT] [kobanto's settings] FILE.png\n");
        return 2;
    }
    const std::string picture = argv[argc - 1];
    const std::string keyword =
        SettingValue(argc, argv, "--keyword", "KOBANTO_PICTURE_KEYWORD").value_or(kDefaultKeyword);
    InitClientSettings(argc, argv);
    InitAppSettings(argc, argv);
    if (!http::StartUp()) return 1;

    QApplication application(argc, argv);
    res::RegisterIcons();
    MessageToStderr messages;
    const service::ScopedReplacement<ui::MessageBoxService> toStderr(messages);

    CKobantoDlg dlg;
    dlg.Create();
    dlg.SetControlText(res::main_dialog::kKeyword, Ansi(keyword));
    ui::testing::ClickControl(dlg, res::main_dialog::kSearch);
    QApplication::processEvents();
    if (resultsReady != 1) {
        std::fprintf(stderr, "kobanto-readme-picture: the search for %s listed nothing (is the service at %s?)\n",
                     keyword.c_str(), clientSettings().apiHost.c_str());
        return 1;
    }
    if (!ui::SaveScreenshot(dlg, picture)) {
        std::fprintf(stderr, "kobanto-readme-picture: could not write %s\n", picture.c_str());
        return 1;
    }
    std::printf("kobanto-readme-picture: the search for %s, saved to %s\n", keyword.c_str(), picture.c_str());
    return 0;
}
