/*
 * Checks the conversions between UTF-16 and code page 932 and between UTF-16 and UTF-8. The code
 * page is tested twice: exhaustively against a reference table parsed from the shared data
 * directory, and with chosen cases that need no file. The exhaustive tests load the table in their
 * fixture, convert each code or unit, and gather differences into one final assertion; they are
 * skipped when the file is absent. The chosen cases share one record of bytes and text, and the
 * suite decides which side is the input and which the expected result.
 */
#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using codepage::Cp932ToUtf16;
using codepage::Utf16ToCp932;
using codepage::Utf16ToUtf8;
using codepage::Utf8ToUtf16;

// Both overloads turn data into printable ASCII, so that failure messages stay readable for
// control bytes, broken sequences and lone surrogates. The buffer holds two digits, a space and
// the terminating NUL.
std::string Hex(std::string_view bytes)
{
    std::string out;
    char buf[4];
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up in the range 0 to 255. A negative char would be
        // widened with its sign and print as FFFFFF81 instead of 81, cut short by the buffer.
        std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(c));
        out += buf;
    }
    return out;
}

// Works by code unit, so a surrogate pair prints as two values. "U+30FB " is seven characters,
// which with the NUL fills the buffer exactly.
std::string Hex(std::u16string_view text)
{
    std::string out;
    char buf[8];
    for (const char16_t unit : text) {
        std::snprintf(buf, sizeof buf, "U+%04X ", static_cast<unsigned>(unit));
        out += buf;
    }
    return out;
}

// The published table of Windows code page 932, read as the counted sections it is made of; the
// comments after ';' are in other encodings and carry nothing.
struct Reference {
    // Indexed by byte value and false at first; a byte becomes a lead when a range in the table
    // covers it.
    std::vector<bool> isLead = std::vector<bool>(256);
    std::map<int, char16_t> single;  // MBTABLE
    std::map<int, char16_t> pair;    // DBCSTABLE, by lead << 8 | trail
    std::map<int, int> code;         // WCTABLE
};

// Hands out the table's lines as words, moving forward only. It keeps a reference to the stream,
// which must outlive it.
class ReferenceReader {
public:
    explicit ReferenceReader(std::istream& in) : in_(in) {}

    // The words of the next line that holds any; empty at the end of the file.
    std::vector<std::string> Next()
    {
        std::string line;
        while (std::getline(in_, line)) {
            // Without a ';' find returns npos and substr keeps the whole line. Splitting at white
            // space also drops the carriage return that a binary read leaves at the end of a line.
            std::istringstream words(line.substr(0, line.find(';')));
            std::vector<std::string> result;
            for (std::string word; words >> word;) result.push_back(word);
            if (!result.empty()) return result;
        }
        return {};
    }

    // The next line's two numbers.
    std::pair<int, int> Entry()
    {
        // The end of the file comes back as no words, so a section shorter than its count throws
        // here instead of filling in zeros.
        const std::vector<std::string> words = Next();
        if (words.size() < 2) throw std::runtime_error("entry expected");
        // Entries are hexadecimal, while the section counts are read as decimal. Words after the
        // second are ignored.
        return {std::stoi(words[0], nullptr, 16), std::stoi(words[1], nullptr, 16)};
    }

private:
    std::istream& in_;
};

