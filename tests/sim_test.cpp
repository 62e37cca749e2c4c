// auction-sim as the program meets it: started as a child process on a free port of 127.0.0.1, asked
// over HTTP for web service replies, item pages and bid list pages, and steered through its control
// interface. The simulated clock is held still (--speed 0) and moved by control calls.
#include <gtest/gtest.h>
#include <httplib.h>
#include <iconv.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage/codepage.h"
#include "results/reply_reader.h"
#include "results/result_store.h"
#include "tests/support/command.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/recording_owner.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_working_dir.h"

namespace {

constexpr char kDeveloperId[] = "0123456789abcdef0123456789abcdef";
constexpr char kAffiliateId[] = "01234567.89abcdef.01234567.89abcdef";
constexpr char kStart[] = "2010-09-15 12:00:00";
const std::string kListings = std::string(KOBANTO_TEST_DATA_DIR) + "/sim/listings.tsv";

// The codes of the small catalogue in tests/data/sim/listings.tsv.
constexpr char kSeiko5[] = "10000000001";      // primary layout, 10 minutes left, 2 bids
constexpr char kGShock[] = "10000000002";      // alternate layout, buy-it-now 9000, 3 days left
constexpr char kNikon[] = "10000000003";       // primary layout, sealed bids, 2 offered
constexpr char kFamicom[] = "10000000004";     // alternate layout, ended
constexpr char kGrandSeiko[] = "10000000005";  // primary layout, no bids

using test::SimProcess;

struct Reply {
    int status = 0;  // 0: no complete reply
    std::string body;
    std::string location;
};

Reply Fetch(int port, const std::string& target, const std::string& method = "GET",
            const httplib::Headers& headers = {})
{
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    client.set_read_timeout(20, 0);
    const httplib::Result result = method == "POST" ? client.Post(target, headers) : client.Get(target, headers);
    if (!result) return {};
    return {result->status, result->body, result->get_header_value("Location")};
}

// The request goes out byte for byte, as no client library would send it; what comes back until the
// server closes (or 5 s pass).
std::string SendRaw(int port, const std::string& request)
{
    const int fd = test::ConnectLoopback(port, std::chrono::seconds(5));
    std::string reply;
    if (fd >= 0) {
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, n);
        }
        close(fd);
    }
    return reply;
}

