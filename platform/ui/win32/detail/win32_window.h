// What a dialog's window is over Win32: a dialog made by the dialog manager from an in-memory template,
// and the dialog procedure that turns its messages into the dialog's.
#pragma once

#include "platform/ui/win32/detail/windows_api.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/ui/native_dialog.h"

namespace ui {

struct NativeDialog::Window {
    struct Control {
        const ControlTemplate* control;
        HWND window;
        std::optional<std::uint32_t> textColour;  // the ControlColour answer
        HFONT captionFont = nullptr;              // a narrower font of captionFonts; null: the dialog's
    };
    // The dialog's font that captions are fitted in, and the narrower ones made of it by average width
    // (owned: deleted when the window is gone, or when the face changes).
    struct CaptionFonts {
        HFONT face = nullptr;
        TEXTMETRICW metrics{};
        std::map<int, HFONT> narrower;
    };

    explicit Window(NativeDialog& native) : native(native) {}

    static Window& Of(const Dialog& dialog) { return NativeDialog::Of(dialog).Own(); }
    static Dialog* DialogOfWindow(HWND window);  // the dialog whose window it is, or nullptr
    Dialog& TheDialog() const { return native.TheDialog(); }

    // The control that is or contains the window.
    Control* FindControlWindow(HWND child)
    {
        for (Control& entry : controls) {
            if (entry.window == child || IsChild(entry.window, child)) return &entry;
        }
        return nullptr;
    }
    Control* Find(int id)
    {
        const int index = native.IndexOf(id);
        return index < 0 ? nullptr : &controls[static_cast<std::size_t>(index)];
    }

    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Initialise(HWND made);  // WM_INITDIALOG
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool Notify(const NMHDR& header, LPARAM lParam);  // WM_NOTIFY from a list view; true: handled
    INT_PTR SetCursorMessage(WPARAM wParam, LPARAM lParam);
    bool IsRowMenuKeyRelease(WPARAM command, LPARAM character);
    void SendContextMenu(HWND list, int id);

    NativeDialog& native;
    HWND window = nullptr;
    std::vector<Control> controls;  // template order
    int dpi = 0;                    // the DPI the window is sized for: its DPI when it was made, then WM_DPICHANGED's
    CaptionFonts captionFonts;
    bool inputBlocked = false;  // a window wait runs: the close box does nothing
    bool deletingItems = false;
    std::vector<DWORD> templateBytes;  // read by the dialog manager while it creates the window
    BaseUnits units;
    bool defaultFocus = true;
    std::size_t systemMenuShown = 0;  // items of the window menu that the window's menu holds
    LPARAM systemCommandPosition = 0;
    bool menuKeyHandled = false;              // the list's last key down was a menu key, already dispatched
    std::deque<std::function<void()>> posts;  // each with its message in the window's queue
};

}  // namespace ui

namespace ui::detail {

using Win32Dialog = NativeDialog::Window;

// The dialogs open without a modal loop of their own; the test driver's message pump runs the dialog
// manager's keyboard handling for them.
std::vector<HWND>& ModelessWindows();

}  // namespace ui::detail
