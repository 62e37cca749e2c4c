// The addresses of the simulated site, built on the address the simulator listens on.
#pragma once

#include <string>
#include <string_view>

namespace sim {

inline std::string ItemUrl(std::string_view base, std::string_view itemCode)
{
    return std::string(base) + "/item/" + std::string(itemCode) + "/";
}

// The item page by way of an affiliate link; without an affiliate ID the item page itself.
inline std::string AffiliateUrl(std::string_view base, std::string_view affiliateId, std::string_view itemCode)
{
    if (affiliateId.empty()) return ItemUrl(base, itemCode);
    return std::string(base) + "/afl/" + std::string(affiliateId) + "/" + std::string(itemCode) + "/";
}

// size: "s" or "m"
inline std::string ImageUrl(std::string_view base, std::string_view itemCode, std::string_view size)
{
    return std::string(base) + "/img/" + std::string(itemCode) + "_" + std::string(size) + ".svg";
}

}  // namespace sim
