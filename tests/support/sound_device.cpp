#include "tests/support/sound_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/support/temp_working_dir.h"

namespace test {

namespace {

constexpr int kRate = 48000;
constexpr const char* kRecordingDevice = "kobanto_recording";

// The configuration and the FIFO, in a directory of the process's own, made before the first tone.
class SoundConfig {
public:
    SoundConfig()
    {
        const std::filesystem::path config = directory_.path() / "asound.conf";
        fifo_ = (directory_.path() / "device").string();
        if (mkfifo(fifo_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the device's FIFO");
        // Without truncation the plugin opens a new file for each tone, numbered after the first.
        std::ofstream(config) << "pcm.null { type null }\n"
                                 "pcm.!default { type file slave.pcm null format raw file \""
                              << fifo_ << "\" }\n"
                              << "pcm." << kRecordingDevice
                              << " { type file slave.pcm null format raw truncate false file \""
                              << (directory_.path() / "recording").string() << "\" }\n";
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    }

    const std::string& Fifo() const { return fifo_; }
    const std::filesystem::path& Directory() const { return directory_.path(); }

private:
    TempDir directory_;
    std::string fifo_;
};

const SoundConfig& Config()
{
    static const SoundConfig config;
    return config;
}

const std::string& Fifo() { return Config().Fifo(); }

}  // namespace

void UseTestSoundConfig() { Config(); }

const char* RecordingDevice()
{
    UseTestSoundConfig();
    return kRecordingDevice;
}

std::vector<Samples> TakeRecordings()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Config().Directory())) {
        if (entry.path().filename().string().starts_with("recording")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());  // "recording", then "recording.0001" and on
    std::vector<Samples> recordings;
    for (const std::filesystem::path& file : files) {
        Samples& samples = recordings.emplace_back(std::filesystem::file_size(file) / sizeof(std::int16_t));
        std::ifstream(file, std::ios::binary)
            .read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        std::filesystem::remove(file);
    }
    return recordings;
}

HungSoundDevice::HungSoundDevice(Hang hang)
{
    UseTestSoundConfig();
    if (hang == Hang::NobodyReads) reader_ = open(Fifo().c_str(), O_RDONLY | O_NONBLOCK);
}

HungSoundDevice::~HungSoundDevice()
{
    if (reader_ < 0) reader_ = open(Fifo().c_str(), O_RDONLY | O_NONBLOCK);
    // A player blocked in its opening or its writes goes on, finds its caller gone and closes the
    // device; the FIFO reads as ended once every writer has closed it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd readable{reader_, POLLIN, 0};
        poll(&readable, 1, 10);
        const ssize_t n = read(reader_, buffer, sizeof buffer);
        if (n == 0) break;
    }
    close(reader_);
}

bool HungSoundDevice::Receiving() const
{
    pollfd readable{reader_, POLLIN, 0};
    return poll(&readable, 1, 0) == 1 && (readable.revents & POLLIN);
}

ToneFacts Analyse(const Samples& samples)
{
    std::vector<double> rising;  // where the wave crosses zero upwards, in frames, interpolated
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            rising.push_back(static_cast<double>(i - 1) +
                             static_cast<double>(-samples[i - 1]) / (samples[i] - samples[i - 1]));
        }
    }
    const double frequency =
        rising.size() < 2 ? 0.0 : (rising.size() - 1) * static_cast<double>(kRate) / (rising.back() - rising.front());
    int peak = 0;
    for (const std::int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return {samples.size() * 1000.0 / kRate, frequency, peak};
}

}  // namespace test
