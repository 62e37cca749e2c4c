#include "platform/tone/tone.h"

#include "platform/tone/sound_device.h"

namespace tone {

namespace {

ToneService& Current() { return service::Replaceable<ToneService>::Current(SoundDevice()); }

}  // namespace

void Beep(int frequencyHz, int durationMs, std::stop_token stop) { Current().Beep(frequencyHz, durationMs, stop); }

void EndTones() { Current().EndTones(); }

}  // namespace tone
