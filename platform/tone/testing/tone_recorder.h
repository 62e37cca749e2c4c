// Test double: records the tones asked for and returns at once.
#pragma once

#include <mutex>
#include <vector>

#include "platform/tone/tone.h"

namespace tone {

struct Tone {
    int frequencyHz;
    int durationMs;
    bool operator==(const Tone&) const = default;
};

class ToneRecorder : public ToneService {
public:
    void Beep(int frequencyHz, int durationMs, std::stop_token) override
    {
        std::lock_guard lock(mutex_);
        tones_.push_back({frequencyHz, durationMs});
    }

    std::vector<Tone> Tones() const
    {
        std::lock_guard lock(mutex_);
        return tones_;
    }

private:
    mutable std::mutex mutex_;  // tones sound on the polling thread
    std::vector<Tone> tones_;
    service::ScopedReplacement<ToneService> replacement_{*this};
};

}  // namespace tone
