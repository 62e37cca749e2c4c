#include "platform/ui/program_text.h"

#include <cstdio>

namespace ui {

void ShowProgramText(const AnsiString& text, ProgramTextKind kind)
{
    std::fputs(text.c_str(), kind == ProgramTextKind::Error ? stderr : stdout);
}

}  // namespace ui
