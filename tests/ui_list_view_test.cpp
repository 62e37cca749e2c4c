// The list view's operations, each reporting failure as its list message does, and injected failures.
#include <gtest/gtest.h>

#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/list_failures.h"
#include "tests/support/ui_doubles.h"

namespace ui {
namespace {

using testing::ProbeDialog;
using testing::ShownColumnTitle;
using testing::ShowsGridLines;

// The members are built in declaration order, so the list handle is taken from the dialog before
// SetUp creates its window. It must stay declared after the dialog, whose List call initialises
// it.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override { dialog.Create(); }

    // Expects a list without columns, so that the loop index is also the column's final index:
    // AddColumns(3) gives c0, c1 and c2, and 3 is then the first column index out of range.
    void AddColumns(int count)
    {
        for (int column = 0; column < count; ++column) list.InsertColumn(column, "c" + std::to_string(column), 50);
    }

    // Reads the rows back from top to bottom, so one comparison checks both their order and their
    // count; an empty list gives an empty vector.
    std::vector<AnsiString> FirstColumn() const
    {
        std::vector<AnsiString> texts;
        for (int row = 0; row < list.ItemCount(); ++row) texts.push_back(list.ItemText(row, 0));
        return texts;
    }

    ProbeDialog dialog;
    ListView list = dialog.List(1003);
};

TEST_F(ListViewTest, ColumnsAreInsertedWithTitleAndWidthAndAnIndexPastTheEndAppends)
{
    EXPECT_EQ(list.InsertColumn(0, Ansi("商品名"), 260), 0);
    // The return value is the index the column really got, not the one asked for: with one column
    // present, a request for 5 lands at 1.
    EXPECT_EQ(list.InsertColumn(5, Ansi("現在価格"), 60), 1);
    // A negative index is refused with -1 instead of being moved to the nearest end, and the count
    // below stays at 2.
    EXPECT_EQ(list.InsertColumn(-1, "x", 10), -1);
    EXPECT_EQ(list.ColumnCount(), 2);
    EXPECT_EQ(list.ColumnTitle(0), Ansi("商品名"));
    EXPECT_EQ(list.ColumnWidth(0), 260);
    EXPECT_EQ(list.ColumnWidth(1), 60);
    EXPECT_EQ(list.ColumnWidth(2), -1);
    // The title is checked twice: above as the list's own ANSI text, here as the widget shows it,
    // against the plain literal.
    EXPECT_EQ(ShownColumnTitle(dialog, 1003, 0), "商品名");
}

TEST_F(ListViewTest, ExtendedStylesAreReadAndWrittenBack)
{
    EXPECT_EQ(list.GetExtendedStyle(), 0u);
    // The setter returns the style it replaces, hence 0 here although two bits are being set.
    EXPECT_EQ(list.SetExtendedStyle(list.GetExtendedStyle() | kGridLines | kFullRowSelect), 0u);
    EXPECT_EQ(list.GetExtendedStyle(), kGridLines | kFullRowSelect);
    EXPECT_TRUE(ShowsGridLines(dialog, 1003));
    // The new value replaces the whole mask instead of being added to it, so leaving kGridLines
    // out turns the grid off.
    EXPECT_EQ(list.SetExtendedStyle(kFullRowSelect), kGridLines | kFullRowSelect);
    EXPECT_FALSE(ShowsGridLines(dialog, 1003));
}

TEST_F(ListViewTest, RowsInsertedAtTheTopEndInReverseOrderOfInsertion)
{
    AddColumns(3);
    // Each insertion at 0 pushes the earlier rows down: c, then b c, then a b c.
    for (const char* text : {"c", "b", "a"}) EXPECT_EQ(list.InsertItem(0, text), 0);
    EXPECT_EQ(list.InsertItem(99, "d"), 3);  // past the end: appended
    EXPECT_EQ(list.InsertItem(-1, "e"), -1);
    EXPECT_EQ(FirstColumn(), (std::vector<AnsiString>{"a", "b", "c", "d"}));

    EXPECT_TRUE(list.SetItem(1, 2, Ansi("税込")));
    EXPECT_EQ(list.ItemText(1, 2), Ansi("税込"));
    // Column 1 of this row was not set; a cell in that state reads as empty text, not as an error.
    EXPECT_EQ(list.ItemText(1, 1), "");
    // Four rows and three columns exist by now, so row 4 and column 3 are the first indices past
    // the end.
    EXPECT_FALSE(list.SetItem(4, 1, "no such row"));
    EXPECT_FALSE(list.SetItem(0, 3, "no such column"));
    EXPECT_FALSE(list.SetItem(-1, 0, "no such row"));

    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.ItemCount(), 0);
}

