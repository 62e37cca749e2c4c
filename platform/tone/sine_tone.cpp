#include "platform/tone/sine_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tone {

namespace {

constexpr double kAmplitude = 0.3 * 32767;
constexpr long kFadeFrames = kSampleRate / 200;  // 5 ms at each end, so the tone starts and stops without a click

}  // namespace

long ToneFrames(int durationMs) { return static_cast<long>(kSampleRate) * durationMs / 1000; }

std::int16_t SineSample(long frame, long frames, int frequencyHz)
{
    const double envelope =
        std::min({1.0, static_cast<double>(frame) / kFadeFrames, static_cast<double>(frames - frame) / kFadeFrames});
    const double phase = 2 * std::numbers::pi * frequencyHz * static_cast<double>(frame) / kSampleRate;
    return static_cast<std::int16_t>(std::lround(kAmplitude * envelope * std::sin(phase)));
}

std::vector<std::int16_t> SineTone(int frequencyHz, int durationMs)
{
    const long frames = ToneFrames(std::max(durationMs, 0));
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (long frame = 0; frame < frames; ++frame) samples[frame] = SineSample(frame, frames, frequencyHz);
    return samples;
}

}  // namespace tone
