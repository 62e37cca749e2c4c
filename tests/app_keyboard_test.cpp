// The main window by keyboard alone, end to end against auction-sim: key events go to whatever has the
// focus, as the keyboard's do. Where the focus is after each command (paging, sorting, searching,
// the item-code lookup, with the real message boxes closed by a key), the row menu from the Menu key
// and Shift+F10, and keys pressed while a command waits or a menu is open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/item_state.h"
#include "app/kobanto_dlg.h"
#include "app/search_state.h"
#include "monitor/monitored_item.h"
#include "monitor/poll_item_status.h"
#include "platform/shell/testing/shell_recorder.h"
#include "platform/tone/testing/tone_recorder.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/popup_menu_recorder.h"
#include "res/resource.h"
#include "results/result_store.h"
#include "tests/support/box_closer.h"
#include "tests/support/main_window_sim.h"
#include "tests/support/temp_working_dir.h"

#ifndef _WIN32
#include <QApplication>
#include <QMenu>
#include <QTest>
#endif

namespace {

using namespace res::main_dialog;
using test::Control;
using test::Utf8;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::testing::Focus;
using ui::testing::Key;

constexpr char kWatch[] = "腕時計";      // 7 listings: one page
constexpr char kAttached[] = "付";       // 58 listings: pages of 15, 15, 15 and 13
constexpr char kNothing[] = "該当なし";  // in no title
constexpr char kKnownCode[] = "10180076105";

constexpr char kNotFound[] =
    "データがありません。文字間違いがないか確認するか、入力条件を変えるなどしてください。 / データエラー";
constexpr char kLineDown[] = "回線が切れている可能性があります。 / 環境エラー";
constexpr char kEmptyCode[] = "オークション商品コードが空です / 入力エラー";

// A key as the keyboard gives it: to the control that has the focus.
void Press(ui::Dialog& dialog, Key key) { ui::testing::PressKeyOnFocus(dialog, key); }

// Runs the window's events until the condition holds; false after the time has passed.
bool ProcessEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        ui::testing::ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetProgramState();
        Control("status?mode=off");
        Control("next?count=0&kind=cut");
        test::Proxy().Clear();
        dlg.Create();
    }
    void TearDown() override { WaitForEarlierPolling(); }

    // Typed, then 検索 pressed with Space.
    void SearchByKeyboard(std::string_view keyword)
    {
        test::TypeInto(dlg, kKeyword, keyword);
        Focus(dlg, kSearch);
        Press(dlg, Key::Space);
    }
    std::string PageShown() const { return Utf8(dlg.GetControlText(kPageNumber)); }
    std::size_t Requests() const { return test::Proxy().Targets().size(); }

    TempWorkingDir workingDir;
    test::BoxCloser boxes;
    shell::ShellRecorder shell;
    tone::ToneRecorder tones;
    service::ScopedReplacement<tone::ToneService> tonesReplaced{tones};
    ui::testing::ModalScript modal;
    CKobantoDlg dlg;
};

// ---- the focus across commands ----

TEST_F(KeyboardTest, SpaceOnThePagingButtonsWalksToTheLastPageAndBackWithoutATab)
{
    SearchByKeyboard(kAttached);
    ASSERT_EQ(PageShown(), "1");
    Focus(dlg, kNextPage);

    struct Step {
        const char* page;
        int focused;  // afterwards: the button pressed, or the other one where it ended disabled
    };
    for (const Step& step : {Step{"2", kNextPage}, Step{"3", kNextPage}, Step{"4", kPreviousPage}}) {
        Press(dlg, Key::Space);
        EXPECT_EQ(PageShown(), step.page);
        EXPECT_EQ(dlg.FocusedControl(), step.focused) << "on page " << step.page;
    }
    EXPECT_FALSE(dlg.IsControlEnabled(kNextPage));
    for (const Step& step : {Step{"3", kPreviousPage}, Step{"2", kPreviousPage}, Step{"1", kNextPage}}) {
        Press(dlg, Key::Space);
        EXPECT_EQ(PageShown(), step.page);
        EXPECT_EQ(dlg.FocusedControl(), step.focused) << "on page " << step.page;
    }
    EXPECT_FALSE(dlg.IsControlEnabled(kPreviousPage));
    EXPECT_EQ(Requests(), 7u);
    EXPECT_EQ(Utf8(dlg.GetControlText(kItemCode)), "") << "no Space reached the item-code box";
    EXPECT_THAT(boxes.shown, IsEmpty());
}

