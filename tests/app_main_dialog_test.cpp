// The main window as built from template 102: its controls, its state after start-up, its keys,
// window menu, links and cursor. The keyboard's walk through the tab stops is ui_keyboard_test's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_settings.h"
#include "app/kobanto_dlg.h"
#include "app/search_state.h"
#include "platform/shell/testing/shell_recorder.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/message_box_recorder.h"
#include "platform/ui/testing/modal_script.h"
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

class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override { dlg.Create(); }

    CKobantoDlg dlg;
};

// Each control of the template stands where it says, in dialog units of the window's font, and the
// window system shows its text as Unicode, not as a byte-for-byte copy.
TEST_F(MainDialogTest, WindowBuildsEveryControlOfTemplate102)
{
    const ui::DialogTemplate& t = dlg.Template();
    ASSERT_EQ(t.id, res::kMainDialog);
    const ui::BaseUnits units = dlg.GetBaseUnits();
    EXPECT_EQ(dlg.ClientRect(), ui::MapDialogRect(units, 0, 0, t.cx, t.cy));
    EXPECT_EQ(driver::ShownCaption(dlg), t.caption);

    const std::vector<std::string> labels = driver::ShownLabels(dlg);
    for (const ui::ControlTemplate& control : t.controls) {
        SCOPED_TRACE(testing::Message() << "control " << control.id << " " << control.text);
        if (control.id == ui::kNoId) {
            EXPECT_NE(std::ranges::find(labels, control.text), labels.end());
            continue;
        }
        ASSERT_TRUE(dlg.HasControl(control.id));
        EXPECT_EQ(dlg.ControlRect(control.id), ui::MapDialogRect(units, control.x, control.y, control.cx, control.cy));
        if (control.kind == ControlKind::ListView) continue;
        EXPECT_EQ(dlg.GetControlText(control.id), Ansi(control.text));
        const driver::ShownControl shown = driver::Shown(dlg, control.id);
        switch (shown.kind) {
        case driver::ShownControl::Kind::Button:
        case driver::ShownControl::Kind::Label: EXPECT_EQ(shown.text, control.text); break;
        case driver::ShownControl::Kind::Edit: EXPECT_EQ(shown.readOnly, Holds(kReadOnlyEdits, control.id)); break;
        default: ADD_FAILURE() << "no control of its kind";
        }
    }

    ASSERT_GT(dlg.List(kResultList).ColumnCount(), 7);
    EXPECT_EQ(driver::ShownColumnTitle(dlg, kResultList, 7), "クレジットカード");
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

// A read-only edit draws no background of its own but the dialog's face, as around it: the empty,
// borderless one beside the page number (1010) does not show at all.
TEST_F(MainDialogTest, ReadOnlyEditsAreOnTheDialogsFace)
{
    for (int id : kReadOnlyEdits) {
        const driver::Backdrop backdrop = driver::ShownBackdrop(dlg, id);
        EXPECT_EQ(backdrop.control, backdrop.around) << "control " << id;
    }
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

    const std::vector<ui::MenuItem> items = driver::WindowMenuItems(dlg);
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[items.size() - 2].command, ui::kSeparator);
    EXPECT_EQ(items.back().command, res::kAboutCommand);
    EXPECT_EQ(items.back().text, res::LoadString(res::kAboutMenuText));
}

TEST_F(MainDialogTest, CarriesIconOneTwentyEightBigAndSmall)
{
    const ui::Icon icon = res::LoadIcon(res::kAppIcon);
    ASSERT_FALSE(icon.IsNull());
    for (bool big : {true, false}) EXPECT_EQ(dlg.GetIcon(big).Data(), icon.Data()) << big;
    // As the window system holds them: the big and the small image at 100 %, each drawn from the
    // icon's own image of that size (app_dpi_test: at other DPIs).
    const std::vector<int> shown = driver::ShownIconSizes(dlg);
    EXPECT_THAT(shown, testing::Contains(32));
    EXPECT_THAT(shown, testing::Contains(16));
}

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The icon file holds a 32-bit image of each size that windows take from 100 % to 200 % and a
// 256-colour one of 32x32; the cursor's hot spot is its finger tip (the same drawing as hand.png,
// which the Qt build shows, and as hand.cur, which Windows shows).
TEST(AppImages, IconHasTheImagesOfEachSizeAndCursorPointsWithItsHotSpot)
{
    const std::string icon = FileBytes(KOBANTO_RES_DIR "/kobanto.ico");
    ASSERT_GE(icon.size(), 6u);
    const auto byte = [&](const std::string& bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const std::size_t count = byte(icon, 4) | byte(icon, 5) << 8;
    ASSERT_GE(icon.size(), 6 + count * 16);
    std::vector<std::pair<int, int>> images;  // size and colour depth
    for (std::size_t entry = 0; entry < count; ++entry) {
        const std::size_t at = 6 + entry * 16;
        EXPECT_EQ(byte(icon, at), byte(icon, at + 1)) << "square";
        images.emplace_back(byte(icon, at), byte(icon, at + 6) | byte(icon, at + 7) << 8);
    }
    EXPECT_THAT(images, testing::UnorderedElementsAre(std::pair(32, 8), std::pair(16, 32), std::pair(20, 32),
                                                      std::pair(24, 32), std::pair(32, 32), std::pair(40, 32),
                                                      std::pair(48, 32), std::pair(64, 32)));

    const ui::Cursor hand = res::LoadCursor(132);
    ASSERT_FALSE(hand.IsNull());
    EXPECT_EQ(hand.HotSpotX(), 12);
    EXPECT_EQ(hand.HotSpotY(), 1);
    // One 32x32 image of 32 bits after the directory and the bitmap header, bottom row first.
    const std::string cursor = FileBytes(KOBANTO_RES_DIR "/hand.cur");
    constexpr std::size_t kPixels = 6 + 16 + 40;
    ASSERT_GE(cursor.size(), kPixels + 32 * 32 * 4);
    const auto alpha = [&](std::size_t x, std::size_t y) {
        return byte(cursor, kPixels + ((31 - y) * 32 + x) * 4 + 3);
    };
    EXPECT_GT(alpha(12, 1), 0) << "the hot spot lies on the finger";
    EXPECT_EQ(alpha(12, 0), 0) << "nothing above the finger tip";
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
    driver::ModalScript modal({[](ui::Dialog& about) { driver::ClickControl(about, 1); }});
    driver::ChooseFromWindowMenu(dlg, GetParam().command);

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
    AnsiString caption;
    int result = -1;
    driver::ModalScript modal({[&](ui::Dialog& about) {
        caption = about.GetWindowText();
        driver::PressKey(about, 1, driver::Key::Enter);
        result = about.Result();
    }});
    driver::ChooseFromWindowMenu(dlg, res::kAboutCommand);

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
    EXPECT_EQ(shell.owners, std::vector<ui::Dialog*>(c.opened.size(), nullptr)) << "the links name no owner";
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
