#include "platform/codepage/iconv/cp932_table.h"

#include <memory>
#include <string_view>

#include "platform/codepage/iconv/glibc_cp932.h"

// Windows code page 932 is glibc's CP932 with the differences below.
namespace codepage {
namespace {

// Single bytes that glibc leaves undefined and Windows maps in both directions.
struct SingleByte {
    unsigned char byte;
    char16_t unit;
};
constexpr SingleByte kWindowsSingleBytes[] = {
    {0x80, u'\u0080'},
    // Private-use code points, so that these bytes survive a round trip through Unicode.
    {0xA0, u'\uF8F0'},
    {0xFD, u'\uF8F1'},
    {0xFE, u'\uF8F2'},
    {0xFF, u'\uF8F3'},
};

// glibc also encodes these onto codes that both decode to other characters (0x815C to U+2015,
// 0x8161 to U+2225, 0x817C to U+FF0D, 0x8160 to U+FF5E, 0x7E to U+007E); Windows has no form for them.
constexpr char16_t kNoWindowsForm[] = {
    u'\u2014',  // EM DASH
    u'\u2016',  // DOUBLE VERTICAL LINE
    u'\u203E',  // OVERLINE
    u'\u2212',  // MINUS SIGN
    u'\u301C',  // WAVE DASH
};

// Best fit: characters without a code of their own that Windows writes with the code of a look-alike.
struct BestFit {
    std::u16string_view characters;
    char16_t writtenAs;
};
constexpr BestFit kBestFit[] = {
    // Latin-1 letters with marks, ligatures and Icelandic letters as a plain letter.
    {u"ÀÁÂÃÄÅÆ", u'A'},
    {u"Ç", u'C'},
    {u"Ð", u'D'},
    {u"ÈÉÊË", u'E'},
    {u"ÌÍÎÏ", u'I'},
    {u"Ñ", u'N'},
    {u"ÒÓÔÕÖØ", u'O'},
    {u"Þ", u'T'},
    {u"ÙÚÛÜ", u'U'},
    {u"Ý", u'Y'},
    {u"àáâãäåæ", u'a'},
    {u"ç", u'c'},
    {u"ð", u'd'},
    {u"èéêë", u'e'},
    {u"ìíîï", u'i'},
    {u"ñ", u'n'},
    {u"òóôõöø", u'o'},
    {u"ß", u's'},
    {u"þ", u't'},
    {u"ùúûü", u'u'},
    {u"ýÿ", u'y'},
    // Latin-1 signs as an ASCII look-alike.
    {u"¡", u'!'},
    {u"¦", u'|'},
    {u"©", u'c'},
    {u"ª", u'a'},
    {u"\u00AD", u'-'},  // SOFT HYPHEN
    {u"®", u'R'},
    {u"¹", u'1'},
    {u"²", u'2'},
    {u"³", u'3'},
    {u"º", u'o'},
    // Latin-1 signs as a double-byte look-alike.
    {u"«", u'≪'},
    {u"»", u'≫'},
    {u"¯", u'￣'},
    {u"µ", u'μ'},
    {u"·", u'・'},
    {u"¸", u'，'},
    // Hiragana vu, which has no code, as katakana vu.
    {u"ゔ", u'ヴ'},
};

std::unique_ptr<Cp932Table> Build()
{
    auto table = std::make_unique<Cp932Table>();
    for (int b = 0; b < 256; ++b) table->isLead[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    FillFromGlibc(*table);

    for (const SingleByte& s : kWindowsSingleBytes) {
        table->single[s.byte] = s.unit;
        table->code[s.unit] = s.byte;
    }
    for (const char16_t unit : kNoWindowsForm) table->code[unit] = kAnsiDefault;
    for (const BestFit& fit : kBestFit)
        for (const char16_t unit : fit.characters) table->code[unit] = table->code[fit.writtenAs];
    return table;
}

}  // namespace

const Cp932Table& Cp932()
{
    // A function-local static: built by the first caller, other threads wait for it.
    static const std::unique_ptr<const Cp932Table> table = Build();
    return *table;
}

}  // namespace codepage
