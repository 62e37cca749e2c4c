// The whole program under Wine, end to end: kobanto.exe against auction-sim (a Linux process that
// the test run starts, tests/program_under_wine.sh), driven from outside as a user drives it. A search
// for まとめ goes out exactly as the service must receive it and fills the list with the reply's items;
// a listed item watched from the row's context menu, with a nickname that a bid through the
// simulator's control interface made the winning candidate, shows 落札候補, then 落札候補外 after a
// higher bid, and the drop-out tone reaches the sound device (ALSA, recorded to a file).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "res/resource.h"
#include "tests/support/recording_proxy.h"
#include "tests/support/reply_element.h"
#include "tests/support/sim_process.h"
#include "tests/support/win32/program_windows.h"

namespace {

using namespace std::chrono_literals;
using namespace res::main_dialog;
namespace status = res::status_dialog;

constexpr char kDeveloperId[] = "0123456789abcdef0123456789abcdef";
constexpr char kAffiliateId[] = "01234567.89abcdef.01234567.89abcdef";
constexpr char kNickname[] = "kobanto_wine";
constexpr char kMainCaption[] = "コバント  1.00";
constexpr char kStatusCaption[] = "リアルタイムステータス";
constexpr int kStatusMenuItem = 1;  // リアルタイムステータス, after 商品のページを開く

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

struct Tone {
    double frequency = 0;  // Hz
    double seconds = 0;    // of sound above the noise
};

// The loudest stretch of a WAV file of 16-bit samples: its length and, from its zero crossings, its
// frequency.
Tone MeasureTone(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Tone tone;
    const std::size_t format = bytes.find("fmt ");
    const std::size_t data = bytes.find("data");
    if (format == std::string::npos || data == std::string::npos) return tone;
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                 << 8);
    };
    const unsigned channels = u16(format + 10);
    const unsigned rate = u16(format + 12) | u16(format + 14) << 16;
    const unsigned bits = u16(format + 22);
    if (bits != 16 || channels == 0 || rate == 0) return tone;
    std::vector<int> samples;  // the first channel
    for (std::size_t at = data + 8; at + 2 * channels <= bytes.size(); at += 2 * channels)
        samples.push_back(static_cast<std::int16_t>(u16(at)));
    std::size_t first = samples.size(), last = 0, crossings = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < 1000) continue;
        first = std::min(first, i);
        last = i;
    }
    if (first >= last) return tone;
    for (std::size_t i = first + 1; i <= last; ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    }
    tone.seconds = static_cast<double>(last - first) / rate;
    tone.frequency = crossings / 2.0 / tone.seconds;
    return tone;
}

