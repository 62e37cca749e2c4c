#include "platform/tone/tone.h"

#include <atomic>

#include "platform/tone/alsa_tone.h"

namespace tone {

namespace {

std::atomic<ToneService*> installed{nullptr};

}  // namespace

ToneService* SetToneService(ToneService* service) { return installed.exchange(service); }

void Beep(int frequencyHz, int durationMs)
{
    if (ToneService* service = installed.load()) {
        service->Beep(frequencyHz, durationMs);
        return;
    }
    static AlsaTone speaker;
    speaker.Beep(frequencyHz, durationMs);
}

}  // namespace tone
