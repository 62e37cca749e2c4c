// The commands on one item end to end: the real main window, offscreen, against auction-sim through a
// recording relay. The list's context menu and its two commands on the rows of a real search, and the
// item-code lookup with each of its outcomes. The status window they open is scripted: it records
// what it shows and closes at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/item_state.h"
#include "app/kobanto_dlg.h"
#include "app/search_state.h"
#include "client/reply_file.h"
#include "monitor/monitored_item.h"
#include "monitor/poll_item_status.h"
#include "platform/shell/testing/shell_recorder.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/popup_menu_recorder.h"
#include "res/resource.h"
#include "results/result_store.h"
#include "tests/support/main_window_sim.h"
#include "tests/support/program_faults.h"
#include "tests/support/temp_working_dir.h"

namespace {

using namespace res::main_dialog;
using test::Control;
using test::kClientError;
using test::kMaintenance;
using test::kNoReception;
using test::kOtherStatus;
using test::kServerError;
using test::replyFileKept;
using test::Utf8;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace driver = ui::testing;
namespace fs = std::filesystem;

constexpr char kWatch[] = "腕時計";           // 7 listings, some with a buy-it-now price
constexpr char kKnownCode[] = "10180076105";  // the first listing of the bundled catalogue

constexpr char kEmptyCode[] = "オークション商品コードが空です / 入力エラー";
constexpr char kNotFound[] = "データがありません。情報が古いかも知れません。 / データエラー";

std::string LookupTarget(const std::string& code)
{
    return std::string("/rws/3.0/rest?&operation=AuctionItemCodeSearch&version=2010-09-15&developerId=") +
           test::kDeveloperId + "&itemCode=" + code;
}

// What a status window showed when it opened.
struct Shown {
    std::string itemName;
    std::string itemCode;
};

class ItemCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetProgramState();
        Control("status?mode=off");
        Control("next?count=0&kind=cut");
        test::Proxy().Clear();
        dlg.Create();
    }
    void TearDown() override
    {
        replyFileKept = false;
        WaitForEarlierPolling();
    }

    void Search(std::string_view keyword)
    {
        test::TypeInto(dlg, kKeyword, keyword);
        driver::ClickControl(dlg, kSearch);
        ASSERT_EQ(resultsReady, 1);
        test::Proxy().Clear();
    }
    void Select(std::vector<int> rows)
    {
        ui::ListView list = dlg.List(kResultList);
        for (int row = 0; row < list.ItemCount(); ++row) list.SetItemSelected(row, false);
        for (int row : rows) ASSERT_TRUE(list.SetItemSelected(row, true)) << row;
    }
    // Chooses the command from the row's context menu.
    void Choose(int command, int row = 0)
    {
        popups.answer = command;
        driver::RightClickRow(dlg, kResultList, row);
        driver::ProcessEvents();
    }
    void LookUp(std::string_view code)
    {
        test::TypeInto(dlg, kItemCode, code);
        driver::ClickControl(dlg, kItemCodeStatus);
    }
    // Each status window that opens records what it shows and closes.
    void RecordWindows()
    {
        for (int i = 0; i < 4; ++i) {
            modal.Then([this](ui::Dialog& status) {
                windows.push_back({Utf8(status.GetControlText(res::status_dialog::kItemName)),
                                   Utf8(status.GetControlText(res::status_dialog::kItemCode))});
                driver::ClickControl(status, res::status_dialog::kClose);
            });
        }
    }
    static Shown Row(int slot) { return {Utf8(SearchResults.itemName[slot]), Utf8(SearchResults.itemCode[slot])}; }
    static bool ReplyFileExists() { return fs::exists(fs::symlink_status(kReplyFileName)); }

    TempWorkingDir workingDir;
    test::BoxRecorder boxes;
    shell::ShellRecorder shell;
    driver::PopupMenuRecorder popups;
    driver::ModalScript modal;
    std::vector<Shown> windows;
    CKobantoDlg dlg;
};

