/*
 * Runs one simulator and one relay for the whole test program and gives tests access to them, to
 * the program's global state and to its message boxes. The global environment builds the chain
 * from the back: the simulator's port goes to the relay, and the relay's port becomes the API
 * host. Control goes straight to the simulator, so the relay never records it.
 */
#include "tests/support/main_window_sim.h"

#include <gtest/gtest.h>

#include "app/item_state.h"
#include "app/search_state.h"
#include "client/fetch.h"
#include "client/settings.h"
#include "monitor/monitored_item.h"
#include "platform/http/http_client.h"
#include "platform/ui/busy_cursor.h"
#include "results/result_store.h"

namespace test {

namespace {

// Borrowed from the environment below: null until SetUp has succeeded and again from TearDown on,
// so Sim() and Proxy() may be called only in between.
SimProcess* sim = nullptr;
RecordingProxy* proxy = nullptr;

class SimEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(http::StartUp());
        sim_ = std::make_unique<SimProcess>(
            std::vector<std::string>{"--port", "0", "--speed", "0", "--start", "2010-09-15 12:00:00", "--no-bidders"});
        ASSERT_GT(sim_->port(), 0) << sim_->firstLine();
        proxy_ = std::make_unique<RecordingProxy>(static_cast<std::uint16_t>(sim_->port()));
        UseApiHost("127.0.0.1:" + std::to_string(proxy_->port()));
        sim = sim_.get();
        proxy = proxy_.get();
    }
    void TearDown() override
    {
        proxy = nullptr;
        sim = nullptr;
        // The relay goes first, while the server it forwards to still exists.
        proxy_.reset();
        sim_.reset();
    }

private:
    std::unique_ptr<SimProcess> sim_;
    std::unique_ptr<RecordingProxy> proxy_;
};

}  // namespace

// Registered during static initialization, ahead of the test run; googletest takes ownership and
// deletes the environment.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SimEnvironment);

SimProcess& Sim() { return *sim; }
RecordingProxy& Proxy() { return *proxy; }

void Control(const std::string& action)
{
    const SimProcess::ControlAnswer answer = sim->Control(action);
    // A fatal assertion leaves only this function, so the calling test runs on; status 0 means no
    // answer came.
    ASSERT_EQ(answer.status, 200) << action << ": " << answer.text;
}

std::string Utf8(const AnsiString& text) { return codepage::Utf16ToUtf8(codepage::Cp932ToUtf16(text)); }

void ResetProgramState()
{
    commandBusy = false;
    resultsReady = 0;
    SearchResults = {};
    CodeResults = {};
    replyStatus.clear();
    totalCountText.clear();
    pageText.clear();
    pageCountText.clear();
    currentPage = pageCount = hitCount = 0;
    replyText.clear();
    selectedIndex = 0;
    MonitoredItem = {};
}

void BoxRecorder::Show(ui::Dialog* owner, const AnsiString& text, const AnsiString& caption, ui::MessageIcon icon)
{
    boxes.push_back({Utf8(text) + " / " + Utf8(caption), owner, icon, ui::BusyCursor::IsShown()});
}

std::vector<std::string> BoxRecorder::Messages() const
{
    std::vector<std::string> messages;
    for (const Box& box : boxes) messages.push_back(box.message);
    return messages;
}

}  // namespace test
