// The search, sort and paging commands end to end: the real main window, offscreen, driven through its
// controls against auction-sim on a free port of 127.0.0.1, with the simulated clock held still. A
// recording relay between the two shows the request each command sent and the reply it got; message
// boxes are recorded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/kobanto_dlg.h"
#include "app/search_state.h"
#include "client/fetch.h"
#include "client/reply_file.h"
#include "client/settings.h"
#include "platform/http/http_client.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/dialog_driver.h"
#include "res/resource.h"
#include "results/result_store.h"
#include "tests/support/main_window_sim.h"
#include "tests/support/program_faults.h"
#include "tests/support/temp_working_dir.h"

#ifndef _WIN32
#include "tests/support/planted_file.h"
#endif

namespace {

using namespace res::main_dialog;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace driver = ui::testing;
namespace fs = std::filesystem;

using test::BoxRecorder;
using test::Control;
using test::kAffiliateId;
using test::kClientError;
using test::kDeveloperId;
using test::kMaintenance;
using test::kNoReception;
using test::kOtherStatus;
using test::kServerError;
using test::libraryRefused;
using test::replyFileKept;
using test::ResetProgramState;
using test::TypeInto;
using test::Utf8;

// Keywords of the bundled catalogue, encoded as the request carries them.
constexpr char kWatch[] = "腕時計";  // 7 listings: one page
constexpr char kWatchEncoded[] = "%E8%85%95%E6%99%82%E8%A8%88";
constexpr char kLot[] = "まとめ";  // 32 listings: pages of 15, 15 and 2
constexpr char kLotEncoded[] = "%E3%81%BE%E3%81%A8%E3%82%81";
constexpr char kBook[] = "本";  // 44 listings
constexpr char kBookEncoded[] = "%E6%9C%AC";
constexpr char kLocomotive[] = "機関車";  // 15 listings with long captions: one page of more than 64 KiB
constexpr char kNothing[] = "該当なし";   // in no title
constexpr char kNothingEncoded[] = "%E8%A9%B2%E5%BD%93%E3%81%AA%E3%81%97";

constexpr char kLowPrice[] = "%2BitemPrice";

// The messages as "text / caption".
constexpr char kNotFound[] =
    "データがありません。文字間違いがないか確認するか、入力条件を変えるなどしてください。 / データエラー";
constexpr char kLineDown[] = "回線が切れている可能性があります。 / 環境エラー";
constexpr char kInputError[] = "半角でないか数値ではありません / 入力エラー";
constexpr char kNoLibrary[] = "LoadLibrary openできません / XMLエラー";
constexpr char kNoFile[] = "ファイル openできません / ファイルエラー";

// The request target of a search as the service must receive it, written out here by hand.
std::string SearchTarget(std::string_view encodedKeyword, std::string_view sort, std::string_view more = "")
{
    return std::string("/rws/3.0/rest?&version=2010-09-15&hits=15&developerId=") + kDeveloperId +
           "&affiliateId=" + kAffiliateId + "&operation=AuctionItemSearch&keyword=" + std::string(encodedKeyword) +
           "&sort=" + std::string(sort) + std::string(more);
}

// The watchdogs' wait: the receive deadline passes only when the test says so, or when it ends.
struct Deadline {
    std::mutex mutex;
    std::condition_variable passed;
    bool hasPassed = false;

