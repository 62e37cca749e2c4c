// The sine tone over waveOut: what the device records, and the bounds that hold whatever it does.
//
// WaveOutToneOnDevice needs a device that records: tests/waveout_tone_under_wine.sh points Wine's
// ALSA at a WAV file before Wine starts and names that file in KOBANTO_TEST_TONE_FILE.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/tone/waveout/waveout_tone.h"

namespace tone {
namespace {

using Clock = std::chrono::steady_clock;

long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(WaveOutTone, NothingToPlayForNoDuration)
{
    WaveOutTone speaker;
    EXPECT_EQ(speaker.Play(440, 0), ToneOutcome::Played);
}

TEST(WaveOutTone, WithoutADeviceTheToneIsSkippedAtOnce)
{
    constexpr unsigned kNoSuchDevice = 4000;
    WaveOutTone speaker(kNoSuchDevice);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(speaker.Play(880, 2000), ToneOutcome::Skipped);
    EXPECT_LT(MillisecondsSince(start), 1000) << "no silent wait of the tone's length";
    speaker.EndTones();  // nothing sounds, nothing to end
}

TEST(WaveOutTone, AStopRaisedBeforeTheToneSoundsNothing)
{
    WaveOutTone speaker;
    std::stop_source stop;
    stop.request_stop();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(speaker.Play(880, 2000, stop.get_token()), ToneOutcome::Dropped);
    EXPECT_LT(MillisecondsSince(start), 1000);
}

// A waveOutOpen that hangs inside the system until the test lets it go, and then opens. Its state
// outlives the test: the opening thread may end after the tone.
class HungOpening {
public:
    static inline void* const kDevice = reinterpret_cast<void*>(0x5e);

    // begun runs on the opening thread as the opening starts to hang.
    WaveOutCalls Calls(std::function<void()> begun)
    {
        return {[state = state_, begun](void** out, unsigned, const void*, void*) -> unsigned {
                    if (begun) begun();
                    std::unique_lock lock(state->mutex);
                    state->changed.wait(lock, [&] { return state->released; });
                    *out = kDevice;
                    return 0;  // MMSYSERR_NOERROR
                },
                [state = state_](void* out) {
                    std::lock_guard lock(state->mutex);
                    state->closed.push_back(out);
                    state->changed.notify_all();
                }};
    }

    // Lets the opening end; the devices closed once it has, or after 10 s.
    std::vector<void*> ReleaseAndWaitForClose()
    {
        std::unique_lock lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
        state_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return !state_->closed.empty(); });
        return state_->closed;
    }

    ~HungOpening()
    {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        std::vector<void*> closed;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The caller waits for the device within the tone's bound, and the stop signal or EndTones end the
// wait at once; the device that opens after all is closed by its opening, never played.
TEST(WaveOutTone, AnOpeningThatHangsHoldsTheToneNoLongerThanItsBound)
{
    enum class End { None, Stop, EndTones };
    const struct {
        const char* name;
        End end;
        ToneOutcome outcome;
    } cases[] = {{"nothing ends it", End::None, ToneOutcome::Skipped},
                 {"the stop signal", End::Stop, ToneOutcome::Dropped},
                 {"EndTones", End::EndTones, ToneOutcome::Dropped}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HungOpening opening;
        std::stop_source stop;
        std::optional<WaveOutTone> speaker;
        speaker.emplace(WaveOutTone::kWaveMapper, opening.Calls([&, end = c.end] {
            if (end == End::Stop) stop.request_stop();
            if (end == End::EndTones) speaker->EndTones();
        }));
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(speaker->Play(880, 300, stop.get_token()), c.outcome);
        EXPECT_LT(MillisecondsSince(start), c.end == End::None ? 300 + kToneMarginMs + 500 : 500)
            << "the tone waited on the opening";
        EXPECT_EQ(opening.ReleaseAndWaitForClose(), std::vector<void*>{HungOpening::kDevice});
    }
}

// The recording device's WAV file: what it holds so far.
struct Recording {
    unsigned rate = 0;
    std::vector<int> samples;  // the first channel
};

Recording Read(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Recording recording;
    const std::size_t format = bytes.find("fmt ");
    const std::size_t data = bytes.find("data");
    if (format == std::string::npos || data == std::string::npos || format + 24 > bytes.size()) return recording;
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                 << 8);
    };
    const unsigned channels = u16(format + 10);
    const unsigned bits = u16(format + 22);
    if (bits != 16 || channels == 0) return recording;
    recording.rate = u16(format + 12) | u16(format + 14) << 16;
    // The sizes in the header are written only when the device closes: the file's own size counts.
    for (std::size_t at = data + 8; at + 2 * channels <= bytes.size(); at += 2 * channels)
        recording.samples.push_back(static_cast<std::int16_t>(u16(at)));
    return recording;
}

