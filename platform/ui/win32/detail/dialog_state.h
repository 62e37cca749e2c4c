// What a Dialog holds while its window exists, and the dialog procedure that keeps it.
#pragma once

#include "platform/ui/win32/detail/windows_api.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/detail/hand_off_target.h"
#include "platform/ui/dialog.h"

namespace ui {

struct Dialog::State {
    struct Control {
        const ControlTemplate* control;
        HWND window;
        std::optional<Cursor> cursor;             // set by the last SetCursor handling
        std::optional<std::uint32_t> textColour;  // the ControlColour answer
        std::map<ListOperation, int> failures;    // list views: countdown to an injected failure
        HFONT captionFont = nullptr;              // a narrower font of captionFonts; null: the dialog's
    };
    // The dialog's font that captions are fitted in, and the narrower ones made of it by average width
    // (owned: deleted when the window is gone, or when the face changes).
    struct CaptionFonts {
        HFONT face = nullptr;
        TEXTMETRICW metrics{};
        std::map<int, HFONT> narrower;
    };

    const Control* Find(int id) const
    {
        if (!window) return nullptr;
        for (const Control& entry : controls) {
            if (entry.control->id == id) return &entry;
        }
        return nullptr;
    }
    Control* Find(int id) { return const_cast<Control*>(std::as_const(*this).Find(id)); }
    // The control that is or contains the window.
    Control* FindControlWindow(HWND child)
    {
        for (Control& entry : controls) {
            if (entry.window == child || IsChild(entry.window, child)) return &entry;
        }
        return nullptr;
    }

    HWND window = nullptr;
    bool modal = false;
    std::vector<DWORD> templateBytes;  // read by the dialog manager while it creates the window
    std::vector<Control> controls;     // template order
    BaseUnits units;
    int dpi = 0;  // the DPI the window is sized for: its DPI when it was made, then WM_DPICHANGED's
    Dialog* owner = nullptr;
    bool open = false;
    int result = 0;
    std::optional<Menu> systemMenu;
    std::size_t systemMenuShown = 0;  // items of systemMenu that the window's menu holds
    LPARAM systemCommandPosition = 0;
    std::optional<Cursor> windowCursor;
    CaptionFonts captionFonts;
    Icon bigIcon;
    Icon smallIcon;
    bool inputBlocked = false;  // a window wait runs: the close box does nothing
    bool deletingItems = false;
    bool menuKeyHandled = false;  // the list's last key down was a menu key, already dispatched
    std::shared_ptr<detail::HandOffTarget> handOff = std::make_shared<detail::HandOffTarget>();
    std::deque<std::function<void()>> posts;          // each with its message in the window's queue
    std::vector<std::function<void()>> pendingPosts;  // posted before the window existed
};

namespace detail {

struct DialogAccess {
    using State = Dialog::State;
    static Dialog::State& Of(const Dialog& dialog) { return *dialog.state_; }
    // The dialog whose window it is, or nullptr.
    static Dialog* OfWindow(HWND window)
    {
        auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
        return dialog && dialog->state_->window == window ? dialog : nullptr;
    }
    static void Dispatch(Dialog& dialog, Message& message) { dialog.Dispatch(message); }
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);  // inside the guard
    static void Initialise(Dialog& dialog, HWND window);
};

using DialogState = DialogAccess::State;

// The dialogs open without a modal loop of their own; the test driver's message pump runs the dialog
// manager's keyboard handling for them.
std::vector<HWND>& ModelessWindows();

}  // namespace detail

}  // namespace ui
