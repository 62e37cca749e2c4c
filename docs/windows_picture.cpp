// Draws the README's pictures of the Windows build: kobanto.exe itself under Wine, driven from outside
// as a user drives it (tests/support/win32/program_windows.h). It searches まとめ against auction-sim,
// saves the main window once the list is filled, bids on the first listed item without a buy-it-now
// price through the simulator's control interface as "kobanto_demo", watches that item from the row's
// context menu with that nickname and the alerts on, and saves the status window after its second poll,
// the first to check the nickname typed when the window opened (the program's own polls, 15 s
// apart). Without STATUS.png it saves the main window only and ends there (scripts/run --windows does
// so once more at 144 DPI). scripts/run --windows runs it under Xvfb; built on request only:
//   cmake --build build-windows --target kobanto-windows-picture kobanto tagpick
// Usage: kobanto-windows-picture SIM_PORT MAIN.png [STATUS.png]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "res/resource.h"
#include "tests/support/recording_proxy.h"
#include "tests/support/reply_element.h"
#include "tests/support/sim_process.h"
#include "tests/support/win32/program_windows.h"

namespace {

using namespace std::chrono_literals;
using namespace res::main_dialog;
namespace status = res::status_dialog;

constexpr char kSearchedFor[] = "まとめ";
constexpr char kDemoNickname[] = "kobanto_demo";
constexpr int kStatusMenuItem = 1;  // リアルタイムステータス, after 商品のページを開く

std::string ProgramBeside()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.resize(folder.find_last_of("\\/") + 1);
    return folder + "kobanto.exe";
}

int Fail(const char* what)
{
    std::fprintf(stderr, "kobanto-windows-picture: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: kobanto-windows-picture SIM_PORT MAIN.png [STATUS.png]\n");
        return 2;
    }
    const int simPort = std::atoi(argv[1]);
    // The reply passes a relay, which keeps it: the item codes are in no column of the list.
    test::RecordingProxy proxy(static_cast<std::uint16_t>(simPort));
    test::ProgramProcess program(ProgramBeside(), {"--api-host", "127.0.0.1:" + std::to_string(proxy.port())});
    HWND main = program.WaitForWindow("コバント  1.00", 30s);
    if (!main) return Fail("the main window did not open");
    HWND list = test::Control(main, kResultList);
    test::TypeText(test::Control(main, kKeyword), kSearchedFor);
    test::Click(test::Control(main, kSearch));
    if (!test::WaitUntil([&] { return program.ListRowCount(list) > 0; }, 30s)) return Fail("the search listed nothing");
    std::this_thread::sleep_for(500ms);  // the rows painted
    if (!test::SaveWindowPicture(main, argv[2])) return Fail("could not save the main window");
    std::printf("kobanto-windows-picture: the search for %s, saved to %s\n", kSearchedFor, argv[2]);
    if (argc == 3) {
        test::Click(test::Control(main, kExit));
        return program.WaitForExit(10s) ? 0 : Fail("the program did not end");
    }

    const std::string reply = proxy.Exchanges().front().reply;
    int row = 0;
    while (row < program.ListRowCount(list) && test::ReplyElement(reply, "blowFlag", row) == "1") ++row;
    if (row == program.ListRowCount(list)) return Fail("no listed item without a buy-it-now price");
    const long price = std::atol(test::ReplyElement(reply, "itemPrice", row).c_str());
    const std::string bid = "bid?item=" + test::ReplyElement(reply, "itemCode", row) + "&nickname=" + kDemoNickname +
                            "&price=" + std::to_string(price * 2 + 1000);
    if (test::SimProcess::Control(simPort, bid).status != 200)
        return Fail("auction-sim's control interface refused the bid");

    if (!test::ChooseFromRowMenu(program, main, list, row, kStatusMenuItem)) return Fail("no context menu");
    HWND window = program.WaitForWindow("リアルタイムステータス", 10s);
    if (!window) return Fail("the status window did not open");
    test::TypeText(test::Control(window, status::kNickname), kDemoNickname);
    test::Click(test::Control(window, status::kUseBeep));
    HWND candidate = test::Control(window, status::kCandidate);
    if (!test::WaitUntil([&] { return !test::Text(candidate).empty(); }, 50s)) return Fail("no second poll");
    std::this_thread::sleep_for(500ms);
    if (!test::SaveWindowPicture(window, argv[3])) return Fail("could not save the status window");
    std::printf("kobanto-windows-picture: the status window after its second poll (%s), saved to %s\n",
                test::Text(candidate).c_str(), argv[3]);

    test::Click(test::Control(window, status::kClose));
    test::WaitUntil([&] { return !IsWindow(window); }, 10s);
    test::Click(test::Control(main, kExit));
    return program.WaitForExit(10s) ? 0 : Fail("the program did not end");
}