TEST_F(ListViewTest, NextSelectedScansTheSelectedRowsFromAStart)
{
    AddColumns(1);
    for (int row = 0; row < 7; ++row) list.InsertItem(row, std::to_string(row));
    // A start of -1 means before the first row, and a result of -1 means that no selected row
    // follows.
    EXPECT_EQ(list.NextSelected(-1), -1);
    ASSERT_TRUE(list.SetItemSelected(2, true));
    ASSERT_TRUE(list.SetItemSelected(5, true));
    EXPECT_FALSE(list.SetItemSelected(7, true));
    EXPECT_EQ(list.NextSelected(-1), 2);
    // The start row itself is left out of the scan: from 2 the answer is 5, although 2 is selected
    // too. That lets a caller loop by passing back the last result.
    EXPECT_EQ(list.NextSelected(2), 5);
    EXPECT_EQ(list.NextSelected(5), -1);
    list.SetItemSelected(2, false);
    EXPECT_EQ(list.NextSelected(-1), 5);
}

TEST_F(ListViewTest, AnInjectedFailureHitsTheNthCallOnlyAndChangesNothing)
{
    // The call number counts from 1, and each case has a number no higher than the five calls made
    // below.
    struct Case {
        ListOperation operation;
        int nth;
    } const cases[] = {
        {ListOperation::InsertColumn, 1}, {ListOperation::InsertColumn, 3}, {ListOperation::InsertItem, 2},
        {ListOperation::SetItem, 1},      {ListOperation::SetItem, 4},
    };
    for (const Case& c : cases) {
        // A new dialog for each case keeps the columns, rows and call counts of one case out of
        // the next.
        ProbeDialog fresh;
        fresh.Create();
        ListView target = fresh.List(1003);
        testing::ListFailures failures;
        failures.Inject(fresh, 1003, c.operation, c.nth);
        std::vector<bool> succeeded;
        for (int call = 1; call <= 5; ++call) {
            switch (c.operation) {
            case ListOperation::InsertColumn: succeeded.push_back(target.InsertColumn(0, "c", 10) == 0); break;
            case ListOperation::InsertItem:
                // The column is made during the first call only. It does not use up the injected
                // count, because this case injects into InsertItem.
                if (target.ColumnCount() == 0) target.InsertColumn(0, "c", 10);
                succeeded.push_back(target.InsertItem(0, "r") == 0);
                break;
            case ListOperation::SetItem:
                // SetItem needs row 0 to exist. It is added once, before the first counted call;
                // from then on ItemCount is 1 and the block is skipped.
                if (target.ItemCount() == 0) {
                    target.InsertColumn(0, "c", 10);
                    target.InsertItem(0, "r");
                }
                // Writing the call number as the text makes the cell tell afterwards which call
                // was the last to succeed.
                succeeded.push_back(target.SetItem(0, 0, std::to_string(call)));
                break;
            }
        }
        std::vector<bool> expected(5, true);
        // From the 1-based call number to the 0-based position: for call 3 the expected results
        // are true, true, false, true, true.
        expected[c.nth - 1] = false;
        EXPECT_EQ(succeeded, expected) << "operation " << static_cast<int>(c.operation) << ", call " << c.nth;
        switch (c.operation) {
        // Five calls less the failed one leave four columns, which shows that the failed call
        // inserted nothing; the rows below are counted the same way.
        case ListOperation::InsertColumn: EXPECT_EQ(target.ColumnCount(), 4); break;
        case ListOperation::InsertItem: EXPECT_EQ(target.ItemCount(), 4); break;
        // Had the fifth call failed, the text of the fourth would remain. The cases listed fail
        // call 1 or 4, so the cell ends as "5".
        case ListOperation::SetItem: EXPECT_EQ(target.ItemText(0, 0), c.nth == 5 ? "4" : "5"); break;
        }
    }
}

