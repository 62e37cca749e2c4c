// auction-sim's command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "sim/jst_time.h"

namespace sim {

struct Options {
    int port = 18080;
    std::filesystem::path catalogue;  // empty: the bundled one (catalogue_places.h)
    double speed = 1;
    std::uint64_t seed = 1;
    std::optional<JstSeconds> start;  // empty: the wall clock's now
    bool bidders = true;
    bool untilStdinEnds = false;
    bool help = false;
};

// On failure `error` says which option is wrong.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string HelpText();

}  // namespace sim
