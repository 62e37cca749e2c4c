// The main window, template 102: the search form, the result list and the item code box.
#pragma once

#include "client/fetch.h"
#include "platform/ui/dialog.h"

class CKobantoDlg : public ui::Dialog {
public:
    CKobantoDlg();

    // The list's eleven columns, once, when the window initialises.
    void InitResultColumns();
    // Shows SearchResults after a good reply and sets the sort and paging buttons; nothing unless
    // replyStatus is "ON".
    void FillResultList();

    // For tests only: the receive deadline and the watchdog's wait of the search fetches. The
    // program keeps the defaults.
    void SetFetchOptions(const FetchOptions& options) { fetchOptions_ = options; }

protected:
    void DoDataExchange(ui::Exchange direction) override;
    bool OnInitDialog() override;
    ui::MessageMap GetMessageMap() override;

private:
    void OnSysCommand(ui::Message& message);
    void OnCtlColor(ui::Message& message);
    void OnSetCursor(ui::Message& message);
    void OnClickedCreditLink();
    void OnClickedDownloadLink();
    bool InsertResultRow(int slot);

    // The search, sort and paging buttons, and the command they share.
    void OnClickedSearch();
    void OnClickedPreviousPage();
    void OnClickedNextPage();
    void OnClickedSortPriceLow();
    void OnClickedSortPriceHigh();
    void OnClickedSortLeastTimeLeft();
    void OnClickedSortMostTimeLeft();
    void OnClickedSortFewBids();
    void OnClickedSortManyBids();
    void OnClickedSortNewArrivals();
    void RunSortCommand(int sortCode);
    void RunPagingCommand(int pageStep);
    // Reads the criteria from the window, fetches the reply and shows it; sortCode 1 to 7, pageStep
    // 0 (first page), 1 (next) or 2 (previous).
    void RunSearch(int sortCode, int pageStep);

    // The commands on one item: the list's context menu, its two commands (also the hidden buttons
    // 1004 and 1005) and the item-code lookup.
    void ShowItemMenu(const ui::Message& message);
    void OpenItemPage();
    void ShowStatusFromSelection();
    void ShowStatusByItemCode();
    // selectedIndex := the last selected row; unchanged when no row is selected.
    void FindSelectedRow();

    // FetchApiReply of a command into replyText, its result; the window paints on meanwhile and
    // takes no input until the fetch has ended.
    int FetchReply(const AnsiString& url);

    ui::Icon icon_;
    ui::ListView resultList_;
    FetchOptions fetchOptions_;
};
