#include "platform/tone/sound_device.h"

#include "platform/tone/waveout/waveout_tone.h"
#include "platform/tone/waveout/winmm_device.h"

namespace tone {

ToneService& SoundDevice()
{
    static WaveOutTone speaker(WinmmDevice);
    return speaker;
}

}  // namespace tone
