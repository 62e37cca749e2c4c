// Where auction-sim finds its catalogue when none is named: beside the program in a build tree, and in
// the data folder of an installed one, which lies at the same place relative to the program's folder
// under whatever prefix it was installed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The places looked at, in order. `programDirectory` is the folder the program really lies in, every
// link resolved, so that a link to the program elsewhere leads to the same places.
std::vector<std::filesystem::path> CataloguePlaces(const std::filesystem::path& programDirectory);

// The first of `places` where a file lies. When there is none, `error` names every place looked at.
std::optional<std::filesystem::path> FindCatalogue(const std::vector<std::filesystem::path>& places,
                                                   std::string& error);

}  // namespace sim