bool operator==(const Shown& a, const Shown& b) { return a.itemName == b.itemName && a.itemCode == b.itemCode; }
void PrintTo(const Shown& s, std::ostream* os) { *os << s.itemCode << " " << s.itemName; }

// ---- the context menu ----

TEST_F(ItemCommandTest, ARightClickOnARowShowsTheMenuAtTheCursorAndBelowTheRowsNothing)
{
    Search(kWatch);
    driver::RightClickRow(dlg, kResultList, 2);
    ASSERT_EQ(popups.shown.size(), 1u);
    const std::vector<ui::MenuItem>& items = popups.shown[0].menu.Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].command, res::kOpenItemPageCommand);
    EXPECT_EQ(Utf8(items[0].text), "商品のページを開く");
    EXPECT_EQ(items[1].command, ui::kSeparator);
    EXPECT_EQ(items[2].command, res::kItemStatusCommand);
    EXPECT_EQ(Utf8(items[2].text), "リアルタイムステータス");
    EXPECT_EQ(popups.shown[0].owner, &dlg);
    EXPECT_EQ(popups.shown[0].at.x, ui::CursorPos().x);
    EXPECT_EQ(popups.shown[0].at.y, ui::CursorPos().y);

    driver::RightClickRow(dlg, kResultList, -1);
    EXPECT_EQ(popups.shown.size(), 1u);
}

TEST_F(ItemCommandTest, WithoutReadyResultsTheMenuIsShownButItsCommandsDoNothing)
{
    Search(kWatch);
    Control("status?mode=maintenance");
    driver::ClickControl(dlg, kSearch);
    ASSERT_EQ(resultsReady, 0);
    ASSERT_EQ(dlg.List(kResultList).ItemCount(), 7) << "the list keeps the rows of the last search";
    RecordWindows();

    Choose(res::kOpenItemPageCommand, 1);
    Choose(res::kItemStatusCommand, 1);

    EXPECT_EQ(popups.shown.size(), 2u);
    EXPECT_THAT(shell.opened, IsEmpty());
    EXPECT_THAT(windows, IsEmpty());
    EXPECT_EQ(selectedIndex, 0);
}

// ---- the list commands ----

TEST_F(ItemCommandTest, TheLastSelectedRowIsOpenedAndWatched)
{
    Search(kWatch);
    RecordWindows();
    Select({2, 5});

    Choose(res::kOpenItemPageCommand, 2);
    Choose(res::kItemStatusCommand, 2);

    EXPECT_EQ(selectedIndex, 5);
    EXPECT_THAT(shell.opened, ElementsAre(SearchResults.affiliateUrl[5]));
    EXPECT_THAT(shell.owners, ElementsAre(&dlg)) << "what the shell shows is the main window's";
    EXPECT_THAT(windows, ElementsAre(Row(5)));
    EXPECT_EQ(MonitoredItem.itemUrl, SearchResults.itemUrl[5]);
    EXPECT_EQ(MonitoredItem.itemCode, SearchResults.itemCode[5]);
    EXPECT_EQ(MonitoredItem.shopName, SearchResults.shopName[5]);
    EXPECT_EQ(MonitoredItem.endTime, SearchResults.endTime[5]);
    EXPECT_THAT(test::Proxy().Targets(), IsEmpty()) << "the list commands ask the service nothing";
}

// A right click selects the row it hits; the hidden button 1004, shown for the test, reaches the
// command with no row selected.
TEST_F(ItemCommandTest, WithNoRowSelectedTheRowOfTheLastCommandIsUsedAndRowZeroAtFirst)
{
    Search(kWatch);
    dlg.ShowControl(kOpenItemPage, true);
    Select({});
    driver::ClickControl(dlg, kOpenItemPage);
    Select({3});
    driver::ClickControl(dlg, kOpenItemPage);
    Select({});
    driver::ClickControl(dlg, kOpenItemPage);
    EXPECT_THAT(shell.opened, ElementsAre(SearchResults.affiliateUrl[0], SearchResults.affiliateUrl[3],
                                          SearchResults.affiliateUrl[3]));
}

