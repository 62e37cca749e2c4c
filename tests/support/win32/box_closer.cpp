#include "tests/support/box_closer.h"

#include <windows.h>

#include <string>

namespace test {

namespace {

// A message box's parts: its text in the static control 0xFFFF, its icon in control 20 (Wine's:
// 0x440), which no template of the program uses.
constexpr int kBoxText = 0xFFFF;
constexpr int kBoxIcons[] = {20, 0x440};

BoxCloser* closer = nullptr;  // a thread timer's callback has no context

std::string Utf8(const std::wstring& text)
{
    std::string utf8(text.size() * 3, '\0');
    utf8.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, nullptr));
    return utf8;
}

std::wstring TextOf(HWND window)
{
    std::wstring text(GetWindowTextLengthW(window) + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
    return text;
}

HWND OpenBox()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) != L"#32770" || !IsWindowVisible(window) || !IsWindowEnabled(window) ||
                !GetDlgItem(window, kBoxText) ||
                !(GetDlgItem(window, kBoxIcons[0]) || GetDlgItem(window, kBoxIcons[1])))
                return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The box's own loop runs the thread's timers too: Enter is posted to the box's focused button,
// which its dialog manager presses.
void CALLBACK CloseOpenBox(HWND, UINT, UINT_PTR, DWORD)
{
    static HWND answered = nullptr;  // Enter is on its way: the box is still up for a moment
    HWND box = OpenBox();
    if (!closer || !box || box == answered) return;
    answered = box;
    closer->shown.push_back(Utf8(TextOf(GetDlgItem(box, kBoxText))) + " / " + Utf8(TextOf(box)));
    HWND focused = GetFocus();
    HWND target = focused && IsChild(box, focused) ? focused : box;
    PostMessageW(target, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(target, WM_KEYUP, VK_RETURN, 1 | 0xC0000000);
}

}  // namespace

struct BoxCloser::Watch {
    UINT_PTR timer = 0;
};

BoxCloser::BoxCloser() : watch_(std::make_unique<Watch>())
{
    closer = this;
    watch_->timer = SetTimer(nullptr, 0, 5, CloseOpenBox);
}

BoxCloser::~BoxCloser()
{
    KillTimer(nullptr, watch_->timer);
    closer = nullptr;
}

}  // namespace test
