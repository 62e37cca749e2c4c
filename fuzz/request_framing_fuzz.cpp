// Request framing: whatever a client sends, a request is whole, refused or still partial within the
// limits, so what a connection keeps of it stays bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sim/request_framing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Small limits, so that the fuzzer reaches them.
    const sim::RequestLimits limits{64, 16};
    const std::string_view received(reinterpret_cast<const char*>(data), size);
    const sim::Framing framing = sim::FrameRequest(received, limits);
    switch (framing.kind) {
    case sim::Framing::Partial:
        if (size >= limits.maxHead + limits.maxBody) std::abort();
        break;
    case sim::Framing::Whole: {
        if (framing.size == 0 || framing.size > size || framing.size > limits.maxHead + limits.maxBody) std::abort();
        // The same request alone frames the same.
        const sim::Framing alone = sim::FrameRequest(received.substr(0, framing.size), limits);
        if (alone.kind != sim::Framing::Whole || alone.size != framing.size) std::abort();
        break;
    }
    case sim::Framing::Refused:
        if (framing.status < 400 || framing.status > 431 || framing.reason.empty()) std::abort();
        break;
    }
    return 0;
}
