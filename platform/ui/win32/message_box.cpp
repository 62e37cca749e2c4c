#include "platform/ui/message_box.h"

#include "platform/ui/win32/detail/windows_api.h"

#include "platform/ui/detail/standard_cursor.h"
#include "platform/ui/win32/detail/wide_text.h"
#include "platform/ui/win32/window_handles.h"

namespace ui {

namespace {

UINT IconStyle(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return MB_ICONERROR;
    case MessageIcon::Warning: return MB_ICONEXCLAMATION;
    case MessageIcon::None: break;
    }
    return 0;
}

class RealMessageBox : public MessageBoxService {
public:
    void Show(Dialog* owner, const AnsiString& text, const AnsiString& caption, MessageIcon icon) override
    {
        const detail::StandardCursorScope standardCursor;
        HWND ownerWindow = owner ? DialogHandle(*owner) : nullptr;
        // Without an owner the box is modal to every window of the program.
        const UINT modality = ownerWindow ? MB_APPLMODAL : MB_TASKMODAL;
        MessageBoxW(ownerWindow, detail::ToWide(text).c_str(), detail::ToWide(caption).c_str(),
                    MB_OK | IconStyle(icon) | modality);
    }
};

RealMessageBox realMessageBox;

}  // namespace

void ShowMessageBox(Dialog* owner, const AnsiString& text, const AnsiString& caption, MessageIcon icon)
{
    service::Replaceable<MessageBoxService>::Current(realMessageBox).Show(owner, text, caption, icon);
}

}  // namespace ui
