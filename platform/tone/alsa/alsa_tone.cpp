#include "platform/tone/alsa/alsa_tone.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tone/sine_tone.h"

namespace tone {

namespace {

using std::chrono::milliseconds;

constexpr unsigned kRate = kSampleRate;
constexpr unsigned kLatencyUs = 100000;
constexpr long kChunkFrames = kRate / 50;
// How long the player waits on the device at a time before it looks again whether it is still wanted.
constexpr int kSliceMs = 10;

void Quiet(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports a missing device on stderr; a machine without sound is normal here.
void SilenceAlsaErrors()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(Quiet); });
}

// Every call returns within a slice, except where a plugin or the system blocks, which only the
// caller's own bound gets past.
class Player {
public:
    explicit Player(Playback& tone) : tone_(tone), frames_(ToneFrames(tone.durationMs)) {}
    ~Player()
    {
        if (pcm_) snd_pcm_close(pcm_);  // drops what the device still holds
    }

    // Ends the tone once the device is had; the device itself goes with the player.
    void Run(const std::string& deviceName)
    {
        if (!Open(deviceName)) return;
        tone_.Sounding();
        tone_.Ended(WriteTone() && PlayOut() ? ToneOutcome::Played : ToneOutcome::Dropped);
    }

private:
    bool Wanted() const { return tone_.Wanted(); }

    // A device held by another program answers busy at once; it is asked again until the caller gives up.
    bool Open(const std::string& deviceName)
    {
        int result = 0;
        while ((result = snd_pcm_open(&pcm_, deviceName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK)) ==
                   -EBUSY ||
               result == -EAGAIN) {
            if (!Wanted()) return false;
            std::this_thread::sleep_for(milliseconds(kSliceMs));
        }
        if (result < 0) {
            pcm_ = nullptr;
            return false;
        }
        return snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, kLatencyUs) ==
                   0 &&
               Wanted();
    }

    // A chunk the device took only in part is made again from where it stopped.
    bool WriteTone()
    {
        std::vector<std::int16_t> chunk(kChunkFrames);
        long written = 0;
        while (written < frames_) {
            if (!Wanted()) return false;
            const long count = std::min(kChunkFrames, frames_ - written);
            for (long i = 0; i < count; ++i) chunk[i] = SineSample(written + i, frames_, tone_.frequencyHz);
            const snd_pcm_sframes_t done = snd_pcm_writei(pcm_, chunk.data(), count);
            if (done == -EAGAIN) {
                snd_pcm_wait(pcm_, kSliceMs);
            } else if (done < 0) {
                if (snd_pcm_recover(pcm_, static_cast<int>(done), 1) < 0) return false;
            } else {
                written += done;
            }
        }
        return true;
    }

    // Waits, a slice at a time, until the device has played what it holds; no drain, which would block.
    bool PlayOut()
    {
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);  // a tone shorter than the buffer
        while (Wanted()) {
            snd_pcm_sframes_t delay = 0;
            if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm_, &delay) < 0 || delay <= 0) {
                return true;
            }
            std::this_thread::sleep_for(milliseconds(std::clamp<long>(delay * 1000 / kRate, 1, kSliceMs)));
        }
        return false;
    }

    Playback& tone_;
    const long frames_;
    snd_pcm_t* pcm_ = nullptr;
};

}  // namespace

AlsaTone::AlsaTone(std::string device)
    : TonePlayer([device = std::move(device)](Playback& tone) {
          SilenceAlsaErrors();
          Player(tone).Run(device);
      })
{
}

}  // namespace tone