std::string FetchRaw(int port, const std::string& target)
{
    return SendRaw(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

SimProcess StartSim(std::vector<std::string> extra = {})
{
    std::vector<std::string> args = {"--port", "0",           "--speed", "0",           "--start",
                                     kStart,   "--catalogue", kListings, "--no-bidders"};
    args.insert(args.end(), extra.begin(), extra.end());
    return SimProcess(args);
}

// ---- the web service ----

// Every byte as "%XX", as the program encodes its keyword.
std::string EncodeKeyword(std::string_view utf8)
{
    std::string out;
    char piece[4];
    for (unsigned char c : utf8) {
        std::snprintf(piece, sizeof piece, "%%%02X", c);
        out += piece;
    }
    return out;
}

// The search query as the program composes it, with `more` appended.
std::string SearchTarget(std::string_view keyword, const std::string& more = "")
{
    return std::string("/rws/3.0/rest?&version=2010-09-15&hits=15&developerId=") + kDeveloperId +
           "&affiliateId=" + kAffiliateId + "&operation=AuctionItemSearch&keyword=" + EncodeKeyword(keyword) + more;
}

std::string ItemCodeTarget(std::string_view itemCode)
{
    return std::string("/rws/3.0/rest?&operation=AuctionItemCodeSearch&version=2010-09-15&developerId=") +
           kDeveloperId + "&itemCode=" + std::string(itemCode);
}

// The text of the n-th element with this start tag (0: the first), found as the program finds it.
std::optional<std::string> Nth(const std::string& xml, const std::string& tag, int n = 0)
{
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    std::size_t at = 0;
    for (int i = 0;; ++i) {
        at = xml.find(open, at);
        if (at == std::string::npos) return std::nullopt;
        at += open.size();
        if (i == n) break;
    }
    const std::size_t end = xml.find(close, at);
    if (end == std::string::npos) return std::nullopt;
    return xml.substr(at, end - at);
}

std::string Status(const std::string& xml) { return Nth(xml, "Status").value_or("(none)"); }

std::vector<std::string> All(const std::string& xml, const std::string& tag)
{
    std::vector<std::string> texts;
    for (int n = 0; auto text = Nth(xml, tag, n); ++n) texts.push_back(*text);
    return texts;
}

int Count(std::string_view text, std::string_view what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

std::vector<std::string> ItemBlocks(const std::string& xml)
{
    std::vector<std::string> blocks;
    for (std::size_t at = xml.find("<Item>"); at != std::string::npos; at = xml.find("<Item>", at + 1))
        blocks.push_back(xml.substr(at, xml.find("</Item>", at) - at));
    return blocks;
}

const char* const kItemElements[] = {"itemName",   "itemCode",      "itemPrice",   "itemUrl",        "affiliateUrl",
                                     "imageFlag",  "smallImageUrl", "bidCount",    "blowFlag",       "blowPrice",
                                     "resultFlag", "taxFlag",       "postageFlag", "creditCardFlag", "startTime",
                                     "endTime",    "shopName"};

TEST(SimStartTest, PrintsItsAddressFirstAndStopsCleanlyOnEitherSignal)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SimProcess sim = StartSim();
        ASSERT_GT(sim.port(), 0) << sim.firstLine();
        EXPECT_EQ(sim.firstLine(), "listening on " + sim.Base() + "\n");
        EXPECT_EQ(Fetch(sim.port(), "/credit").status, 200);
        EXPECT_EQ(sim.Stop(signal), 0) << "signal " << signal;
    }
}

// The stop of a caller that can send no signal: the end of the simulator's standard input, which
// alone stops only a simulator started to watch it.
TEST(SimStartTest, UntilStdinEndsStopsCleanlyAtTheEndOfItsInput)
{
    SimProcess plain = StartSim();
    SimProcess watching = StartSim({"--until-stdin-ends"});
    ASSERT_GT(plain.port(), 0) << plain.firstLine();
    ASSERT_GT(watching.port(), 0) << watching.firstLine();
    EXPECT_EQ(Fetch(watching.port(), "/credit").status, 200);

    plain.CloseInput();
    watching.CloseInput();

    EXPECT_EQ(watching.Stop(0), 0) << "ends by itself, without a signal";
    EXPECT_EQ(Fetch(plain.port(), "/credit").status, 200);
    EXPECT_EQ(plain.Stop(SIGTERM), 0);
}

TEST(SimStartTest, HelpBadOptionsAndBadCataloguesEndAtOnceWithTheirExitCodes)
{
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    const Case cases[] = {
        {{"--help"}, 0},
        {{"--speed", "-1"}, 2},
        {{"--port", "65536"}, 2},
        {{"--start", "2010-13-01 00:00:00"}, 2},
        {{"--bogus"}, 2},
        {{"--port", "0", "--catalogue", std::string(KOBANTO_TEST_DATA_DIR) + "/sim/broken.tsv"}, 1},
        {{"--port", "0", "--catalogue", "no-such-catalogue.tsv"}, 2},
    };
    for (const Case& c : cases) {
        SimProcess sim(c.args);
        EXPECT_EQ(sim.port(), 0);
        EXPECT_EQ(sim.Stop(0), c.exitCode) << c.args[0];
        if (c.args[0] == "--help") {
            EXPECT_EQ(sim.firstLine(), "Usage: auction-sim [options]\n");
        }
    }
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One simulator to a port: a second one there ends at once, saying so on standard error, and takes
// none of the first one's requests (two sockets that may share a port would split them).
TEST(SimStartTest, ASecondSimulatorOnATakenPortEndsAtOnceAndTheFirstKeepsEveryRequest)
{
    SimProcess first = StartSim();
    ASSERT_GT(first.port(), 0) << first.firstLine();
    ASSERT_EQ(first.Control("status?mode=maintenance").status, 200) << "tells the first one's replies apart";
    const std::string port = std::to_string(first.port());

    // Its standard input stays open: only the refusal of the port ends it before CloseInput().
    const TempDir folder;
    const std::filesystem::path errors = folder.path() / "stderr";
    SimProcess second("/bin/sh", {"-c", "exec \"$0\" \"$@\" 2>\"" + errors.string() + "\"",
                                  std::string(KOBANTO_BIN_DIR) + "/auction-sim", "--port", port, "--speed", "0",
                                  "--catalogue", kListings, "--until-stdin-ends"});
    EXPECT_EQ(second.firstLine(), "") << "it did not listen";
    for (int request = 0; request < 8; ++request) {
        EXPECT_EQ(Status(Fetch(first.port(), ItemCodeTarget(kSeiko5)).body), "Maintenance") << "request " << request;
    }
    second.CloseInput();
    EXPECT_EQ(second.Stop(0), 2);
    EXPECT_EQ(ReadFile(errors), "auction-sim: cannot listen on 127.0.0.1:" + port + ": the port is in use\n");
    EXPECT_EQ(first.Stop(SIGTERM), 0);
}

// A simulator stopped while a client held a connection leaves it closing (TIME_WAIT) on its port; the
// next one started there right away listens all the same.
TEST(SimStartTest, RestartsOnItsPortRightAfterAStopThatLeftAConnectionClosing)
{
    SimProcess first = StartSim();
    ASSERT_GT(first.port(), 0) << first.firstLine();
    const int client = test::ConnectLoopback(first.port(), std::chrono::seconds(5));
    ASSERT_GE(client, 0);
    const std::string request = "GET /credit HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(send(client, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    char reply[4096];
    ASSERT_GT(recv(client, reply, sizeof reply, 0), 0) << "the connection is open and served";
    EXPECT_EQ(first.Stop(SIGTERM), 0);  // the simulator closes the connection first
    // Read to the end, so that the close is an orderly one (with bytes unread it would be a reset).
    while (recv(client, reply, sizeof reply, 0) > 0) {}
    close(client);

    SimProcess next = StartSim({"--port", std::to_string(first.port())});
    EXPECT_EQ(next.port(), first.port()) << next.firstLine();
    EXPECT_EQ(Fetch(next.port(), "/credit").status, 200);
}

// auction-sim copied into the layouts it runs from, its catalogue where each puts it: a build tree's bin,
// and an installation under a prefix. A broken catalogue lies beside the link it may be started
// through: reading it would end the simulator (exit 1), so listening shows that it read the other.
struct CataloguePlaceCase {
    const char* name;
    std::string program;    // the copy, under the case's folder
    std::string catalogue;  // the good catalogue, under the case's folder; empty: none anywhere
    bool throughLink;       // started through a link of the user's own in another folder
};

std::ostream& operator<<(std::ostream& out, const CataloguePlaceCase& c) { return out << c.name; }

class SimCataloguePlace : public testing::TestWithParam<CataloguePlaceCase> {};

const std::string kInstalledProgram = std::string(KOBANTO_INSTALL_PROGRAM_DIR) + "/auction-sim";
const std::string kInstalledCatalogue = std::string(KOBANTO_INSTALL_DATA_DIR) + "/catalogue.tsv";

TEST_P(SimCataloguePlace, FindsTheBundledCatalogueFromWhereTheProgramLies)
{
    namespace fs = std::filesystem;
    const CataloguePlaceCase& c = GetParam();
    const TempDir root;
    const fs::path program = root.path() / c.program;
    fs::create_directories(program.parent_path());
    fs::copy_file(fs::path(KOBANTO_BIN_DIR) / "auction-sim", program);
    const fs::path broken = fs::path(KOBANTO_TEST_DATA_DIR) / "sim/broken.tsv";
    if (!c.catalogue.empty()) {
        fs::create_directories((root.path() / c.catalogue).parent_path());
        fs::copy_file(kListings, root.path() / c.catalogue);
    }
    fs::path started = program;
    if (c.throughLink) {
        fs::create_directories(root.path() / "elsewhere");
        started = root.path() / "elsewhere/auction-sim";
        fs::create_symlink(program, started);
        fs::copy_file(broken, root.path() / "elsewhere/catalogue.tsv");
    }

    if (!c.catalogue.empty()) {
        SimProcess sim(started.string(), {"--port", "0", "--speed", "0"});
        EXPECT_GT(sim.port(), 0) << sim.firstLine();
        return;
    }
    // Nowhere: one line naming every place looked at, and the status of a wrong start.
    const test::Finished run = test::RunCommand("'" + started.string() + "' --port 0");
    EXPECT_EQ(run.status, 2);
    const fs::path folder = fs::canonical(program.parent_path());
    EXPECT_EQ(run.output, "auction-sim: no catalogue at " + (folder / "catalogue.tsv").string() + " or " +
                              (fs::canonical(root.path()) / kInstalledCatalogue).string() + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Sim, SimCataloguePlace,
    testing::Values(CataloguePlaceCase{"BesideItInABuildTree", "bin/auction-sim", "bin/catalogue.tsv", false},
                    CataloguePlaceCase{"InstalledUnderAPrefix", kInstalledProgram, kInstalledCatalogue, false},
                    CataloguePlaceCase{"InstalledThroughALinkElsewhere", kInstalledProgram, kInstalledCatalogue, true},
                    CataloguePlaceCase{"NowhereThroughALinkElsewhere", kInstalledProgram, "", true}),
    [](const testing::TestParamInfo<CataloguePlaceCase>& info) { return std::string(info.param.name); });

TEST(SimStartTest, RequestsPastTheSizeLimitsAreRefusedWithoutWaitingForTheirRest)
{
    SimProcess sim = StartSim();
    const std::pair<std::string, const char*> cases[] = {
        {"POST /control/status?mode=maintenance HTTP/1.1\r\nContent-Length: 134217728\r\n\r\n", "HTTP/1.1 413 "},
        {"GET /credit HTTP/1.1\r\nX-Long: " + std::string(17 * 1024, 'a'), "HTTP/1.1 431 "},
        {"GET /credit?" + std::string(17 * 1024, 'a'), "HTTP/1.1 414 "},
    };
    for (const auto& [request, statusLine] : cases) {
        const std::string reply = SendRaw(sim.port(), request);
        EXPECT_EQ(reply.rfind(statusLine, 0), 0u) << reply.substr(0, 60);
    }
    EXPECT_EQ(Status(Fetch(sim.port(), SearchTarget("SEIKO")).body), "Success")
        << "the refused control request did nothing";

    // The request line's own limit, 8 KB with its line end; past it the refusal ends the connection as
    // the client asked, so that no client sends its next request into it.
    const auto requestLineOf = [](std::size_t size) {
        const std::string start = "GET /credit?a=", end = " HTTP/1.1\r\n";
        return start + std::string(size - start.size() - end.size(), 'a') + end +
               "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";
    };
    EXPECT_EQ(SendRaw(sim.port(), requestLineOf(8 * 1024)).rfind("HTTP/1.1 200 ", 0), 0u);
    const std::string refused = SendRaw(sim.port(), requestLineOf(8 * 1024 + 1));
    EXPECT_EQ(refused.rfind("HTTP/1.1 414 ", 0), 0u) << refused.substr(0, 60);
    EXPECT_NE(refused.find("\r\nConnection: close\r\n"), std::string::npos) << refused;
}

TEST(SimSearchTest, EachSortOrdersTheListings)
{
    SimProcess sim = StartSim();
    struct Case {
        const char* sort;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"-bidCount", {kFamicom, kNikon, kSeiko5, kGShock, kGrandSeiko}},
        {"%2BbidCount", {kGrandSeiko, kGShock, kSeiko5, kNikon, kFamicom}},
        {"-itemPrice", {kGrandSeiko, kNikon, kGShock, kFamicom, kSeiko5}},
        {"%2BitemPrice", {kSeiko5, kFamicom, kGShock, kNikon, kGrandSeiko}},
        {"-endTime", {kGShock, kGrandSeiko, kNikon, kSeiko5, kFamicom}},
        {"%2BendTime", {kFamicom, kSeiko5, kNikon, kGrandSeiko, kGShock}},
        {"newArrivals", {kGrandSeiko, kGShock, kFamicom, kSeiko5, kNikon}},
    };
    for (const Case& c : cases) {
        const Reply reply = Fetch(sim.port(), SearchTarget("", std::string("&sort=") + c.sort));
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(Status(reply.body), "Success") << c.sort;
        EXPECT_EQ(All(reply.body, "itemCode"), c.codes) << c.sort;
    }
    EXPECT_EQ(Status(Fetch(sim.port(), SearchTarget("", "&sort=%2Bprice")).body), "ClientError");
}

TEST(SimSearchTest, KeywordWordsFiltersAndPriceBoundsSelectListings)
{
    SimProcess sim = StartSim();
    struct Case {
        const char* keyword;
        const char* more;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"SEIKO", "", {kSeiko5, kGrandSeiko}},
        {"seiko", "", {kSeiko5, kGrandSeiko}},
        {"ＳＥＩＫＯ　腕時計", "", {kSeiko5}},  // full-width letters, ideographic space, every word
        {"腕時計 カシオ", "", {kGShock}},
        {"", "&y1startFlag=1", {kSeiko5, kFamicom}},
        {"", "&blowFlag=1", {kGShock, kGrandSeiko}},
        {"", "&anonymityFlag=1", {kFamicom, kGShock}},
        {"", "&postageFlag=1", {kGShock, kNikon}},  // free postage: postage included in the price
        {"", "&closedFlag=1", {kSeiko5, kFamicom, kGShock, kGrandSeiko}},
        {"", "&y1startFlag=1&anonymityFlag=1", {kFamicom}},
        {"", "&minItemPrice=1500&maxItemPrice=20000", {kFamicom, kGShock, kNikon}},  // bounds included
        {"", "&minItemPrice=-5&maxItemPrice=600", {kSeiko5}},
        {"", "&minItemPrice=&maxItemPrice=", {kSeiko5, kFamicom, kGShock, kNikon, kGrandSeiko}},
    };
    for (const Case& c : cases) {
        const Reply reply = Fetch(sim.port(), SearchTarget(c.keyword, std::string("&sort=%2BitemPrice") + c.more));
        EXPECT_EQ(Status(reply.body), "Success") << c.keyword << c.more;
        EXPECT_EQ(All(reply.body, "itemCode"), c.codes) << c.keyword << c.more;
        EXPECT_EQ(Nth(reply.body, "count"), std::to_string(c.codes.size())) << c.keyword << c.more;
    }
}

TEST(SimSearchTest, PagesHoldHitsItemsEachAndAPagePastTheLastIsNotFound)
{
    SimProcess sim = StartSim();
    const std::string query = "/rws/3.0/rest?&version=2010-09-15&hits=2&developerId=" + std::string(kDeveloperId) +
                              "&operation=AuctionItemSearch&keyword=&sort=%2BitemPrice";
    struct Case {
        const char* page;
        const char* status;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"", "Success", {kSeiko5, kFamicom}},
        {"&page=2", "Success", {kGShock, kNikon}},
        {"&page=3", "Success", {kGrandSeiko}},
        {"&page=4", "NotFound", {}},
    };
    for (const Case& c : cases) {
        const std::string xml = Fetch(sim.port(), query + c.page).body;
        EXPECT_EQ(Status(xml), c.status) << c.page;
        EXPECT_EQ(All(xml, "itemCode"), c.codes) << c.page;
        if (c.codes.empty()) continue;
        EXPECT_EQ(Nth(xml, "count"), "5");
        EXPECT_EQ(Nth(xml, "pageCount"), "3");
        EXPECT_EQ(Nth(xml, "hits"), std::to_string(c.codes.size()));
        EXPECT_EQ(Nth(xml, "page"), std::string(c.page).empty() ? "1" : std::string(c.page).substr(6));
    }
}

