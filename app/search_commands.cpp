// The search, sort and paging commands: ten buttons, one RunSearch on the user-interface thread.
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "app/kobanto_dlg.h"
#include "app/reply_messages.h"
#include "app/search_state.h"
#include "client/fetch.h"
#include "client/reply_file.h"
#include "client/request_url.h"
#include "platform/ui/busy_cursor.h"
#include "res/resource.h"
#include "results/reply_reader.h"
#include "results/result_store.h"

using namespace res::main_dialog;

namespace {

// Sort codes, as the request's sort values are numbered.
constexpr int kSortByManyBids = 1;
constexpr int kSortByFewBids = 2;
constexpr int kSortByHighPrice = 3;
constexpr int kSortByLowPrice = 4;  // also the search button's: a plain search lists the lowest price first
constexpr int kSortByMostTimeLeft = 5;
constexpr int kSortByLeastTimeLeft = 6;
constexpr int kSortByNewArrivals = 7;

// Page steps.
constexpr int kFirstPage = 0;
constexpr int kNextPageStep = 1;
constexpr int kPreviousPageStep = 2;

constexpr int kFetchFailed = -1;

// Whatever body the fetch takes, its reply file is read whole.
static_assert(2 * kMaxReplyBodyBytes <= kReplyFileLimit);

// For 255 the reader has shown its own message.
constexpr ReplyMessage kReplyMessages[] = {
    {kReplyNotFound, "データがありません。文字間違いがないか確認するか、入力条件を変えるなどしてください。"},
    {kReplyServerError, "楽天ウェブサービス側のエラーです。"},
    {kReplyClientError, "デベロッパーの入力に起因するエラーです。"},
    {kReplyMaintenance, "メンテナンスです。"},
    {kReplyOtherStatus, "何らかのエラーです。"},
};

// The page to ask for, with the paging button that reaches the end disabled first; false when the
// step leads past the first or the last page. Counted wide: the counters come from the reply.
bool ChoosePage(ui::Dialog& dlg, int pageStep, std::optional<int>& page)
{
    if (pageStep == kNextPageStep) {
        const long long next = currentPage + 1LL;
        if (next >= pageCount) dlg.EnableControl(kNextPage, false);
        if (next > pageCount) return false;
        page = static_cast<int>(next);
    } else if (pageStep == kPreviousPageStep) {
        const long long previous = currentPage - 1LL;
        if (previous <= 1) dlg.EnableControl(kPreviousPage, false);
        if (previous < 1) return false;
        page = static_cast<int>(previous);
    } else {
        // A new search or sort asks for no page: the service sends the first.
        dlg.EnableControl(kPreviousPage, false);
    }
    return true;
}

// The text as typed; refused when it is not empty and its leading integer, as atoi reads it, is 0.
// strtol reads the same and holds an overflow at its ends, which is not 0 either.
bool ReadPrice(const ui::Dialog& dlg, int id, AnsiString& price)
{
    price = dlg.GetControlText(id);
    return price.empty() || std::strtol(price.c_str(), nullptr, 10) != 0;
}

bool IsChecked(const ui::Dialog& dlg, int id) { return dlg.GetCheck(id) != ui::kUnchecked; }

// Runs the action as the scope ends, however it ends.
template <class Action>
class AtScopeEnd {
public:
    explicit AtScopeEnd(Action action) : action_(action) {}
    ~AtScopeEnd() { action_(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    Action action_;
};

// Check box 1019 is hidden and never read.
void ReadFilters(const ui::Dialog& dlg, SearchRequest& request)
{
    request.y1startFlag = IsChecked(dlg, kOneYenStart);
    request.blowFlag = IsChecked(dlg, kHasBlowPrice);
    request.anonymityFlag = IsChecked(dlg, kAnonymousShipping);
    request.postageFlag = IsChecked(dlg, kFreePostage);
    request.closedFlag = IsChecked(dlg, kExcludeClosed);
}

}  // namespace

void CKobantoDlg::OnClickedSearch() { RunSortCommand(kSortByLowPrice); }
void CKobantoDlg::OnClickedPreviousPage() { RunPagingCommand(kPreviousPageStep); }
void CKobantoDlg::OnClickedNextPage() { RunPagingCommand(kNextPageStep); }
void CKobantoDlg::OnClickedSortPriceLow() { RunSortCommand(kSortByLowPrice); }
void CKobantoDlg::OnClickedSortPriceHigh() { RunSortCommand(kSortByHighPrice); }
void CKobantoDlg::OnClickedSortLeastTimeLeft() { RunSortCommand(kSortByLeastTimeLeft); }
void CKobantoDlg::OnClickedSortMostTimeLeft() { RunSortCommand(kSortByMostTimeLeft); }
void CKobantoDlg::OnClickedSortFewBids() { RunSortCommand(kSortByFewBids); }
void CKobantoDlg::OnClickedSortManyBids() { RunSortCommand(kSortByManyBids); }
void CKobantoDlg::OnClickedSortNewArrivals() { RunSortCommand(kSortByNewArrivals); }

// The search and sort buttons start from the first page; paging then keeps their order, whatever
// became of the command, an exception included. The busy flag is clear once a button's command has
// ended, however it ended.
void CKobantoDlg::RunSortCommand(int sortCode)
{
    const AtScopeEnd clearsBusy([] { commandBusy = false; });
    if (commandBusy) return;
    commandBusy = true;
    currentPage = 0;
    const AtScopeEnd keepsOrder([sortCode] { sortMode = sortCode; });
    RunSearch(sortCode, kFirstPage);
}

void CKobantoDlg::RunPagingCommand(int pageStep)
{
    const AtScopeEnd clearsBusy([] { commandBusy = false; });
    if (commandBusy) return;
    commandBusy = true;
    RunSearch(sortMode, pageStep);
}

void CKobantoDlg::RunSearch(int sortCode, int pageStep)
{
    const ui::BusyCursor busyCursor;
    resultsReady = 0;
    if (!ClearReplyFile()) return;

    SearchRequest request;
    request.encodedKeyword = EncodeKeyword(GetControlText(kKeyword));
    request.sortCode = sortCode;
    if (!ChoosePage(*this, pageStep, request.page)) return;
    // The prices before the keyword: a bad price is named even when there is nothing to search for.
    if (!ReadPrice(*this, kMinPrice, request.minItemPrice) || !ReadPrice(*this, kMaxPrice, request.maxItemPrice)) {
        ShowErrorMessage(Ansi("半角でないか数値ではありません"), Ansi("入力エラー"));
        return;
    }
    ReadFilters(*this, request);
    if (request.encodedKeyword.empty()) return;

    // After repeated time-outs the fetch has shown its message; the partial reply is read all the same.
    if (FetchReply(ComposeSearchUrl(request)) == kFetchFailed) {
        ReleaseReplyText();
        ShowErrorMessage(Ansi("回線が切れている可能性があります。"), Ansi("環境エラー"));
        return;
    }
    WriteReplyFile(replyText);
    ReleaseReplyText();
    const std::uint8_t code = ReadSearchReply(*this);
    if (code == kReplySuccess) {
        FillResultList();
        if (DeleteReplyFile()) resultsReady = 1;
        return;
    }
    // The command reports the reply only once its file is gone.
    if (!DeleteReplyFile()) return;
    ShowReplyMessage(*this, code, kReplyMessages);
}
