#include "platform/ui/attention.h"

#include "platform/ui/win32/detail/windows_api.h"

#include "platform/ui/win32/window_handles.h"

namespace ui {

namespace {

class RealAttention : public AttentionService {
public:
    void RequestAttention(Dialog& window) override
    {
        // Count 0 with the timer flag: until the window comes to the foreground.
        FLASHWINFO flash{sizeof(FLASHWINFO), DialogHandle(window), FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
        if (flash.hwnd) FlashWindowEx(&flash);
    }
};

RealAttention realAttention;

}  // namespace

void RequestAttention(Dialog& window)
{
    service::Replaceable<AttentionService>::Current(realAttention).RequestAttention(window);
}

}  // namespace ui