struct ToneFacts {
    double durationMs = 0;  // of sound above the device's silence
    double frequencyHz = 0;
    int peak = 0;
};

ToneFacts Analyse(const Recording& recording)
{
    const std::vector<int>& s = recording.samples;
    constexpr int kLoud = 1000;
    const auto first = std::find_if(s.begin(), s.end(), [](int v) { return std::abs(v) >= kLoud; });
    const auto last = std::find_if(s.rbegin(), s.rend(), [](int v) { return std::abs(v) >= kLoud; });
    ToneFacts facts;
    if (first == s.end() || recording.rate == 0) return facts;
    const std::size_t begin = first - s.begin(), end = s.size() - (last - s.rbegin());
    std::vector<double> rising;  // where the wave crosses zero upwards, in frames, interpolated
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) rising.push_back(i - 1 + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]));
        facts.peak = std::max(facts.peak, std::abs(s[i]));
    }
    facts.durationMs = (end - begin) * 1000.0 / recording.rate;
    if (rising.size() >= 2)
        facts.frequencyHz =
            (rising.size() - 1) * static_cast<double>(recording.rate) / (rising.back() - rising.front());
    return facts;
}

class WaveOutToneOnDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* file = std::getenv("KOBANTO_TEST_TONE_FILE");
        if (!file || !*file) GTEST_SKIP() << "needs the recording device of tests/waveout_tone_under_wine.sh";
        file_ = file;
        // The device starts the file afresh only once it opens: until then Receiving would read the
        // tone of the test before.
        std::filesystem::remove(file_);
    }

    // Waits (within a generous bound) until the device has taken some of the tone.
    bool Receiving() const
    {
        const Clock::time_point start = Clock::now();
        while (MillisecondsSince(start) < 5000) {
            if (Read(file_).samples.size() > 4800) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::filesystem::path file_;
};

TEST_F(WaveOutToneOnDevice, RecordsTheSineToneOfItsFrequencyAndLength)
{
    const struct {
        int frequencyHz;
        int durationMs;
    } tones[] = {{880, 2000}, {440, 200}};
    WaveOutTone speaker;
    for (const auto& tone : tones) {
        SCOPED_TRACE(tone.frequencyHz);
        const Clock::time_point start = Clock::now();
        ASSERT_EQ(speaker.Play(tone.frequencyHz, tone.durationMs), ToneOutcome::Played);
        EXPECT_LT(MillisecondsSince(start), tone.durationMs + kToneMarginMs + 100);
        // Each opening of the device starts its file afresh.
        const ToneFacts facts = Analyse(Read(file_));
        EXPECT_NEAR(facts.durationMs, tone.durationMs, 50);
        EXPECT_NEAR(facts.frequencyHz, tone.frequencyHz, 2);
        EXPECT_NEAR(facts.peak, 0.3 * 32767, 0.05 * 32767);
    }
}

// Wine's device takes the samples faster than they play: a long tone still sounds when the stop
// comes, and the rest of it is dropped.
constexpr int kLongToneMs = 20000;

TEST_F(WaveOutToneOnDevice, TheStopSignalEndsASoundingToneAtOnce)
{
    WaveOutTone speaker;
    std::stop_source stop;
    bool received = false;
    Clock::time_point stoppedAt;
    std::thread closing([&] {
        received = Receiving();
        stoppedAt = Clock::now();
        stop.request_stop();
    });
    EXPECT_EQ(speaker.Play(880, kLongToneMs, stop.get_token()), ToneOutcome::Dropped);
    const Clock::time_point returnedAt = Clock::now();
    closing.join();
    ASSERT_TRUE(received) << "the device took nothing";
    EXPECT_LT(returnedAt - stoppedAt, std::chrono::seconds(1));
    EXPECT_LT(Analyse(Read(file_)).durationMs, kLongToneMs / 2) << "the rest of the tone did not reach the device";
}

TEST_F(WaveOutToneOnDevice, EndTonesEndsWhatStillSounds)
{
    WaveOutTone speaker;
    std::optional<ToneOutcome> outcome;
    Clock::time_point returnedAt;
    std::thread sounding([&] {
        outcome = speaker.Play(880, kLongToneMs);
        returnedAt = Clock::now();
    });
    const bool received = Receiving();
    const Clock::time_point endedAt = Clock::now();
    speaker.EndTones();
    EXPECT_LT(Clock::now() - endedAt, std::chrono::seconds(1));
    sounding.join();
    ASSERT_TRUE(received) << "the device took nothing";
    EXPECT_EQ(outcome, ToneOutcome::Dropped);
    EXPECT_LT(returnedAt - endedAt, std::chrono::seconds(1));
}

}  // namespace
}  // namespace tone
