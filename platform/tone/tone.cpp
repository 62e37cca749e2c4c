#include "platform/tone/tone.h"

#include "platform/tone/alsa_tone.h"

namespace tone {

namespace {

ToneService& Current()
{
    static AlsaTone speaker;
    return service::Replaceable<ToneService>::Current(speaker);
}

}  // namespace

void Beep(int frequencyHz, int durationMs, std::stop_token stop) { Current().Beep(frequencyHz, durationMs, stop); }

void EndTones() { Current().EndTones(); }

}  // namespace tone
