// The routes of the simulator: the web service, the site's pages and the control interface.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include <httplib.h>

#include "sim/auction_house.h"
#include "sim/faults.h"
#include "sim/options.h"
#include "sim/search.h"
#include "sim/sim_clock.h"

namespace sim {

class Simulator {
public:
    // `baseUrl`: the address the server listens on, "http://127.0.0.1:PORT", from which every
    // address in the replies and pages is built.
    Simulator(std::vector<Listing> listings, const Options& options, JstSeconds start, std::string baseUrl);

    void Install(httplib::Server& server);
    // Ends the pauses of slow replies, so that shutting down does not wait for them.
    void Stop() { pacer_.Stop(); }

private:
    void AnswerApi(const httplib::Request& req, httplib::Response& res);
    void AnswerItemPage(const httplib::Request& req, httplib::Response& res, bool bidList);
    void AnswerControl(const httplib::Request& req, httplib::Response& res);
    void SendSitePage(httplib::Response& res, const std::string& utf8Html, int status = 200);

    SimClock clock_;
    AuctionHouse house_;
    std::atomic<ServiceMode> mode_{ServiceMode::Normal};
    FaultPlan faults_;
    Pacer pacer_;
    const std::string baseUrl_;
};

}  // namespace sim
