// Any bytes, read as code page 932, as UTF-8 and as UTF-16 units: no crash, and whatever the codec
// produces converts back to itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

namespace {

void Check(bool holds)
{
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Every character that decoding yields has a code that decodes back to it.
    const std::u16string decoded = codepage::Cp932ToUtf16(bytes);
    Check(codepage::Cp932ToUtf16(codepage::Utf16ToCp932(decoded)) == decoded);

    // UTF-8 decoding yields well-formed UTF-16, and gives back the very bytes where it replaced nothing.
    const std::u16string utf16 = codepage::Utf8ToUtf16(bytes);
    const std::string utf8 = codepage::Utf16ToUtf8(utf16);
    Check(codepage::Utf8ToUtf16(utf8) == utf16);
    if (utf16.find(u'\uFFFD') == std::u16string::npos) Check(utf8 == bytes);

    // Arbitrary UTF-16 units, lone surrogates included.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    const std::string encoded = codepage::Utf16ToCp932(units);
    Check(encoded.size() >= units.size() && encoded.size() <= 2 * units.size());
    const std::string unitsUtf8 = codepage::Utf16ToUtf8(units);
    Check(codepage::Utf16ToUtf8(codepage::Utf8ToUtf16(unitsUtf8)) == unitsUtf8);
    return 0;
}
