#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "client/request_url.h"
#include "client/settings.h"
#include "tests/support/environment.h"

namespace {

struct KeywordCase {
    const char* name;
    AnsiString keyword;
    const char* encoded;
};
void PrintTo(const KeywordCase& c, std::ostream* out) { *out << c.name; }

class EncodeKeywordTest : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(EncodeKeywordTest, EncodesEveryUtf8Byte) { EXPECT_EQ(EncodeKeyword(GetParam().keyword), GetParam().encoded); }

// Each UTF-8 byte is encoded, even a plain letter: "abc" gives %61%62%63. The two bytes 81 40 are
// U+3000 in code page 932, whose UTF-8 form is E3 80 80. The last case holds three bytes, but
// encoding stops at the NUL, so only "a" is sent.
INSTANTIATE_TEST_SUITE_P(Keywords, EncodeKeywordTest,
                         ::testing::Values(KeywordCase{"Latin", "abc", "%61%62%63"},  //
                                           KeywordCase{"Space", " ", "%20"},
                                           KeywordCase{"IdeographicSpace", "\x81\x40", "%E3%80%80"},
                                           KeywordCase{"Kanji", Ansi("時計"), "%E6%99%82%E8%A8%88"},
                                           // Code page 932, not plain Shift_JIS: U+FF5E, not U+301C.
                                           KeywordCase{"WaveDash", "\x81\x60", "%EF%BD%9E"},
                                           KeywordCase{"HalfWidthKatakana", "\xB1", "%EF%BD%B1"},
                                           KeywordCase{"TwoByteUtf8Form", "\x81\x98", "%C2%A7"},  // U+00A7
                                           KeywordCase{"Empty", "", ""},
                                           KeywordCase{"EndsAtFirstNul", AnsiString("a\0b", 3), "%61"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected URLs are built from the settings in force, whatever they are.
AnsiString SearchPrefix()
{
    const ClientSettings& s = clientSettings();
    return "http://" + s.apiHost + "/rws/3.0/rest?&version=2010-09-15&hits=15&developerId=" + s.developerId +
           "&affiliateId=" + s.affiliateId + "&operation=AuctionItemSearch&keyword=";
}

struct SearchCase {
    const char* name;
    SearchRequest request;
    const char* tail;  // what follows the prefix
};
void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

// A plain request that the cases vary: the keyword is "abc" already encoded, and whatever is left
// alone stays at its default and adds nothing to the URL.
SearchRequest Search(int sortCode)
{
    SearchRequest request;
    request.encodedKeyword = "%61%62%63";
    request.sortCode = sortCode;
    return request;
}

// The request comes in by value, so change works on a copy and a whole case can be written as one
// expression.
SearchRequest With(SearchRequest request, auto change)
{
    change(request);
    return request;
}

class ComposeSearchUrlTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ComposeSearchUrlTest, ComposesPiecesInOrder)
{
    EXPECT_EQ(ComposeSearchUrl(GetParam().request), SearchPrefix() + GetParam().tail);
}

// The pieces come in a fixed order: keyword, sort, page, lowest price, highest price, then the
// flags as in AllFiltersInOrder, however the fields were set. Sort codes outside 1 to 7 send no
// sort, and a price left empty or a flag left false is omitted. The plus of an ascending sort is
// sent as %2B because a bare plus in a query is commonly read as a space.
INSTANTIATE_TEST_SUITE_P(
    Searches, ComposeSearchUrlTest,
    ::testing::Values(
        SearchCase{"Sort1", Search(1), "%61%62%63&sort=-bidCount"},
        SearchCase{"Sort2", Search(2), "%61%62%63&sort=%2BbidCount"},
        SearchCase{"Sort3", Search(3), "%61%62%63&sort=-itemPrice"},
        SearchCase{"NewSearchSort4", Search(4), "%61%62%63&sort=%2BitemPrice"},
        SearchCase{"Sort5", Search(5), "%61%62%63&sort=-endTime"},
        SearchCase{"Sort6", Search(6), "%61%62%63&sort=%2BendTime"},
        SearchCase{"Sort7", Search(7), "%61%62%63&sort=newArrivals"},
        SearchCase{"SortZeroSendsNoSort", Search(0), "%61%62%63"},
        SearchCase{"SortEightSendsNoSort", Search(8), "%61%62%63"},
        SearchCase{"NegativeSortSendsNoSort", Search(-1), "%61%62%63"},
        SearchCase{"EmptyKeyword", With(Search(4), [](auto& r) { r.encodedKeyword.clear(); }), "&sort=%2BitemPrice"},
        SearchCase{"PageAfterSortBeforePrices",
                   With(Search(1),
                        [](auto& r) {
                            r.page = 12;
                            r.minItemPrice = "1000";
                            r.maxItemPrice = "2000";
                        }),
                   "%61%62%63&sort=-bidCount&page=12&minItemPrice=1000&maxItemPrice=2000"},
        SearchCase{"PageWithoutSort", With(Search(0), [](auto& r) { r.page = 1; }), "%61%62%63&page=1"},
        SearchCase{"PricesEncodedAsValues",
                   With(Search(4),
                        [](auto& r) {
                            r.minItemPrice = "100abc";
                            // Sent as it stands, this would add a page parameter of its own;
                            // encoded, "&" becomes %26 and "=" becomes %3D, and it all stays
                            // inside maxItemPrice.
                            r.maxItemPrice = "1&page=3";
                        }),
                   "%61%62%63&sort=%2BitemPrice&minItemPrice=100abc&maxItemPrice=1%26page%3D3"},
        SearchCase{"MaximumPriceAlone", With(Search(4), [](auto& r) { r.maxItemPrice = "900"; }),
                   "%61%62%63&sort=%2BitemPrice&maxItemPrice=900"},
        SearchCase{"AllFiltersInOrder",
                   With(Search(4),
                        [](auto& r) {
                            r.minItemPrice = "1";
                            r.y1startFlag = r.blowFlag = r.anonymityFlag = r.postageFlag = r.closedFlag = true;
                        }),
                   "%61%62%63&sort=%2BitemPrice&minItemPrice=1"
                   "&y1startFlag=1&blowFlag=1&anonymityFlag=1&postageFlag=1&closedFlag=1"},
        SearchCase{"SomeFiltersKeepTheirOrder", With(Search(4), [](auto& r) { r.closedFlag = r.blowFlag = true; }),
                   "%61%62%63&sort=%2BitemPrice&blowFlag=1&closedFlag=1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A typed price or item code is one parameter's value, whatever it holds.
TEST(TypedValueTest, GoesInPercentEncodedExceptLettersDigitsAndUnreservedMarks)
{
    const struct Case {
        AnsiString typed;
        const char* sent;
    } cases[] = {
        {"1000", "1000"},
        {"20000yen", "20000yen"},
        {"abc-1.2_3~", "abc-1.2_3~"},
        {"1&page=3", "1%26page%3D3"},
        {"1+2%3#4?5", "1%2B2%253%234%3F5"},
        {" a b\t", "%20a%20b%09"},
        {Ansi("時計\r\nX: 1"), "%8E%9E%8Cv%0D%0AX%3A%201"},  // bytes, not characters: 0x76 is "v"
    };
    const ClientSettings& s = clientSettings();
    // The item-code request puts its operation before the version and has neither hits nor
    // affiliateId, so SearchPrefix cannot serve here.
    const AnsiString itemCodePrefix =
        "http://" + s.apiHost +
        "/rws/3.0/rest?&operation=AuctionItemCodeSearch&version=2010-09-15&developerId=" + s.developerId + "&itemCode=";
    // Each text is tried in three places, as item code, lowest price and highest price, since all
    // three must be encoded alike. Sort code 0 keeps a sort parameter from coming between the
    // keyword and the prices.
    for (const Case& c : cases) {
        EXPECT_EQ(ComposeItemCodeUrl(c.typed), itemCodePrefix + c.sent) << c.typed;
        SearchRequest request = Search(0);
        request.minItemPrice = request.maxItemPrice = c.typed;
        EXPECT_EQ(ComposeSearchUrl(request),
                  SearchPrefix() + "%61%62%63&minItemPrice=" + c.sent + "&maxItemPrice=" + c.sent)
            << c.typed;
    }
}

TEST(ComposeItemCodeUrlTest, CarriesTheCodeAndNothingElse)
{
    const AnsiString url = ComposeItemCodeUrl("abc-123456789");
    EXPECT_TRUE(url.ends_with("&itemCode=abc-123456789")) << url;
    EXPECT_EQ(url.find("affiliateId="), AnsiString::npos);
    EXPECT_EQ(url.find("hits="), AnsiString::npos);
}

// argv as the program receives it, from literals.
class Arguments {
public:
    Arguments(const std::vector<const char*>& args) : storage_(args.begin(), args.end())
    {
        // The pointers are taken only once storage_ is complete, since adding strings to it could
        // move them. They point into this object's own strings, so it has to outlive their use.
        for (std::string& s : storage_) pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(storage_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> storage_;
    std::vector<char*> pointers_;
};

constexpr char kTestEnv[] = "KOBANTO_TEST_SETTING";

struct SettingCase {
    const char* name;
    std::vector<const char*> args;
    const char* env;  // nullptr: unset
    std::optional<std::string> expected;
};
void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.name; }

class SettingValueTest : public ::testing::TestWithParam<SettingCase> {
protected:
    // The environment belongs to the whole process. Unsetting the variable here, which also
    // happens after a failed check, keeps it from the next test.
    void TearDown() override { test::UnsetEnvironment(kTestEnv); }
};

TEST_P(SettingValueTest, OptionWinsOverEnvironment)
{
    const SettingCase& c = GetParam();
    if (c.env != nullptr) {
        test::SetEnvironment(kTestEnv, c.env);
    } else {
        test::UnsetEnvironment(kTestEnv);
    }
    Arguments arguments(c.args);
    EXPECT_EQ(SettingValue(arguments.argc(), arguments.argv(), "--api-host", kTestEnv), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingValueTest,
    ::testing::Values(SettingCase{"SeparateValue", {"kobanto", "--api-host", "h:1"}, nullptr, "h:1"},
                      SettingCase{"JoinedValue", {"kobanto", "--api-host=h:2"}, nullptr, "h:2"},
                      SettingCase{"EnvironmentOnly", {"kobanto"}, "h:3", "h:3"},
                      SettingCase{"EmptyEnvironmentIsUnset", {"kobanto"}, "", std::nullopt},
                      SettingCase{"OptionWins", {"kobanto", "--api-host=h:4"}, "env", "h:4"},
                      SettingCase{"LastOptionWins", {"kobanto", "--api-host=h:5", "--api-host", "h:6"}, nullptr, "h:6"},
                      SettingCase{"NeitherGiven", {"kobanto", "--other", "x"}, nullptr, std::nullopt},
                      SettingCase{"OptionWithoutValue", {"kobanto", "--api-host"}, "h:7", "h:7"},
                      SettingCase{"LongerOptionIsAnother",
                                  {"kobanto", "--api-hostname=x", "--api-hosts", "y"},
                                  nullptr,
                                  std::nullopt},
                      SettingCase{"ProgramNameIsNoOption", {"--api-host=x"}, nullptr, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct ApiHostCase {
    const char* value;
    const char* origin;  // what the request URLs begin with; nullptr: no API host
};

void PrintTo(const ApiHostCase& c, std::ostream* out) { *out << "'" << c.value << "'"; }

class ApiHostTest : public ::testing::TestWithParam<ApiHostCase> {};

// A plain host keeps the URLs as they were, byte for byte; https:// makes them https.
TEST_P(ApiHostTest, NamesTheSchemeAndTheHostAndNothingElse)
{
    const ApiHostCase& c = GetParam();
    EXPECT_EQ(IsApiHost(c.value), c.origin != nullptr);
    if (c.origin != nullptr) {
        EXPECT_EQ(ApiOrigin(c.value), c.origin);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ApiHostTest,
    ::testing::Values(ApiHostCase{"127.0.0.1:18080", "http://127.0.0.1:18080"},
                      ApiHostCase{"api.example.jp", "http://api.example.jp"},
                      ApiHostCase{"http://api.example.jp:8080", "http://api.example.jp:8080"},
                      ApiHostCase{"https://api.example.jp", "https://api.example.jp"},
                      ApiHostCase{"HTTPS://Api.Example.jp:8443", "https://Api.Example.jp:8443"},
                      ApiHostCase{"https://[::1]:8443", "https://[::1]:8443"},
                      ApiHostCase{"api.example.jp:", "http://api.example.jp:"},  // no port named: the default
                      ApiHostCase{"", nullptr}, ApiHostCase{"https://", nullptr},
                      ApiHostCase{"ftp://api.example.jp", nullptr}, ApiHostCase{"file:///etc/hostname", nullptr},
                      ApiHostCase{"https:api.example.jp", nullptr},
                      ApiHostCase{"https://https://api.example.jp", nullptr},
                      ApiHostCase{"api.example.jp/rws", nullptr}, ApiHostCase{"https://api.example.jp/", nullptr},
                      ApiHostCase{"api.example.jp?x=1", nullptr}, ApiHostCase{"api.example.jp#x", nullptr},
                      ApiHostCase{"user:pw@api.example.jp", nullptr}, ApiHostCase{"api.example.jp:0", nullptr},
                      ApiHostCase{"api.example.jp:65536", nullptr}, ApiHostCase{"api.example.jp:https", nullptr},
                      ApiHostCase{"[::1", nullptr}));

TEST(ClientSettingsTest, ReadOnceAndFixedForTheRun)
{
    Arguments first({"kobanto", "--api-host=api.example.test:8080", "--developer-id",
                     "ffffffffffffffffffffffffffffffff", "--affiliate-id=aaaaaaaa.bbbbbbbb.cccccccc.dddddddd"});
    // This has to be the first initialization in the process: it fixes the settings, and the
    // second call below must change nothing. Another test that called InitClientSettings earlier
    // in the same process would make this one fail.
    InitClientSettings(first.argc(), first.argv());
    Arguments second({"kobanto", "--api-host=other.example.test", "--developer-id=00000000000000000000000000000000",
                      "--affiliate-id=x"});
    InitClientSettings(second.argc(), second.argv());

    EXPECT_EQ(clientSettings().apiHost, "api.example.test:8080");
    EXPECT_TRUE(clientSettings().developerId == "ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(clientSettings().affiliateId, "aaaaaaaa.bbbbbbbb.cccccccc.dddddddd");
    EXPECT_EQ(ComposeItemCodeUrl("1"),
              "http://api.example.test:8080/rws/3.0/rest?&operation=AuctionItemCodeSearch&version=2010-09-15"
              "&developerId=ffffffffffffffffffffffffffffffff&itemCode=1");
}

}  // namespace