TEST(SimSearchTest, EveryQueryGetsAWellFormedReplyWithAFittingStatus)
{
    SimProcess sim = StartSim();
    const std::string good =
        std::string("&version=2010-09-15&developerId=") + kDeveloperId + "&operation=AuctionItemSearch";
    struct Case {
        std::string query;
        const char* status;
    };
    const Case cases[] = {
        {"?" + good + "&keyword=" + EncodeKeyword("SEIKO"), "Success"},
        {"?&&&unknown=1&=&keyword&" + good.substr(1), "Success"},
        {"?" + good + "&keyword=" + EncodeKeyword("存在しない商品"), "NotFound"},
        {"?" + good + "&page=99999999999999999999999999", "NotFound"},
        {"?" + good + "&minItemPrice=99999999999999999999999999", "NotFound"},
        {"?" + good + "&maxItemPrice=0", "NotFound"},
        {"?&version=2010-09-15&operation=AuctionItemSearch&developerId=0123456789ABCDEF0123456789ABCDEF",
         "ClientError"},
        {"?&version=2010-09-15&operation=AuctionItemSearch&developerId=0123456789abcdef", "ClientError"},
        {"?&version=2010-09-15&operation=AuctionItemSearch", "ClientError"},
        {"?&version=2009-04-15&operation=AuctionItemSearch&developerId=" + std::string(kDeveloperId), "ClientError"},
        {"?&version=2010-09-15&operation=ItemSearch&developerId=" + std::string(kDeveloperId), "ClientError"},
        {"?" + good + "&page=abc", "ClientError"},
        {"?" + good + "&page=0", "ClientError"},
        {"?" + good + "&minItemPrice=100abc", "ClientError"},
        {"?" + good + "&maxItemPrice=%E5%86%86", "ClientError"},
        {"?" + good + "&hits=31", "ClientError"},
        {"?" + good + "&blowFlag=yes", "ClientError"},
        {"?" + good + "&keyword=%ZZ", "ClientError"},
        {"?" + good + "&keyword=%E6%99", "ClientError"},  // a cut UTF-8 sequence
        {"?" + good + "&keyword=%FF%FE%81%40", "ClientError"},
        {"?" + good + "&keyword=%", "ClientError"},
        {"", "ClientError"},
    };
    for (const Case& c : cases) {
        const Reply reply = Fetch(sim.port(), "/rws/3.0/rest" + c.query);
        ASSERT_EQ(reply.status, 200) << c.query;
        EXPECT_EQ(Status(reply.body), c.status) << c.query;
        EXPECT_EQ(reply.body.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response>", 0), 0u) << c.query;
        EXPECT_EQ(reply.body.substr(reply.body.size() - 12), "</Response>\n") << c.query;
        EXPECT_EQ(Count(reply.body, "<Status>"), 1) << c.query;
        EXPECT_EQ(reply.body.find(kDeveloperId), std::string::npos) << "the credential is never echoed";
    }
}

TEST(SimSearchTest, TargetsThatAreNotPlainQueriesStillGetAReply)
{
    SimProcess sim = StartSim();
    const std::string good =
        std::string("?&version=2010-09-15&developerId=") + kDeveloperId + "&operation=AuctionItemSearch";
    struct Case {
        std::string target;
        const char* status;
    };
    const Case cases[] = {
        {"/rws/3.0/rest" + good + "&minItemPrice=100?", "ClientError"},  // a second "?"
        {"/rws/3.0/rest" + good + "&keyword=\xE6\x99\x82", "Success"},   // raw UTF-8 bytes
        {"/rws/3.0/rest" + good + "&keyword=\x8E\x9E", "ClientError"},   // raw non-UTF-8 bytes
    };
    for (const Case& c : cases) {
        const std::string raw = FetchRaw(sim.port(), c.target);
        EXPECT_EQ(raw.rfind("HTTP/1.1 200", 0), 0u) << raw.substr(0, 40);
        EXPECT_EQ(Status(raw.substr(raw.find("\r\n\r\n"))), c.status) << c.target;
    }
}

TEST(SimSearchTest, AnItemCarriesEachOfTheSeventeenElementsOnceWithItsValues)
{
    SimProcess sim = StartSim();
    const std::string base = sim.Base();
    const std::string xml = Fetch(sim.port(), SearchTarget("", "&sort=%2BendTime")).body;
    const std::vector<std::string> items = ItemBlocks(xml);
    ASSERT_EQ(items.size(), 5u);
    for (const std::string& item : items)
        for (const char* element : kItemElements)
            EXPECT_EQ(Count(item, std::string("<") + element + ">"), 1) << element;

    // The reply-level elements come first in the body, never in the header.
    EXPECT_LT(xml.find("<Status>"), xml.find("<count>"));
    EXPECT_EQ(Count(xml, "<page>"), 1);
    EXPECT_EQ(Count(xml, "<hits>"), 1);

    struct Field {
        const char* element;
        std::string famicom;  // the first item: ended
        std::string gShock;   // the last item
    };
    const Field fields[] = {
        {"itemName", "ファミコン 本体 HVC-001 動作確認済み", "CASIO カシオ G-SHOCK DW-5600E 腕時計"},
        {"itemPrice", "1500", "3000"},
        {"itemUrl", base + "/item/10000000004/", base + "/item/10000000002/"},
        {"affiliateUrl", base + "/afl/" + kAffiliateId + "/10000000004/",
         base + "/afl/" + kAffiliateId + "/10000000002/"},
        {"imageFlag", "1", "0"},
        {"smallImageUrl", base + "/img/10000000004_s.svg", ""},
        {"bidCount", "4", "1"},
        {"blowFlag", "0", "1"},
        {"blowPrice", "0", "9000"},
        {"resultFlag", "1", "0"},
        {"taxFlag", "3", "1"},
        {"postageFlag", "1", "0"},
        {"creditCardFlag", "1", "0"},
        {"startTime", "2010-09-13 08:00:00", "2010-09-14 12:00:00"},
        {"endTime", "2010-09-14 20:00:00", "2010-09-18 12:00:00"},
        {"shopName", "asobi-gura", "kaitori_ichiba"},
    };
    for (const Field& field : fields) {
        EXPECT_EQ(Nth(items.front(), field.element), field.famicom) << field.element;
        EXPECT_EQ(Nth(items.back(), field.element), field.gShock) << field.element;
    }
    // A sealed auction tells its start price, not its bids.
    EXPECT_EQ(Nth(items[2], "itemCode"), kNikon);
    EXPECT_EQ(Nth(items[2], "itemPrice"), "20000");
}

TEST(SimSearchTest, ItemCodeSearchFindsOneListingOrNone)
{
    SimProcess sim = StartSim();
    const std::string found = Fetch(sim.port(), ItemCodeTarget(kGShock)).body;
    EXPECT_EQ(Status(found), "Success");
    EXPECT_EQ(All(found, "itemCode"), std::vector<std::string>{kGShock});
    EXPECT_EQ(Nth(found, "count"), "1");
    EXPECT_EQ(Nth(found, "page"), "1");
    EXPECT_EQ(Nth(found, "pageCount"), "1");
    // Without an affiliate ID the affiliate address is the item page itself.
    EXPECT_EQ(Nth(found, "affiliateUrl"), sim.Base() + "/item/10000000002/");

    EXPECT_EQ(Status(Fetch(sim.port(), ItemCodeTarget("10000000009")).body), "NotFound");
    EXPECT_EQ(Status(Fetch(sim.port(), ItemCodeTarget("%2010000000002")).body), "NotFound");  // not trimmed
    EXPECT_EQ(Status(Fetch(sim.port(), ItemCodeTarget("")).body), "ClientError");
}

TEST(SimSearchTest, AffiliateAddressLeadsToTheItemPage)
{
    SimProcess sim = StartSim();
    const Reply reply = Fetch(sim.port(), std::string("/afl/") + kAffiliateId + "/10000000002/");
    EXPECT_EQ(reply.status, 302);
    EXPECT_EQ(reply.location, sim.Base() + "/item/10000000002/");
    for (const char* page : {"/credit", "/download"}) {
        const Reply opened = Fetch(sim.port(), page);
        EXPECT_EQ(opened.status, 200) << page;
        EXPECT_NE(opened.body.find("<html"), std::string::npos) << page;
    }
}

// ---- the bundled catalogue ----

std::u16string ToUtf16(std::string_view utf8) { return codepage::Utf8ToUtf16(utf8); }

bool FitsEucJp(const std::string& utf8)
{
    const iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    std::string out(utf8.size() * 2 + 8, '\0');
    char* to = out.data();
    std::size_t toLeft = out.size();
    const bool fits = iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    return fits;
}

TEST(SimCatalogueTest, BundledListingsCoverEveryFlagAndSurviveBothCodePages)
{
    SimProcess sim({"--port", "0", "--speed", "0", "--start", kStart, "--no-bidders"});
    const std::string query = "/rws/3.0/rest?&version=2010-09-15&hits=15&developerId=" + std::string(kDeveloperId) +
                              "&affiliateId=" + kAffiliateId + "&operation=AuctionItemSearch&keyword=&sort=-bidCount";
    const std::string first = Fetch(sim.port(), query).body;
    const int pages = std::stoi(Nth(first, "pageCount").value_or("0"));
    EXPECT_GE(std::stoi(Nth(first, "count").value_or("0")), 300);

    std::map<std::string, std::set<std::string>> seen;
    std::set<std::string> genres;
    for (int page = 1; page <= pages; ++page) {
        const std::string xml = Fetch(sim.port(), query + "&page=" + std::to_string(page)).body;
        // The reply file the program reads, with every LF turned into CR LF, stays within its bound;
        // each element text fits 1,024 bytes.
        EXPECT_LT(2 * xml.size(), kReplyFileLimit) << "page " << page;
        for (const std::string& item : ItemBlocks(xml)) {
            for (const char* element : kItemElements) {
                const std::string text = Nth(item, element).value_or("");
                EXPECT_EQ(Count(item, std::string("<") + element + ">"), 1) << element;
                seen[element].insert(text);
                const std::u16string wide = ToUtf16(text);
                const std::string ansi = codepage::Utf16ToCp932(wide);
                EXPECT_EQ(codepage::Cp932ToUtf16(ansi), wide) << "not in code page 932: " << text;
                EXPECT_TRUE(FitsEucJp(text)) << "not in EUC-JP: " << text;
                EXPECT_LT(ansi.size(), 1024u) << text;
                // Markup characters travel escaped, each "&" as one of the five entities the readers decode.
                EXPECT_EQ(text.find_first_of("<>\"'"), std::string::npos) << text;
                for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
                    const std::string_view rest = std::string_view(text).substr(at);
                    EXPECT_TRUE(rest.starts_with("&amp;") || rest.starts_with("&lt;") || rest.starts_with("&gt;") ||
                                rest.starts_with("&quot;") || rest.starts_with("&apos;"))
                        << text;
                }
            }
            genres.insert(Nth(item, "genreId").value_or(""));
        }
    }
    const std::pair<const char*, std::set<std::string>> ranges[] = {
        {"taxFlag", {"0", "1", "2", "3"}}, {"postageFlag", {"0", "1"}}, {"creditCardFlag", {"0", "1"}},
        {"blowFlag", {"0", "1"}},          {"resultFlag", {"0", "1"}},  {"imageFlag", {"0", "1"}},
    };
    for (const auto& [element, values] : ranges) EXPECT_EQ(seen[element], values) << element;
    EXPECT_EQ(genres.size(), 9u);
    EXPECT_EQ(seen["itemName"].size(), seen["itemCode"].size()) << "every title differs";

    for (const char* filter : {"&y1startFlag=1", "&anonymityFlag=1", "&blowFlag=1", "&postageFlag=1"}) {
        const std::string xml = Fetch(sim.port(), query + filter).body;
        EXPECT_GT(std::stoi(Nth(xml, "count").value_or("0")), 10) << filter;
    }
    const int withoutClosed = std::stoi(Nth(Fetch(sim.port(), query + "&closedFlag=1").body, "count").value_or("0"));
    EXPECT_LT(withoutClosed, std::stoi(Nth(first, "count").value_or("0"))) << "some auctions are sealed";
}