    void Pass()
    {
        {
            std::lock_guard lock(mutex);
            hasPassed = true;
        }
        passed.notify_all();
    }
};

Pause WaitFor(std::shared_ptr<Deadline> deadline)
{
    return [deadline](std::chrono::milliseconds) {
        std::unique_lock lock(deadline->mutex);
        deadline->passed.wait(lock, [&] { return deadline->hasPassed; });
    };
}

class SearchCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramState();
        Control("status?mode=off");
        Control("next?count=0&kind=cut");
        test::Proxy().Clear();
        dlg.Create();
        dlg.SetFetchOptions({kReceiveDeadline, WaitFor(deadline), {}});
    }
    void TearDown() override
    {
        deadline->Pass();
        libraryRefused = false;
        replyFileKept = false;
    }

    void Type(int id, std::string_view utf8) { TypeInto(dlg, id, utf8); }
    void Click(int id) { driver::ClickControl(dlg, id); }
    bool Enabled(int id) const { return dlg.IsControlEnabled(id); }
    std::string Text(int id) const { return Utf8(dlg.GetControlText(id)); }

    static std::vector<std::string> Targets() { return test::Proxy().Targets(); }

    // The first column of every row.
    std::vector<std::string> ListNames()
    {
        ui::ListView list = dlg.List(kResultList);
        std::vector<std::string> names;
        for (int row = 0; row < list.ItemCount(); ++row) names.push_back(Utf8(list.ItemText(row, 0)));
        return names;
    }

    // The texts of one item element in the last reply relayed, in its order, as the list shows them.
    static std::vector<std::string> LastReplyTexts(const std::string& element)
    {
        const std::vector<test::RecordingProxy::Exchange> exchanges = test::Proxy().Exchanges();
        std::vector<std::string> texts;
        if (exchanges.empty()) return texts;
        const std::string& reply = exchanges.back().reply;
        const std::string open = "<" + element + ">", close = "</" + element + ">";
        for (std::size_t at = reply.find(open); at != std::string::npos; at = reply.find(open, at)) {
            at += open.size();
            texts.push_back(Utf8(Ansi(reply.substr(at, reply.find(close, at) - at))));
        }
        return texts;
    }
    static std::vector<std::string> LastReplyNames() { return LastReplyTexts("itemName"); }

    // One column of every row.
    std::vector<std::string> ListColumn(int column)
    {
        ui::ListView list = dlg.List(kResultList);
        std::vector<std::string> texts;
        for (int row = 0; row < list.ItemCount(); ++row) texts.push_back(Utf8(list.ItemText(row, column)));
        return texts;
    }

    // Every box of the search flow is the main window's, with the error icon.
    void ExpectBoxesOwnedByTheWindow() const
    {
        for (const BoxRecorder::Box& box : boxes.boxes) {
            EXPECT_EQ(box.owner, &dlg) << box.message;
            EXPECT_EQ(box.icon, ui::MessageIcon::Error) << box.message;
        }
    }

    static bool ReplyFileExists() { return fs::exists(fs::symlink_status(kReplyFileName)); }

    // A good search of the keyword's first page, and what it left.
    void Search(std::string_view keyword)
    {
        Type(kKeyword, keyword);
        Click(kSearch);
        ASSERT_EQ(resultsReady, 1) << keyword;
    }

    TempWorkingDir workingDir;
    std::shared_ptr<Deadline> deadline = std::make_shared<Deadline>();
    BoxRecorder boxes;
    CKobantoDlg dlg;
};

// ---- a search and the sort buttons ----

TEST_F(SearchCommandTest, SearchListsTheReplyInItsOrderFromTheComposedRequest)
{
    Type(kKeyword, kWatch);
    Click(kSearch);

    EXPECT_THAT(Targets(), ElementsAre(SearchTarget(kWatchEncoded, kLowPrice)));
    const std::vector<std::string> names = LastReplyNames();
    EXPECT_EQ(names.size(), 7u);
    EXPECT_EQ(ListNames(), names);
    EXPECT_EQ(Text(kTotalCount), "7");
    EXPECT_EQ(Text(kPageNumber), "1");
    EXPECT_THAT(boxes.Messages(), IsEmpty());
    EXPECT_EQ(resultsReady, 1);
    EXPECT_EQ(sortMode, 4);
    EXPECT_EQ(currentPage, 1);
    for (int id = kSortNewArrivals; id <= kSortManyBids; ++id) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(kPreviousPage));
    EXPECT_FALSE(Enabled(kNextPage)) << "a single page leaves both paging buttons disabled";
    EXPECT_FALSE(ReplyFileExists());
    EXPECT_FALSE(commandBusy);
    EXPECT_FALSE(ui::BusyCursor::IsShown());
}

struct SortButton {
    int id;
    int code;
    const char* sort;
};

constexpr SortButton kSortButtons[] = {
    {kSortManyBids, 1, "-bidCount"},      {kSortFewBids, 2, "%2BbidCount"},   {kSortPriceHigh, 3, "-itemPrice"},
    {kSortPriceLow, 4, "%2BitemPrice"},   {kSortMostTimeLeft, 5, "-endTime"}, {kSortLeastTimeLeft, 6, "%2BendTime"},
    {kSortNewArrivals, 7, "newArrivals"},
};

TEST_F(SearchCommandTest, EachSortButtonSendsItsOrderWhichPagingKeeps)
{
    Search(kLot);
    for (const SortButton& button : kSortButtons) {
        SCOPED_TRACE(button.sort);
        test::Proxy().Clear();
        Click(button.id);
        EXPECT_EQ(sortMode, button.code);
        EXPECT_EQ(currentPage, 1);
        EXPECT_EQ(ListNames(), LastReplyNames());

        Click(kNextPage);
        EXPECT_EQ(sortMode, button.code);
        EXPECT_EQ(ListNames(), LastReplyNames());
        EXPECT_THAT(Targets(), ElementsAre(SearchTarget(kLotEncoded, button.sort),
                                           SearchTarget(kLotEncoded, button.sort, "&page=2")));
    }
    EXPECT_THAT(boxes.Messages(), IsEmpty());
}

