// No command runs inside another: while a search waits for its reply, what a screen reader's press
// action delivers to the main window's buttons reaches none of its handlers. The real main window,
// offscreen, against a test server on 127.0.0.1 that holds its reply until the test lets it go.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "app/search_state.h"
#include "client/fetch.h"
#include "client/settings.h"
#include "platform/http/http_client.h"
#include "platform/ui/qt/widgets.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/message_box_recorder.h"
#include "platform/ui/testing/modal_script.h"
#include "res/resource.h"
#include "tests/support/reply_builder.h"
#include "tests/support/temp_working_dir.h"
#include "tests/support/test_http_server.h"

namespace {

using namespace std::chrono_literals;
using namespace res::main_dialog;
namespace driver = ui::testing;

// Far longer than any step of a test that passes: a test that fails ends at it instead of hanging.
constexpr auto kPatience = 5s;

// Something the other side waits for; it gives up after kPatience.
class Gate {
public:
    void Open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    bool Wait()
    {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, kPatience, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// The API host: each reply waits for the test's gate, then a good reply of three items.
struct HeldService {
    Gate gate;
    test::TestHttpServer server{[this](test::TestHttpServer::Exchange& exchange) {
        gate.Wait();
        exchange.Send(test::Response(200, BuildReply({.hits = "3", .items = 3})));
    }};
};

HeldService* apiHost = nullptr;

// A screen reader's press on a button: Qt turns it into an animated click that lands a moment later,
// from a timer rather than from input.
void PressThroughAccessibility(QWidget* button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The button's own report that a click has landed, given before any handler runs for it.
class Landed {
public:
    explicit Landed(QWidget* button)
    {
        QObject::connect(qobject_cast<QAbstractButton*>(button), &QAbstractButton::released, [this] { ++count; });
    }
    int count = 0;
};

class NestedCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        commandBusy = false;
        resultsReady = 0;
        dlg.Create();
        // The watchdog's deadline never passes while the test runs.
        dlg.SetFetchOptions(
            {kReceiveDeadline, [deadline = deadline](std::chrono::milliseconds) { deadline->Wait(); }, {}});
    }
    void TearDown() override { deadline->Open(); }

    QWidget* Button(int id) const { return ui::ControlWidget(dlg, id); }

    TempWorkingDir workingDir;
    std::shared_ptr<Gate> deadline = std::make_shared<Gate>();
    driver::MessageBoxRecorder boxes;
    driver::ModalScript modal;
    CKobantoDlg dlg;
};

TEST_F(NestedCommandTest, PressActionsDuringASlowReplyRunNoSecondCommand)
{
    dlg.SetControlText(kKeyword, Ansi("本"));
    dlg.SetControlText(kItemCode, "abc-123");
    const Landed search(Button(kSearch)), status(Button(kItemCodeStatus)), exit(Button(ui::kIdOk));
    bool pressed = false;
    int requestsWhileHeld = 0;
    ui::testing::RepeatUntilDone(dlg, [&] {
        if (!pressed) {
            PressThroughAccessibility(Button(kSearch));
            PressThroughAccessibility(Button(kItemCodeStatus));
            PressThroughAccessibility(Button(ui::kIdOk));
            pressed = true;
            return false;
        }
        if (search.count < 1 || status.count < 1 || exit.count < 1) return false;
        requestsWhileHeld = static_cast<int>(apiHost->server.Requests().size());
        apiHost->gate.Open();
        return true;
    });

    driver::ClickControl(dlg, kSearch);

    EXPECT_EQ(search.count + status.count + exit.count, 4) << "the presses did not land during the search";
    EXPECT_EQ(requestsWhileHeld, 1);
    ASSERT_EQ(apiHost->server.Requests().size(), 1u) << "a second command went on the wire";
    EXPECT_NE(apiHost->server.Requests()[0].find("operation=AuctionItemSearch"), std::string::npos);
    EXPECT_EQ(dlg.List(kResultList).ItemCount(), 3);
    EXPECT_EQ(resultsReady, 1);
    EXPECT_EQ(sortMode, 4);
    EXPECT_FALSE(commandBusy);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(modal.shownTemplates.empty()) << "a status window opened";
    EXPECT_TRUE(dlg.IsOpen()) << "終了 ended the program inside the search";
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!http::StartUp()) return 1;
    HeldService held;
    apiHost = &held;
    const std::string host = "127.0.0.1:" + std::to_string(held.server.port());
    std::vector<std::string> settings = {"kobanto", "--api-host", host};
    std::vector<char*> settingsArgv;
    for (std::string& setting : settings) settingsArgv.push_back(setting.data());
    InitClientSettings(static_cast<int>(settingsArgv.size()), settingsArgv.data());
    const int result = RUN_ALL_TESTS();
    apiHost = nullptr;
    return result;
}
