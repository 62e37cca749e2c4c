// The main window as built from template 102: its controls, its state after start-up, its keys,
// window menu, links and cursor.
#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>

#include <gtest/gtest.h>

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
#include "platform/ui/widgets.h"
#include "res/images.h"

namespace {

using ui::ControlKind;
namespace driver = ui::testing;

constexpr int kStatic = ui::kNoId;

struct ExpectedControl {
    int id;
    ControlKind kind;
    std::string_view text;
    int x, y, cx, cy;
    bool hidden;
};

// The main window's controls in template order, which is also the tab order.
constexpr ExpectedControl kExpected[] = {
    {1, ControlKind::DefaultPushButton, "終了", 409, 8, 27, 13, false},
    {1000, ControlKind::PushButton, "検索", 54, 77, 29, 16, false},
    {kStatic, ControlKind::GroupBox, "楽天オークション検索", 18, 29, 411, 73, false},
    {kStatic, ControlKind::StaticText, "商品検索", 28, 44, 36, 10, false},
    {1002, ControlKind::Edit, "", 24, 58, 92, 14, false},
    {1003, ControlKind::ListView, "", 24, 160, 399, 162, false},
    {1004, ControlKind::PushButton, "商品のページを開く", 29, 325, 65, 14, true},
    {1005, ControlKind::PushButton, "リアルタイムステータス", 98, 325, 66, 14, true},
    {1013, ControlKind::StaticText, "Supported by 楽天ウェブサービス", 171, 394, 91, 8, false},
    {1014, ControlKind::StaticText, "Download URL  http://127.0.0.1:18080/download", 305, 395, 143, 8, false},
    {1006, ControlKind::Edit, "", 134, 68, 28, 16, false},
    {1007, ControlKind::Edit, "", 186, 68, 28, 16, false},
    {kStatic, ControlKind::StaticText, "円 ～", 166, 73, 16, 10, false},
    {kStatic, ControlKind::StaticText, "円", 217, 73, 15, 12, false},
    {1015, ControlKind::AutoCheckBox, "1円スタート", 248, 59, 45, 12, false},
    {1016, ControlKind::AutoCheckBox, "即落あり", 306, 59, 45, 12, false},
    {1017, ControlKind::AutoCheckBox, "匿名配送対応", 353, 59, 52, 12, false},
    {1018, ControlKind::AutoCheckBox, "送料無料", 306, 73, 45, 12, false},
    {1019, ControlKind::AutoCheckBox, "メール便対応", 353, 73, 49, 12, true},
    {1020, ControlKind::AutoCheckBox, "クローズドを除く", 248, 73, 53, 12, false},
    {kStatic, ControlKind::StaticText, "● 価格", 148, 53, 23, 10, false},
    {kStatic, ControlKind::StaticText, "● 絞込み条件", 238, 49, 46, 10, false},
    {kStatic, ControlKind::GroupBox, "オプション", 127, 40, 288, 55, false},
    {kStatic, ControlKind::GroupBox, "検索結果", 18, 110, 412, 234, false},
    {1008, ControlKind::Edit, "", 31, 141, 41, 14, false},
    {1021, ControlKind::PushButton, "新着順", 390, 119, 30, 16, false},
    {1022, ControlKind::PushButton, "価格安い", 248, 119, 30, 16, false},
    {1023, ControlKind::PushButton, "価格高い", 248, 140, 30, 15, false},
    {1024, ControlKind::PushButton, "入札件数少ない", 334, 119, 50, 16, false},
    {1025, ControlKind::PushButton, "残り時間多い", 282, 140, 48, 15, false},
    {1026, ControlKind::PushButton, "残り時間少ない", 282, 119, 48, 16, false},
    {1027, ControlKind::PushButton, "入札件数多い", 335, 140, 42, 15, false},
    {1009, ControlKind::Edit, "", 86, 142, 24, 13, false},
    {kStatic, ControlKind::StaticText, "総件数", 35, 125, 29, 10, false},
    {kStatic, ControlKind::StaticText, "現在のページ数", 77, 125, 49, 10, false},
    {1010, ControlKind::Edit, "", 135, 141, 43, 14, false},
    {1028, ControlKind::PushButton, "←", 189, 140, 19, 15, false},
    {1029, ControlKind::PushButton, "→", 213, 140, 19, 15, false},
    {kStatic, ControlKind::GroupBox, "オークション商品コード", 18, 350, 413, 37, false},
    {1001, ControlKind::Edit, "", 50, 364, 109, 15, false},
    {1033, ControlKind::PushButton, "リアルタイムステータス", 171, 364, 69, 15, false},
};

bool IsSortOrPagingButton(int id) { return id >= 1021 && id <= 1029; }

QString Unicode(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override { dlg.Create(); }

    CKobantoDlg dlg;
};

TEST_F(MainDialogTest, TemplateHoldsTheControlsOfTheTable)
{
    const ui::DialogTemplate& t = dlg.Template();
    EXPECT_EQ(t.id, 102);
    EXPECT_EQ(t.caption, "コバント  1.00");
    EXPECT_EQ(t.fontFace, "MS UI Gothic");
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.cx, 450);
    EXPECT_EQ(t.cy, 405);
    EXPECT_EQ(t.styles,
              ui::kCaption | ui::kSystemMenu | ui::kSizingFrame | ui::kMinimizeBox | ui::kMaximizeBox | ui::kAppWindow);

