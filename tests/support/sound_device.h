// The sound device of a test process. ALSA_CONFIG_PATH names a configuration of the test's own, set
// once before the process's first tone, so neither the system's nor the user's configuration is read.
// Its default device is ALSA's file plugin, which writes each tone's samples (raw, mono, 16 bit, at
// the tone's rate) into a FIFO; what the test puts at the other end decides what the device does.
// "null" takes every sample; RecordingDevice() records.
#pragma once

#include <cstdint>
#include <vector>

namespace test {

using Samples = std::vector<std::int16_t>;

// Sets the configuration up, once per process; what follows does so itself.
void UseTestSoundConfig();

// The name of a device of the configuration that records each tone into a file of its own.
const char* RecordingDevice();

// The tones recorded by RecordingDevice(), in the order they sounded; taken away, so that the next
// call returns only the tones after.
std::vector<Samples> TakeRecordings();

// A default device whose writes never complete.
enum class Hang {
    NobodyOpens,  // nobody opens the FIFO, so the plugin's opening of its file blocks
    NobodyReads,  // a reader holds the FIFO open and never reads: the writes block once the pipe is full
};

// At the end of its scope it lets the blocked players go: it reads the FIFO until every writer has
// closed it.
class HungSoundDevice {
public:
    explicit HungSoundDevice(Hang hang);
    ~HungSoundDevice();
    HungSoundDevice(const HungSoundDevice&) = delete;
    HungSoundDevice& operator=(const HungSoundDevice&) = delete;

    // NobodyReads: whether a tone's samples have arrived in the pipe. The pipe holds about a third of
    // a second of tone, so a shorter tone plays in full.
    bool Receiving() const;

private:
    int reader_ = -1;
};

// What a recording holds: its length, its frequency (from its rising zero crossings) and its peak.
struct ToneFacts {
    double durationMs;
    double frequencyHz;
    int peak;
};
ToneFacts Analyse(const Samples& samples);

}  // namespace test
