// A dialog's message map: which handler runs for which event from which control or command. The layer
// turns widget events into these messages and looks the entry up; the first matching entry wins.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/popup_menu.h"

namespace ui {

enum class Event {
    Click,          // BN_CLICKED from a button or check box, STN_CLICKED from a static with kNotify
    Command,        // WM_COMMAND from a popup menu shown by the dialog
    SystemCommand,  // WM_SYSCOMMAND from the window menu
    RightClick,     // NM_RCLICK from a list view
    DoubleClick,    // NM_DBLCLK from a list view
    ItemChanged,    // LVN_ITEMCHANGED from a list view: a row's selection changed
    HeaderClick,    // LVN_COLUMNCLICK: a click on a list view's column header, whose control id is 0
    ContextMenu,    // WM_CONTEXTMENU from the keyboard (the Menu key, Shift+F10) in a list view with rows
    SetCursor,      // WM_SETCURSOR: the mouse entered a control (id) or the dialog's free area (id 0)
    ControlColour,  // WM_CTLCOLOR*: asked for every control once the dialog is initialised
};

// An entry with this id matches every id of its event (ON_WM_SYSCOMMAND, ON_WM_SETCURSOR, ...).
inline constexpr int kAnyId = INT_MIN;

struct Message {
    Message(Event event, int id, int item = -1) : event(event), id(id), item(item) {}

    Event event;
    int id;         // the control; the command for Command and SystemCommand; 0 for the header
    int item = -1;  // list notifications: the row concerned, -1 for none; HeaderClick: the column
    // ContextMenu: where the menu goes, beside the focused row (item).
    std::optional<ScreenPoint> at;

    // Answers a handler may give.
    std::optional<Cursor> cursor;             // SetCursor: the cursor to show; none gives the standard one
    std::optional<std::uint32_t> textColour;  // ControlColour: a COLORREF (0x00BBGGRR) for the text
};

using Handler = std::function<void(Message&)>;

struct MessageMapEntry {
    Event event;
    int id;  // or kAnyId
    Handler handler;
};

using MessageMap = std::vector<MessageMapEntry>;

}  // namespace ui
