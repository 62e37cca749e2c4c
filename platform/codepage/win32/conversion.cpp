// Code page 932 is the system's own conversion: MultiByteToWideChar and WideCharToMultiByte without flags.
#include <windows.h>

#include <climits>
#include <stdexcept>

#include "platform/codepage/codepage.h"

namespace codepage {
namespace {

constexpr UINT kJapaneseAnsi = 932;

int CountOf(std::size_t size)
{
    // No text of the system comes near this; the calls take an int.
    if (size > INT_MAX) throw std::length_error("text too long for the system's conversion");
    return static_cast<int>(size);
}

std::u16string ToWide(UINT codePage, std::string_view bytes)
{
    if (bytes.empty()) return {};
    const int count = CountOf(bytes.size());
    const int units = MultiByteToWideChar(codePage, 0, bytes.data(), count, nullptr, 0);
    std::u16string text(static_cast<std::size_t>(units), u'\0');
    if (units > 0) {
        MultiByteToWideChar(codePage, 0, bytes.data(), count, reinterpret_cast<wchar_t*>(text.data()), units);
    }
    return text;
}

std::string FromWide(UINT codePage, std::u16string_view text)
{
    if (text.empty()) return {};
    const auto* units = reinterpret_cast<const wchar_t*>(text.data());
    const int count = CountOf(text.size());
    const int size = WideCharToMultiByte(codePage, 0, units, count, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0) WideCharToMultiByte(codePage, 0, units, count, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace

std::u16string Cp932ToUtf16(std::string_view bytes) { return ToWide(kJapaneseAnsi, bytes); }

std::string Utf16ToCp932(std::u16string_view text) { return FromWide(kJapaneseAnsi, text); }

}  // namespace codepage
