// The main window as built from template 102: its controls, its state after start-up, its keys,
// window menu, links and cursor. The keyboard's walk through the tab stops is ui_keyboard_test's.
#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "app/app_settings.h"
#include "app/kobanto_dlg.h"
#include "app/search_state.h"
#include "platform/shell/testing/shell_recorder.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/message_box_recorder.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/popup_menu_recorder.h"
#include "platform/ui/qt/widgets.h"
#include "res/images.h"
#include "res/resource.h"
#include "res/strings.h"

namespace {

using ui::ControlKind;
using namespace res::main_dialog;
namespace driver = ui::testing;

// What the window must show, as data; the template in res/ is the one source of the controls.
constexpr int kTabStops[] = {
    kExit,         kSearch,           kKeyword,           kResultList,      kOpenItemPage,      kItemStatus,
    kMinPrice,     kMaxPrice,         kOneYenStart,       kHasBlowPrice,    kAnonymousShipping, kFreePostage,
    kMailService,  kExcludeClosed,    kTotalCount,        kSortNewArrivals, kSortPriceLow,      kSortPriceHigh,
    kSortFewBids,  kSortMostTimeLeft, kSortLeastTimeLeft, kSortManyBids,    kPageNumber,        kUnusedEdit,
    kPreviousPage, kNextPage,         kItemCode,          kItemCodeStatus,
};
constexpr int kHiddenControls[] = {kOpenItemPage, kItemStatus, kMailService};
constexpr int kReadOnlyEdits[] = {kTotalCount, kPageNumber, kUnusedEdit};

bool Holds(std::span<const int> ids, int id) { return std::ranges::find(ids, id) != ids.end(); }

bool IsSortOrPagingButton(int id) { return id >= kSortNewArrivals && id <= kNextPage; }

QString Unicode(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override { dlg.Create(); }

    CKobantoDlg dlg;
};

// Each control of the template stands where it says, in dialog units of the window's font, and its
// widget shows its text as Unicode, not as a byte-for-byte copy.
TEST_F(MainDialogTest, WindowBuildsEveryControlOfTemplate102)
{
    const ui::DialogTemplate& t = dlg.Template();
    ASSERT_EQ(t.id, res::kMainDialog);
    const ui::BaseUnits units = dlg.GetBaseUnits();
    EXPECT_EQ(dlg.ClientRect(), ui::MapDialogRect(units, 0, 0, t.cx, t.cy));
    QWidget* window = ui::DialogWindow(dlg);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), Unicode(t.caption));

    QStringList labels;
    for (const QLabel* label : window->findChildren<QLabel*>()) labels << label->text();
    QStringList titles;
    for (const QGroupBox* group : window->findChildren<QGroupBox*>()) titles << group->title();

    for (const ui::ControlTemplate& control : t.controls) {
        SCOPED_TRACE(testing::Message() << "control " << control.id << " " << control.text);
        if (control.id == ui::kNoId) {
            EXPECT_TRUE((control.kind == ControlKind::GroupBox ? titles : labels).contains(Unicode(control.text)));
            continue;
        }
        ASSERT_TRUE(dlg.HasControl(control.id));
        EXPECT_EQ(dlg.ControlRect(control.id), ui::MapDialogRect(units, control.x, control.y, control.cx, control.cy));
        if (control.kind == ControlKind::ListView) continue;
        EXPECT_EQ(dlg.GetControlText(control.id), Ansi(control.text));
        QWidget* widget = ui::ControlWidget(dlg, control.id);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text(), Unicode(control.text));
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), Unicode(control.text));
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            EXPECT_EQ(edit->isReadOnly(), Holds(kReadOnlyEdits, control.id));
        } else {
            ADD_FAILURE() << "no widget of its kind";
        }
    }

    auto* list = qobject_cast<QTableWidget*>(ui::ControlWidget(dlg, kResultList));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->columnCount(), 7);
    EXPECT_EQ(list->horizontalHeaderItem(7)->text(), Unicode("クレジットカード"));
}

