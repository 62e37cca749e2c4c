#include "platform/ui/win32/detail/dpi.h"

#include <charconv>
#include <string_view>

#include "platform/ui/dialog_units.h"
#include "platform/ui/win32/detail/win32_image_data.h"

namespace ui::detail {

namespace {

// Looked up rather than imported, so that the program still starts on the systems without them.
struct DpiCalls {
    UINT(WINAPI* dpiForWindow)(HWND) = nullptr;
    int(WINAPI* metricForDpi)(int, UINT) = nullptr;
};

template <class Function>
Function Lookup(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const DpiCalls& Calls()
{
    static const DpiCalls calls = [] {
        DpiCalls found;
        if (HMODULE user = GetModuleHandleW(L"user32.dll")) {
            found.dpiForWindow = Lookup<decltype(found.dpiForWindow)>(user, "GetDpiForWindow");
            found.metricForDpi = Lookup<decltype(found.metricForDpi)>(user, "GetSystemMetricsForDpi");
        }
        return found;
    }();
    return calls;
}

int IconSize(const Win32Dialog& state, bool big)
{
    return SystemMetricForDpi(big ? SM_CXICON : SM_CXSMICON, state.dpi);
}

int ResourceId(std::string_view text)
{
    int id = 0;
    std::from_chars(text.data(), text.data() + text.size(), id);
    return id;
}

int SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

}  // namespace

int WindowDpi(HWND window)
{
    const UINT dpi = Calls().dpiForWindow && window ? Calls().dpiForWindow(window) : 0;
    return dpi ? static_cast<int>(dpi) : SystemDpi();
}

int SystemMetricForDpi(int index, int dpi)
{
    if (Calls().metricForDpi) return Calls().metricForDpi(index, static_cast<UINT>(dpi));
    return ui::MulDiv(GetSystemMetrics(index), dpi, SystemDpi());
}

int ToDpi(int basePixels, int dpi) { return ui::MulDiv(basePixels, dpi, kBaseDpi); }
int FromDpi(int pixels, int dpi) { return ui::MulDiv(pixels, kBaseDpi, dpi); }

HICON WindowIcon(const Win32Dialog& state, bool big)
{
    const Icon icon = state.TheDialog().GetIcon(big);
    return icon.IsNull() ? nullptr : icon.Data()->At(IconSize(state, big));
}

void ShowWindowIcon(Win32Dialog& state, bool big)
{
    if (HICON icon = WindowIcon(state, big))
        SendMessageW(state.window, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void ShowIcons(Win32Dialog& state)
{
    ShowWindowIcon(state, true);
    ShowWindowIcon(state, false);
    ShowIconImages(state);
}

void ShowIconImages(Win32Dialog& state)
{
    // An icon control shows the big icon; the static takes the image's size.
    for (const Win32Dialog::Control& entry : state.controls) {
        if (entry.control->kind != ControlKind::Icon) continue;
        const Icon icon = RegisteredIcon(ResourceId(entry.control->text));
        if (!icon.IsNull())
            SendMessageW(entry.window, STM_SETICON, reinterpret_cast<WPARAM>(icon.Data()->At(IconSize(state, true))),
                         0);
    }
}

void ChangeDpi(Win32Dialog& state, int dpi, const RECT& suggested)
{
    SetWindowPos(state.window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    for (const Win32Dialog::Control& entry : state.controls) {
        if (entry.control->kind != ControlKind::ListView) continue;
        const int columns = Header_GetItemCount(ListView_GetHeader(entry.window));
        for (int column = 0; column < columns; ++column) {
            const int width = FromDpi(ListView_GetColumnWidth(entry.window, column), state.dpi);
            ListView_SetColumnWidth(entry.window, column, ToDpi(width, dpi));
        }
    }
    state.dpi = dpi;
    ShowIcons(state);
}

}  // namespace ui::detail
