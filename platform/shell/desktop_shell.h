// The platform's own shell behind OpenUrl, unless a test has replaced it.
#pragma once

#include "platform/shell/shell.h"

namespace shell {

ShellService& DesktopShell();

}  // namespace shell
