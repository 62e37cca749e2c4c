// The main window, template 102: the search form, the result list and the item code box.
#pragma once

#include "platform/ui/dialog.h"

class CKobantoDlg : public ui::Dialog {
public:
    CKobantoDlg();

    // The list's eleven columns, once, when the window initialises.
    void InitResultColumns();
    // Shows SearchResults after a good reply and sets the sort and paging buttons; nothing unless
    // replyStatus is "ON".
    void FillResultList();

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

    ui::Icon icon_;
    ui::ListView resultList_;
};
