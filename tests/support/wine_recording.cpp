#include "tests/support/wine_recording.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace test {

std::optional<std::filesystem::path> WineRecordingFile()
{
    const char* file = std::getenv("KOBANTO_TEST_TONE_FILE");
    if (!file || !*file) return std::nullopt;
    return std::filesystem::path(file);
}

WavRecording ReadWav(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    WavRecording recording;
    const std::size_t format = bytes.find("fmt ");
    const std::size_t data = bytes.find("data");
    if (format == std::string::npos || data == std::string::npos || format + 24 > bytes.size()) return recording;
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                 << 8);
    };
    const unsigned channels = u16(format + 10);
    const unsigned bits = u16(format + 22);
    if (bits != 16 || channels == 0) return recording;
    recording.rate = u16(format + 12) | u16(format + 14) << 16;
    // The sizes in the header are written only when the device closes: the file's own size counts.
    for (std::size_t at = data + 8; at + 2 * channels <= bytes.size(); at += 2 * channels)
        recording.samples.push_back(static_cast<std::int16_t>(u16(at)));
    return recording;
}

RecordedTone AnalyseWav(const WavRecording& recording)
{
    const std::vector<int>& s = recording.samples;
    constexpr int kLoud = 1000;
    const auto first = std::find_if(s.begin(), s.end(), [](int v) { return std::abs(v) >= kLoud; });
    const auto last = std::find_if(s.rbegin(), s.rend(), [](int v) { return std::abs(v) >= kLoud; });
    RecordedTone facts;
    if (first == s.end() || recording.rate == 0) return facts;
    const std::size_t begin = first - s.begin(), end = s.size() - (last - s.rbegin());
    std::vector<double> rising;  // where the wave crosses zero upwards, in frames, interpolated
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) rising.push_back(i - 1 + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]));
        facts.peak = std::max(facts.peak, std::abs(s[i]));
    }
    facts.durationMs = (end - begin) * 1000.0 / recording.rate;
    if (rising.size() >= 2)
        facts.frequencyHz =
            (rising.size() - 1) * static_cast<double>(recording.rate) / (rising.back() - rising.front());
    return facts;
}

bool Receiving(const std::filesystem::path& file) { return ReadWav(file).samples.size() > 4800; }

}  // namespace test
