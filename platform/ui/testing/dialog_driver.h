// Drives and inspects a dialog's real widgets as a user would: mouse and key events through Qt's event
// delivery, so that the layer's own handling of them is what runs.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/dialog.h"

namespace ui::testing {

enum class Key { Enter, Escape, Space, Tab };

void ClickControl(Dialog& dialog, int id);       // left click in the middle of the control
void PressKey(Dialog& dialog, int id, Key key);  // focus to the control, then the key
void PressCloseBox(Dialog& dialog);
void RightClickFreeArea(Dialog& dialog, int x, int y);    // client pixels
void RightClickRow(Dialog& dialog, int listId, int row);  // row -1: the empty space below the rows
void DoubleClickRow(Dialog& dialog, int listId, int row);
void ClickRow(Dialog& dialog, int listId, int row);  // selects that row alone
void ClickHeader(Dialog& dialog, int listId, int column);
void MoveMouseOver(Dialog& dialog, int id);  // 0: the dialog's free area

std::uint32_t TextColour(const Dialog& dialog, int id);  // COLORREF
std::vector<int> TabOrder(const Dialog& dialog);         // ids of the tab stops, in the order Tab visits them

void ProcessEvents();  // runs what has been posted: chosen popup commands, Post calls, hand-offs

}  // namespace ui::testing
