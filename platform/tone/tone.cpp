#include "platform/tone/tone.h"

#include "platform/tone/alsa/alsa_tone.h"

namespace tone {

void Beep(int frequencyHz, int durationMs)
{
    static AlsaTone speaker;
    service::Replaceable<ToneService>::Current(speaker).Beep(frequencyHz, durationMs);
}

}  // namespace tone
