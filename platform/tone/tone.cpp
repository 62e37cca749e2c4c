#include "platform/tone/tone.h"

#include "platform/tone/sound_device.h"

namespace tone {

void Beep(int frequencyHz, int durationMs)
{
    service::Replaceable<ToneService>::Current(SoundDevice()).Beep(frequencyHz, durationMs);
}

}  // namespace tone
