// Draws the README's pictures: docs/main-window.png, the real main window after a real search, and
// with --status docs/status-window.png, the real status window watching a listed item. It types a
// keyword, clicks 検索 and saves the window once the list is filled, against the web service that the
// settings name (auction-sim on 127.0.0.1:18080 by default). For the status window it bids on the
// first listed item without a buy-it-now price through auction-sim's control interface as
// "kobanto_demo", watches it from the list's context menu with that nickname and the alerts on, and
// saves the window after its third poll (polls a second apart here; the program's are 15 s apart).
// Message boxes go to stderr instead, and a search that fills no list ends the tool with 1. Built on
// request only:
//   cmake --build build --target kobanto-readme-picture tagpick auction-sim
//   build/bin/auction-sim --start "2010-09-15 12:00:00" --speed 0 &
//   xvfb-run -a build/bin/kobanto-readme-picture --status docs/status-window.png docs/main-window.png
// Usage: kobanto-readme-picture [--keyword TEXT] [--status STATUS.png] [kobanto's settings] FILE.png
#include <httplib.h>

#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "app/app_settings.h"
#include "app/kobanto_dlg.h"
#include "app/search_state.h"
#include "client/settings.h"
#include "monitor/poll_item_status.h"
#include "platform/http/http_client.h"
#include "platform/http/url.h"
#include "platform/ui/message_box.h"
#include "platform/ui/pause.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/popup_menu_recorder.h"
#include "res/images.h"
#include "res/resource.h"
#include "results/result_store.h"

namespace {

constexpr char kDefaultKeyword[] = "まとめ";
constexpr char kDemoNickname[] = "kobanto_demo";
constexpr int kPollsShown = 3;
constexpr int kDemoPollMs = 1000;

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

// The polls of the demonstration come a second apart and are counted.
class DemoPace : public ui::PauseService {
public:
    void Pause(int milliseconds, const ui::StopSignal& stop) override
    {
        if (milliseconds == kPollIntervalMs) {
            ++polls;
            milliseconds = kDemoPollMs;
        }
        for (int waited = 0; waited < milliseconds && !stop.IsRaised(); waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::atomic<int> polls{0};
};

// The first listed row without a buy-it-now price, where a bid cannot end the auction; -1 for none.
int RowToWatch(int rows)
{
    for (int row = 0; row < rows; ++row) {
        if (SearchResults.blowFlag[row] != "1") return row;
    }
    return -1;
}

// A winning bid as the demonstration's nickname, through the simulator that serves the item's page.
bool BidAsDemo(int row)
{
    const http::Target site = http::SplitUrl(SearchResults.itemUrl[row]);
    httplib::Client control(site.host, site.port);
    const long price = std::strtol(SearchResults.itemPrice[row].c_str(), nullptr, 10) * 2 + 1000;
    const std::string target = "/control/bid?item=" + SearchResults.itemCode[row] + "&nickname=" + kDemoNickname +
                               "&price=" + std::to_string(price);
    const httplib::Result result = control.Post(target.c_str());
    return result && result->status == 200;
}

// Watches the row as a user does and saves the status window after its third poll.
bool SaveStatusPicture(CKobantoDlg& dlg, int row, const std::string& picture)
{
    DemoPace pace;
    const service::ScopedReplacement<ui::PauseService> quick(pace);
    ui::testing::PopupMenuRecorder menu;
    menu.answer = res::kItemStatusCommand;
    bool saved = false;
    ui::testing::ModalScript script({[&](ui::Dialog& status) {
        status.SetControlText(res::status_dialog::kNickname, kDemoNickname);
        status.SetCheck(res::status_dialog::kUseBeep, ui::kChecked);
        while (pace.polls < kPollsShown) QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::processEvents();
        saved = ui::SaveScreenshot(status, picture);
        status.EndDialog(ui::kIdOk);
    }});
    dlg.List(res::main_dialog::kResultList).SetItemSelected(row, true);
    ui::testing::RightClickRow(dlg, res::main_dialog::kResultList, row);
    ui::testing::ProcessEvents();
    return saved;
}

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
    const std::optional<std::string> statusPicture = SettingValue(argc, argv, "--status", "KOBANTO_PICTURE_STATUS");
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
    if (!statusPicture) return 0;

    const int row = RowToWatch(dlg.List(res::main_dialog::kResultList).ItemCount());
    if (row < 0 || !BidAsDemo(row)) {
        std::fprintf(stderr,
                     "kobanto-readme-picture: no listed item to bid on through auction-sim's control interface\n");
        return 1;
    }
    if (!SaveStatusPicture(dlg, row, *statusPicture)) {
        std::fprintf(stderr, "kobanto-readme-picture: could not write %s\n", statusPicture->c_str());
        return 1;
    }
    std::printf("kobanto-readme-picture: the status window of item %s after %d polls, saved to %s\n",
                SearchResults.itemCode[row].c_str(), kPollsShown, statusPicture->c_str());
    return 0;
}
