// What the program says before any window opens: its help, its version, a command line it refuses.
#pragma once

#include "platform/codepage/codepage.h"

namespace ui {

enum class ProgramTextKind { Information, Error };

// On the standard output (Information) or the standard error (Error). A windowed Windows program
// started from the shell or a shortcut has neither, and what it writes there goes nowhere: there
// the text comes in a message box instead, with the information or the error icon.
void ShowProgramText(const AnsiString& text, ProgramTextKind kind);

}  // namespace ui
