#include "platform/ui/win32/detail/windows_api.h"

#include "platform/ui/detail/wait_loop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/win32/detail/win32_window.h"
#include "platform/ui/win32/window_handles.h"

namespace ui::detail {

namespace {

bool IsFrameInput(UINT message) { return message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK; }

bool IsUserInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           IsFrameInput(message) || message == WM_CONTEXTMENU;
}

// Keeps the user's input away from one window and its controls for as long as it lives, in whichever
// message loop the thread runs meanwhile (a hook on the messages the thread takes from its queue turns
// that input into WM_NULL), and the dialog ignores its close box. The window's own frame still takes
// the mouse, so that its buttons and its caption minimise, restore, move and size it; its close box
// asks for the dialog's Cancel, which the dialog refuses meanwhile.
class InputBlock {
public:
    explicit InputBlock(Dialog& window) : state_(Win32Dialog::Of(window)), outer_(active)
    {
        state_.inputBlocked = true;
        active = this;
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, DropBlockedInput, nullptr, GetCurrentThreadId());
    }
    ~InputBlock()
    {
        if (hook_) UnhookWindowsHookEx(hook_);
        active = outer_;
        state_.inputBlocked = false;
    }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

private:
    bool Blocks(const MSG& message) const
    {
        HWND window = state_.window;
        if (!window || !IsUserInput(message.message)) return false;
        if (message.hwnd == window) return !IsFrameInput(message.message);
        return IsChild(window, message.hwnd);
    }

    static LRESULT CALLBACK DropBlockedInput(int code, WPARAM removal, LPARAM parameter)
    {
        auto& message = *reinterpret_cast<MSG*>(parameter);
        for (const InputBlock* block = active; code == HC_ACTION && block; block = block->outer_) {
            if (block->Blocks(message)) {
                message.message = WM_NULL;
                break;
            }
        }
        return CallNextHookEx(nullptr, code, removal, parameter);
    }

    static thread_local InputBlock* active;  // the innermost, on the user-interface thread

    Win32Dialog& state_;
    InputBlock* outer_;
    HHOOK hook_ = nullptr;
};

thread_local InputBlock* InputBlock::active = nullptr;

// Runs the thread's messages until done is set, or until a WM_QUIT, which is put back for the loop
// outside. The end is looked at before each message: a queue that never runs dry (a call that posts
// the next) would otherwise hold the command, and the input that follows its end would be dropped.
void RunMessagesUntil(HANDLE done)
{
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &done, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken != WAIT_OBJECT_0 + 1) return;
        MSG message;
        while (WaitForSingleObject(done, 0) == WAIT_TIMEOUT && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            if (TranslateModelessDialogMessage(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

}  // namespace

// The end of the wait is an event that the loop waits on beside the thread's messages.
struct WaitLoop::State {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

WaitLoop::WaitLoop() : state_(std::make_unique<State>()) {}

WaitLoop::~WaitLoop()
{
    if (state_->done) CloseHandle(state_->done);
}

bool WaitLoop::CanEnd() const { return state_->done != nullptr; }

void WaitLoop::RunDroppingInput(Dialog& window)
{
    const InputBlock block(window);
    RunMessagesUntil(state_->done);
}

void WaitLoop::End() { SetEvent(state_->done); }

}  // namespace ui::detail
