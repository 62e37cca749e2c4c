#include "platform/tone/testing/scripted_waveout.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <set>
#include <utility>

#include "platform/tone/sine_tone.h"

namespace tone {

namespace {

constexpr unsigned kNoDriver = 6;  // MMSYSERR_NODRIVER
constexpr auto kWaitLimit = std::chrono::seconds(10);

}  // namespace

struct ScriptedWaveOut::State {
    std::mutex mutex;
    std::condition_variable changed;
    WaveOutScript script;
    int releases = 0;  // a hang of a device made before the latest release ends
    std::vector<std::string> calls;
    std::string hanging;
    std::set<Device*> alive;
    double playedMs = 0;
    std::vector<std::string> faults;
};

class ScriptedWaveOut::Device : public WaveOutDevice {
public:
    explicit Device(std::shared_ptr<State> state) : state_(std::move(state))
    {
        std::lock_guard lock(state_->mutex);
        script_ = state_->script;
        made_ = state_->releases;
        state_->alive.insert(this);
    }
    ~Device() override
    {
        std::lock_guard lock(state_->mutex);
        if (open_) state_->faults.push_back("destroyed while open");
        if (held_) state_->faults.push_back("destroyed while holding its buffer");
        state_->alive.erase(this);
        state_->changed.notify_all();
    }

    unsigned Open(unsigned) override
    {
        std::unique_lock lock(state_->mutex);
        if (script_.openHangs) Hang(lock, "open");
        open_ = script_.openAnswer == kNoError;
        return Returned("open", script_.openAnswer);
    }
    unsigned Prepare(std::span<std::int16_t> samples) override
    {
        std::lock_guard lock(state_->mutex);
        samples_ = samples;
        written_ = Sum();
        held_ = true;
        return Returned("prepare", kNoError);
    }
    unsigned Write() override
    {
        std::lock_guard lock(state_->mutex);
        queued_ = true;
        if (script_.plays) Play();
        return Returned("write", kNoError);
    }
    bool Done() const override
    {
        std::lock_guard lock(state_->mutex);
        return done_;
    }
    void WaitForDone(int timeoutMs) override
    {
        std::unique_lock lock(state_->mutex);
        Read();
        state_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done_; });
    }
    unsigned Reset() override
    {
        std::lock_guard lock(state_->mutex);
        Read();
        if (script_.resetFails) return Returned("reset", kNoDriver);
        if (queued_) done_ = true;
        queued_ = false;
        return Returned("reset", kNoError);
    }
    unsigned Unprepare() override
    {
        std::lock_guard lock(state_->mutex);
        Read();
        if (script_.stillPlaying != 0 || queued_) {
            if (script_.stillPlaying > 0) --script_.stillPlaying;
            return Returned("unprepare", kStillPlaying);
        }
        held_ = false;
        return Returned("unprepare", kNoError);
    }
    unsigned Close() override
    {
        std::unique_lock lock(state_->mutex);
        if (script_.closeHangs) Hang(lock, "close");
        Read();
        if (queued_) return Returned("close", kStillPlaying);
        open_ = false;
        return Returned("close", kNoError);
    }

    // What the device holds of the samples, read as a device would; the state's mutex is held.
    void Read()
    {
        if (held_ && Sum() != written_) state_->faults.push_back("samples changed while held");
    }

private:
    long long Sum() const { return std::accumulate(samples_.begin(), samples_.end(), 0LL); }

    void Play()
    {
        done_ = true;
        queued_ = false;
        state_->playedMs += samples_.size() * 1000.0 / kSampleRate;
    }

    void Hang(std::unique_lock<std::mutex>& lock, const char* call)
    {
        state_->hanging = call;
        state_->changed.notify_all();
        state_->changed.wait(lock, [&] { return state_->releases > made_; });
        state_->hanging.clear();
    }

    // The state's mutex is held.
    unsigned Returned(const char* call, unsigned answer)
    {
        state_->calls.push_back(call);
        state_->changed.notify_all();
        return answer;
    }

    const std::shared_ptr<State> state_;
    WaveOutScript script_;
    int made_ = 0;
    std::span<std::int16_t> samples_;
    long long written_ = 0;
    bool open_ = false;
    bool held_ = false;    // prepared and not yet unprepared
    bool queued_ = false;  // written and neither played nor reset
    bool done_ = false;
};

ScriptedWaveOut::ScriptedWaveOut(WaveOutScript script) : state_(std::make_shared<State>()) { state_->script = script; }

ScriptedWaveOut::~ScriptedWaveOut() { Release(); }

WaveOutDevices ScriptedWaveOut::Devices() const
{
    return [state = state_] { return std::make_unique<Device>(state); };
}

void ScriptedWaveOut::Release(WaveOutScript next)
{
    std::lock_guard lock(state_->mutex);
    ++state_->releases;
    state_->script = next;
    state_->changed.notify_all();
}

std::vector<std::string> ScriptedWaveOut::Calls() const
{
    std::lock_guard lock(state_->mutex);
    return state_->calls;
}

bool ScriptedWaveOut::WaitForCall(std::string_view call) const
{
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, kWaitLimit, [&] { return std::ranges::count(state_->calls, call) > 0; });
}

bool ScriptedWaveOut::WaitForHang(std::string_view call) const
{
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, kWaitLimit, [&] { return state_->hanging == call; });
}

bool ScriptedWaveOut::Receiving() const
{
    std::lock_guard lock(state_->mutex);
    return std::ranges::count(state_->calls, "write") > 0;
}

double ScriptedWaveOut::TakePlayedMs()
{
    std::lock_guard lock(state_->mutex);
    return std::exchange(state_->playedMs, 0);
}

int ScriptedWaveOut::Alive() const
{
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->alive.size());
}

std::vector<std::string> ScriptedWaveOut::Faults() const
{
    std::lock_guard lock(state_->mutex);
    for (Device* device : state_->alive) device->Read();
    return state_->faults;
}

}  // namespace tone
