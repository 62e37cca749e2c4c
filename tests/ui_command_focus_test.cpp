// The keyboard focus across a command, with real key events: the control that had the focus when a
// command began has it when the command ends, or hands it to its heir; and outside a command the same
// rule holds at once.
#ifndef _WIN32
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "platform/ui/qt/widgets.h"
#endif

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "platform/ui/testing/dialog_driver.h"
#include "res/resource.h"

namespace {

using namespace res::main_dialog;

// A window of the main template whose buttons all run the test's command.
class CommandDialog : public ui::Dialog {
public:
    explicit CommandDialog(const ui::DialogTemplate& dialogTemplate) : ui::Dialog(dialogTemplate) {}
    std::function<void(ui::Dialog&)> command;

protected:
    ui::MessageMap GetMessageMap() override
    {
        return {{ui::Event::Click, ui::kAnyId, [this](ui::Message&) { command(*this); }}};
    }
};

#ifndef _WIN32
// Counts the times a widget gets the focus.
class FocusInCounter : public QObject {
public:
    explicit FocusInCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) ++count;
        return false;
    }
};
#endif

struct FocusCase {
    const char* name;
    int pressed;                     // focused, then Space
    std::vector<int> disabledFirst;  // before the press
    std::vector<int> disabled;       // by the command
    std::vector<int> hidden;         // by the command
    int focusedAfter;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

const FocusCase kFocusCases[] = {
    {"StillEnabledKeepsIt", kNextPage, {}, {}, {}, kNextPage},
    {"DisabledAndEnabledAgainKeepsIt", kNextPage, {}, {kNextPage, kPreviousPage}, {}, kNextPage},
    {"NextGoesToPrevious", kNextPage, {}, {kNextPage}, {}, kPreviousPage},
    {"PreviousGoesToNext", kPreviousPage, {}, {kPreviousPage}, {}, kNextPage},
    {"BothPagingButtonsGoToTheNextTabStop", kNextPage, {}, {kNextPage, kPreviousPage}, {}, kItemCode},
    {"NeighbourDisabledBeforeGoesToTheNextTabStop", kNextPage, {kPreviousPage}, {kNextPage}, {}, kItemCode},
    {"LastTabStopWrapsToTheFirst", kItemCodeStatus, {}, {kItemCodeStatus}, {}, kExit},
    {"SortButtonGoesToTheNextSortButton", kSortNewArrivals, {}, {kSortNewArrivals}, {}, kSortPriceLow},
    {"HiddenGoesOnAsDisabled", kNextPage, {}, {}, {kNextPage}, kPreviousPage},
};

class CommandFocusTest : public ::testing::TestWithParam<FocusCase> {};

// The command runs from Space on the focused button; the one that had the focus gets it back, or
// hands it on, and no control in between takes it on the way.
TEST_P(CommandFocusTest, TheFocusEndsWhereItBelongs)
{
    const FocusCase& c = GetParam();
    CKobantoDlg main;  // only for its template
    CommandDialog dialog(main.Template());
    dialog.Create();
#ifndef _WIN32
    // Focus events reach the widgets of the active window only.
    ui::DialogWindow(dialog)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ui::DialogWindow(dialog)));
#endif
    for (int id = kSortNewArrivals; id <= kNextPage; ++id) dialog.EnableControl(id, true);
    for (int id : c.disabledFirst) dialog.EnableControl(id, false);
#ifndef _WIN32
    const FocusInCounter itemCodeFocus(ui::ControlWidget(dialog, kItemCode));
#endif
    const bool reenables = c.name == std::string("DisabledAndEnabledAgainKeepsIt");
    int runs = 0;
    dialog.command = [&](ui::Dialog& d) {
        ++runs;
        for (int id : c.disabled) d.EnableControl(id, false);
        for (int id : c.hidden) d.ShowControl(id, false);
        if (reenables) {
            for (int id : c.disabled) d.EnableControl(id, true);
        }
    };
    ui::testing::Focus(dialog, c.pressed);

    ui::testing::PressKeyOnFocus(dialog, ui::testing::Key::Space);

    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dialog.FocusedControl(), c.focusedAfter);
#ifndef _WIN32
    EXPECT_EQ(itemCodeFocus.count, c.focusedAfter == kItemCode ? 1 : 0) << "the focus went through 1001";
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandFocusTest, ::testing::ValuesIn(kFocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Linux only: the Win32 layer hands the focus on at a command's end, not when a control is disabled.
#ifndef _WIN32
// Outside a command the focused control hands the focus on at once, by the same rule; an edit that
// takes it is not selected as by a Tab.
TEST(CommandFocus, DisablingTheFocusedControlOutsideACommandHandsTheFocusOn)
{
    CKobantoDlg dlg;
    dlg.Create();
    for (int id = kSortNewArrivals; id <= kNextPage; ++id) dlg.EnableControl(id, true);
    dlg.SetControlText(kItemCode, "10180076105");
    ui::ControlWidget(dlg, kNextPage)->setFocus();
    dlg.EnableControl(kNextPage, false);
    EXPECT_EQ(dlg.FocusedControl(), kPreviousPage);
    dlg.EnableControl(kPreviousPage, false);
    EXPECT_EQ(dlg.FocusedControl(), kItemCode);
    EXPECT_FALSE(qobject_cast<QLineEdit*>(ui::ControlWidget(dlg, kItemCode))->hasSelectedText());
}
#endif

}  // namespace