TEST_F(ItemCommandTest, TheBuyItNowPriceIsWatchedOnlyWhereTheRowHasOne)
{
    Search(kWatch);
    RecordWindows();
    int withPrice = 0, without = 0;
    for (int row = 0; row < dlg.List(kResultList).ItemCount(); ++row) {
        const bool hasPrice = SearchResults.blowFlag[row] == "1";
        Select({row});
        Choose(res::kItemStatusCommand, row);
        EXPECT_EQ(MonitoredItem.blowPrice, hasPrice ? SearchResults.blowPrice[row] : AnsiString()) << row;
        (hasPrice ? withPrice : without) += 1;
        if (windows.size() == 4) RecordWindows();
    }
    EXPECT_GT(withPrice, 0);
    EXPECT_GT(without, 0);
}

TEST_F(ItemCommandTest, TheHiddenButtonsStayHiddenAndRunTheSameCommands)
{
    Search(kWatch);
    EXPECT_FALSE(dlg.IsControlVisible(kOpenItemPage));
    EXPECT_FALSE(dlg.IsControlVisible(kItemStatus));
    RecordWindows();
    Select({4});
    dlg.ShowControl(kOpenItemPage, true);
    dlg.ShowControl(kItemStatus, true);
    driver::ClickControl(dlg, kOpenItemPage);
    driver::ClickControl(dlg, kItemStatus);
    EXPECT_THAT(shell.opened, ElementsAre(SearchResults.affiliateUrl[4]));
    EXPECT_THAT(windows, ElementsAre(Row(4)));
}

// ---- the item-code lookup ----

TEST_F(ItemCommandTest, ALookupWatchesTheItemItFindsAndLeavesTheListAsItWas)
{
    Search(kWatch);
    const std::string code = Utf8(SearchResults.itemCode[4]);
    const Shown found = Row(4);
    const SearchResultTables rows = SearchResults;
    RecordWindows();

    LookUp(code);

    EXPECT_THAT(test::Proxy().Targets(), ElementsAre(LookupTarget(code)));
    EXPECT_THAT(boxes.Messages(), IsEmpty());
    EXPECT_THAT(windows, ElementsAre(found));
    EXPECT_EQ(MonitoredItem.itemUrl, CodeResults.itemUrl[0]);
    EXPECT_FALSE(ReplyFileExists());
    EXPECT_EQ(hitCount, 1);
    EXPECT_EQ(resultsReady, 1);
    EXPECT_EQ(SearchResults, rows);

    // The list's commands still act on the search's rows.
    Select({1});
    Choose(res::kOpenItemPageCommand, 1);
    Choose(res::kItemStatusCommand, 1);
    EXPECT_THAT(shell.opened, ElementsAre(SearchResults.affiliateUrl[1]));
    EXPECT_THAT(windows, ElementsAre(found, Row(1)));
}

struct LookupCase {
    const char* name;
    const char* code;     // as typed
    const char* control;  // armed before the lookup, or null
    std::vector<std::string> messages;
    bool requested;
    bool replyFileLeft;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

const LookupCase kLookupCases[] = {
    {"EmptyBox", "", nullptr, {kEmptyCode}, false, false},
    {"UnknownCode", "99999999999", nullptr, {kNotFound}, true, true},
    {"Maintenance", kKnownCode, "status?mode=maintenance", {kMaintenance}, true, true},
    {"ServerError", kKnownCode, "status?mode=servererror", {kServerError}, true, true},
    {"ReplyWithoutKnownStatus", kKnownCode, "next?count=1&kind=error500&target=api", {kOtherStatus}, true, true},
    // The line is down: the lookup says nothing.
    {"CutConnection", kKnownCode, "next?count=1&kind=cut&target=api", {}, true, false},
};

class LookupTest : public ItemCommandTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, ShowsItsMessageAndOpensNoWindow)
{
    const LookupCase& c = GetParam();
    RecordWindows();
    if (c.control) Control(c.control);

    LookUp(c.code);