TEST(ProgramUnderWine, SearchesListsWatchesAndSoundsTheDropOut)
{
    const int simPort = std::atoi(Environment("KOBANTO_TEST_SIM_PORT").c_str());
    const std::string toneFile = Environment("KOBANTO_TEST_TONE_FILE");
    ASSERT_GT(simPort, 0) << "run by tests/program_under_wine.sh, which starts auction-sim";
    test::RecordingProxy proxy(static_cast<std::uint16_t>(simPort));

    test::ProgramProcess program(KOBANTO_BIN_DIR "/kobanto.exe",
                                 {"--api-host", "127.0.0.1:" + std::to_string(proxy.port()), "--developer-id",
                                  kDeveloperId, "--affiliate-id", kAffiliateId});
    ASSERT_TRUE(program.Started());
    HWND main = program.WaitForWindow(kMainCaption, 30s);
    ASSERT_NE(main, nullptr);
    HWND list = test::Control(main, kResultList);

    test::TypeText(test::Control(main, kKeyword), "まとめ");
    test::Click(test::Control(main, kSearch));
    ASSERT_TRUE(test::WaitUntil([&] { return program.ListRowCount(list) > 0; }, 30s));

    // On the wire, exactly: the keyword in UTF-8, percent-encoded; the search button's sort.
    ASSERT_EQ(
        proxy.Targets(),
        std::vector<std::string>{std::string("/rws/3.0/rest?&version=2010-09-15&hits=15&developerId=") + kDeveloperId +
                                 "&affiliateId=" + kAffiliateId +
                                 "&operation=AuctionItemSearch&keyword=%E3%81%BE%E3%81%A8%E3%82%81&sort=%2BitemPrice"});
    // The list shows the reply's items in its order, their texts as the reply wrote them.
    const std::string reply = proxy.Exchanges()[0].reply;
    const int rows = program.ListRowCount(list);
    EXPECT_EQ(rows, std::min(15, std::atoi(test::ReplyElement(reply, "count", 0).c_str())));
    EXPECT_EQ(test::Text(test::Control(main, kTotalCount)), test::ReplyElement(reply, "count", 0));
    EXPECT_EQ(test::Text(test::Control(main, kPageNumber)), "1");
    int watched = -1;
    for (int row = 0; row < rows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(program.ListCell(list, row, 0), test::ReplyElement(reply, "itemName", row));
        EXPECT_EQ(program.ListCell(list, row, 1), test::ReplyElement(reply, "itemPrice", row));
        EXPECT_EQ(program.ListCell(list, row, 4), test::ReplyElement(reply, "bidCount", row));
        EXPECT_EQ(program.ListCell(list, row, 10), test::ReplyElement(reply, "shopName", row));
        if (watched < 0 && test::ReplyElement(reply, "blowFlag", row) != "1") watched = row;
    }
    ASSERT_GE(watched, 0) << "a listed item without a buy-it-now price, where a bid cannot end the auction";
    const std::string code = test::ReplyElement(reply, "itemCode", watched);
    const long price = std::atol(test::ReplyElement(reply, "itemPrice", watched).c_str());
    ASSERT_EQ(test::SimProcess::Control(
                  simPort, "bid?item=" + code + "&nickname=" + kNickname + "&price=" + std::to_string(price * 2 + 1000))
                  .status,
              200);

    ASSERT_TRUE(test::ChooseFromRowMenu(program, main, list, watched, kStatusMenuItem));
    HWND window = program.WaitForWindow(kStatusCaption, 10s);
    ASSERT_NE(window, nullptr);
    test::TypeText(test::Control(window, status::kNickname), kNickname);
    test::Click(test::Control(window, status::kUseBeep));
    // The nickname typed now is read at the end of the first poll and scanned for from the next on.
    HWND candidate = test::Control(window, status::kCandidate);
    const auto shown = [&] {
        std::string texts;
        for (int id :
             {status::kCurrentPrice, status::kTimeLeft, status::kBidCount, status::kNickname, status::kCandidate})
            texts += " [" + test::Text(test::Control(window, id)) + "]";
        return texts;
    };
    EXPECT_TRUE(test::WaitUntil([&] { return test::Text(candidate) == "落札候補"; }, 50s)) << shown();

    ASSERT_EQ(test::SimProcess::Control(
                  simPort, "bid?item=" + code + "&nickname=kobanto_rival&price=" + std::to_string(price * 4 + 2000))
                  .status,
              200);
    EXPECT_TRUE(test::WaitUntil([&] { return test::Text(candidate) == "落札候補外"; }, 25s)) << shown();
    std::this_thread::sleep_for(2500ms);  // the 2-second tone on the polling thread

    test::Click(test::Control(window, status::kClose));
    ASSERT_TRUE(test::WaitUntil([&] { return !IsWindow(window); }, 10s));
    test::Click(test::Control(main, kExit));
    DWORD exitCode = 1;
    EXPECT_TRUE(program.WaitForExit(10s, &exitCode));
    EXPECT_EQ(exitCode, 0u);

    const Tone tone = MeasureTone(toneFile);
    EXPECT_NEAR(tone.frequency, 880, 20) << toneFile;
    EXPECT_NEAR(tone.seconds, 2.0, 0.25) << toneFile;
}

// Started from the shell or a shortcut, the windowed program has no standard streams: its version, its
// help and a command line it refuses come in a box (exit 0, 0 and 2), and nothing else opens.
TEST(ProgramUnderWine, WithoutStandardStreamsItsTextsComeInABox)
{
    struct Case {
        std::vector<std::string> args;
        std::string startOfText;
        DWORD exitCode;
    };
    for (const Case& c : {Case{{"--version"}, "Kobanto ", 0}, Case{{"--help"}, "Usage: kobanto [OPTION]...", 0},
                          Case{{"--bogus"}, "kobanto: unknown option '--bogus'", 2}}) {
        SCOPED_TRACE(c.args[0]);
        test::ProgramProcess program(KOBANTO_BIN_DIR "/kobanto.exe", c.args, test::ProgramProcess::Streams::None);
        ASSERT_TRUE(program.Started());
        HWND box = program.WaitForWindow("Kobanto", 30s);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(test::Text(test::Control(box, 0xFFFF)).rfind(c.startOfText, 0), 0u)
            << test::Text(test::Control(box, 0xFFFF));
        test::Click(test::Control(box, IDOK));
        DWORD exitCode = 99;
        EXPECT_TRUE(program.WaitForExit(10s, &exitCode));
        EXPECT_EQ(exitCode, c.exitCode);
    }
}

}  // namespace
