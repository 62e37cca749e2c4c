/*
 * Reads the command line into Options and builds the text that --help prints. ParseOptions goes
 * through the arguments once from left to right, and the first one it cannot accept ends the parse
 * with a message in `error` and no options, which main turns into exit code 2. A repeated option
 * overwrites the earlier value.
 */
#include "sim/options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "sim/catalogue.h"
#include "sim/control.h"

namespace sim {

namespace {

// The type of `value` selects the syntax, so "-1" is refused for the unsigned seed. The whole text
// must be used up: "80x" stops at the x and fails, as do an empty text and a number too large for
// the type.
template <typename Number>
bool ReadNumber(std::string_view text, Number& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            // Parsing goes on, so a wrong option after --help is still an error and no help
            // appears.
            options.help = true;
            continue;
        }
        if (option == "--no-bidders") {
            options.bidders = false;
            continue;
        }
        if (option == "--until-stdin-ends") {
            options.untilStdinEnds = true;
            continue;
        }
        // Every option left needs a value, so an unknown name in last place ends here too; the
        // message names both causes.
        if (i + 1 >= argc) {
            error = std::string(option) + ": unknown option, or its value is missing";
            return std::nullopt;
        }
        // Takes the next argument whatever it looks like: "--catalogue --help" names a file called
        // --help.
        const std::string_view value = argv[++i];
        bool good = true;
        if (option == "--port") {
            good = ReadNumber(value, options.port) && options.port >= 0 && options.port <= 65535;
        } else if (option == "--catalogue") {
            options.catalogue = std::string(value);
            // An empty path in Options means the default catalogue, so an empty value must not
            // pass as a choice.
            good = !value.empty();
        } else if (option == "--speed") {
            // from_chars also reads "inf" and "nan", hence the test for a finite number.
            good = ReadNumber(value, options.speed) && std::isfinite(options.speed) && options.speed >= 0;
        } else if (option == "--seed") {
            good = ReadNumber(value, options.seed);
        } else if (option == "--start") {
            options.start = ParseJst(value);
            // An empty start would otherwise pass for an option not given, and main would use the
            // current time.
            good = options.start.has_value();
        } else {
            error = std::string(option) + ": unknown option";
            return std::nullopt;
        }
        if (!good) {
            error = std::string(option) + ": bad value \"" + std::string(value) + "\"";
            return std::nullopt;
        }
    }
    return options;
}

std::string HelpText()
{
    // The first literal is made a std::string so that each + after it joins text; two plain
    // literals cannot be added.
    return std::string(
               "Usage: auction-sim [options]\n"
               "A stand-in for the auction web service (AuctionItemSearch and AuctionItemCodeSearch,\n"
               "version 2010-09-15, at /rws/3.0/rest) and the auction site's item and bid list pages,\n"
               "on 127.0.0.1 only. The first line printed is the address it listens on.\n"
               "\n"
               "Options:\n"
               "  --port N            port to listen on (default 18080; 0 picks a free one)\n"
               "  --catalogue FILE    listings to serve (default: catalogue.tsv beside the program, or in\n"
               "                      share/kobanto when installed)\n"
               "  --speed X           simulated seconds per real second (default 1; 0 holds the clock)\n"
               "  --seed N            seed of the simulated bidders (default 1)\n"
               "  --start TIME        simulated start, \"YYYY-MM-DD HH:MM:SS\" in JST (default: now); the\n"
               "                      catalogue's times are written as seen at ") +
           kCatalogueNow +
           "\n"
           "  --no-bidders        no simulated bidders: only bids through the control interface\n"
           "  --until-stdin-ends  shut down also when standard input reaches its end, as when the\n"
           "                      process holding its other end ends (for callers that send no signal)\n"
           "  --help              this text\n"
           "\n" +
           kControlHelp +
           "\n"
           "Other pages: /item/CODE/ (item page, EUC-JP), /item/CODE/bid (bid list), /credit, /download.\n"
           "SIGINT or SIGTERM shuts it down.\n";
}

}  // namespace sim
