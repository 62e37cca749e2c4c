// The code page 932 tables of our own codec: built once, whichever thread meets them first.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/codepage/iconv/cp932_table.h"

namespace {

using codepage::Cp932ToUtf16;
using codepage::Utf16ToCp932;

// Under ctest each test runs in a process of its own, so these threads meet the tables unbuilt.
TEST(Cp932Tables, AreBuiltOnceWhileThreadsConvertAtOnce)
{
    constexpr int kThreads = 8;
    const std::string bytes = "\x93\xFA\x96\x7B\x8C\xEA\x81\x60\xB1\x87\x40";
    const std::u16string text = u"日本語～ｱ①";
    std::latch start(kThreads);
    std::vector<const codepage::Cp932Table*> tables(kThreads);
    std::vector<std::u16string> decoded(kThreads);
    std::vector<std::string> encoded(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            if (i % 2 == 0) {
                decoded[i] = Cp932ToUtf16(bytes);
                encoded[i] = Utf16ToCp932(text);
            } else {
                encoded[i] = Utf16ToCp932(text);
                decoded[i] = Cp932ToUtf16(bytes);
            }
            tables[i] = &codepage::Cp932();
        });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(decoded[i], text) << "thread " << i;
        EXPECT_EQ(encoded[i], bytes) << "thread " << i;
        EXPECT_EQ(tables[i], tables[0]) << "thread " << i;
    }
}

}  // namespace
