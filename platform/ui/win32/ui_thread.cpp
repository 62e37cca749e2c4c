#include "platform/ui/detail/ui_thread.h"

#include "platform/ui/win32/detail/windows_api.h"

#include <atomic>
#include <memory>

#include "platform/ui/win32/detail/ui_thread.h"

namespace ui::detail {

namespace {

constexpr UINT kRunCall = WM_APP;

std::atomic<HWND> callWindow{nullptr};
std::atomic<DWORD> uiThreadId{0};

LRESULT CALLBACK CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRunCall) {
        const std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
        (*call)();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void StartUiThread()
{
    if (callWindow.load()) return;
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CallWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KobantoHandOff";
    RegisterClassW(&windowClass);
    // A message-only window: it takes posted calls in whichever message loop the thread runs.
    uiThreadId = GetCurrentThreadId();
    callWindow = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
}

bool HasUiThread() { return callWindow.load() != nullptr; }

bool OnUiThread() { return HasUiThread() && GetCurrentThreadId() == uiThreadId.load(); }

void PostToUiThread(std::function<void()> call)
{
    auto posted = std::make_unique<std::function<void()>>(std::move(call));
    if (PostMessageW(callWindow.load(), kRunCall, 0, reinterpret_cast<LPARAM>(posted.get()))) posted.release();
}

}  // namespace ui::detail
