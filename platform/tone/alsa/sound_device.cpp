#include "platform/tone/sound_device.h"

#include "platform/tone/alsa/alsa_tone.h"

namespace tone {

ToneService& SoundDevice()
{
    static AlsaTone speaker;
    return speaker;
}

}  // namespace tone