// ---- paging ----

TEST_F(SearchCommandTest, PagingWalksToBothEndsAndDisablesItselfThere)
{
    Search(kLot);
    EXPECT_FALSE(Enabled(kPreviousPage));
    EXPECT_TRUE(Enabled(kNextPage));

    struct Step {
        int button;
        const char* page;
        std::size_t rows;
        bool previous, next;  // enabled afterwards
    };
    const Step steps[] = {
        {kNextPage, "2", 15, true, true},
        {kNextPage, "3", 2, true, false},
        {kPreviousPage, "2", 15, true, true},
        {kPreviousPage, "1", 15, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string("to page ") + step.page);
        test::Proxy().Clear();
        Click(step.button);
        EXPECT_THAT(Targets(), ElementsAre(SearchTarget(kLotEncoded, kLowPrice, std::string("&page=") + step.page)));
        EXPECT_EQ(Text(kPageNumber), step.page);
        EXPECT_EQ(ListNames(), LastReplyNames());
        EXPECT_EQ(ListNames().size(), step.rows);
        EXPECT_EQ(Enabled(kPreviousPage), step.previous);
        EXPECT_EQ(Enabled(kNextPage), step.next);
        EXPECT_EQ(resultsReady, 1);
        EXPECT_FALSE(ReplyFileExists());
    }
    test::Proxy().Clear();
    Click(kPreviousPage);
    EXPECT_THAT(Targets(), IsEmpty()) << "a disabled button takes no click";
    EXPECT_THAT(boxes.Messages(), IsEmpty());
}

// An item-code lookup replaces currentPage and pageCount and leaves the buttons; a failed fetch
// leaves them as the command set them before its request.
struct PageEndCase {
    const char* name;
    int shownPage;               // of the keyword kLot, shown before
    int currentPage, pageCount;  // then set as an item-code reply would
    bool cut;                    // the reply breaks off
    int button;
    std::optional<std::string> page;  // requested; none: no request at all
    bool previous, next;              // enabled afterwards
    std::vector<std::string> shown;
};

void PrintTo(const PageEndCase& c, std::ostream* os) { *os << c.name; }

const PageEndCase kPageEndCases[] = {
    {"NextPastTheOnlyPage", 1, 1, 1, false, kNextPage, std::nullopt, false, false, {}},
    {"PreviousBeforeTheOnlyPage", 2, 1, 1, false, kPreviousPage, std::nullopt, false, true, {}},
    {"NextToTheLastPageDisablesItBeforeTheFetch", 1, 2, 3, true, kNextPage, "&page=3", false, false, {kLineDown}},
    {"PreviousToTheFirstPageDisablesItBeforeTheFetch",
     2,
     2,
     3,
     true,
     kPreviousPage,
     "&page=1",
     false,
     true,
     {kLineDown}},
    {"NewSearchDisablesPreviousBeforeTheFetch", 2, 2, 3, true, kSearch, "", false, true, {kLineDown}},
    // The counters come from a reply and may sit at the ends of their range.
    {"NextAfterTheLargestPage", 1, INT_MAX, INT_MAX, false, kNextPage, std::nullopt, false, false, {}},
    {"PreviousBeforeTheSmallestPage", 2, INT_MIN, 3, false, kPreviousPage, std::nullopt, false, true, {}},
};

class PageEndTest : public SearchCommandTest, public ::testing::WithParamInterface<PageEndCase> {};

TEST_P(PageEndTest, ButtonsAndRequest)
{
    const PageEndCase& c = GetParam();
    Search(kLot);
    if (c.shownPage == 2) Click(kNextPage);
    const std::vector<std::string> rows = ListNames();
    test::Proxy().Clear();
    currentPage = c.currentPage;
    pageCount = c.pageCount;
    if (c.cut) Control("next?count=1&kind=cut&target=api");

    Click(c.button);

    if (c.page) {
        EXPECT_THAT(Targets(), ElementsAre(SearchTarget(kLotEncoded, kLowPrice, *c.page)));
    } else {
        EXPECT_THAT(Targets(), IsEmpty());
    }
    EXPECT_EQ(Enabled(kPreviousPage), c.previous);
    EXPECT_EQ(Enabled(kNextPage), c.next);
    EXPECT_EQ(boxes.Messages(), c.shown);
    EXPECT_EQ(ListNames(), rows);
    EXPECT_EQ(resultsReady, 0);
    EXPECT_FALSE(ReplyFileExists());
}

