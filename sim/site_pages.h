// The site's pages besides the listings': the web service's credit page, the program's download page,
// the listings' pictures and the winning-candidate mark.
#pragma once

#include <string>
#include <string_view>

#include "sim/listing.h"

namespace sim {

std::string CreditPage();
std::string DownloadPage();
std::string NotFoundPage();
// A drawn stand-in for the photo of a listing; size "s" or "m".
std::string ListingPicture(const Listing& listing, std::string_view size);
const std::string& CandidateMarkGif();

}  // namespace sim