    ASSERT_EQ(t.controls.size(), std::size(kExpected));
    for (std::size_t i = 0; i < std::size(kExpected); ++i) {
        const ExpectedControl& want = kExpected[i];
        const ui::ControlTemplate& got = t.controls[i];
        SCOPED_TRACE(testing::Message() << "control " << i << " (" << want.id << " " << want.text << ")");
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ((ui::PixelRect{got.x, got.y, got.cx, got.cy}), (ui::PixelRect{want.x, want.y, want.cx, want.cy}));
        EXPECT_EQ((got.styles & ui::kHidden) != 0, want.hidden);

        const bool focusable = want.kind != ControlKind::StaticText && want.kind != ControlKind::GroupBox;
        EXPECT_EQ((got.styles & ui::kTabStop) != 0, focusable);
        const bool bordered = (want.kind == ControlKind::Edit && want.id != 1010) || want.kind == ControlKind::ListView;
        EXPECT_EQ((got.styles & ui::kBorder) != 0, bordered);
        if (want.kind == ControlKind::Edit) {
            EXPECT_NE(got.styles & ui::kAutoHScroll, 0u);
            EXPECT_EQ((got.styles & ui::kReadOnly) != 0, want.id == 1008 || want.id == 1009 || want.id == 1010);
        }
        EXPECT_EQ((got.styles & ui::kNotify) != 0, want.id == 1013 || want.id == 1014);
    }
}

TEST_F(MainDialogTest, WindowShowsEveryControlInPlace)
{
    const ui::BaseUnits units = dlg.GetBaseUnits();
    EXPECT_EQ(dlg.GetWindowText(), Ansi("コバント  1.00"));
    EXPECT_EQ(dlg.ClientRect(), ui::MapDialogRect(units, 0, 0, 450, 405));

    for (const ExpectedControl& want : kExpected) {
        if (want.id == kStatic) continue;
        SCOPED_TRACE(testing::Message() << "control " << want.id);
        ASSERT_TRUE(dlg.HasControl(want.id));
        EXPECT_EQ(dlg.ControlRect(want.id), ui::MapDialogRect(units, want.x, want.y, want.cx, want.cy));
        EXPECT_EQ(dlg.IsControlVisible(want.id), !want.hidden);
        EXPECT_EQ(dlg.IsControlEnabled(want.id), !IsSortOrPagingButton(want.id));
        if (want.kind != ControlKind::ListView) {
            EXPECT_EQ(dlg.GetControlText(want.id), Ansi(want.text));
        }
    }
}

TEST_F(MainDialogTest, TabOrderIsTheTemplateOrder)
{
    std::vector<int> expected;
    for (const ExpectedControl& want : kExpected) {
        if (want.kind != ControlKind::StaticText && want.kind != ControlKind::GroupBox) expected.push_back(want.id);
    }
    EXPECT_EQ(driver::TabOrder(dlg), expected);
}

// The widgets themselves carry the Unicode of the Japanese texts, not a byte-for-byte copy.
TEST_F(MainDialogTest, JapaneseTextsReachTheWidgetsIntact)
{
    QWidget* window = ui::DialogWindow(dlg);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), Unicode("コバント  1.00"));

    QStringList labels;
    for (const QLabel* label : window->findChildren<QLabel*>()) labels << label->text();
    QStringList titles;
    for (const QGroupBox* group : window->findChildren<QGroupBox*>()) titles << group->title();

    for (const ExpectedControl& want : kExpected) {
        if (want.text.empty()) continue;
        SCOPED_TRACE(testing::Message() << "control " << want.id << " " << want.text);
        if (want.id == kStatic) {
            EXPECT_TRUE((want.kind == ControlKind::GroupBox ? titles : labels).contains(Unicode(want.text)));
            continue;
        }
        QWidget* widget = ui::ControlWidget(dlg, want.id);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text(), Unicode(want.text));
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), Unicode(want.text));
        } else {
            ADD_FAILURE() << "no text widget";
        }
    }

    auto* list = qobject_cast<QTableWidget*>(ui::ControlWidget(dlg, 1003));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->columnCount(), 7);
    EXPECT_EQ(list->horizontalHeaderItem(7)->text(), Unicode("クレジットカード"));
}

TEST_F(MainDialogTest, StartsWithNoResultsAndTheSortAndPagingButtonsDisabled)
{
    for (int id = 1021; id <= 1029; ++id) EXPECT_FALSE(dlg.IsControlEnabled(id)) << id;
    for (int id : {1008, 1009, 1010, 1001, 1002, 1006, 1007}) EXPECT_EQ(dlg.GetControlText(id), "") << id;
    ui::ListView list = dlg.List(1003);
    EXPECT_EQ(list.ColumnCount(), 11);
    EXPECT_EQ(list.ItemCount(), 0);
    EXPECT_EQ(sortMode, 1);
    EXPECT_EQ(dlg.FocusedControl(), 1);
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

// The window menu, shown on a right click on the free area, ends in the about item.
TEST_F(MainDialogTest, WindowMenuEndsWithTheAboutItem)
{
    driver::PopupMenuRecorder popups;
    driver::RightClickFreeArea(dlg, 2, 2);
    ASSERT_EQ(popups.shown.size(), 1u);
    const std::vector<ui::MenuItem>& items = popups.shown[0].menu.Items();
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[items.size() - 2].command, ui::kSeparator);
    EXPECT_EQ(items.back().command, 16);
    EXPECT_EQ(items.back().text, Ansi("バージョン情報 Kobanto(&A)..."));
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
