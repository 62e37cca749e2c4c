// Any text, any start tag and any occurrence number into XtrGetXmlData with a destination of the
// 16,384 bytes the library promises not to exceed, and the text into XtrGetXmlItemNum. Every
// buffer is exactly as long as its contents, so that a read or write past one is caught. Results
// and destinations must be those of the contract's plain reading.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/codepage/codepage.h"
#include "tagpick/tagpick.h"
#include "tests/support/tagpick_reference.h"

namespace {

std::unique_ptr<char[]> Terminated(const std::string& bytes)
{
    auto text = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(text.get(), bytes.data(), bytes.size());
    text[bytes.size()] = '\0';
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int32_t occurrence =
        input.ConsumeBool() ? input.ConsumeIntegralInRange<int32_t>(-2, 40) : input.ConsumeIntegral<int32_t>();
    const std::string startTagBytes = input.ConsumeRandomLengthString(100);
    const std::string textBytes = input.ConsumeRemainingBytesAsString();
    const auto startTag = Terminated(startTagBytes);
    const auto text = Terminated(textBytes);
    constexpr std::size_t kDestinationSize = 16384;
    constexpr char kUntouched = 'Z';
    const auto destination = std::make_unique<char[]>(kDestinationSize);
    std::memset(destination.get(), kUntouched, kDestinationSize);

    const int32_t result = XtrGetXmlData(destination.get(), startTag.get(), occurrence, text.get());
    const int32_t items = XtrGetXmlItemNum(text.get());

    // Compared as C strings, like the library reads them: a NUL ends the tag and the text.
    const tagpick_reference::Extraction expected =
        tagpick_reference::GetXmlData(startTag.get(), occurrence, text.get());
    std::string expectedDestination(kDestinationSize, kUntouched);
    if (expected.utf8) {
        const std::string ansi = codepage::Utf16ToCp932(codepage::Utf8ToUtf16(*expected.utf8));
        expectedDestination.replace(0, ansi.size() + 1, ansi.c_str(), ansi.size() + 1);
    }
    if (result != expected.result || items != tagpick_reference::ItemNum(text.get()) ||
        std::memcmp(destination.get(), expectedDestination.data(), kDestinationSize) != 0)
        std::abort();
    return 0;
}