// The two buttons under the list and the mail service box exist but are never shown; before any
// search the sort and paging buttons are disabled, the counts and the boxes empty.
TEST_F(MainDialogTest, StartsWithItsHiddenControlsAndNoResults)
{
    for (const ui::ControlTemplate& control : dlg.Template().controls) {
        if (control.id == ui::kNoId) continue;
        SCOPED_TRACE(testing::Message() << "control " << control.id);
        EXPECT_EQ(dlg.IsControlVisible(control.id), !Holds(kHiddenControls, control.id));
        EXPECT_EQ(dlg.IsControlEnabled(control.id), !IsSortOrPagingButton(control.id));
    }
    for (int id : {kTotalCount, kPageNumber, kUnusedEdit, kItemCode, kKeyword, kMinPrice, kMaxPrice}) {
        EXPECT_EQ(dlg.GetControlText(id), "") << id;
    }
    ui::ListView list = dlg.List(kResultList);
    EXPECT_EQ(list.ColumnCount(), 11);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(sortMode, 1);
    EXPECT_EQ(dlg.FocusedControl(), kExit);
}

// Hidden and disabled controls keep their places in the chain; statics and group boxes take none.
TEST_F(MainDialogTest, TabStopsInTemplateOrder)
{
    const std::vector<int> expected(std::begin(kTabStops), std::end(kTabStops));
    std::vector<int> styled;
    for (const ui::ControlTemplate& control : dlg.Template().controls) {
        if (control.styles & ui::kTabStop) styled.push_back(control.id);
    }
    EXPECT_EQ(styled, expected);
    EXPECT_EQ(driver::TabOrder(dlg), expected);
}

// Texts that other code speaks of: label 1014 names the download page it opens, and the window
// menu's about item is the string table's.
TEST_F(MainDialogTest, LabelsAndMenuCarryTheTextsTheirCommandsUse)
{
    EXPECT_EQ(dlg.GetControlText(kDownloadLink), "Download URL  " + appSettings().downloadPageUrl);

    driver::PopupMenuRecorder popups;
    driver::RightClickFreeArea(dlg, 2, 2);
    ASSERT_EQ(popups.shown.size(), 1u);
    const std::vector<ui::MenuItem>& items = popups.shown[0].menu.Items();
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[items.size() - 2].command, ui::kSeparator);
    EXPECT_EQ(items.back().command, res::kAboutCommand);
    EXPECT_EQ(items.back().text, res::LoadString(res::kAboutMenuText));
}

TEST_F(MainDialogTest, CarriesIconOneTwentyEightBigAndSmall)
{
    for (bool big : {true, false}) {
        const ui::Icon icon = dlg.GetIcon(big);
        ASSERT_FALSE(icon.IsNull());
        EXPECT_EQ(icon.Width(), 32);
        EXPECT_EQ(icon.Height(), 32);
    }
}

// The icon file holds a 256-colour and a 32-bit image of 32x32; the cursor's hot spot is its finger tip.
TEST(AppImages, IconHasBothImagesAndCursorPointsWithItsHotSpot)
{
    QFile icon(":/res/kobanto.ico");
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    const QByteArray bytes = icon.readAll();
    ASSERT_GE(bytes.size(), 6 + 2 * 16);
    const auto byte = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
    ASSERT_EQ(byte(4), 2) << "image count";
    std::vector<int> depths;
    for (int entry = 0; entry < 2; ++entry) {
        const int at = 6 + entry * 16;
        EXPECT_EQ(byte(at), 32);
        EXPECT_EQ(byte(at + 1), 32);
        depths.push_back(byte(at + 6) | byte(at + 7) << 8);
    }
    EXPECT_EQ(depths, (std::vector<int>{8, 32}));

    const ui::Cursor hand = res::LoadCursor(132);
    ASSERT_FALSE(hand.IsNull());
    EXPECT_EQ(hand.HotSpotX(), 12);
    EXPECT_EQ(hand.HotSpotY(), 1);
    const QImage image(":/res/hand.png");
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_GT(qAlpha(image.pixel(12, 1)), 0) << "the hot spot lies on the finger";
    EXPECT_EQ(qAlpha(image.pixel(12, 0)), 0) << "nothing above the finger tip";
}

struct EndingKey {
    const char* name;
    int control;
    driver::Key key;
    int result;
};

void PrintTo(const EndingKey& c, std::ostream* os) { *os << c.name; }

class MainDialogEndsTest : public MainDialogTest, public ::testing::WithParamInterface<EndingKey> {};

