/*
 * Connects the HTTP routes to the simulated market and its clock. The web service and the item
 * pages take their data from one shared house, then go out through SendReply with a fault taken
 * for their scope and the common pacer. Pictures, the credit and download pages and control
 * replies are set directly, without faults or pacing. Control requests are handed the house,
 * clock, mode and fault plan that the other handlers use.
 */
#include "sim/server.h"

#include "sim/control.h"
#include "sim/eucjp.h"
#include "sim/item_page.h"
#include "sim/reply_xml.h"
#include "sim/site_pages.h"
#include "sim/site_urls.h"

namespace sim {

namespace {

constexpr char kApiPath[] = "/rws/3.0/rest";
constexpr char kHtmlUtf8[] = "text/html; charset=UTF-8";
constexpr char kTextUtf8[] = "text/plain; charset=UTF-8";

}  // namespace

// Members are initialised in the order the class declares them, so clock_ must stay declared ahead
// of house_, which is given it here.
Simulator::Simulator(std::vector<Listing> listings, const Options& options, JstSeconds start, std::string baseUrl)
    : clock_(start, options.speed),
      house_(std::move(listings), clock_, BidderCrowd(options.seed, options.bidders)),
      baseUrl_(std::move(baseUrl))
{
}

// Most handlers capture this, so the Simulator must outlive the server's use of them.
void Simulator::Install(httplib::Server& server)
{
    server.Get(kApiPath, [this](const httplib::Request& req, httplib::Response& res) { AnswerApi(req, res); });
    // A request target that the server's own parser refuses (a second "?" in the query, say) still
    // reaches the web service, which answers it like any other query.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([this](const httplib::Request& req, httplib::Response& res) {
            // The rfind call is a prefix test on the raw target. Anything but a 400 under the
            // service's path, such as a 404 for an unknown page, keeps the library's own handling.
            if (res.status != 400 || req.target.rfind(kApiPath, 0) != 0)
                return httplib::Server::HandlerResponse::Unhandled;
            // The web service reports its errors inside the XML, and AnswerApi sets no HTTP
            // status, so the 400 is replaced first.
            res.status = 200;
            AnswerApi(req, res);
            return httplib::Server::HandlerResponse::Handled;
        }));

    server.Get(R"(/item/(\d+)/)",
               [this](const httplib::Request& req, httplib::Response& res) { AnswerItemPage(req, res, false); });
    // The program asks for "<itemUrl>bid#bidlist"; the fragment may or may not reach the server.
    server.Get(R"(/item/(\d+)/bid(#bidlist)?)",
               [this](const httplib::Request& req, httplib::Response& res) { AnswerItemPage(req, res, true); });
    // The affiliate ID only has to fit the pattern and is then dropped. The item is not looked up
    // here; an unknown code gets its 404 from the item page after the redirect.
    server.Get(R"(/afl/([0-9a-f.]+)/(\d+)/)", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect(ItemUrl(baseUrl_, req.matches[2].str()));
    });
    server.Get(R"(/img/(\d+)_(s|m)\.svg)", [this](const httplib::Request& req, httplib::Response& res) {
        const auto item = house_.Find(req.matches[1].str());
        if (!item) {
            res.status = 404;
            return;
        }
        res.set_content(ListingPicture(item->listing, req.matches[2].str()), "image/svg+xml");
    });
    server.Get("/img/kouho.gif", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(CandidateMarkGif(), "image/gif");
    });
    server.Get("/credit",
               [](const httplib::Request&, httplib::Response& res) { res.set_content(CreditPage(), kHtmlUtf8); });
    server.Get("/download",
               [](const httplib::Request&, httplib::Response& res) { res.set_content(DownloadPage(), kHtmlUtf8); });

    // The control interface is for tests alone: any web page open in a browser on this machine can have
    // it send a GET (a link, a picture), and a POST from a page carries Origin or Referer.
    server.Post(R"(/control/(.*))",
                [this](const httplib::Request& req, httplib::Response& res) { AnswerControl(req, res); });
    // Gives a GET a 405 that names the allowed method, where it would otherwise find no route and
    // get a 404.
    server.Get(R"(/control/(.*))", [](const httplib::Request&, httplib::Response& res) {
        res.status = 405;
        res.set_header("Allow", "POST");
        res.set_content("control requests are POST only\n", kTextUtf8);
    });
}

void Simulator::AnswerApi(const httplib::Request& req, httplib::Response& res)
{
    // Parses the raw target instead of the library's parameters, which is why the error handler
    // can call this for a target the library refused.
    const ApiReply reply = AnswerApiRequest(Query::FromTarget(req.target), house_, mode_.load());
    SendReply(res, WriteReplyXml(reply, baseUrl_), "text/xml; charset=UTF-8", faults_.Take(FaultScope::Api), pacer_);
}

void Simulator::AnswerItemPage(const httplib::Request& req, httplib::Response& res, bool bidList)
{
    const auto item = house_.Find(req.matches[1].str());
    if (!item) {
        SendSitePage(res, NotFoundPage(), 404);
        return;
    }
    SendSitePage(res, bidList ? BidListPage(*item) : ItemPage(*item));
}

// The pages arrive as UTF-8 and are converted here, so the charset named inside their HTML must be
// EUC-JP to match the header. The not-found page also takes a fault of the Site scope.
void Simulator::SendSitePage(httplib::Response& res, const std::string& utf8Html, int status)
{
    res.status = status;
    SendReply(res, Utf8ToEucJp(utf8Html), "text/html; charset=EUC-JP", faults_.Take(FaultScope::Site), pacer_);
}

void Simulator::AnswerControl(const httplib::Request& req, httplib::Response& res)
{
    // The presence of either header is enough to refuse, and the test comes before the request is
    // parsed or carried out.
    if (req.has_header("Origin") || req.has_header("Referer")) {
        res.status = 403;
        res.set_content("control requests from a web page are refused\n", kTextUtf8);
        return;
    }
    // A prefix test, so that a suffix such as "; charset=UTF-8" is accepted.
    const bool formBody =
        req.method == "POST" && req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
    // With a form body the parameters come from the body alone and those in the URL are ignored;
    // other bodies are ignored in favour of the URL.
    const Query query = formBody ? Query::Parse(req.body) : Query::FromTarget(req.target);
    const ControlReply reply = HandleControl(req.matches[1].str(), query, {house_, clock_, mode_, faults_});
    res.status = reply.status;
    res.set_content(reply.text, kTextUtf8);
}

}  // namespace sim
