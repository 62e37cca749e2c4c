// Japanese typed through an input method (ibus with mozc) into the main window's keyword box and the
// status window's nickname box, with real keys through the X server: romaji is composed, converted
// and committed as kanji; the keys the input method takes (the Enter that commits, the Escapes that
// undo a conversion) never press a button, and the same keys, once the input method declines them,
// do what they do without one. The test brings its own display and input method (see
// tests/support/input_method_session.h) and is skipped where the machine lacks them.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "app/kobanto_dlg.h"
#include "monitor/item_status.h"
#include "monitor/monitored_item.h"
#include "monitor/poll_item_status.h"
#include "monitor/realtime_status.h"
#include "monitor/status_window.h"
#include "platform/ui/qt/widgets.h"
#include "res/resource.h"
#include "tests/support/input_method_session.h"
#include "tests/support/status_window_fixture.h"

namespace {

using namespace std::chrono_literals;

// The session and the application object, made once the tests run (listing them needs neither).
class TypingDesktop : public ::testing::Environment {
public:
    TypingDesktop(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    void SetUp() override
    {
        missing_ = test::InputMethodSession::Missing();
        if (!missing_.empty()) return;
        session_ = std::make_unique<test::InputMethodSession>();
        failure_ = session_->Start();
        if (failure_.empty()) application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override
    {
        application_.reset();
        session_.reset();
    }

    const std::string& missing() const { return missing_; }
    const std::string& failure() const { return failure_; }
    const test::InputMethodSession& session() const { return *session_; }

private:
    int& argc_;
    char** argv_;
    std::string missing_, failure_;
    std::unique_ptr<test::InputMethodSession> session_;
    std::unique_ptr<QApplication> application_;
};

TypingDesktop* desktop = nullptr;

// What an edit has been shown by the input method: the text being composed, and each key's
// releases (the last thing the input method answers for a key, so once a key's release is back, the
// input method has decided on its press).
class CompositionProbe : public QObject {
public:
    explicit CompositionProbe(QWidget* edit) { edit->installEventFilter(this); }
    QString preedit;
    std::map<int, int> releases;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod) preedit = static_cast<QInputMethodEvent*>(event)->preeditString();
        if (event->type() == QEvent::KeyRelease) ++releases[static_cast<QKeyEvent*>(event)->key()];
        return false;
    }
};

// Serves the user-interface thread until the condition holds; false after the limit.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class InputMethodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desktop->missing().empty())
            GTEST_SKIP() << "needs " << desktop->missing() << "; scripts/test installs them";
        ASSERT_EQ(desktop->failure(), "") << "the desktop with the input method did not come up";
    }

    // Gives the window the keyboard and the control the focus, then waits until the input method
    // composes in it: the engine is attached to the window's input context some time after the
    // window first has the focus, and keys before that pass through as they are.
    void FocusAndWaitForTheInputMethod(ui::Dialog& dialog, int id)
    {
        QWidget* window = ui::DialogWindow(dialog);
        window->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow(); })) << "the window never had the keyboard";
        QWidget* edit = ui::ControlWidget(dialog, id);
        edit->setFocus();
        probe = std::make_unique<CompositionProbe>(edit);
        const bool composing = WaitFor([&] {
            if (dialog.GetControlText(id) != "") dialog.SetControlText(id, "");  // a key the engine missed
            const int backspaces = probe->releases[Qt::Key_Backspace];
            Type("a");
            if (!WaitFor([&] { return probe->preedit == QStringLiteral("あ") || dialog.GetControlText(id) != ""; }))
                return false;
            if (probe->preedit != QStringLiteral("あ")) return false;
            Press("BackSpace");
            return WaitFor([&] { return probe->releases[Qt::Key_Backspace] > backspaces && probe->preedit.isEmpty(); });
        });
        ASSERT_TRUE(composing) << "the input method never composed in control " << id;
        ASSERT_EQ(dialog.GetControlText(id), "");
    }

    void Type(const std::string& letters) { ASSERT_TRUE(desktop->session().Type(letters)); }
    void Press(const std::string& key) { ASSERT_TRUE(desktop->session().Press(key)); }

    // Presses the key and waits until the input method has answered for it (its release is back).
    void PressAndWaitForItsAnswer(const std::string& key, Qt::Key qtKey)
    {
        const int before = probe->releases[qtKey];
        Press(key);
        ASSERT_TRUE(WaitFor([&] { return probe->releases[qtKey] > before; })) << key << " never came back";
    }

    // Types the romaji, converts it with Space and commits the kanji with Enter; returns once the
    // input method has answered for that Enter.
    void ConvertAndCommit(ui::Dialog& dialog, int id, const char* romaji, const QString& reading, const char* kanji)
    {
        Type(romaji);
        ASSERT_TRUE(WaitFor([&] { return probe->preedit == reading; }))
            << "composing: " << probe->preedit.toStdString();
        Press("space");
        ASSERT_TRUE(WaitFor([&] { return probe->preedit == QString::fromUtf8(kanji); }))
            << "converting: " << probe->preedit.toStdString();
        PressAndWaitForItsAnswer("Return", Qt::Key_Return);
        EXPECT_TRUE(probe->preedit.isEmpty());
        EXPECT_EQ(dialog.GetControlText(id), Ansi(kanji));
    }

    std::unique_ptr<CompositionProbe> probe;
};

