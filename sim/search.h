// The web service's two operations, AuctionItemSearch and AuctionItemCodeSearch of version 2010-09-15:
// from a request's query to the status and the listings of the reply.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "sim/auction_house.h"
#include "sim/query.h"

namespace sim {

enum class ServiceMode { Normal, Maintenance, ServerError };

struct ApiReply {
    std::string operation;  // empty unless the request named a known one
    std::string status = "Success";
    std::string statusMsg;
    // The request's parameters as the header repeats them; never the developer ID, a credential.
    std::vector<std::pair<std::string, std::string>> echo;
    std::string affiliateId;  // only a well-formed one
    long long count = 0;
    long long page = 0;
    long long first = 0;
    long long last = 0;
    long long pageCount = 0;
    JstSeconds now = 0;
    std::vector<Listing> items;
};

ApiReply AnswerApiRequest(const Query& query, AuctionHouse& house, ServiceMode mode);

}  // namespace sim
