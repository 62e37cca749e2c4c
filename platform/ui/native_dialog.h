// The window system's half of a Dialog: the window and its controls, and nothing of what the dialog
// keeps about them. The Dialog (dialog.cpp) owns the bookkeeping that is the same everywhere (the
// modal runs and their owners, open state and result, posted calls, cursors, icons, the window menu,
// the dispatch); each window system implements these primitives once (qt/, win32/), as a QWindow sits
// over its QPlatformWindow. Controls are addressed by their place in the template.
//
// This is the only way in to a Dialog for a window system: the protected calls below reach what the
// dialog keeps. Only the implementations under qt/ and win32/ include this header.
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
    explicit NativeDialog(Dialog& dialog) : dialog_(dialog) {}
    virtual ~NativeDialog() = default;
    NativeDialog(const NativeDialog&) = delete;
    NativeDialog& operator=(const NativeDialog&) = delete;

    // The window system's part of the dialog; each Dialog makes its own (qt/ or win32/).
    static std::unique_ptr<NativeDialog> Make(Dialog& dialog);
    static NativeDialog& Of(const Dialog& dialog);

    // Builds the window from the template, owned by the owner's window (none without), and calls back
    // WindowCreated, InitDialog and StartPosts. Create shows it without a modal loop; RunModal shows it
    // modal and returns once End has ended the run.
    virtual void Create(const Dialog* owner) = 0;
    virtual void RunModal(const Dialog* owner) = 0;
    virtual void End(int result, bool modal) = 0;  // the window closes; it stays until Destroy
    virtual void Destroy(int result, bool modal) = 0;
    virtual bool Exists() const = 0;

    // The window.
    virtual AnsiString WindowText() const = 0;
    virtual PixelRect ClientRect() const = 0;
    virtual BaseUnits Units() const = 0;
    virtual bool IsActive() const = 0;
    virtual void ShowIcon(bool big) = 0;  // the dialog's GetIcon(big) now
    // The window system's own window menu for the template's styles, and the items appended to it.
    virtual std::optional<Menu> WindowMenu() = 0;
    virtual void ShowWindowMenu(const Menu& menu) = 0;
    virtual void DefaultSystemCommand(int command) = 0;
    // Runs the call from the window's event queue, after what is queued before it.
    virtual void Post(std::function<void()> call) = 0;

    // The controls, in template order, by place.
    virtual std::size_t ControlCount() const = 0;
    virtual AnsiString Text(std::size_t index) const = 0;
    virtual void SetText(std::size_t index, const AnsiString& text) = 0;
    virtual void Enable(std::size_t index, bool enable) = 0;
    virtual bool IsEnabled(std::size_t index) const = 0;
    virtual void Show(std::size_t index, bool show) = 0;
    virtual bool IsVisible(std::size_t index) const = 0;  // its own visibility, whatever the window's
    virtual int Check(std::size_t index) const = 0;
    virtual void SetCheck(std::size_t index, int state) = 0;
    virtual PixelRect Rect(std::size_t index) const = 0;
    virtual void SetAccessibleName(std::size_t index, const AnsiString& name) = 0;
    virtual void SetTextColour(std::size_t index, std::optional<std::uint32_t> colour) = 0;
    virtual int FocusedIndex() const = 0;  // -1: none has the focus
    virtual bool TakesFocus(std::size_t index) const = 0;
    virtual void Focus(std::size_t index) = 0;
    // After OnInitDialog: true gives the focus to the first tab stop.
    virtual void InitialFocus(bool firstTabStop) = 0;

protected:
    Dialog& TheDialog() const { return dialog_; }
    // The window exists and its controls are made: the dialog takes them in template order.
    void WindowCreated(std::size_t controls) { dialog_.WindowCreated(controls); }
    // DoDataExchange, OnInitDialog (InitialFocus), the controls' colours.
    void InitDialog() { dialog_.InitDialog(); }
    // The calls posted before the window existed, and the modal hook.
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
};

}  // namespace ui
