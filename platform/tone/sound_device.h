// The standard tone service: the platform's sound device.
#pragma once

#include "platform/tone/tone.h"

namespace tone {

ToneService& SoundDevice();

}  // namespace tone
