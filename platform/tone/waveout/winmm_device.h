// The waveOut player's device over winmm itself.
#pragma once

#include <memory>

#include "platform/tone/waveout/waveout_tone.h"

namespace tone {

std::unique_ptr<WaveOutDevice> WinmmDevice();

}  // namespace tone