// ---- the item pages ----

std::string Convert(const std::string& text, const char* to, const char* from)
{
    const iconv_t cd = iconv_open(to, from);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::string out(text.size() * 2 + 8, '\0');
    char* at = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &at, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string Euc(const std::string& utf8) { return Convert(utf8, "EUC-JP", "UTF-8"); }
std::string FromEuc(const std::string& euc) { return Convert(euc, "UTF-8", "EUC-JP"); }

// The program's reading rule, on the page's own bytes: the 500 bytes from the label; after the first
// ">" skip ":" bytes and tags; with `extraSkip` skip one more text run up to its ">"; the value runs
// to the first stop byte. None when the label or its ">" is missing.
std::optional<std::string> ReadLabelValue(const std::string& page, const std::string& label,
                                          std::string_view stops = "<", bool extraSkip = false)
{
    const std::size_t found = page.find(label);
    if (found == std::string::npos) return std::nullopt;
    const std::string window = page.substr(found, 500);
    std::size_t at = window.find('>');
    if (at == std::string::npos) return std::nullopt;
    ++at;
    while (at < window.size()) {
        if (window[at] == ':') {
            ++at;
        } else if (window[at] == '<') {
            const std::size_t close = window.find('>', at);
            at = close == std::string::npos ? window.size() : close + 1;
        } else {
            break;
        }
    }
    if (extraSkip && at < window.size()) {
        const std::size_t close = window.find('>', at + 1);
        at = close == std::string::npos ? window.size() : close + 1;
    }
    if (at >= window.size()) return std::string();
    return window.substr(at, window.find_first_of(stops, at) - at);
}

// The program's candidate scan: rows from "kouho.gif" to the row end marker; the nickname's first
// occurrence in a row must run exactly to the next "<".
bool FindCandidateRow(const std::string& page, const std::string& nickname, const std::string& rowEnd)
{
    std::size_t from = 0;
    for (int rows = 0; rows < 100; ++rows) {
        const std::size_t start = page.find("kouho.gif", from);
        if (start == std::string::npos) return false;
        const std::size_t end = page.find(rowEnd, start);
        if (end == std::string::npos) return false;
        const std::string row = page.substr(start, end - start + 1);
        const std::size_t name = row.find(nickname);
        if (name != std::string::npos && row.substr(name, row.find('<', name) - name) == nickname) return true;
        from = end;
    }
    return false;
}

struct PageValues {
    std::string currentPrice, timeLeft, quantity, bidCount, startPrice;
};

// The five values as the program's scraper for the page's layout reads them.
std::optional<PageValues> ReadPage(const std::string& page, bool primary)
{
    PageValues v;
    const auto read = [&](const char* label, std::string& into, std::string_view stops = "<", bool extra = false) {
        const auto value = ReadLabelValue(page, Euc(label), stops, extra);
        into = FromEuc(value.value_or("(missing)"));
        return value.has_value();
    };
    if (primary) {
        if (!read("現在価格<", v.currentPrice) || !read("残り時間<", v.timeLeft) || !read("出品個数<", v.quantity) ||
            !read("入札件数<", v.bidCount, "<(") || !read("開始価格<", v.startPrice))
            return std::nullopt;
    } else {
        if (!read("残り時間 ：<", v.timeLeft) || !read("開始価格 ：<", v.startPrice) ||
            !read("入札件数 ：<", v.bidCount, "<(") || !read("出品個数 ：<", v.quantity, "<(") ||
            !read("現在価格<", v.currentPrice, "<", true))
            return std::nullopt;
    }
    return v;
}

std::string ItemPage(const SimProcess& sim, const std::string& code)
{
    return Fetch(sim.port(), "/item/" + code + "/").body;
}

std::string TimeLeft(const SimProcess& sim, const std::string& code, bool primary)
{
    const auto values = ReadPage(ItemPage(sim, code), primary);
    return values ? values->timeLeft : "(unreadable)";
}

TEST(SimItemPageTest, EachLayoutGivesItsValuesUnderTheReadingRule)
{
    SimProcess sim = StartSim();
    struct Case {
        const char* code;
        bool primary;
        PageValues expected;
    };
    const Case cases[] = {
        {kSeiko5, true, {"500円", "10分", "1", "2", "1円"}},
        {kNikon, true, {"クローズド", "5時間", "2", "3", "20,000円"}},
        {kGrandSeiko, true, {"50,000円", "1日", "1", "0", "50,000円"}},
        {kGShock, false, {"3,000円", "3日", "1", "1", "3,000円"}},
        {kFamicom, false, {"1,500円", "終了", "1", "4", "1円"}},
    };
    for (const Case& c : cases) {
        const Reply reply = Fetch(sim.port(), std::string("/item/") + c.code + "/");
        ASSERT_EQ(reply.status, 200);
        EXPECT_NE(reply.body.find("<meta charset=\"EUC-JP\">"), std::string::npos);
        const auto values = ReadPage(reply.body, c.primary);
        ASSERT_TRUE(values) << c.code;
        EXPECT_EQ(values->currentPrice, c.expected.currentPrice) << c.code;
        EXPECT_EQ(values->timeLeft, c.expected.timeLeft) << c.code;
        EXPECT_EQ(values->quantity, c.expected.quantity) << c.code;
        EXPECT_EQ(values->bidCount, c.expected.bidCount) << c.code;
        EXPECT_EQ(values->startPrice, c.expected.startPrice) << c.code;
        // The program tells the layouts apart by the primary time-left label.
        EXPECT_EQ(reply.body.find(Euc("残り時間<")) != std::string::npos, c.primary) << c.code;
        EXPECT_EQ(reply.body.find(Euc("現在価格<")) != std::string::npos, true) << c.code;
        EXPECT_EQ(reply.body.find(Euc("残り時間 ：<")) != std::string::npos, !c.primary) << c.code;
    }
    EXPECT_EQ(Fetch(sim.port(), "/item/10000000009/").status, 404);
}

TEST(SimItemPageTest, TimeLeftMovesWithTheClockUntilItReadsTheEnd)
{
    SimProcess sim = StartSim();
    struct Step {
        const char* control;  // moves the clock or the end, then the page is read
        const char* timeLeft;
    };
    const Step steps[] = {
        {"timeleft?item=%s&seconds=259200", "3日"},
        {"timeleft?item=%s&seconds=86399", "23時間"},
        {"timeleft?item=%s&seconds=18000", "5時間"},
        {"timeleft?item=%s&seconds=600", "10分"},
        {"advance?seconds=240", "6分"},
        {"advance?seconds=60", "5分"},
        {"advance?seconds=179", "2分"},
        {"advance?seconds=60", "1分"},
        {"advance?seconds=16", "45秒"},
        {"advance?seconds=44", "1秒"},
        {"advance?seconds=1", "終了"},
        {"advance?seconds=86400", "終了"},
    };
    for (const auto& [code, primary] : {std::pair{kSeiko5, true}, std::pair{kGShock, false}}) {
        for (const Step& step : steps) {
            char control[128];
            std::snprintf(control, sizeof control, step.control, code);
            ASSERT_EQ(sim.Control(control).status, 200) << control;
            EXPECT_EQ(TimeLeft(sim, code, primary), step.timeLeft) << control;
        }
        EXPECT_EQ(Nth(Fetch(sim.port(), ItemCodeTarget(code)).body, "resultFlag"), "1") << "ended: " << code;
    }
}

// A bid placed as a nickname; the candidate rows of the layout's page then show or drop it.
class CandidateRows {
public:
    CandidateRows(const SimProcess& sim, const std::string& code, bool primary)
        : sim_(sim), code_(code), primary_(primary)
    {
    }

    int Bid(const std::string& nickname, int price) const
    {
        return sim_
            .Control("bid?item=" + code_ + "&nickname=" + EncodeKeyword(nickname) + "&price=" + std::to_string(price))
            .status;
    }

    bool IsCandidate(const std::string& nickname) const
    {
        // The primary layout lists the candidates on the item page, the alternate one on the bid list.
        const std::string page = primary_ ? ItemPage(sim_, code_) : Fetch(sim_.port(), "/item/" + code_ + "/bid").body;
        return FindCandidateRow(page, Euc(nickname), primary_ ? "<tr valign=" : "</a></td>");
    }

private:
    const SimProcess& sim_;
    std::string code_;
    bool primary_;
};

TEST(SimCandidateTest, ABidAppearsAmongTheCandidatesUntilAHigherBidTakesItOut)
{
    SimProcess sim = StartSim();
    for (const auto& [code, primary] : {std::pair{kSeiko5, true}, std::pair{kGShock, false}}) {
        const CandidateRows rows(sim, code, primary);
        EXPECT_FALSE(rows.IsCandidate("テスト入札")) << code;
        ASSERT_EQ(rows.Bid("テスト入札", 5000), 200) << code;
        EXPECT_TRUE(rows.IsCandidate("テスト入札")) << code;
        EXPECT_FALSE(rows.IsCandidate("テスト")) << "the beginning of a longer name is no find";
        ASSERT_EQ(rows.Bid("other_bidder", 6000), 200) << code;
        EXPECT_FALSE(rows.IsCandidate("テスト入札")) << code;
        EXPECT_TRUE(rows.IsCandidate("other_bidder")) << code;
        const auto values = ReadPage(ItemPage(sim, code), primary);
        ASSERT_TRUE(values);
        EXPECT_EQ(values->currentPrice, "6,000円");
    }
}

TEST(SimCandidateTest, EachPieceOfferedHasItsCandidateAndTheBidListAnswersWithItsFragment)
{
    SimProcess sim = StartSim();
    const CandidateRows nikon(sim, kNikon, true);  // two offered: the best two bidders win
    EXPECT_TRUE(nikon.IsCandidate("fukurou"));
    EXPECT_TRUE(nikon.IsCandidate("hanabi-kun"));
    EXPECT_FALSE(nikon.IsCandidate("sora_iro"));
    ASSERT_EQ(nikon.Bid("kumagoro", 30000), 200);
    EXPECT_FALSE(nikon.IsCandidate("hanabi-kun"));
    EXPECT_EQ(ReadPage(ItemPage(sim, kNikon), true)->currentPrice, "クローズド");

    const std::string raw = FetchRaw(sim.port(), std::string("/item/") + kGShock + "/bid#bidlist");
    EXPECT_EQ(raw.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_TRUE(FindCandidateRow(raw, "zenmai", "</a></td>"));
}

TEST(SimControlTest, BidsAreRefusedWhenTooLowOrTooLateAndTheBuyItNowPriceEndsTheAuction)
{
    SimProcess sim = StartSim();
    const CandidateRows gShock(sim, kGShock, false);
    EXPECT_EQ(gShock.Bid("kumagoro", 3000), 409) << "must beat 3000 by the step of 100";
    EXPECT_EQ(gShock.Bid("kumagoro", 3100), 200);
    EXPECT_EQ(CandidateRows(sim, kFamicom, false).Bid("kumagoro", 90000), 409) << "ended";
    EXPECT_EQ(CandidateRows(sim, "10000000009", true).Bid("kumagoro", 90000), 404);

    EXPECT_EQ(gShock.Bid("yuzu_pon", 12000), 200);
    const auto values = ReadPage(ItemPage(sim, kGShock), false);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->timeLeft, "終了");
    EXPECT_EQ(values->currentPrice, "9,000円");
    EXPECT_TRUE(gShock.IsCandidate("yuzu_pon"));
}

TEST(SimControlTest, RequestsItDoesNotUnderstandGet400)
{
    SimProcess sim = StartSim();
    const std::string item = std::string("item=") + kSeiko5;
    const std::string cases[] = {
        "/control/",
        "/control/unknown",
        "/control/bid?" + item + "&price=5000",
        "/control/bid?" + item + "&nickname=a&price=five",
        "/control/bid?" + item + "&nickname=a&price=-5",
        "/control/bid?" + item + "&nickname=a&price=5000&extra=1",
        "/control/bid?" + item + "&nickname=%3Cb%3E&price=5000",
        "/control/bid?" + item + "&nickname=%FF&price=5000",
        "/control/bid?" + item + "&nickname=%E2%91%A0&price=5000",  // not in EUC-JP
        "/control/bid?" + item + "&nickname=" + std::string(33, 'a') + "&price=5000",
        "/control/timeleft?" + item,
        "/control/timeleft?" + item + "&seconds=-1",
        "/control/advance?seconds=%ZZ",
        "/control/status?mode=sleepy",
        "/control/status",
        "/control/next?count=1&kind=slow",
        "/control/next?count=1&kind=cut&ms=10",
        "/control/next?count=1&kind=error404",
        "/control/next?count=-1&kind=error500",
        "/control/next?count=1&kind=error500&target=moon",
    };
    for (const std::string& target : cases) EXPECT_EQ(Fetch(sim.port(), target, "POST").status, 400) << target;
    EXPECT_EQ(Fetch(sim.port(), "/control/timeleft?" + item + "&seconds=60", "POST").status, 200);
}

TEST(SimControlTest, OnlyAPostThatNoWebPageSentSteersTheSimulator)
{
    SimProcess sim = StartSim();
    const std::string target = "/control/status?mode=maintenance";
    const auto status = [&] { return Status(Fetch(sim.port(), SearchTarget("SEIKO")).body); };
    struct Case {
        const char* method;
        httplib::Headers headers;
        int status;
    };
    const Case refused[] = {
        {"GET", {}, 405},
        {"POST", {{"Origin", "http://example.com"}}, 403},
        {"POST", {{"Origin", "null"}}, 403},
        {"POST", {{"Referer", "http://127.0.0.1:8000/page.html"}}, 403},
        {"POST", {{"Origin", "http://127.0.0.1:18080"}, {"Referer", "http://127.0.0.1:18080/credit"}}, 403},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(Fetch(sim.port(), target, c.method, c.headers).status, c.status) << c.method;
        EXPECT_EQ(status(), "Success") << "nothing switched";
    }

    EXPECT_EQ(Fetch(sim.port(), target, "POST").status, 200);
    EXPECT_EQ(status(), "Maintenance");
    httplib::Client client("127.0.0.1", sim.port());
    const httplib::Result form =
        client.Post("/control/status", "mode=servererror", "application/x-www-form-urlencoded");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 200) << "the parameters in a form body";
    EXPECT_EQ(status(), "ServerError");
}

