#include "platform/ui/program_text.h"

#include <cstdio>

#include "platform/ui/win32/detail/wide_text.h"
#include "platform/ui/win32/detail/windows_api.h"

namespace ui {

namespace {

// A handle that leads somewhere: a console, a file or a pipe the caller gave the program.
bool LeadsSomewhere(DWORD stream)
{
    const HANDLE handle = GetStdHandle(stream);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ShowProgramText(const AnsiString& text, ProgramTextKind kind)
{
    const bool error = kind == ProgramTextKind::Error;
    if (LeadsSomewhere(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE)) {
        std::FILE* stream = error ? stderr : stdout;
        std::fputs(text.c_str(), stream);
        std::fflush(stream);
        return;
    }
    AnsiString line = text;
    if (line.ends_with('\n')) line.pop_back();
    MessageBoxW(nullptr, detail::ToWide(line).c_str(), L"Kobanto",
                MB_OK | MB_TASKMODAL | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

}  // namespace ui
