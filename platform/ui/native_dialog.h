// The window system's half of a Dialog: the window and its controls, and nothing of what the dialog
// keeps about them. The Dialog (dialog.cpp) owns the bookkeeping that is the same everywhere (the
// modal runs and their owners, open state and result, posted calls, cursors, icons, the window menu,
// the dispatch); each window system implements these primitives once (qt/, win32/), as a QWindow sits
// over its QPlatformWindow. Controls are addressed by their place in the template.
//
// This is the only way in to a Dialog for a window system: the calls at its end reach what the dialog
// keeps. Only the implementations under qt/ and win32/ include this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/dialog.h"

namespace ui {

class NativeDialog {
public:
    explicit NativeDialog(Dialog& dialog);
    ~NativeDialog();
    NativeDialog(const NativeDialog&) = delete;
    NativeDialog& operator=(const NativeDialog&) = delete;

    static NativeDialog& Of(const Dialog& dialog);

    // Builds the window from the template, owned by the owner's window (none without), and calls back
    // WindowCreated, InitDialog and StartPosts. Create shows it without a modal loop; RunModal shows it
    // modal and returns once End has ended the run.
    void Create(const Dialog* owner);
    void RunModal(const Dialog* owner);
    void End(int result, bool modal);  // the window closes; it stays until Destroy
    void Destroy(int result, bool modal);
    bool Exists() const;

    // The window.
    AnsiString WindowText() const;
    PixelRect ClientRect() const;
    BaseUnits Units() const;
    bool IsActive() const;
    void ShowIcon(bool big);  // the dialog's GetIcon(big) now
    // The window system's own window menu for the template's styles, and the items appended to it.
    std::optional<Menu> WindowMenu();
    void ShowWindowMenu(const Menu& menu);
    void DefaultSystemCommand(int command);
    // Runs the call from the window's event queue, after what is queued before it.
    void Post(std::function<void()> call);

    // The controls, in template order, by place.
    std::size_t ControlCount() const;
    AnsiString Text(std::size_t index) const;
    void SetText(std::size_t index, const AnsiString& text);
    void Enable(std::size_t index, bool enable);
    bool IsEnabled(std::size_t index) const;
    void Show(std::size_t index, bool show);
    bool IsVisible(std::size_t index) const;  // its own visibility, whatever the window's
    int Check(std::size_t index) const;
    void SetCheck(std::size_t index, int state);
    PixelRect Rect(std::size_t index) const;
    void SetAccessibleName(std::size_t index, const AnsiString& name);
    void SetTextColour(std::size_t index, std::optional<std::uint32_t> colour);
    int FocusedIndex() const;  // -1: none has the focus
    bool TakesFocus(std::size_t index) const;
    void Focus(std::size_t index);
    // After OnInitDialog: true gives the focus to the first tab stop.
    void InitialFocus(bool firstTabStop);

    // What the window system keeps of the window: one definition per window system
    // (qt/detail/qt_window.h, win32/detail/win32_window.h), as the build chooses one.
    struct Window;
    Window& Own() const { return *window_; }

    // The way back to the dialog, for the window system's handlers.
    Dialog& TheDialog() const { return dialog_; }
    // The window exists and its controls are made: the dialog takes them in template order.
    void WindowCreated(std::size_t controls) { dialog_.WindowCreated(controls); }
    // DoDataExchange, OnInitDialog (InitialFocus), the controls' colours.
    void InitDialog() { dialog_.InitDialog(); }
    // The calls posted before the window existed, and the modal observer.
    void StartPosts() { dialog_.StartPosts(); }
    void Dispatch(Message& message) { dialog_.Dispatch(message); }
    bool InCommand() const { return dialog_.commands_.depth > 0; }
    int IndexOf(int id) const;  // the control's place, or -1
    int IdAt(std::size_t index) const { return dialog_.template_.controls[index].id; }
    // Dispatches SetCursor for the control (-1: the free area) and keeps its answer: the cursor to
    // show, empty for the standard one; nullptr where the handler closed the window.
    const std::optional<Cursor>* SetCursorOver(int index);

private:
    Dialog& dialog_;
    std::unique_ptr<Window> window_;
};

}  // namespace ui
