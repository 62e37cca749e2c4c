// Text at the widget boundary: code page 932 bytes to the widget's Unicode text and back.
#pragma once

#include <QString>

#include <string_view>

#include "platform/codepage/codepage.h"

namespace ui::detail {

inline QString ToQString(std::string_view ansi)
{
    const std::u16string text = codepage::Cp932ToUtf16(ansi);
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline AnsiString FromQString(const QString& text)
{
    return codepage::Utf16ToCp932(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

// A template text: UTF-8 in the source, shown as its code page 932 form.
inline QString TemplateText(std::string_view utf8) { return ToQString(Ansi(utf8)); }

}  // namespace ui::detail
