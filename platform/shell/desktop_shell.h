// The platform's own shell behind OpenUrl, unless a test has replaced it.
#pragma once

#include "platform/shell/shell.h"

namespace shell {

ShellService& DesktopShell();

// Where the system has nothing that opens the address, the shell says so in a box of its own, owned
// by the window that asked and naming the address: the same box on every platform.
void SayCannotOpen(const AnsiString& url, ui::Dialog* owner);

}  // namespace shell
