// The program itself, kobanto.exe, started as its own process and driven from outside as a user
// would: its windows found by caption, texts typed into its edits, its buttons clicked, a row's
// context menu opened and an item chosen from it, texts and list cells read back, and pictures of its
// windows saved. Texts are UTF-8 here and UTF-16 in the windows.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace test {

class ProgramProcess {
public:
    enum class Streams {
        Inherited,  // the test's own standard streams
        None,       // none at all, as when the shell or a shortcut starts a windowed program
    };
    // Starts the program with the command line given (UTF-8), in its own folder.
    ProgramProcess(const std::string& executable, const std::vector<std::string>& args,
                   Streams streams = Streams::Inherited);
    ~ProgramProcess();  // ends the program if it still runs
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return process_ != nullptr; }
    // A visible top-level window of the program with this caption, once it is there; nullptr after
    // the time has passed.
    HWND WaitForWindow(const std::string& caption, std::chrono::milliseconds patience) const;
    // Whether the program has ended within the time; its exit code then.
    bool WaitForExit(std::chrono::milliseconds patience, DWORD* exitCode = nullptr) const;

    // List view messages whose arguments point into the program's memory.
    int ListRowCount(HWND list) const;
    std::string ListCell(HWND list, int row, int column) const;
    RECT ListRowRect(HWND list, int row) const;  // client coordinates of the list

private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
};

HWND Control(HWND dialog, int id);
std::string Text(HWND window);                      // WM_GETTEXT
void TypeText(HWND edit, const std::string& text);  // WM_SETTEXT, as a paste would put it there
void Click(HWND button);                            // BM_CLICK, posted
// A right click in the middle of the row, then the item of the context menu that opens (by its
// position among the items that are not separators, 0 first), chosen with the arrow keys and Enter.
bool ChooseFromRowMenu(const ProgramProcess& program, HWND dialog, HWND list, int row, int item);

// Waits until the condition holds, checking every few milliseconds; false after the time has passed.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience);

// The window's client area as the screen shows it, as PNG.
bool SaveWindowPicture(HWND window, const std::string& pngPath);

}  // namespace test