TEST(SimControlTest, StatusSwitchesAnswerEveryRequestUntilSwitchedOff)
{
    SimProcess sim = StartSim();
    const std::pair<const char*, const char*> cases[] = {
        {"maintenance", "Maintenance"}, {"servererror", "ServerError"}, {"off", "Success"}};
    for (const auto& [mode, status] : cases) {
        ASSERT_EQ(sim.Control(std::string("status?mode=") + mode).status, 200);
        EXPECT_EQ(Status(Fetch(sim.port(), SearchTarget("SEIKO")).body), status) << mode;
        EXPECT_EQ(Status(Fetch(sim.port(), ItemCodeTarget(kSeiko5)).body), status) << mode;
        EXPECT_EQ(Fetch(sim.port(), "/item/10000000001/").status, 200) << "the site stays up";
    }
}

TEST(SimControlTest, TheNextRepliesFailAsArmedThenServeAgain)
{
    SimProcess sim = StartSim();
    ASSERT_EQ(sim.Control("next?count=2&kind=error500&target=api").status, 200);
    EXPECT_EQ(Fetch(sim.port(), "/item/10000000001/").status, 200) << "only the web service's replies";
    EXPECT_EQ(Fetch(sim.port(), SearchTarget("SEIKO")).status, 500);
    EXPECT_EQ(Fetch(sim.port(), SearchTarget("SEIKO")).status, 500);
    EXPECT_EQ(Fetch(sim.port(), SearchTarget("SEIKO")).status, 200);

    const std::string page = ItemPage(sim, kSeiko5);
    ASSERT_EQ(sim.Control("next?count=1&kind=cut&target=site").status, 200);
    const std::string raw = FetchRaw(sim.port(), "/item/10000000001/");
    const std::string body = raw.substr(raw.find("\r\n\r\n") + 4);
    EXPECT_NE(raw.find("Content-Length: " + std::to_string(page.size())), std::string::npos);
    EXPECT_EQ(body, page.substr(0, page.size() / 2)) << "the body breaks off halfway";
    EXPECT_EQ(ItemPage(sim, kSeiko5), page);

    ASSERT_EQ(sim.Control("next?count=1&kind=slow&ms=300").status, 200);
    const auto started = std::chrono::steady_clock::now();
    const Reply slow = Fetch(sim.port(), SearchTarget("SEIKO"));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_EQ(slow.status, 200);
    EXPECT_EQ(slow.body, Fetch(sim.port(), SearchTarget("SEIKO")).body) << "slow, yet whole";
}