TEST_F(KeyboardTest, ASortBySpaceKeepsTheFocusOnItsButton)
{
    SearchByKeyboard(kAttached);
    for (int id = kSortNewArrivals; id <= kSortManyBids; ++id) {
        const int sortBefore = sortMode;
        Focus(dlg, id);
        Press(dlg, Key::Space);
        EXPECT_NE(sortMode, sortBefore) << id;
        EXPECT_EQ(PageShown(), "1") << id;
        EXPECT_EQ(dlg.FocusedControl(), id);
    }
    EXPECT_THAT(boxes.shown, IsEmpty());
}

// The command's message box is closed with Enter; the focus comes back to the window, to the button
// that started the command or, where that one ended disabled, to its neighbour.
TEST_F(KeyboardTest, AfterTheMessageBoxOfACommandTheFocusIsBackOnItsButton)
{
    SearchByKeyboard(kNothing);
    EXPECT_THAT(boxes.shown, ElementsAre(kNotFound));
    EXPECT_EQ(dlg.FocusedControl(), kSearch);
    EXPECT_TRUE(dlg.IsOpen()) << "the box's Enter reached 終了";

    // To page 3 of 4, whose reply breaks off: → is disabled before the request, ← is left.
    boxes.shown.clear();
    SearchByKeyboard(kAttached);
    Focus(dlg, kNextPage);
    Press(dlg, Key::Space);
    Press(dlg, Key::Space);
    ASSERT_EQ(PageShown(), "3");
    currentPage = 3;
    pageCount = 4;
    Control("next?count=1&kind=cut&target=api");
    Press(dlg, Key::Space);
    EXPECT_THAT(boxes.shown, ElementsAre(kLineDown));
    EXPECT_FALSE(dlg.IsControlEnabled(kNextPage));
    EXPECT_EQ(dlg.FocusedControl(), kPreviousPage);
}

TEST_F(KeyboardTest, TheLookupButtonKeepsTheFocusAfterItsBoxAndAfterTheStatusWindow)
{
    Focus(dlg, kItemCodeStatus);
    Press(dlg, Key::Space);
    EXPECT_THAT(boxes.shown, ElementsAre(kEmptyCode));
    EXPECT_EQ(dlg.FocusedControl(), kItemCodeStatus);

    // In the status window the focus stays where the user put it while the polls fill the fields.
    std::string nickname, currentPrice;
    int focusedAfterPoll = 0, focusedAfterCheck = 0, checked = ui::kUnchecked;
    modal.Then([&](ui::Dialog& status) {
        using namespace res::status_dialog;
        Focus(status, kNickname);
        test::TypeInto(status, kNickname, "yuki");
        EXPECT_TRUE(ProcessEventsUntil([&] { return !status.GetControlText(kCurrentPrice).empty(); },
                                       std::chrono::seconds(10)));
        currentPrice = Utf8(status.GetControlText(kCurrentPrice));
        nickname = Utf8(status.GetControlText(kNickname));
        focusedAfterPoll = status.FocusedControl();
        Focus(status, kUseBeep);
        Press(status, Key::Space);
        checked = status.GetCheck(kUseBeep);
        focusedAfterCheck = status.FocusedControl();
        Focus(status, kClose);
        Press(status, Key::Space);
    });
    test::TypeInto(dlg, kItemCode, kKnownCode);
    Press(dlg, Key::Space);

    EXPECT_THAT(modal.shownTemplates, ElementsAre(res::kStatusDialog));
    EXPECT_FALSE(currentPrice.empty());
    EXPECT_EQ(nickname, "yuki");
    EXPECT_EQ(focusedAfterPoll, res::status_dialog::kNickname);
    EXPECT_EQ(checked, ui::kChecked);
    EXPECT_EQ(focusedAfterCheck, res::status_dialog::kUseBeep);
    EXPECT_EQ(dlg.FocusedControl(), kItemCodeStatus);
    EXPECT_THAT(boxes.shown, ElementsAre(kEmptyCode));
}

// ---- the row menu from the keyboard ----

struct MenuKey {
    const char* name;
    Key key;
};

const MenuKey kMenuKeys[] = {{"ShiftF10", Key::ShiftF10}, {"MenuKey", Key::Menu}};

class RowMenuKeyTest : public KeyboardTest, public ::testing::WithParamInterface<MenuKey> {
protected:
    void PressMenuKey() { Press(dlg, GetParam().key); }
    ui::testing::PopupMenuRecorder popups;
};

