// Both windows at the DPI of the screen they are drawn on. KOBANTO_TEST_DPI names the DPI that the run
// gives them (96 unless set): the Windows build runs these tests again in a Wine prefix at 144 DPI
// (150 %), the Linux build again with Qt's scale factor 1.5. What the templates place in dialog units
// follows the dialog font at that DPI; what the program sizes in pixels follows the DPI itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/kobanto_dlg.h"
#include "monitor/poll_item_status.h"
#include "monitor/realtime_status.h"
#include "monitor/status_window.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/popup_menu_recorder.h"
#include "res/resource.h"
#include "results/result_store.h"

namespace {

namespace driver = ui::testing;
using res::main_dialog::kResultList;
using ::testing::Contains;

int RunDpi()
{
    const char* dpi = std::getenv("KOBANTO_TEST_DPI");
    return dpi && *dpi ? std::atoi(dpi) : 96;
}

int AtDpi(int pixelsAt96, int dpi) { return ui::MulDiv(pixelsAt96, dpi, 96); }

// The window's pixels and those the dialog units give may differ by rounding: the platform rounds each
// edge, the layer each size.
constexpr int kSlack = 2;

void ExpectNear(const ui::PixelRect& shown, const ui::PixelRect& expected)
{
    EXPECT_NEAR(shown.x, expected.x, kSlack);
    EXPECT_NEAR(shown.y, expected.y, kSlack);
    EXPECT_NEAR(shown.width, expected.width, kSlack);
    EXPECT_NEAR(shown.height, expected.height, kSlack);
}

class DpiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.Create();
        // No polls: the status window's thread ends at its first test of monitorRunning.
        monitorRunning = 0;
        status.Create();
    }
    void TearDown() override { WaitForEarlierPolling(); }

    // A page of that many listed items, shown in the result list.
    void ListItems(int count)
    {
        SearchResults = {};
        for (int slot = 0; slot < count; ++slot) SearchResults.itemName[slot] = Ansi("商品" + std::to_string(slot));
        replyStatus = "ON";
        hitCount = count;
        currentPage = pageCount = 1;
        main.FillResultList();
    }

    CKobantoDlg main;
    CRealtimeStatus status;
};

TEST_F(DpiTest, BothWindowsAreDrawnAtTheDpiOfTheRun)
{
    EXPECT_EQ(driver::WindowDpi(main), RunDpi());
    EXPECT_EQ(driver::WindowDpi(status), RunDpi());
}

TEST_F(DpiTest, EachWindowAndControlStandsAtItsDialogUnitsInTheFontAtThatDpi)
{
    for (const ui::Dialog* window : {static_cast<const ui::Dialog*>(&main), static_cast<const ui::Dialog*>(&status)}) {
        const ui::DialogTemplate& t = window->Template();
        SCOPED_TRACE(testing::Message() << "template " << t.id);
        const ui::BaseUnits units = window->GetBaseUnits();
        ExpectNear(window->ClientRect(), ui::MapDialogRect(units, 0, 0, t.cx, t.cy));
        for (const ui::ControlTemplate& control : t.controls) {
            if (control.id == ui::kNoId) continue;
            SCOPED_TRACE(testing::Message() << "control " << control.id);
            ExpectNear(window->ControlRect(control.id),
                       ui::MapDialogRect(units, control.x, control.y, control.cx, control.cy));
        }
    }
}

// The program gives the widths at 96 DPI and reads them back so; the list draws them at its own.
TEST_F(DpiTest, TheColumnsAreTheProgramsWidthsScaledToTheDpi)
{
    const int widths[] = {260, 60, 60, 55, 55, 50, 50, 50, 120, 120, 100};
    ui::ListView list = main.List(kResultList);
    ASSERT_EQ(list.ColumnCount(), static_cast<int>(std::size(widths)));
    for (int column = 0; column < list.ColumnCount(); ++column) {
        SCOPED_TRACE(testing::Message() << "column " << column);
        EXPECT_EQ(list.ColumnWidth(column), widths[column]);
        EXPECT_EQ(driver::ShownColumnWidth(main, kResultList, column), AtDpi(widths[column], RunDpi()));
    }
}

// The title bar's and the task bar's images (32 and 16 pixels at 96 DPI), each at its size for the
// DPI: drawn from an image of that size, not stretched.
TEST_F(DpiTest, TheWindowIconsComeInTheSizesOfTheDpi)
{
    const std::vector<int> shown = driver::ShownIconSizes(main);
    EXPECT_THAT(shown, Contains(AtDpi(32, RunDpi())));
    EXPECT_THAT(shown, Contains(AtDpi(16, RunDpi())));
}

// A full page of rows is in view without scrolling: the rows are as high as the face makes them, so
// that fifteen and the header fit the list's height in the template.
TEST_F(DpiTest, AFullPageOfRowsIsInView)
{
    ListItems(15);
    ASSERT_EQ(main.List(kResultList).ItemCount(), 15);
    const ui::PixelRect view = driver::RowsViewOnScreen(main, kResultList);
    for (int row = 0; row < 15; ++row) {
        const ui::PixelRect shown = driver::RowOnScreen(main, kResultList, row);
        EXPECT_GE(shown.y, view.y) << "row " << row;
        EXPECT_LE(shown.y + shown.height, view.y + view.height) << "row " << row;
    }
}

// From the keyboard, the row menu opens at the bottom left of the focused row, where the screen
// shows that row at this DPI.
TEST_F(DpiTest, TheRowMenuOpensAtTheFocusedRowOnTheScreen)
{
    ListItems(3);
    driver::PopupMenuRecorder popups;
    driver::FocusRow(main, kResultList, 1);
    driver::PressKeyOnFocus(main, driver::Key::Menu);
    driver::ProcessEvents();
    ASSERT_EQ(popups.shown.size(), 1u);
    const ui::PixelRect row = driver::RowOnScreen(main, kResultList, 1);
    EXPECT_EQ(popups.shown[0].at.x, row.x);
    EXPECT_EQ(popups.shown[0].at.y, row.y + row.height);
}

}  // namespace
