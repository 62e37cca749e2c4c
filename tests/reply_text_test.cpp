// Character references in the texts of a reply, read end to end: a reply file written here, the
// built "tagpick.dll" beside this test, and both readers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "results/character_references.h"
#include "results/reply_reader.h"
#include "results/result_store.h"
#include "tests/support/recording_owner.h"
#include "tests/support/temp_working_dir.h"

namespace {

// A good reply of one item whose name, seller and affiliate address are the given texts (UTF-8, as
// the service writes them); every other field is plain.
std::string ReplyWith(const std::string& name, const std::string& seller, const std::string& address)
{
    std::string reply =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response><Header><Status>Success</Status></Header><Body>"
        "<count>1</count><page>1</page><hits>1</hits><pageCount>1</pageCount><Items><Item>";
    // The text goes in unescaped, so a case can put references, stray ampersands or even markup
    // into an element just as a reply would carry them.
    const auto element = [&](const char* tag, const std::string& text) {
        reply += std::string("<") + tag + ">" + text + "</" + tag + ">";
    };
    element("itemName", name);
    element("itemCode", "10180076105");
    element("itemPrice", "7200");
    element("itemUrl", "http://127.0.0.1/item/10180076105/");
    element("affiliateUrl", address);
    for (const char* tag : {"imageFlag", "smallImageUrl", "bidCount", "blowFlag", "blowPrice", "resultFlag", "taxFlag",
                            "postageFlag", "creditCardFlag", "startTime", "endTime"})
        element(tag, "0");
    element("shopName", seller);
    return reply + "</Item></Items></Body></Response>\n";
}

struct Case {
    const char* name;      // names the case in the test listing
    const char* text;      // the element text in the reply, UTF-8
    const char* expected;  // what the store holds, UTF-8 here, code page 932 there
};

const Case kCases[] = {
    {"Amp", "A&amp;B", "A&B"},
    {"TheFiveEntities", "&lt;新品&gt; &quot;限定&quot; &apos;レア&apos; &amp;", "<新品> \"限定\" 'レア' &"},
    {"Decimal", "&#65;&#12354;&#0000066;", "AあB"},
    {"HexadecimalEitherCaseOfDigit", "&#x41;&#x6a;&#x6A;&#x3042;", "Ajjあ"},
    {"BestFitOfTheConversion", "caf&#xE9;", "cafe"},
    {"NotInCodePage932", "&#x2603;", "?"},
    {"BeyondTheBasicPlaneOneQuestionMarkPerUtf16Unit", "&#x1F600;", "??"},
    {"DecodedOnce", "&amp;lt;", "&lt;"},
    {"BesideDoubleByteCharacters", "ア&amp;ソ&#x30A2;表", "ア&ソア表"},
    {"WithoutSemicolon", "&amp", "&amp"},
    {"NotHexadecimal", "&#xZZ;", "&#xZZ;"},
    {"UnknownEntity", "&unknown;", "&unknown;"},
    {"NamesAreCaseSensitive", "&AMP; &#X41;", "&AMP; &#X41;"},
    {"NoDigits", "&#; &#x; &;", "&#; &#x; &;"},
    {"CodePointZero", "&#0;&#x0;", "&#0;&#x0;"},
    {"Surrogates", "&#xD800;&#55296;&#xDFFF;", "&#xD800;&#55296;&#xDFFF;"},
    {"BeyondU10FFFF", "&#x110000;&#1114112;&#99999999999999999999;", "&#x110000;&#1114112;&#99999999999999999999;"},
    {"StrayAmpersandsSemicolonsAndHashesInEveryOrder", "&&;#;&#&#x;;#&;&", "&&;#;&#&#x;;#&;&"},
    {"AReferenceAfterAStrayAmpersand", "&&amp;&", "&&&"},
    {"AReferenceCutByMarkup", "&am<b>p;", "&am<b>p;"},
    {"EndsOnAmpersand", "価格&", "価格&"},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ReplyTextTest : public testing::TestWithParam<Case> {
protected:
    // Both readers parse the same file, so one case covers both sets of tables. ASSERT returns
    // from this function only: after a failure here the test body still goes on to its own checks.
    void Read(const std::string& name, const std::string& seller, const std::string& address)
    {
        std::ofstream("utf8_xml.xml", std::ios::binary) << ReplyWith(name, seller, address);
        ASSERT_EQ(ReadSearchReply(owner), kReplySuccess);
        ASSERT_EQ(ReadItemCodeReply(owner), kReplySuccess);
        ASSERT_TRUE(owner.errors.empty());
    }

    // Changes the working directory before Read runs, so the relative file name there lands in a
    // directory of the test's own.
    TempWorkingDir directory;
    RecordingOwner owner;
};

TEST_P(ReplyTextTest, EveryStoredTextIsDecoded)
{
    const Case& c = GetParam();
    // The case's text is put in the middle of an address, so that another reference follows it at
    // once. For "&amp" the reply holds "&amp&amp;b=2" and the store must hold "&amp&b=2".
    const std::string address = std::string("http://127.0.0.1/afl/x/?a=") + c.text + "&amp;b=2";
    Read(c.text, c.text, address);

    const AnsiString expected = Ansi(c.expected);
    const AnsiString expectedAddress = Ansi(std::string("http://127.0.0.1/afl/x/?a=") + c.expected + "&b=2");
    EXPECT_EQ(SearchResults.itemName[0], expected);
    EXPECT_EQ(SearchResults.shopName[0], expected);
    EXPECT_EQ(SearchResults.affiliateUrl[0], expectedAddress);
    EXPECT_EQ(CodeResults.itemName[0], expected);
    EXPECT_EQ(CodeResults.shopName[0], expected);
    EXPECT_EQ(CodeResults.affiliateUrl[0], expectedAddress);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyTextTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// None of the 8000 ampersands starts a valid reference, so all 16000 bytes must come back
// unchanged. The length would strain a decoder that recursed at each ampersand or scanned the rest
// of the text again for each one.
TEST(CharacterReferences, ALongTextOfStrayAmpersandsIsKeptWhole)
{
    const std::string text = std::string(8000, '&') + std::string(8000, '#');
    EXPECT_EQ(DecodeCharacterReferences(text), text);
    EXPECT_EQ(DecodeCharacterReferences(""), "");
}

}  // namespace
