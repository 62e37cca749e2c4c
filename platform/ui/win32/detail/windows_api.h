// The Windows headers as the layer includes them: the macros that would rename the layer's own
// functions (Dialog::GetWindowText) are undone.
#pragma once

#include <windows.h>

#include <commctrl.h>

#undef GetWindowText
