// The commands on one item: the result list's context menu with its two commands (open the row's
// page, watch the row), and the item-code lookup that watches the item it finds.
#include <cstdint>

#include "app/item_state.h"
#include "app/kobanto_dlg.h"
#include "app/reply_messages.h"
#include "app/search_state.h"
#include "client/fetch.h"
#include "client/reply_file.h"
#include "client/request_url.h"
#include "monitor/status_window.h"
#include "platform/shell/shell.h"
#include "platform/ui/busy_cursor.h"
#include "res/menus.h"
#include "res/resource.h"
#include "results/reply_reader.h"
#include "results/result_store.h"

using namespace res::main_dialog;

int selectedIndex = 0;

namespace {

constexpr int kFetchFailed = -1;
constexpr int kNoRow = -1;

// The lookup's own texts; for 255 the reader has shown its message.
constexpr ReplyMessage kLookupMessages[] = {
    {kReplyNotFound, "データがありません。情報が古いかも知れません。"},
    {kReplyServerError, "楽天ウェブサービス側のエラーです。"},
    {kReplyClientError, "デベロッパーの入力に起因するエラーです。"},
    {kReplyMaintenance, "メンテナンスです。"},
    {kReplyOtherStatus, "何らかのエラーです。"},
};

// Every field of the same name, but the buy-it-now price only where the item has one.
template <class Tables>
MonitoredItemFields ItemToWatch(const Tables& tables, std::size_t slot)
{
    return {
        .itemUrl = tables.itemUrl[slot],
        .itemName = tables.itemName[slot],
        .taxFlag = tables.taxFlag[slot],
        .postageFlag = tables.postageFlag[slot],
        .creditCardFlag = tables.creditCardFlag[slot],
        .startTime = tables.startTime[slot],
        .endTime = tables.endTime[slot],
        .shopName = tables.shopName[slot],
        .blowPrice = tables.blowFlag[slot] == "1" ? tables.blowPrice[slot] : AnsiString(),
        .itemCode = tables.itemCode[slot],
    };
}

}  // namespace

void CKobantoDlg::FindSelectedRow()
{
    for (int row = resultList_.NextSelected(kNoRow); row != kNoRow; row = resultList_.NextSelected(row)) {
        selectedIndex = row;
    }
}

// The menu is shown whatever resultsReady is; its commands check it. A right click opens it at the
// cursor, the keyboard beside the focused row.
void CKobantoDlg::ShowItemMenu(const ui::Message& message)
{
    if (message.item == kNoRow) return;
    ShowPopupMenu(ui::Menu::FromTemplate(res::kItemMenuTemplate), message.at ? *message.at : ui::CursorPos());
}

// The affiliate address, as the service gave it; the shell opens web addresses only.
void CKobantoDlg::OpenItemPage()
{
    if (resultsReady == 0) return;
    FindSelectedRow();
    shell::OpenUrl(SearchResults.affiliateUrl[static_cast<std::size_t>(selectedIndex)], this);
}

void CKobantoDlg::ShowStatusFromSelection()
{
    if (resultsReady == 0) return;
    FindSelectedRow();
    SetMonitoredItem(ItemToWatch(SearchResults, static_cast<std::size_t>(selectedIndex)));
    RunStatusWindow();
}

// Neither reads nor changes resultsReady: the list's commands still act on the last search's rows.
void CKobantoDlg::ShowStatusByItemCode()
{
    const AnsiString itemCode = GetControlText(kItemCode);
    if (itemCode.empty()) {
        ShowErrorMessage(Ansi("オークション商品コードが空です"), Ansi("入力エラー"));
        return;
    }
    std::uint8_t code = kReplyReadFailed;
    {
        const ui::BusyCursor busyCursor;
        if (!ClearReplyFile()) return;
        // A failed fetch is not reported here; after repeated time-outs the fetch has shown its
        // message and the partial reply is read all the same.
        if (FetchReply(ComposeItemCodeUrl(itemCode)) == kFetchFailed) {
            ReleaseReplyText();
            return;
        }
        WriteReplyFile(replyText);
        ReleaseReplyText();
        code = ReadItemCodeReply(*this);
    }
    if (code == kReplySuccess) {
        SetMonitoredItem(ItemToWatch(CodeResults, 0));
        if (!DeleteReplyFile()) return;
        RunStatusWindow();
        return;
    }
    // The reply file stays until the next command clears it.
    ShowReplyMessage(*this, code, kLookupMessages);
}
