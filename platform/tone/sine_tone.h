// The samples of a tone, the same on every sound device: a sine wave, mono, 16 bit, at kSampleRate,
// faded in and out.
#pragma once

#include <cstdint>
#include <vector>

namespace tone {

inline constexpr unsigned kSampleRate = 48000;

// The frames a tone of durationMs takes.
long ToneFrames(int durationMs);

// One frame of a tone of `frames` frames. A function of the frame alone, so that a device that takes
// part of a chunk can be given the rest from where it stopped.
std::int16_t SineSample(long frame, long frames, int frequencyHz);

// The whole tone.
std::vector<std::int16_t> SineTone(int frequencyHz, int durationMs);

}  // namespace tone