// Only a file that cannot be opened gives nullopt, which the fixture turns into a skip. A
// malformed table throws, so damage shows as a failure and not as a skipped test.
std::optional<Reference> ReadReference()
{
    std::ifstream in(KOBANTO_SHARED_DATA_DIR "/bestfit932.txt", std::ios::binary);
    if (!in) return std::nullopt;
    Reference ref;
    ReferenceReader reader(in);
    // Each pass starts at a section heading, because the branches consume exactly the entries
    // their count announces. A line with another first word is passed over.
    for (std::vector<std::string> words = reader.Next(); !words.empty(); words = reader.Next()) {
        // Reads the current heading through the reference to words, which stays unchanged while
        // Entry takes the lines below it. A heading without a count throws from at.
        const auto count = [&] { return std::stoi(words.at(1)); };
        if (words[0] == "MBTABLE") {
            for (int n = count(); n > 0; --n) {
                const auto [byte, unit] = reader.Entry();
                ref.single[byte] = static_cast<char16_t>(unit);
            }
        } else if (words[0] == "DBCSRANGE") {
            // Each range line is followed by one DBCSTABLE per lead byte of the range, in order.
            for (int ranges = count(); ranges > 0; --ranges) {
                const auto [low, high] = reader.Entry();
                for (int lead = low; lead <= high; ++lead) {
                    const std::vector<std::string> table = reader.Next();
                    if (table.size() < 2 || table[0] != "DBCSTABLE") throw std::runtime_error("DBCSTABLE expected");
                    // Set even for a table with no entries: the byte still takes a trail with it,
                    // and all its pairs are then undefined.
                    ref.isLead[lead] = true;
                    for (int n = std::stoi(table[1]); n > 0; --n) {
                        const auto [trail, unit] = reader.Entry();
                        // The shift binds tighter than the or, so lead 0x81 with trail 0x60 gives
                        // the key 0x8160.
                        ref.pair[lead << 8 | trail] = static_cast<char16_t>(unit);
                    }
                }
            }
        } else if (words[0] == "WCTABLE") {
            for (int n = count(); n > 0; --n) {
                const auto [unit, code] = reader.Entry();
                ref.code[unit] = code;
            }
        }
    }
    return ref;
}

// Counts mismatches and keeps the first few for the failure message.
class Mismatches {
public:
    // Compares the Hex forms, not the raw data. Collecting differences instead of asserting on
    // each keeps a broad fault from flooding the output with thousands of failures.
    void Check(const std::string& what, const std::string& got, const std::string& want)
    {
        if (got == want) return;
        // The count is raised before the comparison, so mismatches 1 to 10 are kept in the text
        // and later ones are only counted.
        if (++count_ <= 10) first_ += what + ": got " + got + ", want " + want + "\n";
    }
    int count() const { return count_; }
    const std::string& first() const { return first_; }

private:
    int count_ = 0;
    std::string first_;
};

// Reads the table anew for each test. A skip in SetUp keeps the test body from running, which is
// why the tests may dereference ref_ without a check.
class WindowsReference : public testing::Test {
protected:
    void SetUp() override
    {
        ref_ = ReadReference();
        if (!ref_) GTEST_SKIP() << KOBANTO_SHARED_DATA_DIR "/bestfit932.txt is absent; the comparison needs it";
    }
    std::optional<Reference> ref_;
};

TEST_F(WindowsReference, DecodesEveryCodeAsMbtableAndDbcstable)
{
    // A code the table does not list must decode to one U+30FB, the katakana middle dot, and not
    // to an error or to nothing.
    const auto expected = [](const std::map<int, char16_t>& table, int key) {
        const auto it = table.find(key);
        return std::u16string(1, it == table.end() ? u'\u30FB' : it->second);
    };
    Mismatches mismatches;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        // A lead byte is not tried alone here, since its meaning depends on the trail; a lead at
        // the end of the text is among the chosen decoding cases.
        if (!ref_->isLead[b]) {
            mismatches.Check("byte " + Hex(byte), Hex(Cp932ToUtf16(byte)), Hex(expected(ref_->single, b)));
            continue;
        }
        // A NUL trail ends the text instead; its own test covers it.
        for (int trail = 1; trail < 256; ++trail) {
            const std::string bytes = byte + static_cast<char>(trail);
            // Exactly one unit is expected for the two bytes even when the trail is invalid, so a
            // decoder that gave the trail back as a character of its own would fail.
            mismatches.Check("bytes " + Hex(bytes), Hex(Cp932ToUtf16(bytes)),
                             Hex(expected(ref_->pair, b << 8 | trail)));
        }
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.first();
}

TEST_F(WindowsReference, EncodesEveryUnitAsWctable)
{
    Mismatches mismatches;
    // The counter is an int because a char16_t would wrap from 0xFFFF to 0 and never end the loop.
    // Surrogate values are included, each converted as a unit on its own.
    for (int unit = 0; unit < 0x10000; ++unit) {
        const auto it = ref_->code.find(unit);
        // Stays the expected result for a unit without an entry in the table.
        std::string want = "?";
        if (it != ref_->code.end()) {
            want.clear();
            // Codes up to 0xFF are one byte, larger ones two with the lead first: 0x8160 becomes
            // 81 60, while 0xB1 becomes B1 alone.
            if (it->second > 0xFF) want += static_cast<char>(it->second >> 8);
            want += static_cast<char>(it->second & 0xFF);
        }
        const std::u16string text(1, static_cast<char16_t>(unit));
        mismatches.Check(Hex(text), Hex(Utf16ToCp932(text)), Hex(want));
    }
    EXPECT_EQ(mismatches.count(), 0) << mismatches.first();
}

