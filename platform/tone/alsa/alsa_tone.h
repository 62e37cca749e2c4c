// The tone as a sine wave on an ALSA playback device (mono, 48 kHz, 16 bit).
//
// The player thread (tone_player.h) opens the device without blocking and writes between short
// waits, checking whether its caller has given up on it. A device that hangs inside ALSA or the
// system (a plugin writing into a pipe nobody reads, a sound server that stops answering) holds that
// player alone.
#pragma once

#include <string>

#include "platform/tone/tone_player.h"

namespace tone {

class AlsaTone : public TonePlayer {
public:
    explicit AlsaTone(std::string device = "default");
};

}  // namespace tone
