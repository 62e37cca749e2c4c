// The message map: what the layer dispatches for clicks, list notifications, popup and window menus,
// the cursor and the control colour.
#include <QApplication>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ui/qt/widgets.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/popup_menu_recorder.h"
#include "tests/support/ui_doubles.h"

namespace ui {
namespace {

using testing::ProbeDialog;
using testing::Received;

// Three rows, so that row clicks have something to hit.
void FillRows(ProbeDialog& dialog)
{
    // Call this after Create and after the entries are recorded; tests that need a clean record
    // clear it themselves afterwards.
    ListView list = dialog.List(1003);
    list.InsertColumn(0, "name", 100);
    list.InsertColumn(1, "price", 60);
    for (int row = 0; row < 3; ++row) list.InsertItem(row, "item " + std::to_string(row));
}

// The key on the list, with the row focused.
void PressInList(ProbeDialog& dialog, int row, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Goes straight to the Qt widget instead of through the dialog driver, so the modifiers reach
    // the list as Qt delivers them.
    auto* list = qobject_cast<QTableWidget*>(ControlWidget(dialog, 1003));
    list->setFocus();
    // The current cell decides which row the menu keys refer to, so it has to be set before the
    // key is sent.
    list->setCurrentCell(row, 0);
    QTest::keyClick(list, key, modifiers);
}

// The point is given in dialog units and converted with the dialog's base units, so it keeps its
// place in the layout whatever the font's size. Callers use only the corner, in pixels.
PixelRect FreeArea(const Dialog& dialog) { return MapDialogRect(dialog.GetBaseUnits(), 232, 120, 1, 1); }

// Separators are kept, as kSeparator, so a comparison with the result checks the grouping of the
// menu as well as its commands.
std::vector<int> Commands(const Menu& menu)
{
    std::vector<int> commands;
    for (const MenuItem& item : menu.Items()) commands.push_back(item.command);
    return commands;
}

TEST(MessageMap, DispatchesWhatTheUserDoesToTheEntryOfItsEventAndControl)
{
    struct Case {
        const char* name;
        std::function<void(ProbeDialog&)> act;
        // Event, control id and index, where the index is the row or column concerned and -1
        // stands for none.
        Received expected;
    } const cases[] = {
        {"click on a button", [](ProbeDialog& d) { testing::ClickControl(d, 1000); }, {Event::Click, 1000, -1}},
        {"click on a static that notifies",
         [](ProbeDialog& d) { testing::ClickControl(d, 1013); },
         {Event::Click, 1013, -1}},
        {"click on a check box", [](ProbeDialog& d) { testing::ClickControl(d, 1015); }, {Event::Click, 1015, -1}},
        {"right click on a row",
         [](ProbeDialog& d) { testing::RightClickRow(d, 1003, 1); },
         {Event::RightClick, 1003, 1}},
        {"right click below the rows",
         [](ProbeDialog& d) { testing::RightClickRow(d, 1003, -1); },
         {Event::RightClick, 1003, -1}},
        {"double click on a row",
         [](ProbeDialog& d) { testing::DoubleClickRow(d, 1003, 2); },
         {Event::DoubleClick, 1003, 2}},
        {"a row selected", [](ProbeDialog& d) { testing::ClickRow(d, 1003, 2); }, {Event::ItemChanged, 1003, 2}},
        {"click on a column header",
         [](ProbeDialog& d) { testing::ClickHeader(d, 1003, 1); },
         {Event::HeaderClick, 0, 1}},
        {"Shift+F10 in the list",
         [](ProbeDialog& d) { PressInList(d, 1, Qt::Key_F10, Qt::ShiftModifier); },
         {Event::ContextMenu, 1003, 1}},
        {"the Menu key in the list",
         [](ProbeDialog& d) { PressInList(d, 2, Qt::Key_Menu, Qt::NoModifier); },
         {Event::ContextMenu, 1003, 2}},
    };
    for (const Case& c : cases) {
        ProbeDialog dialog;
        // All six kinds of event are recorded for the expected id, so an action reported as the
        // wrong kind shows up as a mismatch and not as silence. The header click is expected under
        // id 0, not the list's 1003, with the column as its index.
        for (Event event : {Event::Click, Event::RightClick, Event::DoubleClick, Event::ItemChanged, Event::HeaderClick,
                            Event::ContextMenu}) {
            dialog.Record(event, c.expected.id);
        }
        // The entries are in place before the window is created, and the rows are added after it,
        // before the action.
        dialog.Create();
        FillRows(dialog);
        c.act(dialog);
        ASSERT_FALSE(dialog.received.empty()) << c.name;
        // Only the last event counts, because one action may report several: a double click on a
        // row can also select it. The assertion above keeps back() from being called on an empty
        // record.
        EXPECT_EQ(dialog.received.back(), c.expected) << c.name;
    }
}

TEST(MessageMap, TheFirstMatchingEntryWinsAndAnyIdMatchesEveryControl)
{
    ProbeDialog dialog;
    std::vector<int> ran;
    // Both entries match a click on 1000, but only the first runs and adds 1; had the second run
    // too, 1000 would follow. A click on 1013 passes over the first entry and reaches the one for
    // any id.
    dialog.map.push_back({Event::Click, 1000, [&](Message&) { ran.push_back(1); }});
    dialog.map.push_back({Event::Click, kAnyId, [&](Message& m) { ran.push_back(m.id); }});
    dialog.Create();
    testing::ClickControl(dialog, 1000);
    testing::ClickControl(dialog, 1013);
    EXPECT_EQ(ran, (std::vector<int>{1, 1013}));
}

TEST(MessageMap, RemovingAllRowsSendsNoSelectionChange)
{
    ProbeDialog dialog;
    dialog.Record(Event::ItemChanged, 1003);
    dialog.Create();
    FillRows(dialog);
    dialog.List(1003).SetItemSelected(1, true);
    // Selecting the row may itself have been recorded; clearing here leaves only what the deletion
    // sends.
    dialog.received.clear();
    dialog.List(1003).DeleteAllItems();
    EXPECT_TRUE(dialog.received.empty());
}

TEST(PopupMenu, TheChosenCommandReachesTheMapAfterThePopupHasClosed)
{
    const MenuTemplateItem items[] = {
        {32775, "商品のページを開く"}, {kSeparator, ""}, {32776, "リアルタイムステータス"}};
    const Menu menu = Menu::FromTemplate({134, items});
    ASSERT_EQ(menu.Items().size(), 3u);
    EXPECT_EQ(menu.Items()[2].text, Ansi("リアルタイムステータス"));

    testing::PopupMenuRecorder popups;
    // The recorder stands in for the real popup: it notes the menu, position and owner, and
    // answers with this command as if the user had chosen it.
    popups.answer = 32776;
    ProbeDialog dialog;
    dialog.Record(Event::Command, 32776);
    dialog.Create();
    dialog.ShowPopupMenu(menu, {40, 50});
    EXPECT_TRUE(dialog.received.empty()) << "posted, as TrackPopupMenu posts WM_COMMAND";
    // The chosen command waits in the event queue, so the record is still empty before this call
    // and holds exactly one entry after it.
    testing::ProcessEvents();
    EXPECT_EQ(dialog.received, (std::vector<Received>{{Event::Command, 32776, -1}}));
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(Commands(popups.shown[0].menu), (std::vector<int>{32775, kSeparator, 32776}));
    EXPECT_EQ(popups.shown[0].at.x, 40);
    EXPECT_EQ(popups.shown[0].owner, &dialog);

    popups.answer = 0;  // dismissed
    dialog.ShowPopupMenu(menu, {40, 50});
    testing::ProcessEvents();
    // An answer of 0 is no command: the one entry is still that of the first popup.
    EXPECT_EQ(dialog.received.size(), 1u);
}

TEST(PopupMenu, TheRealPopupReturnsTheItemTheUserTriggers)
{
    ProbeDialog dialog;
    dialog.Create();
    Menu menu;
    menu.AppendItem(7, Ansi("開く"));
    menu.AppendSeparator();
    menu.AppendItem(9, Ansi("閉じる"));
    QString shownText;
    // Has to be queued before Track, which does not return while the popup is open. The timer then
    // fires inside the popup's own event loop, finds the visible menu and works it as a user
    // would.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* popup = qobject_cast<QMenu*>(widget);
            if (!popup || !popup->isVisible()) continue;
            // The separator takes a place among the actions, so index 2 is the third entry, the
            // one appended with command 9.
            shownText = popup->actions().at(2)->text();
            popup->setActiveAction(popup->actions().at(2));
            // Return triggers the active action and closes the popup, which lets Track return;
            // without it the test would hang.
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    EXPECT_EQ(CurrentPopupMenuService().Track(menu, CursorPos(), dialog), 9);
    EXPECT_EQ(shownText, QString::fromUtf8("閉じる"));
}

TEST(WindowMenu, ARightClickOnTheFreeAreaShowsItWithWhatTheDialogAppended)
{
    testing::PopupMenuRecorder popups;
    popups.answer = 16;
    ProbeDialog dialog;
    dialog.Record(Event::SystemCommand, kAnyId);
    // Adds to the window menu while the dialog initialises; the menu shown later must contain
    // these items after the standard ones.
    dialog.onInit = [&] {
        Menu* windowMenu = dialog.GetSystemMenu();
        EXPECT_NE(windowMenu, nullptr);
        windowMenu->AppendSeparator();
        windowMenu->AppendItem(16, Ansi("バージョン情報 Kobanto(&A)..."));
        return true;
    };
    dialog.Create();

    const PixelRect free = FreeArea(dialog);
    testing::RightClickFreeArea(dialog, free.x, free.y);
    // The choice is delivered through the queue, so the events have to be served before the record
    // is read.
    testing::ProcessEvents();
    ASSERT_EQ(popups.shown.size(), 1u);
    const Menu& shown = popups.shown[0].menu;
    // The first five entries are the window's own, with a separator before Close; the last two are
    // what onInit appended.
    EXPECT_EQ(Commands(shown),
              (std::vector<int>{kScRestore, kScMinimize, kScMaximize, kSeparator, kScClose, kSeparator, 16}));
    EXPECT_EQ(shown.Items().back().text, Ansi("バージョン情報 Kobanto(&A)..."));
    // A choice from the window menu arrives as SystemCommand, not as the Command a popup menu
    // sends.
    EXPECT_EQ(dialog.received, (std::vector<Received>{{Event::SystemCommand, 16, -1}}));

    // Over a plain static or a group box is free area too; over a control it is not.
    const PixelRect label = MapDialogRect(dialog.GetBaseUnits(), 12, 42, 1, 1);
    testing::RightClickFreeArea(dialog, label.x, label.y);
    const PixelRect button = dialog.ControlRect(1000);
    // Two pixels in from the corner, so that the click falls within the button and not on its
    // edge.
    testing::RightClickFreeArea(dialog, button.x + 2, button.y + 2);
    testing::RightClickRow(dialog, 1003, -1);
    // One popup from the free area and one from the label; the clicks on the button and in the
    // list below its rows add none.
    EXPECT_EQ(popups.shown.size(), 2u);
}

TEST(WindowMenu, ItsOwnItemsHaveTheDefaultHandling)
{
    testing::PopupMenuRecorder popups;
    // Nothing is recorded for SystemCommand here, so the choices fall through to the dialog's
    // default handling.
    ProbeDialog dialog;
    dialog.Create();
    const PixelRect free = FreeArea(dialog);

    popups.answer = kScMinimize;
    testing::RightClickFreeArea(dialog, free.x, free.y);
    testing::ProcessEvents();
    EXPECT_TRUE(DialogWindow(dialog)->isMinimized());

    popups.answer = kScClose;  // closing a dialog is its Cancel
    testing::RightClickFreeArea(dialog, free.x, free.y);
    testing::ProcessEvents();
    EXPECT_EQ(dialog.Result(), kIdCancel);
}

TEST(WindowMenu, ADialogWithoutASystemMenuHasNone)
{
    testing::PopupMenuRecorder popups;
    const ControlTemplate controls[] = {{1, ControlKind::DefaultPushButton, "OK", 10, 10, 40, 14, kTabStop}};
    // The style has a caption and a frame but no system menu, which is what makes GetSystemMenu
    // return null and the right click show nothing.
    const DialogTemplate plain{901, "plain", "MS UI Gothic", 9, 120, 60, kCaption | kModalFrame, controls};
    ProbeDialog dialog(plain);
    dialog.Create();
    EXPECT_EQ(dialog.GetSystemMenu(), nullptr);
    testing::RightClickFreeArea(dialog, 5, 80);
    EXPECT_TRUE(popups.shown.empty());
}

TEST(MessageMap, SetCursorAndControlColourAnswersReachTheWidgets)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::black);
    // The file must be on disk before Cursor::FromFile reads it; it is written to the working
    // directory.
    ASSERT_TRUE(image.save("hand.png"));
    const Cursor hand = Cursor::FromFile("hand.png", 12, 1);