// ---- the simulated bidders ----

// Every listing, with the simulator's own address taken out of the texts.
std::string WholeMarket(const SimProcess& sim)
{
    std::string all;
    for (int page = 1; page <= 11; ++page)
        all += Fetch(sim.port(), "/rws/3.0/rest?&version=2010-09-15&hits=30&developerId=" + std::string(kDeveloperId) +
                                     "&operation=AuctionItemSearch&keyword=&page=" + std::to_string(page))
                   .body;
    for (std::size_t at; (at = all.find(sim.Base())) != std::string::npos;) all.erase(at, sim.Base().size());
    return all;
}

int TotalBids(const std::string& xml)
{
    int total = 0;
    for (const std::string& count : All(xml, "bidCount")) total += std::stoi(count);
    return total;
}

TEST(SimBiddersTest, AuctionsMoveOnTheSameWayForTheSameSeed)
{
    const std::vector<std::string> common = {"--port", "0", "--speed", "0", "--start", kStart};
    std::vector<std::string> markets;
    for (const char* seed : {"7", "7", "8"}) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--seed", seed});
        SimProcess sim(args);
        const std::string before = WholeMarket(sim);
        // In two steps, looked at between them, for one of the twins: the outcome must not depend on
        // how the clock moved.
        if (markets.size() == 1) {
            ASSERT_EQ(sim.Control("advance?seconds=3600").status, 200);
            WholeMarket(sim);
        }
        ASSERT_EQ(sim.Control(markets.size() == 1 ? "advance?seconds=82800" : "advance?seconds=86400").status, 200);
        markets.push_back(WholeMarket(sim));
        EXPECT_GT(TotalBids(markets.back()), TotalBids(before) + 50) << "bids come in";
        EXPECT_GT(Count(markets.back(), "<resultFlag>1<"), Count(before, "<resultFlag>1<")) << "auctions end";
    }
    EXPECT_EQ(markets[0], markets[1]);
    EXPECT_NE(markets[0], markets[2]);
}

