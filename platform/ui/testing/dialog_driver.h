// Drives and inspects a dialog's real windows as a user would: mouse and key events through the window
// system's own delivery (Qt's events; on Windows the thread's message queue and the dialog manager), so
// that the layer's own handling of them is what runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

namespace ui::testing {

enum class Key { Enter, Escape, Space, Tab, ShiftTab, Up, Down, Right, ShiftF10, Menu };

void ClickControl(Dialog& dialog, int id);       // left click in the middle of the control
void PressKey(Dialog& dialog, int id, Key key);  // focus to the control, then the key
void PressKeyOnFocus(Dialog& dialog, Key key);   // the key to whatever has the focus
void Focus(Dialog& dialog, int id);              // the keyboard focus to the control
void PressCloseBox(Dialog& dialog);
void RightClickFreeArea(Dialog& dialog, int x, int y);    // client pixels
void RightClickRow(Dialog& dialog, int listId, int row);  // row -1: the empty space below the rows
void DoubleClickRow(Dialog& dialog, int listId, int row);
void ClickRow(Dialog& dialog, int listId, int row);  // selects that row alone
void ClickHeader(Dialog& dialog, int listId, int column);
void FocusRow(Dialog& dialog, int listId, int row);  // the focus to the list, on that row
void MoveMouseOver(Dialog& dialog, int id);          // 0: the dialog's free area
void MoveMouseTo(ScreenPoint at);                    // the pointer itself, as the user moves it

int FocusedRow(const Dialog& dialog, int listId);  // the row the keyboard acts on, or -1
// Where the screen shows the row, across all its columns, in screen pixels; all zero for no such row.
PixelRect RowOnScreen(const Dialog& dialog, int listId, int row);
// Where the list shows its rows without scrolling, in screen pixels: inside its border and scroll bars,
// below its header.
PixelRect RowsViewOnScreen(const Dialog& dialog, int listId);

// The window menu as the user opens it (Linux: a right click on the free area; Windows: the system
// menu), and the user's choice of one of its commands.
std::vector<MenuItem> WindowMenuItems(Dialog& dialog);
void ChooseFromWindowMenu(Dialog& dialog, int command);

std::uint32_t TextColour(const Dialog& dialog, int id);  // COLORREF
std::vector<int> TabOrder(const Dialog& dialog);         // ids of the tab stops, in the order Tab visits them

// What the window system shows, read back from the controls themselves (UTF-8 of their Unicode text),
// not from the layer's code page 932 view of them.
struct ShownControl {
    enum class Kind { Button, Label, Edit, List, Other };
    Kind kind = Kind::Other;
    std::string text;
    bool readOnly = false;  // edits
};
ShownControl Shown(const Dialog& dialog, int id);
std::vector<std::string> ShownLabels(const Dialog& dialog);  // every static text and group box title
std::string ShownCaption(const Dialog& dialog);
std::string ShownColumnTitle(const Dialog& dialog, int listId, int column);
bool ShowsGridLines(const Dialog& dialog, int listId);

// A caption as its control draws it (a static's text, a button's, a check box's, a group box's title),
// measured in the font the control draws it in and laid out as the control lays it out. By the
// control's place in the template: statics and group boxes share one id.
struct DrawnCaption {
    std::string text;  // UTF-8, as drawn: shortened where the control elides it
    int width = 0;     // pixels across its widest line
    int lines = 0;     // lines it takes where the control word-wraps it
    int room = 0;      // pixels across the text rectangle: inside a button's frame, beside a check box's box
                       // and its gap, within a group box's title inset
    int lineRoom = 0;  // lines the control's height shows
    int stretch = 0;   // the width of the face it is drawn in, in percent of the dialog font's
};
DrawnCaption ShownCaptionAt(const Dialog& dialog, std::size_t index);

// The colours (COLORREF) that the control's background and the dialog's face around it are drawn in.
struct Backdrop {
    std::uint32_t control = 0;
    std::uint32_t around = 0;
};
Backdrop ShownBackdrop(const Dialog& dialog, int id);

// The sizes in pixels (square) of the images the window system holds as the window's icon, which its
// title bar, task bar entry and minimised window draw; empty without an icon.
std::vector<int> ShownIconSizes(const Dialog& dialog);

// What a screen reader is told about a control, read through the platform's accessibility interface
// (Qt's, from the window down; on Windows, Active Accessibility's object for the control's window).
struct AccessibleControl {
    enum class Role { Button, CheckBox, Edit, List, Other };
    std::string name;  // UTF-8; empty where the control has no name
    Role role = Role::Other;
};
std::optional<AccessibleControl> Accessible(const Dialog& dialog, int id);  // none: not reachable that way

// Counts the paints of a dialog's window from its making on, and asks the window system to paint it
// again as an uncovered window is (an expose).
class PaintProbe {
public:
    explicit PaintProbe(Dialog& dialog);
    ~PaintProbe();
    PaintProbe(const PaintProbe&) = delete;
    PaintProbe& operator=(const PaintProbe&) = delete;

    int Paints() const;
    void RequestPaint();

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Runs step on the user-interface thread every few milliseconds, from the next event loop on (a
// modal one or a window wait's among them), until it returns true; never after the dialog's end.
void RepeatUntilDone(Dialog& dialog, std::function<bool()> step);

void ProcessEvents();  // runs what has been posted: chosen popup commands, Post calls, hand-offs

// The window comes to the front and becomes the active one, as the user's click on it makes it.
void Activate(Dialog& dialog);

// The dots per inch of the screen pixels the window is drawn in: Windows' DPI of the window, or 96 times
// Qt's device pixel ratio.
int WindowDpi(const Dialog& dialog);
// A column's width as the list draws it, in those screen pixels (LVM_GETCOLUMNWIDTH).
int ShownColumnWidth(const Dialog& dialog, int listId, int column);

}  // namespace ui::testing
