// Test double: the loader looks for libraries in the given directory instead of the program's own.
#pragma once

#include <filesystem>
#include <utility>

#include "platform/dynlib/dynlib.h"

namespace dynlib {

class LibraryDirectoryAt : public LibraryDirectory {
public:
    explicit LibraryDirectoryAt(std::filesystem::path directory) : directory_(std::move(directory)) {}

    std::filesystem::path Path() override { return directory_; }

private:
    std::filesystem::path directory_;
    service::ScopedReplacement<LibraryDirectory> replacement_{*this};
};

}  // namespace dynlib
