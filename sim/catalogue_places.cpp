#include "sim/catalogue_places.h"

#include <system_error>

namespace sim {

namespace {

constexpr char kFileName[] = "catalogue.tsv";

}  // namespace

std::vector<std::filesystem::path> CataloguePlaces(const std::filesystem::path& programDirectory)
{
    return {programDirectory / kFileName,
            (programDirectory / KOBANTO_SIM_DATA_FROM_PROGRAM / kFileName).lexically_normal()};
}

std::optional<std::filesystem::path> FindCatalogue(const std::vector<std::filesystem::path>& places, std::string& error)
{
    std::string looked;
    for (const std::filesystem::path& place : places) {
        std::error_code ignored;
        if (std::filesystem::exists(place, ignored)) return place;
        looked += (looked.empty() ? "" : " or ") + place.string();
    }
    error = "no catalogue at " + looked;
    return std::nullopt;
}

}  // namespace sim