INSTANTIATE_TEST_SUITE_P(Cases, PageEndTest, ::testing::ValuesIn(kPageEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchCommandTest, PagingAndSortingReadTheCriteriaAgainAtTheClick)
{
    Search(kLot);
    Type(kKeyword, kBook);
    Type(kMinPrice, "1000");
    dlg.SetCheck(kFreePostage, ui::kChecked);
    test::Proxy().Clear();

    Click(kNextPage);
    Click(kSortPriceHigh);

    EXPECT_THAT(Targets(), ElementsAre(SearchTarget(kBookEncoded, kLowPrice, "&page=2&minItemPrice=1000&postageFlag=1"),
                                       SearchTarget(kBookEncoded, "-itemPrice", "&minItemPrice=1000&postageFlag=1")));
}

TEST_F(SearchCommandTest, AfterAFailedSortNextAsksForPageOneInThatOrder)
{
    Search(kLot);
    Type(kKeyword, kNothing);
    Click(kSortNewArrivals);
    EXPECT_EQ(currentPage, 0);
    EXPECT_TRUE(Enabled(kNextPage)) << "still enabled from the earlier page";
    test::Proxy().Clear();

    Click(kNextPage);

    EXPECT_THAT(Targets(), ElementsAre(SearchTarget(kNothingEncoded, "newArrivals", "&page=1")));
    EXPECT_THAT(boxes.Messages(), ElementsAre(kNotFound, kNotFound));
    EXPECT_EQ(sortMode, 7);
}

// ---- the criteria ----

struct Check {
    int id;
    int state;
};

struct CriteriaCase {
    const char* name;
    const char* minPrice;
    const char* maxPrice;
    std::vector<Check> checks;
    const char* more;  // after the sort piece
    std::vector<std::string> shown;
};

void PrintTo(const CriteriaCase& c, std::ostream* os) { *os << c.name; }

const CriteriaCase kCriteriaCases[] = {
    {"NoPriceNoFilter", "", "", {}, "", {}},
    {"MinimumOnly", "1000", "", {}, "&minItemPrice=1000", {}},
    {"MaximumOnly", "", "5000", {}, "&maxItemPrice=5000", {}},
    {"BothAsTypedLeadingZeroKept", "0100", "5000", {}, "&minItemPrice=0100&maxItemPrice=5000", {}},
    {"NegativeAndTrailingLettersGoOutAsTyped",
     "-5",
     "100abc",
     {},
     "&minItemPrice=-5&maxItemPrice=100abc",
     {kClientError}},
    {"LeadingBlankGoesOutEncoded", " 12", "", {}, "&minItemPrice=%2012", {kClientError}},
    {"EveryFilterInItsOrder",
     "",
     "",
     {{kExcludeClosed, ui::kChecked},
      {kFreePostage, ui::kChecked},
      {kAnonymousShipping, ui::kChecked},
      {kHasBlowPrice, ui::kChecked},
      {kOneYenStart, ui::kChecked},
      {kMailService, ui::kChecked}},
     "&y1startFlag=1&blowFlag=1&anonymityFlag=1&postageFlag=1&closedFlag=1",
     {kNotFound}},
    {"AnyStateButUncheckedCounts",
     "",
     "",
     {{kHasBlowPrice, ui::kChecked}, {kAnonymousShipping, ui::kIndeterminate}, {kExcludeClosed, ui::kChecked}},
     "&blowFlag=1&anonymityFlag=1&closedFlag=1",
     {}},
    {"HiddenBoxIsNeverRead", "", "", {{kMailService, ui::kChecked}}, "", {}},
};

class CriteriaTest : public SearchCommandTest, public ::testing::WithParamInterface<CriteriaCase> {};

TEST_P(CriteriaTest, ReachTheRequestAsTyped)
{
    const CriteriaCase& c = GetParam();
    Type(kKeyword, kBook);
    Type(kMinPrice, c.minPrice);
    Type(kMaxPrice, c.maxPrice);
    for (const Check& check : c.checks) dlg.SetCheck(check.id, check.state);

    Click(kSearch);

    EXPECT_THAT(Targets(), ElementsAre(SearchTarget(kBookEncoded, kLowPrice, c.more)));
    EXPECT_EQ(boxes.Messages(), c.shown);
    EXPECT_EQ(resultsReady, c.shown.empty() ? 1 : 0);
    EXPECT_FALSE(ReplyFileExists());
}

INSTANTIATE_TEST_SUITE_P(Cases, CriteriaTest, ::testing::ValuesIn(kCriteriaCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks that end the command before its request, in the order the command makes them.
struct RefusedCase {
    const char* name;
    const char* keyword;
    const char* minPrice;
    const char* maxPrice;
    bool inputError;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kRefusedCases[] = {
    {"EmptyKeyword", "", "", "", false},
    {"EmptyKeywordWithValidPrices", "", "100", "200", false},
    {"PricesAreCheckedBeforeTheKeyword", "", "abc", "", true},
    {"ZeroMinimum", "時計", "0", "", true},
    {"ZeroMaximum", "時計", "", "0", true},
    {"MinusZero", "時計", "-0", "", true},
    {"FullWidthDigits", "時計", "１０００", "", true},
    {"LettersOnly", "時計", "", "yen", true},
    {"BlankOnly", "時計", " ", "", true},
    {"GoodMinimumBadMaximum", "時計", "100", "x100", true},
};

class RefusedTest : public SearchCommandTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, SendsNothing)
{
    const RefusedCase& c = GetParam();
    // Page 2 of a sort by new arrivals: ← enabled, a good reply listed.
    Search(kLot);
    Click(kSortNewArrivals);
    Click(kNextPage);
    const std::vector<std::string> rows = ListNames();
    test::Proxy().Clear();
    Type(kKeyword, c.keyword);
    Type(kMinPrice, c.minPrice);
    Type(kMaxPrice, c.maxPrice);

    Click(kSearch);

    EXPECT_THAT(Targets(), IsEmpty());
    EXPECT_EQ(boxes.Messages(), c.inputError ? std::vector<std::string>{kInputError} : std::vector<std::string>{});
    ExpectBoxesOwnedByTheWindow();
    EXPECT_FALSE(Enabled(kPreviousPage));
    EXPECT_TRUE(Enabled(kNextPage));
    EXPECT_EQ(resultsReady, 0);
    EXPECT_EQ(currentPage, 0);
    EXPECT_EQ(sortMode, 4);
    EXPECT_EQ(ListNames(), rows);
    EXPECT_FALSE(ReplyFileExists());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what the service answers ----

struct OutcomeCase {
    const char* name;
    std::function<void(ui::Dialog&)> arrange;
    const char* shown;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

const OutcomeCase kOutcomeCases[] = {
    {"NotFound", [](ui::Dialog& dlg) { TypeInto(dlg, kKeyword, kNothing); }, kNotFound},
    {"ClientError", [](ui::Dialog& dlg) { TypeInto(dlg, kMaxPrice, "9x"); }, kClientError},
    {"Maintenance", [](ui::Dialog&) { Control("status?mode=maintenance"); }, kMaintenance},
    {"ServerError", [](ui::Dialog&) { Control("status?mode=servererror"); }, kServerError},
    // A status other than 200 gives an empty reply, whose status is none of the known words.
    {"ReplyWithoutKnownStatus", [](ui::Dialog&) { Control("next?count=1&kind=error500&target=api"); }, kOtherStatus},
    {"CutConnection", [](ui::Dialog&) { Control("next?count=1&kind=cut&target=api"); }, kLineDown},
    // The reader's own message, and none of the command's.
    {"LibraryMissing", [](ui::Dialog&) { libraryRefused = true; }, kNoLibrary},
};

class OutcomeTest : public SearchCommandTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomeTest, ShowsItsMessageAndKeepsTheList)
{
    Search(kWatch);
    const std::vector<std::string> rows = ListNames();
    test::Proxy().Clear();
    GetParam().arrange(dlg);

    Click(kSearch);

    EXPECT_EQ(Targets().size(), 1u);
    ASSERT_THAT(boxes.Messages(), ElementsAre(GetParam().shown));
    ExpectBoxesOwnedByTheWindow();
    EXPECT_TRUE(boxes.boxes[0].busyCursor) << "the command still blocks the window";
    EXPECT_FALSE(ui::BusyCursor::IsShown());
    EXPECT_EQ(ListNames(), rows);
    EXPECT_EQ(resultsReady, 0);
    EXPECT_EQ(sortMode, 4);
    for (int id = kSortNewArrivals; id <= kSortManyBids; ++id) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(ReplyFileExists());
}

INSTANTIATE_TEST_SUITE_P(Cases, OutcomeTest, ::testing::ValuesIn(kOutcomeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchCommandTest, FiveSlowRepliesShowTheFetchMessageOnceThenTheOutcomeOfThePartialReply)
{
    Type(kKeyword, kWatch);
    // The body comes in ten pieces 300 ms apart; every deadline passes at once and ends the read
    // under way, so each attempt ends with what had come by then: at most the first piece.
    Control("next?count=5&kind=slow&ms=3000&target=api");
    deadline->Pass();

    Click(kSearch);

    EXPECT_EQ(Targets(), std::vector<std::string>(5, SearchTarget(kWatchEncoded, kLowPrice)));
    EXPECT_TRUE(replyText.empty());
    EXPECT_THAT(boxes.Messages(), ElementsAre(kNoReception, kOtherStatus));
    ExpectBoxesOwnedByTheWindow();
    EXPECT_THAT(ListNames(), IsEmpty());
    EXPECT_EQ(resultsReady, 0);
    EXPECT_FALSE(ReplyFileExists());
}

// A reply of six seconds: the command waits, the window paints on expose, and what the user does
// meanwhile reaches nothing. The deadline passes once the test has seen the window repaint.
TEST_F(SearchCommandTest, WhileTheReplyIsSlowTheWindowPaintsAndTakesNoClick)
{
    Type(kKeyword, kWatch);
    Control("next?count=5&kind=slow&ms=6000&target=api");
    driver::PaintProbe paints(dlg);
    bool clicked = false, busyAfterTheClicks = false, painted = false;
    int paintsBeforeExpose = 0;
    driver::RepeatUntilDone(dlg, [&] {
        if (!clicked) {
            Click(kSortNewArrivals);
            Click(ui::kIdOk);  // 終了
            driver::PressCloseBox(dlg);
            busyAfterTheClicks = commandBusy && ui::BusyCursor::IsShown();
            paintsBeforeExpose = paints.Paints();
            paints.RequestPaint();
            clicked = true;
            return false;
        }
        if (paints.Paints() == paintsBeforeExpose) return false;
        painted = true;
        deadline->Pass();
        return true;
    });

    Click(kSearch);

    EXPECT_TRUE(clicked);
    EXPECT_TRUE(painted) << "no repaint while the command waited";
    EXPECT_TRUE(busyAfterTheClicks) << "a click reached the busy command";
    EXPECT_TRUE(dlg.IsOpen()) << "終了 or the close box ended the program";
    EXPECT_EQ(Targets(), std::vector<std::string>(5, SearchTarget(kWatchEncoded, kLowPrice)));
    EXPECT_EQ(sortMode, 4);
    EXPECT_THAT(boxes.Messages(), ElementsAre(kNoReception, kOtherStatus));
    ExpectBoxesOwnedByTheWindow();
    EXPECT_FALSE(commandBusy);
    EXPECT_FALSE(ui::BusyCursor::IsShown());
}

// ---- long replies ----

// The locomotives' captions make their page of 15 far longer than 64 KiB: every item is listed
// with its own values, none with the texts that empty fields would show.
TEST_F(SearchCommandTest, LongReplyListsAllFifteenItems)
{
    Search(kLocomotive);

    ASSERT_EQ(test::Proxy().Exchanges().size(), 1u);
    EXPECT_GT(test::Proxy().Exchanges()[0].reply.size(), 65536u);
    const std::vector<std::string> names = LastReplyNames();
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(ListNames(), names);
    std::vector<std::string> postage, card;
    for (const std::string& flag : LastReplyTexts("postageFlag")) postage.push_back(flag == "1" ? "送料別" : "送料込");
    for (const std::string& flag : LastReplyTexts("creditCardFlag"))
        card.push_back(flag == "1" ? "利用可" : "利用不可");
    EXPECT_EQ(ListColumn(6), postage);
    EXPECT_EQ(ListColumn(7), card);
    EXPECT_EQ(ListColumn(10), LastReplyTexts("shopName"));
    EXPECT_THAT(boxes.Messages(), IsEmpty());
    // Nothing reads the body once it is in the reply file: its memory is given back.
    EXPECT_TRUE(replyText.empty());
    EXPECT_LT(replyText.capacity(), 64u);
}

// ---- the reply file ----

TEST_F(SearchCommandTest, LeftoverThatCannotBeDeletedEndsEveryCommandSilently)
{
    Search(kLot);
    Click(kNextPage);
    const std::vector<std::string> rows = ListNames();
    std::ofstream(kReplyFileName) << "<old reply/>";
    replyFileKept = true;  // it opens for reading, but no delete-file removes it
    test::Proxy().Clear();

    for (int button : {kSearch, kNextPage, kPreviousPage}) {
        SCOPED_TRACE(button);
        Click(button);
        EXPECT_THAT(Targets(), IsEmpty());
        EXPECT_THAT(boxes.Messages(), IsEmpty());
        EXPECT_EQ(resultsReady, 0);
        EXPECT_TRUE(Enabled(kPreviousPage)) << "it ends before the page step";
        EXPECT_EQ(ListNames(), rows);
    }

    replyFileKept = false;
    Click(kSearch);
    EXPECT_EQ(Targets().size(), 1u);
    EXPECT_EQ(resultsReady, 1);
}

TEST_F(SearchCommandTest, ReadableLeftoverIsRemovedBeforeTheRequest)
{
    // Longer than the new reply: written over without truncation, its tail would survive.
    std::ofstream(kReplyFileName) << std::string(100000, ' ') << "<Status>Maintenance</Status>";

    Type(kKeyword, kWatch);
    Click(kSearch);

    EXPECT_THAT(boxes.Messages(), IsEmpty());
    EXPECT_EQ(ListNames(), LastReplyNames());
    EXPECT_EQ(resultsReady, 1);
    EXPECT_FALSE(ReplyFileExists());
}

#ifndef _WIN32
// FIFOs, and links that any user may make, are POSIX's.
class PlantedReplyFileTest : public SearchCommandTest, public ::testing::WithParamInterface<test::PlantedCase> {};

// Something planted in the reply file's place holds nothing up and takes no reply: the search tells
// that the file cannot be opened and removes the name where a delete-file can; the next search
// then works.
TEST_P(PlantedReplyFileTest, SearchTellsTheFileCannotBeOpenedAndGoesOn)
{
    const test::Planted kind = GetParam().kind;
    test::Plant(kind, kReplyFileName);
    Type(kKeyword, kWatch);

    EXPECT_TRUE(test::ReturnsWithoutWaiting([&] { Click(kSearch); }, kReplyFileName));

    EXPECT_EQ(Targets().size(), 1u);
    EXPECT_THAT(boxes.Messages(), ElementsAre(kNoFile));
    EXPECT_EQ(resultsReady, 0);
    if (kind == test::Planted::linkToFile) {
        EXPECT_EQ(test::FileText(test::kLinkTarget), test::kLinkTargetText);
    }
    if (kind == test::Planted::directory) return;  // no delete-file removes it
    EXPECT_FALSE(ReplyFileExists());
    Search(kWatch);
    EXPECT_EQ(ListNames(), LastReplyNames());
}

INSTANTIATE_TEST_SUITE_P(Planted, PlantedReplyFileTest, ::testing::ValuesIn(test::kPlantedCases),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

struct KeptFileCase {
    const char* name;
    const char* keyword;
    std::size_t rows;  // listed afterwards
};

void PrintTo(const KeptFileCase& c, std::ostream* os) { *os << c.name; }

class KeptFileTest : public SearchCommandTest, public ::testing::WithParamInterface<KeptFileCase> {};

// Neither resultsReady nor a message; the next command clears the file once it can.
TEST_P(KeptFileTest, ReplyFileThatStaysAfterTheReadEndsTheCommandSilently)
{
    replyFileKept = true;
    Type(kKeyword, GetParam().keyword);

    Click(kSearch);

    EXPECT_EQ(Targets().size(), 1u);
    EXPECT_THAT(boxes.Messages(), IsEmpty());
    EXPECT_EQ(ListNames().size(), GetParam().rows);
    EXPECT_EQ(resultsReady, 0);
    EXPECT_TRUE(ReplyFileExists());

    replyFileKept = false;
    Search(kWatch);
    EXPECT_FALSE(ReplyFileExists());
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptFileTest,
                         ::testing::Values(KeptFileCase{"AfterAGoodReply", kWatch, 7},
                                           KeptFileCase{"AfterNotFound", kNothing, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the busy flag ----

TEST_F(SearchCommandTest, CommandWhileBusyDoesNothingAndClearsTheFlag)
{
    Search(kLot);
    test::Proxy().Clear();
    for (int button : {kSearch, kSortNewArrivals, kNextPage}) {
        SCOPED_TRACE(button);
        commandBusy = true;
        Click(button);
        EXPECT_FALSE(commandBusy);
        EXPECT_THAT(Targets(), IsEmpty());
        EXPECT_EQ(sortMode, 4);
        EXPECT_EQ(currentPage, 1);
        EXPECT_EQ(resultsReady, 1);
    }
    EXPECT_THAT(boxes.Messages(), IsEmpty());
}

// A box service that fails at its first box, as an allocation may fail anywhere in a command; the
// boxes after it go to the fixture's recorder.
class FirstBoxRaises : public ui::MessageBoxService {
public:
    explicit FirstBoxRaises(BoxRecorder& recorder) : recorder_(recorder) {}
    void Show(ui::Dialog* owner, const AnsiString& text, const AnsiString& caption, ui::MessageIcon icon) override
    {
        if (!raised_) {
            raised_ = true;
            throw std::bad_alloc();
        }
        recorder_.Show(owner, text, caption, icon);
    }

private:
    BoxRecorder& recorder_;
    bool raised_ = false;
    service::ScopedReplacement<ui::MessageBoxService> replacement_{*this};
};

// The exception unwinds the search that met it: the window says that the command failed, the busy
// flag and cursor are gone, and the next search runs.
TEST_F(SearchCommandTest, ACommandEndedByAnExceptionLeavesTheWindowReadyForTheNext)
{
    {
        const FirstBoxRaises failing(boxes);
        Type(kKeyword, kWatch);
        Type(kMinPrice, "abc");  // its box is the one that fails
        Click(kSearch);
    }

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].message, "予期しないエラーが発生しました。\nstd::bad_alloc / コバント  1.00");
    EXPECT_FALSE(boxes.boxes[0].busyCursor);
    ExpectBoxesOwnedByTheWindow();
    EXPECT_FALSE(commandBusy);
    EXPECT_FALSE(ui::BusyCursor::IsShown());
    EXPECT_EQ(sortMode, 4);
    EXPECT_TRUE(dlg.IsOpen());

    Type(kMinPrice, "");
    Search(kWatch);
    EXPECT_EQ(ListNames().size(), 7u);
}

// ---- anything typed ----

std::string Repeated(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

struct TypedCase {
    const char* name;
    std::string keyword;
    std::string minPrice;
    std::string target;  // as the service receives it
    std::vector<std::string> shown;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

const TypedCase kTypedCases[] = {
    {"SymbolsInTheKeyword",
     "<a href=\"x\">&'%#;?+",
     "",
     SearchTarget("%3C%61%20%68%72%65%66%3D%22%78%22%3E%26%27%25%23%3B%3F%2B", kLowPrice),
     {kNotFound}},
    {"TenThousandCharacterKeyword",
     std::string(10000, 'x'),
     "",
     SearchTarget(Repeated("%78", 10000), kLowPrice),
     {kOtherStatus}},
    {"KeywordWithoutCodePage932Form", "\U0001F600", "", SearchTarget("%3F%3F", kLowPrice), {kNotFound}},
    {"KeywordByBestFit", "caf\u00e9", "", SearchTarget("%63%61%66%65", kLowPrice), {kNotFound}},
    {"HalfWidthKatakanaKeyword", "\uFF71", "", SearchTarget("%EF%BD%B1", kLowPrice), {kNotFound}},
    {"JapaneseInThePrice",
     kBook,
     "100円",
     SearchTarget(kBookEncoded, kLowPrice, "&minItemPrice=100%89~"),
     {kClientError}},
    {"PriceWithoutCodePage932Form",
     kBook,
     "100\U0001F600",
     SearchTarget(kBookEncoded, kLowPrice, "&minItemPrice=100%3F%3F"),
     {kClientError}},
    {"ControlCharacterInThePrice",
     kBook,
     "100\t",
     SearchTarget(kBookEncoded, kLowPrice, "&minItemPrice=100%09"),
     {kClientError}},
    {"TenThousandCharacterPrice",
     kBook,
     "1" + std::string(9999, '0'),
     SearchTarget(kBookEncoded, kLowPrice, "&minItemPrice=1" + std::string(9999, '0')),
     {kOtherStatus}},
    {"HashInThePrice", kBook, "100#", SearchTarget(kBookEncoded, kLowPrice, "&minItemPrice=100%23"), {kClientError}},
    {"PriceCannotAddAParameter",
     kBook,
     "1&page=3",
     SearchTarget(kBookEncoded, kLowPrice, "&minItemPrice=1%26page%3D3"),
     {kClientError}},
};

class TypedTest : public SearchCommandTest, public ::testing::WithParamInterface<TypedCase> {};

// The message the service's answer calls for, or a clean list; the request is the composed one.
TEST_P(TypedTest, SendsTheComposedRequest)
{
    const TypedCase& c = GetParam();
    Type(kKeyword, c.keyword);
    Type(kMinPrice, c.minPrice);

    Click(kSearch);

    EXPECT_THAT(Targets(), ElementsAre(c.target));
    EXPECT_EQ(boxes.Messages(), c.shown);
    EXPECT_EQ(resultsReady, c.shown.empty() ? 1 : 0);
    EXPECT_FALSE(ReplyFileExists());
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedTest, ::testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