// ---- the program's reply reader on the simulator's replies ----

TEST(SimReplyReaderTest, ASearchReplyFillsTheStoreAndEachStatusGivesItsCode)
{
    SimProcess sim = StartSim();
    TempWorkingDir dir;
    RecordingOwner owner;
    const auto read = [&](const std::string& target, std::uint8_t (*reader)(ui::OwnerWindow&)) {
        std::ofstream(dir.path() / "utf8_xml.xml", std::ios::binary) << Fetch(sim.port(), target).body;
        return reader(owner);
    };

    ASSERT_EQ(read(SearchTarget("SEIKO", "&sort=%2BitemPrice"), ReadSearchReply), kReplySuccess);
    EXPECT_EQ(replyStatus, "ON");
    EXPECT_EQ(hitCount, 2);
    EXPECT_EQ(totalCountText, "2");
    EXPECT_EQ(pageText, "1");
    EXPECT_EQ(currentPage, 1);
    EXPECT_EQ(pageCount, 1);
    EXPECT_EQ(SearchResults.itemName[0], Ansi("SEIKO セイコー 5 自動巻き 腕時計 SNK809"));
    EXPECT_EQ(SearchResults.itemName[1], Ansi("SEIKO グランドセイコー クオーツ 9F62 箱付き"));
    EXPECT_EQ(SearchResults.itemCode[1], kGrandSeiko);
    EXPECT_EQ(SearchResults.itemPrice[0], "500");
    EXPECT_EQ(SearchResults.itemUrl[0], sim.Base() + "/item/10000000001/");
    EXPECT_EQ(SearchResults.affiliateUrl[1], sim.Base() + "/afl/" + kAffiliateId + "/10000000005/");
    EXPECT_EQ(SearchResults.bidCount[0], "2");
    EXPECT_EQ(SearchResults.blowFlag[1], "1");
    EXPECT_EQ(SearchResults.blowPrice[1], "80000");
    EXPECT_EQ(SearchResults.resultFlag[0], "0");
    EXPECT_EQ(SearchResults.taxFlag[0], "0");
    EXPECT_EQ(SearchResults.postageFlag[0], "1");
    EXPECT_EQ(SearchResults.creditCardFlag[1], "1");
    EXPECT_EQ(SearchResults.startTime[1], "2010-09-15 11:00:00");
    EXPECT_EQ(SearchResults.endTime[0], "2010-09-15 12:10:00");
    EXPECT_EQ(SearchResults.shopName[0], "tokei_koubou");

    ASSERT_EQ(read(ItemCodeTarget(kFamicom), ReadItemCodeReply), kReplySuccess);
    EXPECT_EQ(CodeResults.itemName[0], Ansi("ファミコン 本体 HVC-001 動作確認済み"));
    EXPECT_EQ(CodeResults.resultFlag[0], "1");
    EXPECT_EQ(hitCount, 1);

    const std::pair<std::string, std::uint8_t> statuses[] = {
        {SearchTarget("存在しない商品"), kReplyNotFound},
        {SearchTarget("SEIKO", "&page=x"), kReplyClientError},
    };
    for (const auto& [target, code] : statuses) EXPECT_EQ(read(target, ReadSearchReply), code) << target;
    for (const auto& [mode, code] :
         {std::pair{"maintenance", kReplyMaintenance}, std::pair{"servererror", kReplyServerError}}) {
        ASSERT_EQ(sim.Control(std::string("status?mode=") + mode).status, 200);
        EXPECT_EQ(read(SearchTarget("SEIKO"), ReadSearchReply), code) << mode;
    }
    EXPECT_EQ(replyStatus, "OFF");
    EXPECT_TRUE(owner.errors.empty());
}

}  // namespace
