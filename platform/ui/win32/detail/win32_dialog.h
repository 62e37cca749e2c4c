// A dialog's window over Win32: a dialog made by the dialog manager from an in-memory template, and the
// dialog procedure that turns its messages into the dialog's.
#pragma once

#include "platform/ui/win32/detail/windows_api.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/ui/native_dialog.h"

namespace ui::detail {

class Win32Dialog : public NativeDialog {
public:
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

    explicit Win32Dialog(Dialog& dialog) : NativeDialog(dialog) {}

    static Win32Dialog& Of(const Dialog& dialog) { return static_cast<Win32Dialog&>(NativeDialog::Of(dialog)); }
    static Dialog* DialogOfWindow(HWND window);  // the dialog whose window it is, or nullptr

    void Create(const Dialog* owner) override;
    void RunModal(const Dialog* owner) override;
    void End(int result, bool modal) override;
    void Destroy(int result, bool modal) override;
    bool Exists() const override { return window != nullptr; }

    AnsiString WindowText() const override;
    PixelRect ClientRect() const override;
    BaseUnits Units() const override;
    bool IsActive() const override { return GetForegroundWindow() == window; }
    void ShowIcon(bool big) override;
    std::optional<Menu> WindowMenu() override;
    void ShowWindowMenu(const Menu& menu) override;
    void DefaultSystemCommand(int command) override;
    void Post(std::function<void()> call) override;

    std::size_t ControlCount() const override { return controls.size(); }
    AnsiString Text(std::size_t index) const override;
    void SetText(std::size_t index, const AnsiString& text) override;
    void Enable(std::size_t index, bool enable) override;
    bool IsEnabled(std::size_t index) const override;
    void Show(std::size_t index, bool show) override;
    bool IsVisible(std::size_t index) const override;
    int Check(std::size_t index) const override;
    void SetCheck(std::size_t index, int state) override;
    PixelRect Rect(std::size_t index) const override;
    void SetAccessibleName(std::size_t index, const AnsiString& name) override;
    void SetTextColour(std::size_t index, std::optional<std::uint32_t> colour) override;
    int FocusedIndex() const override;
    bool TakesFocus(std::size_t index) const override;
    void Focus(std::size_t index) override;
    void InitialFocus(bool firstTabStop) override { defaultFocus_ = firstTabStop; }

    using NativeDialog::TheDialog;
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
        const int index = IndexOf(id);
        return index < 0 ? nullptr : &controls[static_cast<std::size_t>(index)];
    }

    HWND window = nullptr;
    std::vector<Control> controls;  // template order
    int dpi = 0;                    // the DPI the window is sized for: its DPI when it was made, then WM_DPICHANGED's
    CaptionFonts captionFonts;
    bool inputBlocked = false;  // a window wait runs: the close box does nothing
    bool deletingItems = false;

private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Initialise(HWND window);  // WM_INITDIALOG
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Notify(const NMHDR& header, LPARAM lParam);
    INT_PTR SetCursorMessage(WPARAM wParam, LPARAM lParam);
    bool IsRowMenuKeyRelease(WPARAM command, LPARAM character);
    void SendContextMenu(HWND list, int id);

    std::vector<DWORD> templateBytes_;  // read by the dialog manager while it creates the window
    mutable BaseUnits units_;
    bool defaultFocus_ = true;
    std::size_t systemMenuShown_ = 0;  // items of the window menu that the window's menu holds
    LPARAM systemCommandPosition_ = 0;
    bool menuKeyHandled_ = false;              // the list's last key down was a menu key, already dispatched
    std::deque<std::function<void()>> posts_;  // each with its message in the window's queue
};

// The dialogs open without a modal loop of their own; the test driver's message pump runs the dialog
// manager's keyboard handling for them.
std::vector<HWND>& ModelessWindows();

}  // namespace ui::detail
