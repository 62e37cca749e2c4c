// The result list: its columns, and FillResultList over the result store.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "platform/shell/testing/shell_recorder.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/list_failures.h"
#include "platform/ui/testing/message_box_recorder.h"
#include "platform/ui/testing/modal_script.h"
#include "results/result_store.h"

namespace {

namespace driver = ui::testing;

constexpr int kList = 1003;

// An item of a good reply, with every flag set to its "1" text.
void PutItem(int slot, const std::string& name)
{
    auto& r = SearchResults;
    r.itemName[slot] = Ansi(name);
    r.itemPrice[slot] = std::to_string(1000 + slot);
    r.blowFlag[slot] = "1";
    r.blowPrice[slot] = std::to_string(5000 + slot);
    r.resultFlag[slot] = "1";
    r.bidCount[slot] = std::to_string(slot);
    r.taxFlag[slot] = "1";
    r.postageFlag[slot] = "1";
    r.creditCardFlag[slot] = "1";
    r.startTime[slot] = "2010-10-01 10:00:00";
    r.endTime[slot] = "2010-10-08 22:00:0" + std::to_string(slot % 10);
    r.shopName[slot] = Ansi("出品者" + std::to_string(slot));
}

// A good reply: `items` items named 商品0, 商品1, ..., and this page of so many.
void PutReply(int items, int page, int pages)
{
    SearchResults = {};
    for (int slot = 0; slot < std::min(items, 18); ++slot) PutItem(slot, "商品" + std::to_string(slot));
    replyStatus = "ON";
    hitCount = items;
    currentPage = page;
    pageCount = pages;
    totalCountText = std::to_string(items * pages);
    pageText = std::to_string(page);
}

struct Cell {
    int row;
    int column;
    std::string text;  // UTF-8
};

struct FillCase {
    const char* name;
    std::function<void()> arrange;  // the store for the fill under test
    int rows;                       // rows in the list afterwards
    std::vector<Cell> cells;
    bool previous, next;           // ← and → enabled afterwards
    std::string totalCount, page;  // 1008 and 1009 afterwards
    std::optional<ui::ListOperation> failing = std::nullopt;
    int failingCall = 0;
};

std::string Item(int slot) { return "商品" + std::to_string(slot); }

const FillCase kFillCases[] = {
    {"FifteenItems",
     [] { PutReply(15, 1, 1); },
     15,
     {{0, 0, Item(0)}, {7, 0, Item(7)}, {14, 0, Item(14)}},
     false,
     false,
     "15",
     "1"},
    {"AboveFifteenShowsSlotsUpToFourteen",
     [] { PutReply(17, 1, 1); },
     15,
     {{0, 0, Item(0)}, {14, 0, Item(14)}},
     false,
     false,
     "17",
     "1"},
    {"NoItemsEmptiesTheList",
     [] {
         PutReply(0, 1, 1);
         totalCountText = "0";
     },
     0,
     {},
     false,
     false,
     "0",
     "1"},
    {"CountsShownAsStoredTexts",
     [] {
         PutReply(1, 1, 1);
         totalCountText = Ansi("１２３");
         pageText = " 01";
     },
     1,
     {},
     false,
     false,
     "１２３",
     " 01"},
    {"EveryColumnOfAnItem",
     [] { PutReply(1, 1, 1); },
     1,
     {{0, 0, Item(0)},
      {0, 1, "1000"},
      {0, 2, "5000"},
      {0, 3, "取引終了"},
      {0, 4, "0"},
      {0, 5, "税込"},
      {0, 6, "送料別"},
      {0, 7, "利用可"},
      {0, 8, "2010-10-01 10:00:00"},
      {0, 9, "2010-10-08 22:00:00"},
      {0, 10, "出品者0"}},
     false,
     false,
     "1",
     "1"},
    {"NoBlowPriceWithoutItsFlag",
     [] {
         PutReply(1, 1, 1);
         SearchResults.blowFlag[0] = "0";
     },
     1,
     {{0, 2, ""}},
     false,
     false,
     "1",
     "1"},
    {"TradingUnlessEnded",
     [] {
         PutReply(2, 1, 1);
         SearchResults.resultFlag[0] = "0";
         SearchResults.resultFlag[1] = "";
     },
     2,
     {{0, 3, "取引中"}, {1, 3, "取引中"}},
     false,
     false,
     "2",
     "1"},
    {"TaxTerms",
     [] {
         PutReply(7, 1, 1);
         const char* flags[] = {"0", "1", "2", "3", "4", "", " 1"};
         for (int slot = 0; slot < 7; ++slot) SearchResults.taxFlag[slot] = flags[slot];
     },
     7,
     {{0, 5, "税別"}, {1, 5, "税込"}, {2, 5, "税なし"}, {3, 5, "非課税"}, {4, 5, ""}, {5, 5, ""}, {6, 5, ""}},
     false,
     false,
     "7",
     "1"},
    {"PostageIncludedUnlessOne",
     [] {
         PutReply(3, 1, 1);
         SearchResults.postageFlag[0] = "";
         SearchResults.postageFlag[1] = "0";
     },
     3,
     {{0, 6, "送料込"}, {1, 6, "送料込"}, {2, 6, "送料別"}},
     false,
     false,
     "3",
     "1"},
    {"NoCardUnlessOne",
     [] {
         PutReply(3, 1, 1);
         SearchResults.creditCardFlag[0] = "";
         SearchResults.creditCardFlag[1] = "2";
     },
     3,
     {{0, 7, "利用不可"}, {1, 7, "利用不可"}, {2, 7, "利用可"}},
     false,
     false,
     "3",
     "1"},
    {"FirstOfFivePages", [] { PutReply(15, 1, 5); }, 15, {}, false, true, "75", "1"},
    {"MiddlePage", [] { PutReply(15, 3, 5); }, 15, {}, true, true, "75", "3"},
    {"LastOfFivePages", [] { PutReply(15, 5, 5); }, 15, {}, true, false, "75", "5"},
    {"OffChangesNothing",
     [] {
         PutReply(9, 4, 4);
         replyStatus = "OFF";
     },
     2,
     {{0, 0, "前の商品0"}, {1, 0, "前の商品1"}},
     true,
     true,
     "6",
     "2"},
    {"FailedInsertKeepsTheRowsBelow",
     [] { PutReply(5, 1, 1); },
     2,
     {{0, 0, Item(3)}, {1, 0, Item(4)}, {1, 10, "出品者4"}},
     false,
     false,
     "5",
     "1",
     ui::ListOperation::InsertItem,
     3},
    // Ten cells per row: the twelfth call is the second cell of slot 1's row.
    {"FailedCellEndsTheFill",
     [] { PutReply(3, 1, 1); },
     2,
     {{0, 0, Item(1)}, {0, 1, "1001"}, {0, 2, ""}, {0, 10, ""}, {1, 0, Item(2)}, {1, 10, "出品者2"}},
     false,
     false,
     "3",
     "1",
     ui::ListOperation::SetItem,
     12},
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillResultListTest : public ::testing::TestWithParam<FillCase> {
protected:
    void SetUp() override
    {
        dlg.Create();
        // A previous good reply: two rows, page 2 of 3.
        SearchResults = {};
        PutItem(0, "前の商品0");
        PutItem(1, "前の商品1");
        replyStatus = "ON";
        hitCount = 2;
        currentPage = 2;
        pageCount = 3;
        totalCountText = "6";
        pageText = "2";
        dlg.FillResultList();
    }

    CKobantoDlg dlg;
};

TEST_P(FillResultListTest, ShowsTheStore)
{
    const FillCase& c = GetParam();
    c.arrange();
    ui::ListView list = dlg.List(kList);
    ui::testing::ListFailures failures;
    if (c.failing) failures.Inject(dlg, kList, *c.failing, c.failingCall);

    dlg.FillResultList();

    EXPECT_EQ(list.ItemCount(), c.rows);
    for (const Cell& cell : c.cells) {
        EXPECT_EQ(list.ItemText(cell.row, cell.column), Ansi(cell.text))
            << "row " << cell.row << " column " << cell.column;
    }
    EXPECT_EQ(dlg.GetControlText(1008), Ansi(c.totalCount));
    EXPECT_EQ(dlg.GetControlText(1009), Ansi(c.page));
    for (int id = 1021; id <= 1027; ++id) EXPECT_TRUE(dlg.IsControlEnabled(id)) << id;
    EXPECT_EQ(dlg.IsControlEnabled(1028), c.previous);
    EXPECT_EQ(dlg.IsControlEnabled(1029), c.next);
}

INSTANTIATE_TEST_SUITE_P(Cases, FillResultListTest, ::testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FillResultListOff, BeforeAnyGoodReplyLeavesTheStartUpState)
{
    CKobantoDlg dlg;
    dlg.Create();
    PutReply(3, 1, 2);
    replyStatus = "OFF";
    dlg.FillResultList();
    EXPECT_EQ(dlg.List(kList).ItemCount(), 0);
    EXPECT_EQ(dlg.GetControlText(1008), "");
    for (int id = 1021; id <= 1029; ++id) EXPECT_FALSE(dlg.IsControlEnabled(id)) << id;
}

TEST(ResultColumns, ElevenTitledColumnsWithGridLinesAndFullRowSelection)
{
    struct Column {
        const char* title;
        int width;
    };
    const Column expected[] = {{"商品名", 260},   {"現在価格", 60},  {"即落価格", 60}, {"取引状態", 55},
                               {"入札件数", 55},  {"消費税", 50},    {"送料", 50},     {"クレジットカード", 50},
                               {"開始時間", 120}, {"終了時間", 120}, {"出品者名", 100}};
    CKobantoDlg dlg;
    dlg.Create();
    ui::ListView list = dlg.List(kList);
    ASSERT_EQ(list.ColumnCount(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(list.ColumnTitle(i), Ansi(expected[i].title)) << i;
        EXPECT_EQ(list.ColumnWidth(i), expected[i].width) << i;
    }
    EXPECT_EQ(list.GetExtendedStyle() & (ui::kGridLines | ui::kFullRowSelect), ui::kGridLines | ui::kFullRowSelect);
}

struct ListAction {
    const char* name;
    ui::Event event;
    std::function<void(ui::Dialog&)> act;
};

void PrintTo(const ListAction& a, std::ostream* os) { *os << a.name; }

class ListActionTest : public ::testing::TestWithParam<ListAction> {};

// The main window, noting each notification that its own message map takes.
class NotedKobantoDlg : public CKobantoDlg {
public:
    std::vector<ui::Event> taken;

protected:
    ui::MessageMap GetMessageMap() override
    {
        ui::MessageMap map = CKobantoDlg::GetMessageMap();
        for (ui::MessageMapEntry& entry : map) {
            entry.handler = [this, handler = std::move(entry.handler)](ui::Message& message) {
                taken.push_back(message.event);
                handler(message);
            };
        }
        return map;
    }
};

// The window takes the list's notification and does nothing with it: no sorting by the header
// (the rows are in neither order of the clicked price column), no action on a double click or a
// new selection.
TEST_P(ListActionTest, IsTakenAndDoesNothing)
{
    NotedKobantoDlg dlg;
    dlg.Create();
    PutReply(3, 1, 1);
    SearchResults.itemPrice[0] = "1001";
    SearchResults.itemPrice[1] = "1000";
    dlg.FillResultList();
    shell::ShellRecorder shell;
    driver::MessageBoxRecorder boxes;
    driver::ModalScript modal;
    dlg.taken.clear();

    GetParam().act(dlg);
    driver::ProcessEvents();

    EXPECT_NE(std::ranges::find(dlg.taken, GetParam().event), dlg.taken.end());
    ui::ListView list = dlg.List(kList);
    ASSERT_EQ(list.ItemCount(), 3);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(list.ItemText(row, 0), Ansi(Item(row)));
    EXPECT_TRUE(dlg.IsOpen());
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(modal.shownTemplates.empty());
}

INSTANTIATE_TEST_SUITE_P(Actions, ListActionTest,
                         ::testing::Values(ListAction{"HeaderClick", ui::Event::HeaderClick,
                                                      [](ui::Dialog& d) { driver::ClickHeader(d, kList, 1); }},
                                           ListAction{"DoubleClick", ui::Event::DoubleClick,
                                                      [](ui::Dialog& d) { driver::DoubleClickRow(d, kList, 1); }},
                                           ListAction{"SelectionChange", ui::Event::ItemChanged,
                                                      [](ui::Dialog& d) {
                                                          driver::ClickRow(d, kList, 0);
                                                          driver::ClickRow(d, kList, 2);
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
