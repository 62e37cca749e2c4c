// What a dialog does unless a derived one says otherwise, the same over every window system.
#include "platform/ui/dialog.h"

#include "platform/ui/detail/modal_hook.h"
#include "platform/ui/message_box.h"

namespace ui {

namespace detail {

std::vector<Dialog*>& ModalRuns()
{
    static std::vector<Dialog*> runs;
    return runs;
}

std::function<void(Dialog&)>& ModalHook()
{
    static std::function<void(Dialog&)> hook;
    return hook;
}

}  // namespace detail

void Dialog::ShowErrorMessage(const AnsiString& text, const AnsiString& caption)
{
    ShowMessageBox(this, text, caption, MessageIcon::Error);
}

void Dialog::DoDataExchange(Exchange) {}
bool Dialog::OnInitDialog() { return true; }
MessageMap Dialog::GetMessageMap() { return {}; }

void Dialog::OnOK()
{
    DoDataExchange(Exchange::Save);
    EndDialog(kIdOk);
}

void Dialog::OnCancel() { EndDialog(kIdCancel); }

}  // namespace ui
