// EucToSjis byte for byte: the cases where its arithmetic differs from a general converter, and every
// two-byte JIS X 0208 position against a second, independent formula.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "monitor/euc_to_sjis.h"

namespace {

std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values) bytes += static_cast<char>(v);
    return bytes;
}

TEST(EucToSjisTest, EachKindOfByteAsTheArithmeticGivesIt)
{
    struct Case {
        const char* name;
        std::string euc;
        std::string sjis;
    };
    const Case cases[] = {
        {"ASCII passes unchanged", "<td>1,000 yen</td>\r\n", "<td>1,000 yen</td>\r\n"},
        {"hiragana a", Bytes({0xA4, 0xA2}), Bytes({0x82, 0xA0})},
        {"first and last positions", Bytes({0xA1, 0xA1, 0xFE, 0xFE}), Bytes({0x81, 0x40, 0xEF, 0xFC})},
        {"odd row, second byte at the seam", Bytes({0xA1, 0xDF, 0xA1, 0xE0}), Bytes({0x81, 0x7E, 0x81, 0x80})},
        {"row 16, the first kanji", Bytes({0xB0, 0xA1}), Bytes({0x88, 0x9F})},
        {"row 63, lead byte past the gap", Bytes({0xDF, 0xA1}), Bytes({0xE0, 0x40})},
        {"half-width katakana", Bytes({0x8E, 0xB1}), Bytes({0xB1})},
        {"0x8E takes any next byte", Bytes({0x8E, 0x41, 0x8E, 0x8E, 0x8E, 0x00, 'x'}), Bytes({0x41, 0x8E, 0x00, 'x'})},
        {"second byte below 0xA1", Bytes({0xA4, 0x41, 'x'}), Bytes({0x00, 0x00, 'x'})},
        {"second byte 0xA0 or 0xFF", Bytes({0xA4, 0xA0, 0xB0, 0xFF}), Bytes({0x00, 0x00, 0x00, 0x00})},
        {"lead byte pairs with an ASCII byte", Bytes({0xB0, '<', 'a'}), Bytes({0x00, 0x00, 'a'})},
        {"0x8F copied, the next two as one pair", Bytes({0x8F, 0xA1, 0xA1, 'a'}), Bytes({0x8F, 0x81, 0x40, 'a'})},
        {"single bytes copied", Bytes({0x80, 0x8D, 0xA0, 0xFF, 0x00, 0x7F}),
         Bytes({0x80, 0x8D, 0xA0, 0xFF, 0x00, 0x7F})},
        {"lead byte at the very end", Bytes({'a', 0xA4}), Bytes({'a', 0x00, 0x00})},
        {"lead byte after eight ASCII bytes", "abcdefgh" + Bytes({0xA4}), "abcdefgh" + Bytes({0x00, 0x00})},
        {"malformed pair inside a run of pairs", Bytes({0xA4, 0xA2, 0xA4, 0xA2, 0xA4, 0xA2, 0xA4, 0x41, 0xA4, 0xA2}),
         Bytes({0x82, 0xA0, 0x82, 0xA0, 0x82, 0xA0, 0x00, 0x00, 0x82, 0xA0})},
        {"0x8E at the very end", Bytes({'a', 0x8E}), Bytes({'a', 0x00})},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EucToSjis(c.euc), c.sjis) << c.name;
}

// Shift_JIS from the row (ku) and cell (ten) numbers, 1 to 94: two rows share a lead byte, the lead
// bytes skip 0xA0 to 0xDF, odd rows take the cells at 0x40 to 0x9E (skipping 0x7F), even rows at 0x9F
// to 0xFC.
std::string ShiftJisOfRowCell(int ku, int ten)
{
    const int lead = (ku + 1) / 2 + (ku <= 62 ? 0x80 : 0xC0);
    const int trail = ku % 2 == 1 ? ten + 0x3F + (ten >= 64 ? 1 : 0) : ten + 0x9E;
    return Bytes({lead, trail});
}

// Each position alone, and each within a run of Japanese text at each of four offsets from the run's
// start, since runs are converted several pairs at a time.
TEST(EucToSjisTest, EveryTwoBytePositionMatchesTheRowAndCellNumbering)
{
    int mismatches = 0;
    for (int first = 0xA1; first <= 0xFE; ++first) {
        std::string run;
        std::string expected;
        for (int second = 0xA1; second <= 0xFE; ++second) {
            const std::string sjis = ShiftJisOfRowCell(first - 0xA0, second - 0xA0);
            if (EucToSjis(Bytes({first, second})) != sjis && ++mismatches <= 5)
                ADD_FAILURE() << std::hex << first << ' ' << second;
            run += Bytes({first, second});
            expected += sjis;
        }
        for (int offset = 0; offset < 4; ++offset) {
            if (EucToSjis(run) != expected && ++mismatches <= 5) ADD_FAILURE() << std::hex << first << " in a run";
            run.insert(0, Bytes({0xA1, 0xA1}));
            expected.insert(0, Bytes({0x81, 0x40}));
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Random texts made of pieces whose conversion is known one by one: ASCII runs, pairs, half-width
// katakana, 0x8F, single high bytes and malformed pairs, in any order and at any offset.
TEST(EucToSjisTest, MixedTextsConvertPieceByPiece)
{
    std::mt19937 random(11);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 2000; ++trial) {
        std::string euc;
        std::string sjis;
        const int pieces = pick(1, 40);
        for (int p = 0; p < pieces; ++p) {
            switch (pick(0, 6)) {
            case 0:
                for (int n = pick(1, 20); n > 0; --n) {
                    const char c = static_cast<char>(pick(0x01, 0x7F));
                    euc += c;
                    sjis += c;
                }
                break;
            case 1:
            case 2:
                for (int n = pick(1, 12); n > 0; --n) {
                    const int ku = pick(1, 94), ten = pick(1, 94);
                    euc += Bytes({ku + 0xA0, ten + 0xA0});
                    sjis += ShiftJisOfRowCell(ku, ten);
                }
                break;
            case 3: {
                const int next = pick(0x00, 0xFF);
                euc += Bytes({0x8E, next});
                sjis += Bytes({next});
                break;
            }
            case 4: {
                const int single = std::array{0x80, 0x8D, 0x8F, 0x90, 0xA0, 0xFF}[pick(0, 5)];
                euc += Bytes({single});
                sjis += Bytes({single});
                break;
            }
            default: {
                const int second = std::array{0x00, 0x41, 0x7F, 0x80, 0xA0, 0xFF}[pick(0, 5)];
                euc += Bytes({pick(0xA1, 0xFE), second});
                sjis += Bytes({0x00, 0x00});
                break;
            }
            }
        }
        ASSERT_EQ(EucToSjis(euc), sjis) << "trial " << trial;
    }
}

TEST(EucToSjisTest, TheScrapersSeeThePageUpToItsFirstZeroByte)
{
    EXPECT_EQ(UpToFirstZero(EucToSjis(Bytes({'a', 'b', 0xA4, 0x41, 'c'}))), "ab");
    EXPECT_EQ(UpToFirstZero(EucToSjis(Bytes({'a', 0xA4}))), "a");
    EXPECT_EQ(UpToFirstZero("no zero"), "no zero");
    EXPECT_EQ(UpToFirstZero(std::string_view()), "");
    EXPECT_EQ(UpToFirstZero(std::string("\0x", 2)), "");
}

}  // namespace