// The bytes are code page 932 or UTF-8 depending on the suite. Both sides are string objects with
// a length, so a case can hold an embedded NUL.
struct Conversion {
    const char* name;
    std::string bytes;
    std::u16string text;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in place of a dump of
// the structure.
void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }

// Codes that convert both ways.
class Cp932RoundTrip : public testing::TestWithParam<Conversion> {};

// Both directions are held to the same pair, so a code that decodes properly but encodes to a
// duplicate does not belong in this suite.
TEST_P(Cp932RoundTrip, DecodesAndEncodes)
{
    EXPECT_EQ(Cp932ToUtf16(GetParam().bytes), GetParam().text);
    EXPECT_EQ(Utf16ToCp932(GetParam().text), GetParam().bytes);
}

// The s suffix keeps the NUL and what follows it; as a plain literal the text would end after the
// first a. The first case fixes 81 60 as U+FF5E, the fullwidth tilde, and not as the wave dash
// U+301C.
INSTANTIATE_TEST_SUITE_P(
    Codes, Cp932RoundTrip,
    testing::Values(Conversion{"wave dash as fullwidth tilde", "\x81\x60", u"～"},
                    Conversion{"ideographic space", "\x81\x40", u"\u3000"}, Conversion{"byte 0x80", "\x80", u"\u0080"},
                    Conversion{"byte 0xA0 as private use", "\xA0", u"\uF8F0"},
                    Conversion{"bytes 0xFD to 0xFF as private use", "\xFD\xFE\xFF", u"\uF8F1\uF8F2\uF8F3"},
                    Conversion{"half-width katakana", "\xB1", u"ｱ"}, Conversion{"NEC row 13", "\x87\x40", u"①"},
                    Conversion{"IBM extension", "\xFA\x40", u"ⅰ"}, Conversion{"ASCII with NUL", "a\0b"s, u"a\0b"s},
                    Conversion{"kanji", "\x93\xFA\x96\x7B\x8C\xEA", u"日本語"}));

// Codes that decode to a character which encodes to another code: undefined codes, and the
// duplicates among the JIS rows, NEC row 13, the NEC-selected and the IBM extensions.
class Cp932Decoding : public testing::TestWithParam<Conversion> {};

TEST_P(Cp932Decoding, Decodes) { EXPECT_EQ(Cp932ToUtf16(GetParam().bytes), GetParam().text); }

// An invalid trail is swallowed with its lead, but a NUL is not: 81 20 41 gives the dot and A,
// while 81 00 41 gives the dot, the NUL and A. The split literals stop the hexadecimal escape
// before the letter A, which it would otherwise take as a digit.
INSTANTIATE_TEST_SUITE_P(Codes, Cp932Decoding,
                         testing::Values(Conversion{"undefined double-byte code", "\x85\x40", u"\u30FB"},
                                         Conversion{"invalid trail byte taken with its lead",
                                                    "\x81\x20"
                                                    "A",
                                                    u"\u30FB"
                                                    "A"},
                                         Conversion{"lead byte at the end", "A\x81", u"A\u30FB"},
                                         Conversion{"lead byte before a NUL", "\x81\0A"s, u"\u30FB\0A"s},
                                         Conversion{"NEC row 13 duplicate of a JIS symbol", "\x87\x9A", u"∵"},
                                         Conversion{"NEC-selected IBM extension", "\xED\x40", u"纊"},
                                         Conversion{"NEC-selected IBM duplicate of an IBM code", "\xEE\xEF", u"ⅰ"}));

// The encoding direction alone: units that have only a best fit or no form at all, and characters
// with several codes, for which one code must be chosen.
class Cp932Encoding : public testing::TestWithParam<Conversion> {};

TEST_P(Cp932Encoding, Encodes) { EXPECT_EQ(Utf16ToCp932(GetParam().text), GetParam().bytes); }

