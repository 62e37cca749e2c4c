// Text at the window boundary: code page 932 bytes to the controls' UTF-16 text and back.
#pragma once

#include "platform/ui/win32/detail/windows_api.h"

#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

namespace ui::detail {

inline std::wstring ToWide(std::string_view ansi)
{
    const std::u16string text = codepage::Cp932ToUtf16(ansi);
    return std::wstring(text.begin(), text.end());
}

inline AnsiString FromWide(std::wstring_view text)
{
    return codepage::Utf16ToCp932(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// What the window shows as its text (a control's caption or contents, a window's title).
inline std::wstring WindowTextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A template text: UTF-8 in the source, shown as its code page 932 form.
inline std::wstring TemplateText(std::string_view utf8) { return ToWide(Ansi(utf8)); }

}  // namespace ui::detail