using namespace res::main_dialog;

TEST_F(InputMethodTest, KeywordBoxTakesKanjiAndOnlyAnEnterTheInputMethodDeclinesEndsTheProgram)
{
    CKobantoDlg dlg;
    dlg.Create();
    ASSERT_NO_FATAL_FAILURE(FocusAndWaitForTheInputMethod(dlg, kKeyword));

    ASSERT_NO_FATAL_FAILURE(ConvertAndCommit(dlg, kKeyword, "tokei", QStringLiteral("とけい"), "時計"));
    EXPECT_TRUE(dlg.IsOpen()) << "the Enter that committed the conversion pressed a button";
    EXPECT_EQ(dlg.Result(), 0);

    // Nothing is composed now: the input method declines Enter and 終了 ends the program.
    Press("Return");
    ASSERT_TRUE(WaitFor([&] { return !dlg.IsOpen(); })) << "Enter did not press 終了";
    EXPECT_EQ(dlg.Result(), ui::kIdOk);
    EXPECT_EQ(dlg.GetControlText(kKeyword), Ansi("時計"));
}

TEST_F(InputMethodTest, EscapesDuringAConversionUndoItAndOnlyTheNextOneEndsTheProgram)
{
    CKobantoDlg dlg;
    dlg.Create();
    ASSERT_NO_FATAL_FAILURE(FocusAndWaitForTheInputMethod(dlg, kKeyword));

    Type("tokei");
    ASSERT_TRUE(WaitFor([&] { return probe->preedit == QStringLiteral("とけい"); }));
    Press("space");
    ASSERT_TRUE(WaitFor([&] { return probe->preedit == QStringLiteral("時計"); }));
    // The first Escape takes the conversion back to the reading, the second drops the reading.
    ASSERT_NO_FATAL_FAILURE(PressAndWaitForItsAnswer("Escape", Qt::Key_Escape));
    EXPECT_EQ(probe->preedit, QStringLiteral("とけい"));
    ASSERT_NO_FATAL_FAILURE(PressAndWaitForItsAnswer("Escape", Qt::Key_Escape));
    EXPECT_TRUE(probe->preedit.isEmpty());
    EXPECT_EQ(dlg.GetControlText(kKeyword), "");
    EXPECT_TRUE(dlg.IsOpen()) << "an Escape the input method took cancelled the window";

    Press("Escape");
    ASSERT_TRUE(WaitFor([&] { return !dlg.IsOpen(); })) << "Escape did not cancel the window";
    EXPECT_EQ(dlg.Result(), ui::kIdCancel);
}

// A status window watching an item whose page lists the nickname 日本 among the winning candidates.
class StatusWindowInputTest : public InputMethodTest {
protected:
    void SetUp() override
    {
        InputMethodTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        test::ItemFacts facts;
        facts.candidates = {"日本"};
        site.Set(facts);
        MonitoredItem = {};
        MonitoredItem.itemUrl = site.ItemUrl();
        watchNickname.clear();
        monitorRunning = 1;
        window = std::make_unique<CRealtimeStatus>();
        window->Create();
        polls.WaitForPolls(1);
    }
    ~StatusWindowInputTest() override
    {
        window.reset();
        monitorRunning = 0;
        WaitForEarlierPolling();
    }

    test::ItemSite site;
    test::PollStepper polls;
    std::unique_ptr<CRealtimeStatus> window;
};

TEST_F(StatusWindowInputTest, NicknameBoxTakesKanjiThatThePollsLookForAndOnlyADeclinedEnterClosesTheWindow)
{
    using namespace res::status_dialog;
    ASSERT_NO_FATAL_FAILURE(FocusAndWaitForTheInputMethod(*window, kNickname));

    ASSERT_NO_FATAL_FAILURE(ConvertAndCommit(*window, kNickname, "nihonn", QStringLiteral("にほん"), "日本"));
    EXPECT_TRUE(window->IsOpen()) << "the Enter that committed the conversion closed the window";
    // The next poll reads the nickname, the one after looks for it among the candidates.
    polls.Next();
    EXPECT_EQ(watchNickname, Ansi("日本"));
    polls.Next();
    EXPECT_EQ(window->GetControlText(kCandidate), Ansi("落札候補"));

    Press("Return");
    ASSERT_TRUE(WaitFor([&] { return !window->IsOpen(); })) << "Enter did not press このウィンドウを閉じる";
    EXPECT_EQ(window->Result(), ui::kIdOk);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    desktop = new TypingDesktop(argc, argv);
    ::testing::AddGlobalTestEnvironment(desktop);
    return RUN_ALL_TESTS();
}