// The duplicates answer the decoding cases: 87 9A decodes to ∵, which encodes to 81 E6, and ED 40
// decodes to 纊, which encodes to FA 5C. Lone surrogates are written with hexadecimal escapes
// because a universal character name may not denote one.
INSTANTIATE_TEST_SUITE_P(Units, Cp932Encoding,
                         testing::Values(Conversion{"wave dash has no form", "?", u"〜"},
                                         Conversion{"best fit of e acute", "e", u"é"},
                                         Conversion{"best fit of yen sign", "\\", u"¥"},
                                         Conversion{"best fit of hiragana vu", "\x83\x94", u"ゔ"},
                                         Conversion{"JIS code preferred over NEC row 13", "\x81\xE6", u"∵"},
                                         Conversion{"NEC row 13 preferred over IBM", "\x87\x54", u"Ⅰ"},
                                         Conversion{"IBM preferred over NEC-selected IBM", "\xFA\x5C", u"纊"},
                                         Conversion{"surrogate pair, one ? per unit", "??", u"😀"},
                                         Conversion{"lone surrogates", "?a?",
                                                    u"\xD800"
                                                    "a"
                                                    u"\xDC00"}));

// Each ill-formed part becomes one U+FFFD: the longest prefix of a well-formed sequence, or a
// single byte where none starts.
class Utf8Decoding : public testing::TestWithParam<Conversion> {};

TEST_P(Utf8Decoding, Decodes) { EXPECT_EQ(Utf8ToUtf16(GetParam().bytes), GetParam().text); }

// In E0 80 AF the 80 cannot follow E0, so no prefix longer than one byte exists and three U+FFFD
// result. F0 9F 98 is a proper start of a four-byte form, so its three bytes give a single U+FFFD,
// and decoding resumes at E3, which must not be lost.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Decoding,
    testing::Values(Conversion{"one to three bytes", "a\xC3\xA9\xE3\x81\x82", u"aéあ"},
                    Conversion{"four bytes as a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
                    Conversion{"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
                    Conversion{"lone continuation bytes", "\x80\xBF", u"\uFFFD\uFFFD"},
                    Conversion{"overlong two-byte form", "\xC0\xAF", u"\uFFFD\uFFFD"},
                    Conversion{"overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                    Conversion{"overlong four-byte form", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    Conversion{"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    Conversion{"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    Conversion{"bytes that start nothing", "\xF5\xFE\xFF", u"\uFFFD\uFFFD\uFFFD"},
                    Conversion{"truncated three-byte form then ASCII",
                               "\xE3\x81"
                               "a",
                               u"\uFFFD"
                               "a"},
                    Conversion{"truncated four-byte form before another", "\xF0\x9F\x98\xE3\x81\x82", u"\uFFFDあ"},
                    Conversion{"truncated at the end", "a\xE3\x81", u"a\uFFFD"}));

// Covers the units that have no UTF-8 form too; these do not decode back to what they were.
class Utf8Encoding : public testing::TestWithParam<Conversion> {};

TEST_P(Utf8Encoding, Encodes) { EXPECT_EQ(Utf16ToUtf8(GetParam().text), GetParam().bytes); }

// Each unpaired surrogate becomes EF BF BD, the UTF-8 form of U+FFFD. In the wrong order DE00 D83D
// is two unpaired units and not a pair, hence two replacements.
INSTANTIATE_TEST_SUITE_P(
    Units, Utf8Encoding,
    testing::Values(Conversion{"one to three bytes", "a\xC3\xA9\xE3\x81\x82", u"aéあ"},
                    Conversion{"surrogate pair as four bytes", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
                    Conversion{"lone high surrogate at the end", "a\xEF\xBF\xBD", u"a\xD83D"},
                    Conversion{"lone low surrogate",
                               "\xEF\xBF\xBD"
                               "a",
                               u"\xDE00"
                               "a"},
                    Conversion{"surrogates in the wrong order", "\xEF\xBF\xBD\xEF\xBF\xBD", u"\xDE00\xD83D"}));

TEST(AnsiLiteral, IsTheCodePage932FormOfTheUtf8Text)
{
    EXPECT_EQ(Ansi("楽天オークション"), "\x8A\x79\x93\x56\x83\x49\x81\x5B\x83\x4E\x83\x56\x83\x87\x83\x93");
    // The three characters take three paths: the fullwidth tilde has the code 81 60, é falls back
    // to e, and the wave dash becomes a question mark. The literal is split so that the e is not
    // read as part of the escape before it.
    EXPECT_EQ(Ansi("～é〜"),
              "\x81\x60"
              "e?");
}

}  // namespace
