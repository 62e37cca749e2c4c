// Things that someone else may plant in the working directory under a file's name, none of them a
// regular file: opening the name must neither wait on them nor follow them, nor write through them.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

namespace test {

enum class Planted { fifo, linkToFile, danglingLink, directory };

struct PlantedCase {
    const char* name;
    Planted kind;
};

inline void PrintTo(const PlantedCase& c, std::ostream* out) { *out << c.name; }

inline constexpr PlantedCase kPlantedCases[] = {
    {"Fifo", Planted::fifo},
    {"LinkToAFile", Planted::linkToFile},
    {"DanglingLink", Planted::danglingLink},
    {"Directory", Planted::directory},
};

// A file of the user's beside the planted name, which a link may point at.
inline constexpr char kLinkTarget[] = "the_users_file";
inline constexpr char kLinkTargetText[] = "the user's";

inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plants kind as name in the working directory; the link to a file points at kLinkTarget, which then
// holds kLinkTargetText.
inline void Plant(Planted kind, const char* name)
{
    namespace fs = std::filesystem;
    switch (kind) {
    case Planted::fifo:
        if (mkfifo(name, 0600) != 0) throw std::runtime_error("mkfifo");
        break;
    case Planted::linkToFile:
        std::ofstream(kLinkTarget, std::ios::binary) << kLinkTargetText;
        fs::create_symlink(kLinkTarget, name);
        break;
    case Planted::danglingLink: fs::create_symlink(kLinkTarget, name); break;
    case Planted::directory: fs::create_directory(name); break;
    }
}

// Whether the thing planted as name is still there as it was, and the user's file untouched.
inline bool PlantedIntact(Planted kind, const char* name)
{
    namespace fs = std::filesystem;
    const fs::file_status status = fs::symlink_status(name);
    switch (kind) {
    case Planted::fifo: return fs::is_fifo(status);
    case Planted::linkToFile: return fs::is_symlink(status) && FileText(kLinkTarget) == kLinkTargetText;
    case Planted::danglingLink: return fs::is_symlink(status) && !fs::exists(kLinkTarget);
    case Planted::directory: return fs::is_directory(status) && fs::is_empty(name);
    }
    return false;
}

// Runs step here; true when it returns without waiting on the FIFO named fifo. A step that does
// wait is set free after a few seconds, and again every moment after, by both ends of the FIFO
// opened and closed: an open waiting for its partner then goes on and meets the end.
inline bool ReturnsWithoutWaiting(const std::function<void()>& step, const char* fifo)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool released = false;
    std::thread guard([&] {
        std::unique_lock lock(mutex);
        using namespace std::chrono_literals;
        while (!changed.wait_for(lock, released ? 100ms : 5s, [&] { return done; })) {
            released = true;
            if (const int fd = ::open(fifo, O_RDWR | O_NONBLOCK); fd >= 0) ::close(fd);
        }
    });
    step();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    changed.notify_all();
    guard.join();
    return !released;
}

}  // namespace test