// Enter in any edit presses the default button 終了; Escape cancels.
TEST_P(MainDialogEndsTest, EndsTheDialog)
{
    driver::PressKey(dlg, GetParam().control, GetParam().key);
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_EQ(dlg.Result(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Keys, MainDialogEndsTest,
                         ::testing::Values(EndingKey{"EnterInKeyword", 1002, driver::Key::Enter, ui::kIdOk},
                                           EndingKey{"EnterInMinimumPrice", 1006, driver::Key::Enter, ui::kIdOk},
                                           EndingKey{"EnterInMaximumPrice", 1007, driver::Key::Enter, ui::kIdOk},
                                           EndingKey{"EnterInItemCode", 1001, driver::Key::Enter, ui::kIdOk},
                                           EndingKey{"EnterOnExit", 1, driver::Key::Enter, ui::kIdOk},
                                           EndingKey{"EscapeInKeyword", 1002, driver::Key::Escape, ui::kIdCancel},
                                           EndingKey{"EscapeInList", 1003, driver::Key::Escape, ui::kIdCancel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainDialogTest, ExitButtonAndCloseBoxEndTheDialog)
{
    driver::ClickControl(dlg, 1);
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_EQ(dlg.Result(), ui::kIdOk);

    CKobantoDlg other;
    other.Create();
    driver::PressCloseBox(other);
    EXPECT_FALSE(other.IsOpen());
    EXPECT_EQ(other.Result(), ui::kIdCancel);
}

struct SystemCommandCase {
    const char* name;
    int command;
    bool opensAbout;
};

void PrintTo(const SystemCommandCase& c, std::ostream* os) { *os << c.name; }

class SystemCommandTest : public MainDialogTest, public ::testing::WithParamInterface<SystemCommandCase> {};

// The about box answers its command with any of the lowest four bits set; other commands keep their
// default handling, and the main window goes on.
TEST_P(SystemCommandTest, OpensTheAboutBoxForItsCommandOnly)
{
    driver::PopupMenuRecorder popups;
    popups.answer = GetParam().command;
    driver::ModalScript modal({[](ui::Dialog& about) { driver::ClickControl(about, 1); }});
    driver::RightClickFreeArea(dlg, 2, 2);
    driver::ProcessEvents();

    EXPECT_EQ(modal.shownTemplates, GetParam().opensAbout ? std::vector<int>{100} : std::vector<int>{});
    EXPECT_TRUE(dlg.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Commands, SystemCommandTest,
                         ::testing::Values(SystemCommandCase{"About", 16, true},
                                           SystemCommandCase{"AboutWithLowBits", 16 | 0xF, true},
                                           SystemCommandCase{"NextCommand", 32, false},
                                           SystemCommandCase{"Maximise", ui::kScMaximize, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainDialogTest, AboutBoxShowsItsTemplateAndClosesWithOk)
{
    driver::PopupMenuRecorder popups;
    popups.answer = 16;
    AnsiString caption;
    int result = -1;
    driver::ModalScript modal({[&](ui::Dialog& about) {
        caption = about.GetWindowText();
        driver::PressKey(about, 1, driver::Key::Enter);
        result = about.Result();
    }});
    driver::RightClickFreeArea(dlg, 2, 2);
    driver::ProcessEvents();

    ASSERT_EQ(modal.shownTemplates, std::vector<int>{100});
    EXPECT_EQ(caption, Ansi("バージョン情報 Kobanto"));
    EXPECT_EQ(result, ui::kIdOk);
}

struct LinkCase {
    const char* name;
    int control;
    bool blue;
    bool handCursor;
    std::vector<AnsiString> opened;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkTest : public MainDialogTest, public ::testing::WithParamInterface<LinkCase> {};

// Both labels are blue and open their page; only the credit label shows the hand.
TEST_P(LinkTest, ColourCursorAndClick)
{
    const LinkCase& c = GetParam();
    shell::ShellRecorder shell;
    ui::testing::MessageBoxRecorder boxes;

    EXPECT_EQ(driver::TextColour(dlg, c.control) == 0x00FF0000, c.blue);
    driver::MoveMouseOver(dlg, c.control);
    const ui::Cursor shown = dlg.ControlCursor(c.control);
    if (c.handCursor) {
        EXPECT_TRUE(shown == res::LoadCursor(132));
    } else {
        EXPECT_TRUE(shown.IsNull());
    }
    driver::ClickControl(dlg, c.control);
    EXPECT_EQ(shell.opened, c.opened);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(dlg.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Labels, LinkTest,
                         ::testing::Values(LinkCase{"Credit", 1013, true, true, {"http://127.0.0.1:18080/credit"}},
                                           LinkCase{"Download", 1014, true, false, {"http://127.0.0.1:18080/download"}},
                                           LinkCase{"KeywordBox", 1002, false, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainDialogTest, FreeAreaShowsTheStandardCursor)
{
    driver::MoveMouseOver(dlg, 1013);
    driver::MoveMouseOver(dlg, 0);
    EXPECT_TRUE(dlg.ControlCursor(0).IsNull());
}

}  // namespace
