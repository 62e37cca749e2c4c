#include "platform/ui/detail/ui_thread.h"

#include "platform/ui/win32/detail/windows_api.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "platform/ui/detail/guarded_entry.h"
#include "platform/ui/win32/detail/win32_ui_thread.h"

namespace ui::detail {

namespace {

constexpr UINT kRunCall = WM_APP;

// The calls posted and not yet run, by the number their message carries. They are kept here rather
// than in the message, so that those whose message never comes (the application has ended, and the
// call window with it) are still destroyed, which releases whoever waits for them.
struct PostedCalls {
    std::mutex mutex;
    HWND window = nullptr;  // the call window, while the user-interface thread takes calls
    std::uint64_t last = 0;
    std::map<std::uint64_t, std::function<void()>> calls;
};

PostedCalls& Posted()
{
    static PostedCalls* const posted = new PostedCalls;  // posters may outlive the statics
    return *posted;
}

std::atomic<DWORD> uiThreadId{0};

std::function<void()> TakeCall(std::uint64_t number)
{
    PostedCalls& posted = Posted();
    const std::lock_guard lock(posted.mutex);
    const auto found = posted.calls.find(number);
    if (found == posted.calls.end()) return {};
    std::function<void()> call = std::move(found->second);
    posted.calls.erase(found);
    return call;
}

LRESULT CALLBACK CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kRunCall) return DefWindowProcW(window, message, wParam, lParam);
    RunGuarded(nullptr, [&] {
        if (const std::function<void()> call = TakeCall(static_cast<std::uint64_t>(lParam))) call();
    });
    return 0;
}

}  // namespace

void StartUiThread()
{
    PostedCalls& posted = Posted();
    {
        const std::lock_guard lock(posted.mutex);
        if (posted.window) return;
    }
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CallWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KobantoHandOff";
    RegisterClassW(&windowClass);
    // A message-only window: it takes posted calls in whichever message loop the thread runs.
    uiThreadId = GetCurrentThreadId();
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
    const std::lock_guard lock(posted.mutex);
    posted.window = window;
}

void EndUiThread()
{
    PostedCalls& posted = Posted();
    std::map<std::uint64_t, std::function<void()>> dropped;
    HWND window = nullptr;
    {
        const std::lock_guard lock(posted.mutex);
        window = std::exchange(posted.window, nullptr);
        dropped.swap(posted.calls);
    }
    if (window) DestroyWindow(window);
}

bool HasUiThread()
{
    PostedCalls& posted = Posted();
    const std::lock_guard lock(posted.mutex);
    return posted.window != nullptr;
}

bool OnUiThread() { return HasUiThread() && GetCurrentThreadId() == uiThreadId.load(); }

void PostToUiThread(std::function<void()> call)
{
    PostedCalls& posted = Posted();
    const std::lock_guard lock(posted.mutex);
    const std::uint64_t number = ++posted.last;
    // A call that no message carries goes with the argument, once the lock is let go.
    if (posted.window && PostMessageW(posted.window, kRunCall, 0, static_cast<LPARAM>(number)))
        posted.calls.emplace(number, std::move(call));
}

}  // namespace ui::detail
