// Any text, any start tag and any occurrence number into XtrGetXmlData with a destination of the
// 16,384 bytes the library promises not to exceed, and the text into XtrGetXmlItemNum. Every
// buffer is exactly as long as its contents, so that a read or write past one is caught.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>
#include <string>

#include "tagpick/tagpick.h"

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
    const auto startTag = Terminated(input.ConsumeRandomLengthString(100));
    const auto text = Terminated(input.ConsumeRemainingBytesAsString());
    const auto destination = std::make_unique<char[]>(16384);

    XtrGetXmlData(destination.get(), startTag.get(), occurrence, text.get());
    XtrGetXmlItemNum(text.get());
    return 0;
}