    EXPECT_EQ(test::Proxy().Targets(),
              c.requested ? std::vector<std::string>{LookupTarget(c.code)} : std::vector<std::string>{});
    EXPECT_EQ(boxes.Messages(), c.messages);
    for (const test::BoxRecorder::Box& box : boxes.boxes) {
        EXPECT_EQ(box.owner, &dlg);
        EXPECT_EQ(box.icon, ui::MessageIcon::Error);
    }
    EXPECT_THAT(windows, IsEmpty());
    EXPECT_EQ(ReplyFileExists(), c.replyFileLeft);
}

INSTANTIATE_TEST_SUITE_P(Cases, LookupTest, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever is typed, the request is the composed one with the code percent-encoded in it.
struct TypedCodeCase {
    const char* name;
    std::string typed;    // UTF-8
    std::string encoded;  // as the service receives it
    std::vector<std::string> messages;
};

void PrintTo(const TypedCodeCase& c, std::ostream* os) { *os << c.name; }

const TypedCodeCase kTypedCodeCases[] = {
    {"Hash", "1#2", "1%232", {kNotFound}},
    {"CannotAddAParameter", "1&page=3", "1%26page%3D3", {kNotFound}},
    {"Blanks", "  ", "%20%20", {kNotFound}},
    // Code page 932 bytes, as the program holds the text; the service finds no UTF-8 in them.
    {"Japanese", "商品", "%8F%A4%95i", {kClientError}},
    {"WithoutCodePage932Form", "\U0001F600", "%3F%3F", {kNotFound}},
    // Past the longest request target the service takes: its 414 carries no reply to read.
    {"TenThousandCharacters", std::string(10000, '7'), std::string(10000, '7'), {kOtherStatus}},
};

class TypedCodeTest : public ItemCommandTest, public ::testing::WithParamInterface<TypedCodeCase> {};

TEST_P(TypedCodeTest, SendsTheComposedRequest)
{
    RecordWindows();
    LookUp(GetParam().typed);
    EXPECT_THAT(test::Proxy().Targets(), ElementsAre(LookupTarget(GetParam().encoded)));
    EXPECT_EQ(boxes.Messages(), GetParam().messages);
    EXPECT_THAT(windows, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedCodeTest, ::testing::ValuesIn(kTypedCodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemCommandTest, FiveSlowRepliesShowTheFetchMessageThenTheOutcomeOfThePartialReply)
{
    RecordWindows();
    // Every attempt's deadline passes at once, so each ends with the first line of its reply.
    dlg.SetFetchOptions({kReceiveDeadline, [](std::chrono::milliseconds) {}, {}});
    Control("next?count=5&kind=slow&ms=3000&target=api");

    LookUp(kKnownCode);

    EXPECT_EQ(test::Proxy().Targets(), std::vector<std::string>(5, LookupTarget(kKnownCode)));
    EXPECT_THAT(boxes.Messages(), ElementsAre(kNoReception, kOtherStatus));
    EXPECT_THAT(windows, IsEmpty());
}

TEST_F(ItemCommandTest, ALeftoverReplyFileThatCannotBeDeletedStopsTheLookupSilently)
{
    RecordWindows();
    std::ofstream(kReplyFileName) << "<old reply/>";
    replyFileKept = true;  // it opens for reading, but no delete-file removes it

    LookUp(kKnownCode);

    EXPECT_THAT(test::Proxy().Targets(), IsEmpty());
    EXPECT_THAT(boxes.Messages(), IsEmpty());
    EXPECT_THAT(windows, IsEmpty());
}

TEST_F(ItemCommandTest, AReplyFileThatStaysAfterAGoodLookupOpensNoWindowButTheItemIsKept)
{
    RecordWindows();
    replyFileKept = true;

    LookUp(kKnownCode);

    EXPECT_THAT(boxes.Messages(), IsEmpty());
    EXPECT_THAT(windows, IsEmpty());
    EXPECT_EQ(MonitoredItem.itemCode, kKnownCode);
    EXPECT_EQ(MonitoredItem.itemUrl, CodeResults.itemUrl[0]);
}

}  // namespace
