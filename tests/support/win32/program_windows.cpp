/*
 * Starts a program as a separate process and works its windows through messages. ProgramProcess
 * owns the process handle, and the window and exit waits rest on that handle, the process id and
 * WaitUntil's polling. Plain texts travel in messages that the system carries across processes,
 * while list view structures must first be placed in the program's own memory, which RemoteBlock
 * does. Clicks, mouse buttons and keys are posted, so a caller has to wait for their effect before
 * reading anything back.
 */
#include "tests/support/win32/program_windows.h"

#include <commctrl.h>

#include <thread>

#include "platform/codepage/codepage.h"
#include "platform/ui/win32/detail/window_picture.h"

namespace test {

namespace {

// Copied unit by unit, which keeps surrogate pairs whole because wchar_t has 16 bits on Windows.
std::wstring Wide(const std::string& utf8)
{
    const std::u16string text = codepage::Utf8ToUtf16(utf8);
    return std::wstring(text.begin(), text.end());
}

std::string Utf8(const std::wstring& text)
{
    return codepage::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The quotes keep a path or argument with spaces in one piece: C:\my bin\a.exe with the argument x
// y becomes "C:\my bin\a.exe" "x y".
std::wstring QuotedCommandLine(const std::string& executable, const std::vector<std::string>& args)
{
    std::wstring line = L"\"" + Wide(executable) + L"\"";
    for (const std::string& arg : args) line += L" \"" + Wide(arg) + L"\"";
    return line;
}

// Memory in the program's process for a list view message's argument and what it points to.
class RemoteBlock {
public:
    // The process handle is borrowed and must stay open for as long as the block lives. The
    // address is null when the allocation fails, so test the block before using it.
    RemoteBlock(HANDLE process, std::size_t size)
        : process_(process), address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE))
    {
    }
    ~RemoteBlock()
    {
        // MEM_RELEASE demands a size of 0 and gives back the whole allocation.
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    // A copy would release the same remote memory a second time.
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    // An address in the other process: it may be passed on in a message or to Read and Write, but
    // never dereferenced here.
    char* At(std::size_t offset) const { return static_cast<char*>(address_) + offset; }
    bool Write(std::size_t offset, const void* data, std::size_t size) const
    {
        return WriteProcessMemory(process_, At(offset), data, size, nullptr);
    }
    bool Read(std::size_t offset, void* data, std::size_t size) const
    {
        return ReadProcessMemory(process_, At(offset), data, size, nullptr);
    }
    explicit operator bool() const { return address_ != nullptr; }

private:
    HANDLE process_;
    void* address_;
};

void PostKey(HWND window, UINT key)
{
    // The key's lParam holds the repeat count 1 in its low bits and the scan code from bit 16. The
    // release also sets bits 30 and 31, for a key that was down and is going up. With scan code
    // 0x1C the two values are 0x001C0001 and 0xC01C0001.
    const auto scanCode = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    PostMessageW(window, WM_KEYDOWN, key, 1 | (scanCode << 16));
    PostMessageW(window, WM_KEYUP, key, 1 | (scanCode << 16) | (LPARAM{3} << 30));
}

}  // namespace

ProgramProcess::ProgramProcess(const std::string& executable, const std::vector<std::string>& args, Streams streams)
{
    std::wstring line = QuotedCommandLine(executable, args);
    std::wstring folder = Wide(executable);
    folder.resize(folder.find_last_of(L"\\/") + 1);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Null handles given in place of the inherited ones.
    if (streams == Streams::None) startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence the modifiable buffer. On failure
    // process_ stays null, which is what Started() reports and the other methods check.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &process))
        return;
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    processId_ = process.dwProcessId;
}

ProgramProcess::~ProgramProcess()
{
    if (!process_) return;
    // A wait of 0 only asks whether the program still runs. TerminateProcess returns before the
    // process is gone, so the second wait gives it up to ten seconds to end.
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
}

HWND ProgramProcess::WaitForWindow(const std::string& caption, std::chrono::milliseconds patience) const
{
    // The callback captures nothing, as a plain function pointer requires, so what it seeks and
    // what it finds travel through its LPARAM.
    struct Search {
        DWORD processId;
        std::wstring caption;
        HWND found = nullptr;
    } search{processId_, Wide(caption)};
    const auto find = [&] {
        EnumWindows(
            [](HWND window, LPARAM parameter) -> BOOL {
                auto& wanted = *reinterpret_cast<Search*>(parameter);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                // A caption of more than 255 characters is cut here and so never matches.
                wchar_t text[256] = {};
                GetWindowTextW(window, text, static_cast<int>(std::size(text)));
                if (owner != wanted.processId || !IsWindowVisible(window) || wanted.caption != text) return TRUE;
                wanted.found = window;
                // FALSE ends the enumeration at the first match.
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    };
    WaitUntil(find, patience);
    return search.found;
}

bool ProgramProcess::WaitForExit(std::chrono::milliseconds patience, DWORD* exitCode) const
{
    // A patience of 0 asks without waiting. On false, exitCode is left as it was.
    if (!process_ || WaitForSingleObject(process_, static_cast<DWORD>(patience.count())) != WAIT_OBJECT_0) return false;
    if (exitCode) GetExitCodeProcess(process_, exitCode);
    return true;
}

int ProgramProcess::ListRowCount(HWND list) const
{
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

std::string ProgramProcess::ListCell(HWND list, int row, int column) const
{
    constexpr std::size_t kChars = 1024;
    // One block holds the LVITEMW at offset 0 and the text buffer right behind it. The program
    // reads the structure with its own layout, so both processes need the same pointer size.
    const RemoteBlock block(process_, sizeof(LVITEMW) + kChars * sizeof(wchar_t));
    if (!block) return {};
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = reinterpret_cast<wchar_t*>(block.At(sizeof(LVITEMW)));
    cell.cchTextMax = static_cast<int>(kChars);
    block.Write(0, &cell, sizeof cell);
    const auto length = static_cast<std::size_t>(
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(block.At(0))));
    // Limited to the buffer less its terminator, whatever length the message returned.
    std::wstring text(std::min(length, kChars - 1), L'\0');
    block.Read(sizeof(LVITEMW), text.data(), text.size() * sizeof(wchar_t));
    return Utf8(text);
}

RECT ProgramProcess::ListRowRect(HWND list, int row) const
{
    // The message takes the wanted part of the row in rect.left and overwrites the rectangle with
    // the answer, so it is written before the call and read back after it.
    RECT rect{LVIR_BOUNDS, 0, 0, 0};
    const RemoteBlock block(process_, sizeof rect);
    if (!block) return {};
    block.Write(0, &rect, sizeof rect);
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(block.At(0)));
    block.Read(0, &rect, sizeof rect);
    return rect;
}

HWND Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// WM_GETTEXT itself: for another process's window, GetWindowText gives only the caption that the
// system keeps, never an edit's text.
std::string Text(HWND window)
{
    const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    // One more character for the terminator, which WM_GETTEXT writes but leaves out of the count
    // it returns.
    std::wstring text(length + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return Utf8(text);
}

void TypeText(HWND edit, const std::string& text)
{
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

// Sending instead would block the test until the handler returns, which for a button that opens a
// modal dialog is when that dialog closes.
void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

bool ChooseFromRowMenu(const ProgramProcess& program, HWND dialog, HWND list, int row, int item)
{
    const RECT place = program.ListRowRect(list, row);
    const LPARAM at = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    PostMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, at);
    PostMessageW(list, WM_RBUTTONUP, 0, at);
    using namespace std::chrono_literals;
    HWND menu = nullptr;
    // #32768 is the window class of menus. No key is posted until one is visible, and without one
    // in five seconds the choice fails.
    if (!WaitUntil([&] { return (menu = FindWindowW(L"#32768", nullptr)) && IsWindowVisible(menu); }, 5s)) return false;
    // The menu's loop reads the keys from the queue of the program's user-interface thread.
    for (int down = 0; down <= item; ++down) PostKey(dialog, VK_DOWN);
    // A menu just opened has no item selected, so item 0 takes one press of the down key and item
    // 2 takes three; Enter then chooses.
    PostKey(dialog, VK_RETURN);
    return WaitUntil([&] { return !IsWindowVisible(menu); }, 5s);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience)
{
    // The condition is checked before the clock, so it is tried at least once even with a patience
    // of 0. The steady clock is unaffected by changes of the system time.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool SaveWindowPicture(HWND window, const std::string& pngPath)
{
    return ui::detail::SaveWindowPicture(window, Wide(pngPath));
}

}  // namespace test