TEST(ListViewUnbound, EveryOperationFails)
{
    // A default-constructed view belongs to no dialog; its operations report the same failure
    // values as a bad index does, so callers need one check for both.
    ListView none;
    EXPECT_FALSE(none.IsBound());
    EXPECT_EQ(none.InsertColumn(0, "c", 10), -1);
    EXPECT_EQ(none.InsertItem(0, "r"), -1);
    EXPECT_FALSE(none.SetItem(0, 0, "x"));
    EXPECT_FALSE(none.DeleteAllItems());
    EXPECT_EQ(none.NextSelected(-1), -1);

    ProbeDialog dialog;
    dialog.Create();
    EXPECT_FALSE(dialog.List(1002).IsBound()) << "an edit is not a list";
    EXPECT_EQ(dialog.List(1002).InsertColumn(0, "c", 10), -1);
    EXPECT_TRUE(dialog.List(1003).IsBound());
}

// Shift+F10 and the Menu key ask for the focused row's menu, once per press, beside that row: one
// row lower puts the point one row lower, at the same left edge.
TEST(ListViewKeys, TheMenuKeysAskForTheFocusedRowsMenuBesideIt)
{
    for (testing::Key key : {testing::Key::ShiftF10, testing::Key::Menu}) {
        ProbeDialog dialog;
        std::vector<ScreenPoint> points;
        // The assertion returns from this handler alone, so a missing position also shows up below
        // as too few points.
        dialog.Record(Event::ContextMenu, 1003, [&](Message& m) {
            ASSERT_TRUE(m.at.has_value());
            points.push_back(*m.at);
        });
        dialog.Create();
        ListView list = dialog.List(1003);
        list.InsertColumn(0, "name", 100);
        for (int row = 0; row < 3; ++row) list.InsertItem(row, "item " + std::to_string(row));
        for (int row : {1, 2}) {
            testing::FocusRow(dialog, 1003, row);
            testing::PressKeyOnFocus(dialog, key);
        }
        // Comparing the whole record, not just its last entry, is what proves that one press asks
        // once.
        ASSERT_EQ(dialog.received,
                  (std::vector<testing::Received>{{Event::ContextMenu, 1003, 1}, {Event::ContextMenu, 1003, 2}}));
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[1].x, points[0].x);
        EXPECT_GT(points[1].y, points[0].y);
        // The two points may differ by less than the list's height, which rules out positions
        // unrelated to the rows.
        EXPECT_LT(points[1].y - points[0].y, dialog.ControlRect(1003).height) << "not beside the rows";
    }
}

// Nor does the released F10 leave the window menu's keyboard mode behind to take the next key (on
// Windows that mode's loop would hold the key's delivery until the test's time runs out).
TEST(ListViewKeys, WithoutRowsTheMenuKeysAskForNothing)
{
    ProbeDialog dialog;
    dialog.Record(Event::ContextMenu, 1003);
    dialog.Create();
    // A column but no rows: the list can take the focus while there is no row for a menu to belong
    // to.
    dialog.List(1003).InsertColumn(0, "name", 100);
    testing::Focus(dialog, 1003);
    testing::PressKeyOnFocus(dialog, testing::Key::ShiftF10);
    testing::PressKeyOnFocus(dialog, testing::Key::Menu);
    EXPECT_TRUE(dialog.received.empty());
}

}  // namespace
}  // namespace ui