    ProbeDialog dialog;
    // The event is recorded for whichever control the mouse is over, but only 1013 gets an answer;
    // leaving the cursor unset keeps the default one.
    dialog.Record(Event::SetCursor, kAnyId, [&](Message& m) {
        if (m.id == 1013) m.cursor = hand;
    });
    dialog.map.push_back({Event::ControlColour, kAnyId, [](Message& m) {
                              if (m.id == 1013 || m.id == 1014) m.textColour = 0x00FF0000;
                          }});
    dialog.Create();

    testing::MoveMouseOver(dialog, 1013);
    EXPECT_EQ(dialog.ControlCursor(1013), hand);
    // The line above checks what the dialog remembers; these two check that the bitmap and its hot
    // spot (12, 1) reached the Qt widget.
    EXPECT_EQ(ControlWidget(dialog, 1013)->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(ControlWidget(dialog, 1013)->cursor().hotSpot(), QPoint(12, 1));
    // Moving on to a control without an answer must not carry the hand along: its cursor is null
    // and the widget shows the arrow.
    testing::MoveMouseOver(dialog, 1014);
    EXPECT_TRUE(dialog.ControlCursor(1014).IsNull());
    EXPECT_EQ(ControlWidget(dialog, 1014)->cursor().shape(), Qt::ArrowCursor);
    testing::MoveMouseOver(dialog, 0);
    // The two controls come first, in the order visited, and the move to 0 comes last; events in
    // between are not checked.
    EXPECT_EQ((std::vector<int>{dialog.received[0].id, dialog.received[1].id, dialog.received.back().id}),
              (std::vector<int>{1013, 1014, 0}));

    EXPECT_EQ(testing::TextColour(dialog, 1013), 0x00FF0000u);
    EXPECT_EQ(testing::TextColour(dialog, 1014), 0x00FF0000u);
    // The handler is asked about 1015 as well but leaves its colour alone, so the colour given to
    // the other two must not spread to it.
    EXPECT_NE(testing::TextColour(dialog, 1015), 0x00FF0000u);
}

TEST(MessageMap, PostedCallsRunOnlyWhileTheWindowIsOpen)
{
    ProbeDialog dialog;
    std::vector<int> ran;
    dialog.Post([&] { ran.push_back(1); });  // before the window exists: runs once it is shown
    dialog.Create();
    dialog.Post([&] { ran.push_back(2); });
    // Neither Create nor Post runs a posted call directly; both calls wait until events are
    // processed, and then run in the order posted.
    EXPECT_TRUE(ran.empty());
    testing::ProcessEvents();
    dialog.Post([&] { ran.push_back(3); });
    // The third call is still queued when the dialog ends, so it is dropped instead of running
    // against a closed window.
    dialog.EndDialog(kIdOk);
    testing::ProcessEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace ui
