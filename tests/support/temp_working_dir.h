// Fresh, empty directories for tests, removed with everything in them afterwards. Tests that run in
// parallel each see only their own files.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

class TempDir {
public:
    // A name nobody holds, in parent: creating the directory fails where one exists already.
    explicit TempDir(const std::filesystem::path& parent = std::filesystem::temp_directory_path())
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate = parent / ("kobanto-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot create a temporary directory");
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A fresh directory as the working directory, for as long as the object lives.
class TempWorkingDir {
public:
    TempWorkingDir() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(directory_.path()); }
    ~TempWorkingDir() { std::filesystem::current_path(previous_); }
    TempWorkingDir(const TempWorkingDir&) = delete;
    TempWorkingDir& operator=(const TempWorkingDir&) = delete;

    const std::filesystem::path& path() const { return directory_.path(); }

private:
    std::filesystem::path previous_;
    TempDir directory_;
};
