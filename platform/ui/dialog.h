// A dialog built from a template: its window, its controls addressed by id, its message map, and its
// modal run. Texts cross this interface as code page 932 AnsiString and are converted at the widget.
//
// A derived dialog overrides what CDialog lets it override: the data exchange, the initialisation, the
// message map and the OK and Cancel handling. The layer dispatches:
//   - a click on a button, a check box or a static with kNotify: Click with the control's id;
//   - Enter: Click on the focused push button, else on the default button (1); Escape and the close
//     box: Click on kIdCancel. Without an entry, Click 1 runs OnOK and Click 2 runs OnCancel;
//   - a right click on the dialog's free area: its window menu as a popup (Linux gives a program no
//     window menu of its own); the chosen item arrives as SystemCommand, whose default handling
//     (DefaultSystemCommand) restores, minimises, maximises or closes the window;
//   - a command chosen from ShowPopupMenu: Command with its id, after the popup has closed;
//   - list views: RightClick, DoubleClick and ItemChanged with the row, HeaderClick from id 0;
//     ContextMenu for the Menu key or Shift+F10, with the focused row and a point beside it;
//   - SetCursor whenever the mouse enters a control or the free area, ControlColour for each control
//     after OnInitDialog.
// While a command of the dialog waits in RunWhileWindowWaits, nothing but SetCursor and ControlColour
// is dispatched, whatever delivered the message; the window system's own window menu commands but
// close (minimise, restore, move, size, the screen saver) get their default handling meanwhile.
// An exception that a handler raises ends at the layer's entry from the window system: the command
// has failed, ShowErrorMessage says so, and the window goes on (detail/guarded_entry.h).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/codepage/codepage.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/hand_off.h"
#include "platform/ui/image.h"
#include "platform/ui/list_view.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_map.h"
#include "platform/ui/owner_window.h"
#include "platform/ui/popup_menu.h"

namespace ui {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Check states as BM_GETCHECK reports them.
inline constexpr int kUnchecked = 0;
inline constexpr int kChecked = 1;
inline constexpr int kIndeterminate = 2;

enum class Exchange { Load, Save };  // UpdateData(FALSE) and UpdateData(TRUE)

class NativeDialog;  // the window system's half (native_dialog.h)
namespace detail {
class RefusedCommands;
}  // namespace detail

class Dialog : public OwnerWindow {
public:
    // The template must outlive the dialog. Without an owner, the dialog that runs the innermost modal
    // loop at the time of the run owns it (none for the first).
    explicit Dialog(const DialogTemplate& dialogTemplate, Dialog* owner = nullptr);
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // DoModal: builds the window, exchanges data (Load), runs OnInitDialog, dispatches ControlColour,
    // shows the window modal to its owner and runs until EndDialog. Returns EndDialog's result. The
    // window and its controls are gone when it returns.
    int RunModal();

    // The same without the modal loop (a modeless window); for tests and measurements. The window stays
    // until DestroyWindow or the dialog's end, so that its controls can be inspected after EndDialog.
    void Create();
    void DestroyWindow();

    // Ends the run with this result: the window closes at once (hand-offs to it no longer run).
    void EndDialog(int result);
    bool IsOpen() const;  // created or running, and not ended
    int Result() const;   // the last EndDialog result; 0 before

    // The window the user works in: the active one, in the foreground.
    bool IsActive() const;

    const DialogTemplate& Template() const { return template_; }
    Dialog* Owner() const;  // the owning dialog of the current or last run, or nullptr

    // Geometry in pixels, from the dialog font's base units; client coordinates.
    BaseUnits GetBaseUnits() const;
    PixelRect ControlRect(int id) const;  // all zero where there is no such control
    PixelRect ClientRect() const;

    // Controls by id. Setters on an id without a control do nothing; getters give an empty text,
    // false or kUnchecked.
    bool HasControl(int id) const;
    AnsiString GetControlText(int id) const;  // the Unicode text as code page 932 (GetDlgItemTextA)
    void SetControlText(int id, const AnsiString& text);
    void EnableControl(int id, bool enable);
    bool IsControlEnabled(int id) const;
    void ShowControl(int id, bool show);
    bool IsControlVisible(int id) const;  // its own visibility (WS_VISIBLE), whatever the window's
    int GetCheck(int id) const;
    void SetCheck(int id, int state);
    int FocusedControl() const;  // the id of the control with the keyboard focus, or 0
    // The cursor that SetCursor handling last set over the control (0: the free area); null for the
    // standard one.
    Cursor ControlCursor(int id) const;
    ListView List(int id) { return ListView(*this, id); }

    AnsiString GetWindowText() const;  // the caption

    // WM_SETICON; big and small may differ.
    void SetIcon(const Icon& icon, bool big);
    Icon GetIcon(bool big) const;

    // GetSystemMenu(FALSE): the window menu, which the dialog may append to; nullptr where the template
    // has no system menu or the window is not open.
    Menu* GetSystemMenu();
    void DefaultSystemCommand(int command);

    // TrackPopupMenu through the popup menu service; the chosen command is posted to the message map.
    void ShowPopupMenu(const Menu& menu, ScreenPoint at);

    // The hand-off target of the window now open: calls from other threads run while it stays open.
    // Each window has its own; a handle taken while no window exists reaches none.
    HandOff GetHandOff() const;

    // Runs the call on the user-interface thread once the window is shown and the events queued before
    // are done (PostMessage to itself); dropped when the window closes first.
    void Post(std::function<void()> call);

    // A modal box with the error icon and one OK button, owned by this dialog.
    void ShowErrorMessage(const AnsiString& text, const AnsiString& caption) override;

protected:
    virtual void DoDataExchange(Exchange direction);
    // Returns true to leave the focus to the first tab stop.
    virtual bool OnInitDialog();
    virtual MessageMap GetMessageMap();
    virtual void OnOK();      // DoDataExchange(Save), then EndDialog(kIdOk)
    virtual void OnCancel();  // EndDialog(kIdCancel)

private:
    friend class NativeDialog;
    friend class detail::RefusedCommands;

    // A run's start: its owner, a cleared result.
    void BeginRun();
    // Called back by the window system's part as it makes the window (native_dialog.h).
    void WindowCreated(std::size_t controls);
    void InitDialog();
    void StartPosts();
    int IndexOf(int id) const;  // the place of the control with the id, or -1 without a window

    // Dispatch (dispatch.cpp) keeps the keyboard focus across a command: the control focused when the
    // outermost command began has it again when that command ends, or its heir (command_focus_rule.h).
    void Dispatch(Message& message);
    void DispatchToHandler(Message& message);
    void BeginCommand();
    void EndCommand();

    // The window system's focus primitives, by index into the controls made from the template.
    std::size_t ControlCount() const;
    int FocusedControlIndex() const;                  // -1: no control has the focus
    bool ControlTakesFocus(std::size_t index) const;  // enabled and visible
    void FocusControlAt(std::size_t index);

    // What the dispatch keeps, the same on every platform.
    struct Commands {
        MessageMap messageMap;
        int refused = 0;     // live RefusedCommands scopes
        int depth = 0;       // nested commands now running
        int focusHome = -1;  // the control focused when the outermost command began
    };

    const DialogTemplate& template_;
    Dialog* requestedOwner_;
    Commands commands_;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ui
