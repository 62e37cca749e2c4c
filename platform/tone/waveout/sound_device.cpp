#include "platform/tone/sound_device.h"

#include "platform/tone/waveout/waveout_tone.h"

namespace tone {

ToneService& SoundDevice()
{
    static WaveOutTone speaker;
    return speaker;
}

}  // namespace tone
