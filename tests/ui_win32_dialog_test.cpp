// What only the Win32 dialog layer reads from the system: the notifications' structures by their
// sender, and the template it writes for the dialog manager.
#include "platform/ui/win32/detail/windows_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/win32/window_handles.h"
#include "tests/support/ui_doubles.h"

namespace ui {
namespace {

using testing::ProbeDialog;
using testing::Received;

// A notification as its sender lays it out: the header, then what the sender adds, here an item
// number in the place where NMITEMACTIVATE keeps its row.
struct Notification {
    NMHDR header;
    int item;
};

LRESULT Notify(Dialog& dialog, int id, UINT code, int item)
{
    Notification notification{{ControlHandle(dialog, id), static_cast<UINT_PTR>(id), code}, item};
    return SendMessageW(DialogHandle(dialog), WM_NOTIFY, static_cast<WPARAM>(id),
                        reinterpret_cast<LPARAM>(&notification));
}

TEST(Win32Dialog, RightClicksAndDoubleClicksCarryARowOnlyFromAListView)
{
    ProbeDialog dialog;
    dialog.Record(Event::RightClick, kAnyId);
    dialog.Record(Event::DoubleClick, kAnyId);
    dialog.Create();

    // A button's NM_RCLICK and NM_DBLCLK (as owner-drawn or custom controls send them) are no rows.
    Notify(dialog, 1000, NM_RCLICK, 7);
    Notify(dialog, 1000, NM_DBLCLK, 7);
    EXPECT_TRUE(dialog.received.empty());

    Notify(dialog, 1003, NM_RCLICK, 2);
    Notify(dialog, 1003, NM_DBLCLK, 1);
    EXPECT_EQ(dialog.received, (std::vector<Received>{{Event::RightClick, 1003, 2}, {Event::DoubleClick, 1003, 1}}));
}

// The face is named in Unicode, as the dialog manager creates the font from it.
TEST(Win32Dialog, TheTemplatesFaceNameReachesTheDialogManagerAsUnicode)
{
    const ControlTemplate controls[] = {{1, ControlKind::DefaultPushButton, "OK", 10, 10, 40, 14, kTabStop}};
    const DialogTemplate named{902, "face", "ＭＳ Ｐゴシック", 9, 120, 60, kCaption, controls};
    ProbeDialog dialog(named);
    dialog.Create();
    const auto font = reinterpret_cast<HFONT>(SendMessageW(DialogHandle(dialog), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW shown{};
    ASSERT_NE(GetObjectW(font, sizeof shown, &shown), 0);
    EXPECT_EQ(std::wstring(shown.lfFaceName), L"ＭＳ Ｐゴシック");
}

}  // namespace
}  // namespace ui
