// The keyboard in the main window and the status window, with real key events on whatever has the
// focus: Tab and Shift+Tab visit every enabled, visible tab stop once in template order and pass
// through the result list; Space presses the focused button, Enter the default one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "platform/ui/testing/dialog_driver.h"
#include "res/resource.h"
#include "res/status_dialog.h"

namespace {

using namespace res::main_dialog;
namespace driver = ui::testing;

// The tab stops that Tab can reach now, in template order.
std::vector<int> ReachableTabStops(const ui::Dialog& dialog)
{
    std::vector<int> stops;
    for (const ui::ControlTemplate& control : dialog.Template().controls) {
        if ((control.styles & ui::kTabStop) && dialog.IsControlEnabled(control.id) &&
            dialog.IsControlVisible(control.id))
            stops.push_back(control.id);
    }
    return stops;
}

// The control focused after each of `steps` presses of Tab (or Shift+Tab), from the one focused now.
std::vector<int> TabThrough(ui::Dialog& dialog, std::size_t steps, bool backwards)
{
    std::vector<int> visited;
    for (std::size_t step = 0; step < steps; ++step) {
        if (backwards) {
            driver::PressKeyOnFocus(dialog, driver::Key::ShiftTab);
        } else {
            driver::PressKeyOnFocus(dialog, driver::Key::Tab);
        }
        visited.push_back(dialog.FocusedControl());
    }
    return visited;
}

// From button 1, once round in each direction.
void ExpectTabRounds(ui::Dialog& dialog)
{
    const std::vector<int> stops = ReachableTabStops(dialog);
    ASSERT_FALSE(stops.empty());
    ASSERT_EQ(stops.front(), 1);

    driver::Focus(dialog, 1);
    std::vector<int> forwards(stops.begin() + 1, stops.end());
    forwards.push_back(1);
    EXPECT_EQ(TabThrough(dialog, stops.size(), false), forwards);

    driver::Focus(dialog, 1);
    std::vector<int> backwards(stops.rbegin(), stops.rend() - 1);
    backwards.push_back(1);
    EXPECT_EQ(TabThrough(dialog, stops.size(), true), backwards);
}

// Rows in the list, so that there are cells a Tab could wander through.
void FillList(CKobantoDlg& dlg)
{
    ui::ListView list = dlg.List(kResultList);
    for (int row = 0; row < 3; ++row) {
        ASSERT_EQ(list.InsertItem(row, "item"), row);
        for (int column = 1; column < list.ColumnCount(); ++column) ASSERT_TRUE(list.SetItem(row, column, "cell"));
    }
}

TEST(TabOrder, MainWindowAfterStartUpSkipsTheDisabledButtonsAndPassesThroughTheList)
{
    CKobantoDlg dlg;
    dlg.Create();
    FillList(dlg);
    const std::vector<int> stops = ReachableTabStops(dlg);
    EXPECT_EQ(std::count(stops.begin(), stops.end(), kResultList), 1);
    EXPECT_EQ(std::count(stops.begin(), stops.end(), kSortNewArrivals), 0) << "disabled at start-up";
    ExpectTabRounds(dlg);
}

TEST(TabOrder, MainWindowWithEveryButtonEnabled)
{
    CKobantoDlg dlg;
    dlg.Create();
    FillList(dlg);
    for (int id = kSortNewArrivals; id <= kNextPage; ++id) dlg.EnableControl(id, true);
    EXPECT_EQ(ReachableTabStops(dlg),
              (std::vector<int>{1,    1000, 1002, 1003, 1006, 1007, 1015, 1016, 1017, 1018, 1020, 1008, 1021,
                                1022, 1023, 1024, 1025, 1026, 1027, 1009, 1010, 1028, 1029, 1001, 1033}));
    ExpectTabRounds(dlg);
}

TEST(TabOrder, StatusWindow)
{
    ui::Dialog dialog(res::kStatusDialogTemplate);
    dialog.Create();
    dialog.SetControlText(res::status_dialog::kItemName, "line 1\r\nline 2\r\nline 3\r\nline 4");
    ExpectTabRounds(dialog);
    EXPECT_EQ(dialog.GetControlText(res::status_dialog::kItemName), "line 1\r\nline 2\r\nline 3\r\nline 4");
}

TEST(TabOrder, ArrowKeysInTheListMoveTheSelectionAndKeepTheFocus)
{
    CKobantoDlg dlg;
    dlg.Create();
    FillList(dlg);
    driver::Focus(dlg, kResultList);
    ui::ListView list = dlg.List(kResultList);
    driver::PressKeyOnFocus(dlg, driver::Key::Down);
    driver::PressKeyOnFocus(dlg, driver::Key::Down);
    EXPECT_EQ(dlg.FocusedControl(), kResultList);
    EXPECT_EQ(list.NextSelected(-1), 1);
    EXPECT_EQ(list.NextSelected(1), -1);
    driver::PressKeyOnFocus(dlg, driver::Key::Up);
    EXPECT_EQ(list.NextSelected(-1), 0);
    driver::PressKeyOnFocus(dlg, driver::Key::Right);
    EXPECT_EQ(dlg.FocusedControl(), kResultList);
    EXPECT_EQ(list.NextSelected(-1), 0);
}

// A dialog that records the clicks of every control instead of acting on them.
class ClickRecorder : public ui::Dialog {
public:
    explicit ClickRecorder(const ui::DialogTemplate& dialogTemplate) : ui::Dialog(dialogTemplate) {}
    std::vector<int> clicks;

protected:
    ui::MessageMap GetMessageMap() override
    {
        return {{ui::Event::Click, ui::kAnyId, [this](ui::Message& message) { clicks.push_back(message.id); }}};
    }
};

TEST(Keys, SpacePressesTheFocusedButtonAndEnterTheDefaultOne)
{
    CKobantoDlg main;  // only for its template
    ClickRecorder dialog(main.Template());
    dialog.Create();
    for (const ui::ControlTemplate& control : dialog.Template().controls) {
        const bool button =
            control.kind == ui::ControlKind::PushButton || control.kind == ui::ControlKind::DefaultPushButton;
        if (!(control.styles & ui::kTabStop) || !dialog.IsControlVisible(control.id)) continue;
        driver::Focus(dialog, control.id);

        dialog.clicks.clear();
        driver::PressKeyOnFocus(dialog, driver::Key::Space);
        const int checked = dialog.GetCheck(control.id);
        if (button || control.kind == ui::ControlKind::AutoCheckBox) {
            EXPECT_EQ(dialog.clicks, std::vector<int>{control.id}) << "Space on " << control.id;
        } else {
            EXPECT_TRUE(dialog.clicks.empty()) << "Space on " << control.id;
        }
        if (control.kind == ui::ControlKind::AutoCheckBox) {
            EXPECT_EQ(checked, ui::kChecked) << control.id;
        }

        dialog.clicks.clear();
        driver::PressKeyOnFocus(dialog, driver::Key::Enter);
        // A focused push button is the one Enter presses; from anything else, the default button.
        EXPECT_EQ(dialog.clicks, std::vector<int>{button ? control.id : 1}) << "Enter on " << control.id;
    }
}

}  // namespace
