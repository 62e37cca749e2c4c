// The WAV file that Wine's ALSA device records into: tests/waveout_tone_under_wine.sh points that
// device at it before Wine starts and names it in KOBANTO_TEST_TONE_FILE.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace test {

// The file, where the script has set one up.
std::optional<std::filesystem::path> WineRecordingFile();

// What the file holds so far.
struct WavRecording {
    unsigned rate = 0;
    std::vector<int> samples;  // the first channel
};
WavRecording ReadWav(const std::filesystem::path& path);

struct RecordedTone {
    double durationMs = 0;  // of sound above the device's silence
    double frequencyHz = 0;
    int peak = 0;
};
RecordedTone AnalyseWav(const WavRecording& recording);

// Whether the device has taken some of a tone: a tenth of a second of it.
bool Receiving(const std::filesystem::path& file);

}  // namespace test
