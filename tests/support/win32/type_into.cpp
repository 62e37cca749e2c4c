/*
 * Replaces the text of a dialog's edit; if the dialog has no such control, the running test fails
 * and nothing is written.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/win32/window_handles.h"
#include "tests/support/main_window_sim.h"

namespace test {

void TypeInto(ui::Dialog& dlg, int id, std::string_view utf8)
{
    HWND edit = ui::ControlHandle(dlg, id);
    ASSERT_NE(edit, nullptr) << id;
    const std::u16string text = codepage::Utf8ToUtf16(std::string(utf8));
    SetWindowTextW(edit, reinterpret_cast<const wchar_t*>(text.c_str()));
}

}  // namespace test