// The menu opens beside the focused row, away from the mouse; its command watches the selected row.
TEST_P(RowMenuKeyTest, OpensTheRowMenuBesideTheFocusedRow)
{
    SearchByKeyboard(kWatch);
    Focus(dlg, kResultList);
    for (int step = 0; step < 3; ++step) Press(dlg, Key::Down);
    const int row = ui::testing::FocusedRow(dlg, kResultList);
    ASSERT_GT(row, 0);
    ASSERT_EQ(dlg.List(kResultList).NextSelected(-1), row);
    ui::testing::MoveMouseTo({0, 0});
    std::string watched;
    modal.Then([&](ui::Dialog& status) {
        watched = Utf8(status.GetControlText(res::status_dialog::kItemName));
        status.EndDialog(ui::kIdCancel);
    });
    popups.answer = res::kItemStatusCommand;

    PressMenuKey();
    ui::testing::ProcessEvents();

    ASSERT_EQ(popups.shown.size(), 1u);
    const ui::testing::RecordedPopupMenu& shown = popups.shown[0];
    ASSERT_EQ(shown.menu.Items().size(), 3u);
    EXPECT_EQ(shown.menu.Items()[0].command, res::kOpenItemPageCommand);
    EXPECT_EQ(shown.menu.Items()[2].command, res::kItemStatusCommand);
    const ui::PixelRect rowOnScreen = ui::testing::RowOnScreen(dlg, kResultList, row);
    EXPECT_EQ(shown.at.x, rowOnScreen.x);
    EXPECT_EQ(shown.at.y, rowOnScreen.y + rowOnScreen.height);
    EXPECT_EQ(watched, Utf8(SearchResults.itemName[row]));
    EXPECT_EQ(selectedIndex, row);
    EXPECT_EQ(dlg.FocusedControl(), kResultList);
}

TEST_P(RowMenuKeyTest, WithoutRowsTheKeyDoesNothing)
{
    Focus(dlg, kResultList);
    PressMenuKey();
    ui::testing::ProcessEvents();
    EXPECT_THAT(popups.shown, IsEmpty());

    // A search that finds nothing leaves the list empty as well.
    SearchByKeyboard(kNothing);
    Focus(dlg, kResultList);
    PressMenuKey();
    EXPECT_THAT(popups.shown, IsEmpty());
    EXPECT_TRUE(dlg.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Keys, RowMenuKeyTest, ::testing::ValuesIn(kMenuKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- keys at the wrong moment ----

// Linux only: it types into Qt's real popup; Win32's menu loop reads its keys itself and ends at F10.
#ifndef _WIN32
// The real popup: menu keys pressed again while it is open open no second one; Escape closes it with
// no command; Down and Enter choose its first command once, and that Enter reaches nothing else.
TEST_F(KeyboardTest, KeysWhileTheRowMenuIsOpen)
{
    SearchByKeyboard(kWatch);
    Focus(dlg, kResultList);
    Press(dlg, Key::Down);
    const int selected = dlg.List(kResultList).NextSelected(-1);
    ASSERT_GE(selected, 0);
    int menusShown = 0;
    std::vector<std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>> keysInMenu = {
        {{Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}},
        {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}},
    };
    for (const auto& keys : keysInMenu) {
        ui::testing::RepeatUntilDone(dlg, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return false;
            ++menusShown;
            for (const auto& [key, modifiers] : keys) {
                QWidget* target = QApplication::activePopupWidget();
                if (target) QTest::keyClick(target, key, modifiers);
            }
            return true;
        });
        Press(dlg, Key::ShiftF10);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    EXPECT_EQ(menusShown, 2);
    EXPECT_EQ(shell.opened, std::vector<AnsiString>{SearchResults.affiliateUrl[selected]});
    EXPECT_TRUE(dlg.IsOpen()) << "the menu's Enter reached 終了";
    EXPECT_EQ(dlg.FocusedControl(), kResultList);
}

#endif

// Keys pressed while the page is on its way reach nothing: one page turn, the window open, the focus
// on →.
TEST_F(KeyboardTest, KeysPressedWhileACommandWaitsAreDropped)
{
    SearchByKeyboard(kAttached);
    Focus(dlg, kNextPage);
    test::Proxy().Clear();
    Control("next?count=1&kind=slow&ms=1000&target=api");
    bool pressed = false;
    ui::testing::RepeatUntilDone(dlg, [&] {
        if (!commandBusy) return false;
        for (Key key : {Key::Space, Key::Enter, Key::Escape}) {
            Press(dlg, key);
            ui::testing::PressKey(dlg, kNextPage, key);
        }
        pressed = true;
        return true;
    });

    Press(dlg, Key::Space);

    EXPECT_TRUE(pressed);
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(PageShown(), "2");
    EXPECT_TRUE(dlg.IsOpen());
    EXPECT_EQ(dlg.FocusedControl(), kNextPage);
    EXPECT_THAT(boxes.shown, IsEmpty());
}

}  // namespace
