// The bundled catalogue: a UTF-8 table of listings, one a line, tab-separated, with a header line.
// Its times are written as seen at kCatalogueNow; loading moves them so that this instant falls on
// the simulator's start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/listing.h"

namespace sim {

inline constexpr char kCatalogueNow[] = "2010-09-15 12:00:00";

// On failure `error` names the line and what is wrong with it.
std::optional<std::vector<Listing>> LoadCatalogue(const std::filesystem::path& file, JstSeconds start,
                                                  std::string& error);

}  // namespace sim
