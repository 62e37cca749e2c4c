// Dialogs from templates: dialog units, controls by id, tab order, keyboard and close box, modal runs.
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/widgets.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/message_box_recorder.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/popup_menu_recorder.h"
#include "res/about_dialog.h"
#include "res/main_dialog.h"
#include "res/status_dialog.h"
#include "tests/support/ui_doubles.h"

namespace ui {
namespace {

using testing::Key;
using testing::ProbeDialog;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

TEST(DialogUnits, MulDivRoundsHalvesAwayFromZeroAndReportsFailure)
{
    struct Case {
        int a, b, c, expected;
    } const cases[] = {
        {10, 6, 4, 15},
        {7, 6, 4, 11},    // 10.5
        {-7, 6, 4, -11},  // -10.5
        {7, -6, -4, 11},
        {1, 1, 3, 0},                          // 0.33
        {2, 1, 3, 1},                          // 0.67
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product needs 64 bits
        {INT_MAX, 2, 1, -1},                   // does not fit
        {3, 5, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DialogUnits, MapDialogRectScalesByAQuarterAndAnEighthOfTheBaseUnits)
{
    EXPECT_EQ(MapDialogRect({6, 12}, 409, 8, 27, 13), (PixelRect{614, 12, 41, 20}));
    EXPECT_EQ(MapDialogRect({7, 15}, 24, 160, 399, 162), (PixelRect{42, 300, 698, 304}));
}

TEST(DialogFromTemplate, UsesAJapaneseFontAndPlacesEveryControlInPixels)
{
    ProbeDialog dialog;
    dialog.Create();
    const QWidget* window = DialogWindow(dialog);
    ASSERT_NE(window, nullptr);

    // "MS UI Gothic" is not installed here: the proportional Japanese fallback, at 9 points on 96 dpi.
    EXPECT_EQ(window->font().family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(window->font().pixelSize(), 12);

    // Base units measured letter by letter: the rounded average of the 52 letters, and the height.
    const QFontMetrics metrics(window->font());
    int letters = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += metrics.horizontalAdvance(QChar(c)) + metrics.horizontalAdvance(QChar(c + 32));
    const BaseUnits units = dialog.GetBaseUnits();
    EXPECT_EQ(units.x, (letters + 26) / 52);
    EXPECT_EQ(units.y, metrics.height());

    EXPECT_EQ(dialog.ClientRect(), MapDialogRect(units, 0, 0, 240, 215));
    for (const ControlTemplate& control : testing::kProbeControls) {
        if (control.id == kNoId) continue;
        EXPECT_EQ(dialog.ControlRect(control.id), MapDialogRect(units, control.x, control.y, control.cx, control.cy))
            << "control " << control.id;
    }
    EXPECT_EQ(dialog.GetWindowText(), Ansi("コバント  1.00"));
    EXPECT_EQ(window->windowTitle(), Utf8("コバント  1.00"));
}

TEST(DialogFromTemplate, ControlsKeepTheirPlacesWhenTheWindowIsResized)
{
    ProbeDialog dialog;
    dialog.Create();
    const PixelRect before = dialog.ControlRect(1003);
    DialogWindow(dialog)->resize(900, 700);
    EXPECT_EQ(dialog.ControlRect(1003), before);
}

TEST(ControlsById, TextsCrossAsCodePage932AndReachTheWidgetsAsUnicode)
{
    ProbeDialog dialog;
    dialog.Create();
    EXPECT_EQ(static_cast<QPushButton*>(ControlWidget(dialog, 1))->text(), Utf8("終了"));
    EXPECT_EQ(dialog.GetControlText(1015), Ansi("1円スタート"));

    dialog.SetControlText(1002, Ansi("腕時計 ～ 新品"));
    EXPECT_EQ(static_cast<QLineEdit*>(ControlWidget(dialog, 1002))->text(), Utf8("腕時計 ～ 新品"));
    EXPECT_EQ(dialog.GetControlText(1002), Ansi("腕時計 ～ 新品"));

    // What the user types is read as Windows hands it to an ANSI program: best fit, else "?".
    static_cast<QLineEdit*>(ControlWidget(dialog, 1002))->setText(Utf8("café ♫"));
    EXPECT_EQ(dialog.GetControlText(1002), "cafe ?");

    // A multi-line edit hands out its lines joined by CR LF, as it takes them.
    dialog.SetControlText(1001, Ansi("一行目\r\n二行目"));
    EXPECT_EQ(dialog.GetControlText(1001), Ansi("一行目\r\n二行目"));
}

// A multi-line edit given its text as the window is made, before it shows, wraps the text at the width
// it shows: as many lines as when it lays the text out again once shown.
TEST(ControlsById, AMultiLineEditWrapsATextSetBeforeItShowsAtItsShownWidth)
{
    ProbeDialog dialog;
    dialog.onInit = [&] {
        dialog.SetControlText(
            1001, Ansi("スーパーファミコン ソフト まとめ 20本 マリオ ドラクエ FF ゼルダ 箱説付き 動作確認済み"));
        return true;
    };
    dialog.Create();
    auto* edit = qobject_cast<QPlainTextEdit*>(ControlWidget(dialog, 1001));
    ASSERT_NE(edit, nullptr);
    DialogWindow(dialog)->show();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(edit->document()->documentLayout());
    ASSERT_NE(layout, nullptr);
    // The viewport fills the frame beside its scroll bar, as laid out at the edit's own size.
    EXPECT_EQ(edit->viewport()->width() + edit->verticalScrollBar()->width(), edit->contentsRect().width());
    const QTextBlock text = edit->document()->firstBlock();
    const int shown = text.layout()->lineCount();
    EXPECT_GT(shown, 1);
    for (int i = 0; i < shown; ++i) EXPECT_LE(text.layout()->lineAt(i).naturalTextWidth(), edit->viewport()->width());

    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->blockBoundingRect(text);  // lays the text out again
    EXPECT_EQ(text.layout()->lineCount(), shown);
}

TEST(ControlsById, EnableCheckAndShowActOnTheWidgets)
{
    ProbeDialog dialog;
    dialog.Create();

    EXPECT_FALSE(dialog.IsControlEnabled(1021));  // disabled in the template
    dialog.EnableControl(1021, true);
    EXPECT_TRUE(ControlWidget(dialog, 1021)->isEnabled());
    dialog.EnableControl(1000, false);
    EXPECT_FALSE(dialog.IsControlEnabled(1000));

    EXPECT_EQ(dialog.GetCheck(1015), kUnchecked);
    dialog.SetCheck(1015, kChecked);
    EXPECT_TRUE(static_cast<QCheckBox*>(ControlWidget(dialog, 1015))->isChecked());
    testing::ClickControl(dialog, 1015);
    EXPECT_EQ(dialog.GetCheck(1015), kUnchecked);

    // A hidden control exists and can be addressed, but is not shown.
    ASSERT_TRUE(dialog.HasControl(1004));
    EXPECT_FALSE(dialog.IsControlVisible(1004));
    EXPECT_FALSE(ControlWidget(dialog, 1004)->isVisible());
    EXPECT_EQ(dialog.GetControlText(1004), Ansi("商品のページを開く"));
    EXPECT_TRUE(dialog.IsControlVisible(1000));
    dialog.ShowControl(1004, true);
    EXPECT_TRUE(ControlWidget(dialog, 1004)->isVisible());
}

TEST(ControlsById, AnIdWithoutAControlChangesNothingAndReadsEmpty)
{
    ProbeDialog dialog;
    EXPECT_EQ(dialog.GetControlText(1002), "");  // no window yet
    dialog.Create();
    dialog.SetControlText(4711, "x");
    dialog.EnableControl(4711, true);
    dialog.SetCheck(4711, kChecked);
    EXPECT_FALSE(dialog.HasControl(4711));
    EXPECT_EQ(dialog.GetControlText(4711), "");
    EXPECT_FALSE(dialog.IsControlEnabled(4711));
    EXPECT_FALSE(dialog.IsControlVisible(4711));
    EXPECT_EQ(dialog.GetCheck(4711), kUnchecked);
}

TEST(DialogFromTemplate, TabOrderIsTheTemplateOrderAndFocusStartsAtTheFirstTabStop)
{
    ProbeDialog dialog;
    dialog.Create();
    EXPECT_EQ(testing::TabOrder(dialog), (std::vector<int>{1, 1000, 1002, 1015, 1008, 1021, 1003, 1004}));
    EXPECT_EQ(dialog.FocusedControl(), 1);

    ProbeDialog keepsFocus;
    keepsFocus.onInit = [&] {
        ControlWidget(keepsFocus, 1002)->setFocus();
        return false;
    };
    keepsFocus.Create();
    EXPECT_EQ(keepsFocus.FocusedControl(), 1002);
}

TEST(DialogFromTemplate, ExchangesDataOnInitialisationAndOnOkOnly)
{
    ProbeDialog confirmed;
    confirmed.Create();
    testing::ClickControl(confirmed, 1);
    EXPECT_EQ(confirmed.exchanges, (std::vector<Exchange>{Exchange::Load, Exchange::Save}));

    ProbeDialog cancelled;
    cancelled.Create();
    testing::PressKey(cancelled, 1002, Key::Escape);
    EXPECT_EQ(cancelled.exchanges, (std::vector<Exchange>{Exchange::Load}));
}

TEST(DialogKeyboard, EnterPressesTheDefaultButtonEscapeAndTheCloseBoxCancel)
{
    struct Case {
        const char* name;
        std::function<void(ProbeDialog&)> act;
        int result;  // 0: still open
    } const cases[] = {
        {"Enter in an edit", [](ProbeDialog& d) { testing::PressKey(d, 1002, Key::Enter); }, kIdOk},
        {"Enter in a check box", [](ProbeDialog& d) { testing::PressKey(d, 1015, Key::Enter); }, kIdOk},
        {"Enter in the list", [](ProbeDialog& d) { testing::PressKey(d, 1003, Key::Enter); }, kIdOk},
        {"Enter in a read-only multi-line edit", [](ProbeDialog& d) { testing::PressKey(d, 1001, Key::Enter); }, kIdOk},
        {"Escape in an edit", [](ProbeDialog& d) { testing::PressKey(d, 1002, Key::Escape); }, kIdCancel},
        {"the close box", [](ProbeDialog& d) { testing::PressCloseBox(d); }, kIdCancel},
        {"Enter with the default button disabled",
         [](ProbeDialog& d) {
             d.EnableControl(1, false);
             testing::PressKey(d, 1002, Key::Enter);
         },
         0},
    };
    for (const Case& c : cases) {
        ProbeDialog dialog;
        dialog.Create();
        c.act(dialog);
        EXPECT_EQ(dialog.Result(), c.result) << c.name;
        EXPECT_EQ(dialog.IsOpen(), c.result == 0) << c.name;
    }
}

TEST(DialogKeyboard, EnterOnAFocusedPushButtonPressesThatButton)
{
    ProbeDialog dialog;
    dialog.Record(Event::Click, 1000);
    dialog.Create();
    testing::PressKey(dialog, 1000, Key::Enter);
    EXPECT_EQ(dialog.received, (std::vector<testing::Received>{{Event::Click, 1000, -1}}));
    EXPECT_TRUE(dialog.IsOpen());
}

TEST(DialogKeyboard, ACancelHandlerDecidesWhetherTheCloseBoxCloses)
{
    ProbeDialog dialog;
    dialog.Record(Event::Click, kIdCancel);  // handled, and not ended
    dialog.Create();
    testing::PressCloseBox(dialog);
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_TRUE(DialogWindow(dialog)->isVisible());
    EXPECT_EQ(dialog.received.size(), 1u);
}

TEST(ModalRun, ReturnsTheResultOwnsNestedDialogsByTheRunningOneAndRemovesTheWindow)
{
    ProbeDialog outer;
    ProbeDialog inner;
    Dialog* innerOwner = nullptr;
    outer.Record(Event::Click, 1000, [&](Message&) {
        EXPECT_EQ(inner.RunModal(), kIdCancel);
        innerOwner = inner.Owner();
    });
    testing::ModalScript script({
        [](Dialog& d) {
            testing::ClickControl(d, 1000);  // runs the inner dialog to its end
            testing::PressKey(d, 1002, Key::Enter);
        },
        [](Dialog& d) { testing::PressKey(d, 1002, Key::Escape); },
    });
    EXPECT_EQ(outer.RunModal(), kIdOk);
    EXPECT_EQ(innerOwner, &outer);
    EXPECT_EQ(script.shownTemplates, (std::vector<int>{900, 900}));
    EXPECT_FALSE(outer.HasControl(1));
    EXPECT_EQ(DialogWindow(outer), nullptr);
}

TEST(ModalRun, ADialogEndedDuringInitialisationDoesNotRun)
{
    ProbeDialog dialog;
    dialog.onInit = [&] {
        dialog.EndDialog(7);
        return true;
    };
    testing::ModalScript script;
    EXPECT_EQ(dialog.RunModal(), 7);
    EXPECT_TRUE(script.shownTemplates.empty());
}

TEST(ModalRun, AModalWindowOverABusyCommandShowsTheStandardCursor)
{
    ProbeDialog dialog;
    Qt::CursorShape during = Qt::BlankCursor;
    testing::ModalScript script({[&](Dialog& d) {
        during = QGuiApplication::overrideCursor()->shape();
        EXPECT_FALSE(BusyCursor::IsShown());
        d.EndDialog(kIdOk);
    }});
    {
        const BusyCursor busy;
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        dialog.RunModal();
        EXPECT_TRUE(BusyCursor::IsShown());
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The frame of each of the program's windows as its template's style gives it, checked on the window
// of a modal run: the hints for exactly the frame's buttons, a fixed size where the frame does not
// size, and a window menu with only what that frame can do.
struct FrameCase {
    const char* name;
    const DialogTemplate& dialogTemplate;
    Qt::WindowType type;
    Qt::WindowFlags hints;
    bool fixedSize;
    std::vector<int> windowMenu;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTest, OffersTheButtonsAndTheSizeOfItsStyle)
{
    const FrameCase& c = GetParam();
    constexpr Qt::WindowFlags kFrameHints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                            Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint |
                                            Qt::WindowShadeButtonHint | Qt::FramelessWindowHint;
    testing::PopupMenuRecorder popups;
    Qt::WindowFlags flags;
    QSize minimum, maximum, size;
    testing::ModalScript script({[&](Dialog& d) {
        const QWidget* window = DialogWindow(d);
        flags = window->windowFlags();
        minimum = window->minimumSize();
        maximum = window->maximumSize();
        size = window->size();
        testing::RightClickFreeArea(d, 2, 2);
        d.EndDialog(kIdOk);
    }});
    Dialog dialog(c.dialogTemplate);
    dialog.RunModal();

    EXPECT_EQ(flags & Qt::WindowType_Mask, c.type);
    EXPECT_EQ(flags & kFrameHints, c.hints);
    if (c.fixedSize) {
        EXPECT_EQ(minimum, size);
        EXPECT_EQ(maximum, size);
    } else {
        EXPECT_EQ(maximum, QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
    ASSERT_EQ(popups.shown.size(), 1u);
    std::vector<int> commands;
    for (const MenuItem& item : popups.shown[0].menu.Items()) commands.push_back(item.command);
    EXPECT_EQ(commands, c.windowMenu);
}

const res::MainDialogTemplate kMainTemplate("http://127.0.0.1:18080/download");
constexpr Qt::WindowFlags kTitleMenuClose = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

INSTANTIATE_TEST_SUITE_P(
    Templates, FrameTest,
    ::testing::Values(FrameCase{"Main102",
                                kMainTemplate.Get(),
                                Qt::Window,
                                kTitleMenuClose | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint,
                                false,
                                {kScRestore, kScMinimize, kScMaximize, kSeparator, kScClose}},
                      FrameCase{"About100", res::kAboutDialogTemplate, Qt::Dialog, kTitleMenuClose, true, {kScClose}},
                      FrameCase{
                          "Status129", res::kStatusDialogTemplate, Qt::Dialog, kTitleMenuClose, true, {kScClose}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialogWindow, IconsFromImageFilesAndScreenshots)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save("icon32.png"));
    const Icon icon = Icon::FromFile("icon32.png");
    ASSERT_FALSE(icon.IsNull());
    EXPECT_TRUE(Icon::FromFile("missing.png").IsNull());
    EXPECT_TRUE(Cursor::FromFile("missing.png", 1, 1).IsNull());
    EXPECT_EQ(Cursor::FromFile("icon32.png", 12, 1).HotSpotX(), 12);

    ProbeDialog dialog;
    EXPECT_FALSE(SaveScreenshot(dialog, "dialog.png"));  // not open
    dialog.Create();
    dialog.SetIcon(icon, true);
    dialog.SetIcon(icon, false);
    EXPECT_FALSE(DialogWindow(dialog)->windowIcon().isNull());
    EXPECT_FALSE(dialog.GetIcon(false).IsNull());
    const std::vector<int> shown = testing::ShownIconSizes(dialog);
    EXPECT_FALSE(shown.empty());
    EXPECT_TRUE(std::ranges::all_of(shown, [](int size) { return size == 32; })) << "the file's one image";

    ASSERT_TRUE(SaveScreenshot(dialog, "dialog.png"));
    const QImage shot("dialog.png");
    EXPECT_EQ(shot.width(), dialog.ClientRect().width);
    EXPECT_EQ(shot.height(), dialog.ClientRect().height);
}

// The report view's header measures each title once; it must still be as high as Qt's own header
// with the same titles, also after the face changes.
TEST(ListHeader, TitlesInsertedOneByOneGiveThePlainHeadersHeightAndFollowTheFace)
{
    ProbeDialog dialog;
    dialog.Create();
    ListView list = dialog.List(1003);
    const char* const titles[] = {"商品名", "現在価格", "Bids", "上\n下", "商品名"};
    for (const char* title : titles) list.InsertColumn(list.ColumnCount(), Ansi(title), 40);
    auto* view = qobject_cast<QTableView*>(ControlWidget(dialog, 1003));
    ASSERT_NE(view, nullptr);

    const auto plainHeight = [&](const QFont& font) {
        QTableWidget plain(0, static_cast<int>(std::size(titles)));
        plain.setFont(font);
        QStringList labels;
        for (const char* title : titles) labels << Utf8(title);
        plain.setHorizontalHeaderLabels(labels);
        return plain.horizontalHeader()->sizeHint().height();
    };
    const QFont face = view->font();
    EXPECT_EQ(view->horizontalHeader()->sizeHint().height(), plainHeight(face));
    QFont larger = face;
    larger.setPixelSize(face.pixelSize() * 2);
    ASSERT_GT(plainHeight(larger), plainHeight(face));
    view->setFont(larger);
    EXPECT_EQ(view->horizontalHeader()->sizeHint().height(), plainHeight(larger));
}

// What the style is asked to draw a line edit's panel from.
class PanelRecorder : public QProxyStyle {
public:
    struct Panel {
        QPalette::ColorGroup group;
        int pageAlpha;
        QColor face;
    };

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelLineEdit) {
            const QPalette& palette = option->palette;
            panels.push_back({palette.currentColorGroup(), palette.base().color().alpha(), palette.window().color()});
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    Panel Drawn(QWidget* edit) const
    {
        panels.clear();
        edit->grab();
        return panels.empty() ? Panel{QPalette::NColorGroups, -1, {}} : panels.back();
    }

    mutable std::vector<Panel> panels;
};

// A read-only edit's panel has no page of its own, whatever state the edit is in and whichever palette
// it has; a writable edit keeps its page.
TEST(ReadOnlyEdit, ItsPanelHasNoPageAndFollowsItsStateAndItsPalette)
{
    PanelRecorder recorder;
    ProbeDialog dialog;
    dialog.Create();
    QWidget* readOnly = ControlWidget(dialog, 1008);
    QWidget* writable = ControlWidget(dialog, 1002);
    readOnly->setStyle(&recorder);
    writable->setStyle(&recorder);

    // The group Qt itself gives the widget's state (inactive here: the window is not shown).
    const auto groupOf = [](const QWidget* widget) {
        QStyleOption plain;
        plain.initFrom(widget);
        return plain.palette.currentColorGroup();
    };
    PanelRecorder::Panel panel = recorder.Drawn(readOnly);
    EXPECT_EQ(panel.group, groupOf(readOnly));
    EXPECT_NE(panel.group, QPalette::Disabled);
    EXPECT_EQ(panel.pageAlpha, 0);
    EXPECT_EQ(recorder.Drawn(writable).pageAlpha, 255);

    readOnly->setEnabled(false);
    panel = recorder.Drawn(readOnly);
    EXPECT_EQ(panel.group, QPalette::Disabled);
    EXPECT_EQ(panel.pageAlpha, 0);

    QPalette own = readOnly->palette();
    own.setColor(QPalette::Window, QColor(1, 2, 3));
    readOnly->setPalette(own);
    readOnly->setEnabled(true);
    panel = recorder.Drawn(readOnly);
    EXPECT_EQ(panel.group, groupOf(readOnly));
    EXPECT_EQ(panel.pageAlpha, 0);
    EXPECT_EQ(panel.face, QColor(1, 2, 3));
    EXPECT_NE(recorder.Drawn(writable).face, QColor(1, 2, 3));

    readOnly->setStyle(nullptr);
    writable->setStyle(nullptr);
}

TEST(MessageBox, AnErrorMessageIsOwnedByTheDialogAndCarriesTheErrorIcon)
{
    testing::MessageBoxRecorder boxes;
    ProbeDialog dialog;
    dialog.Create();
    OwnerWindow& owner = dialog;
    owner.ShowErrorMessage(Ansi("データがありません。"), Ansi("データエラー"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].owner, &dialog);
    EXPECT_EQ(boxes.boxes[0].text, Ansi("データがありません。"));
    EXPECT_EQ(boxes.boxes[0].caption, Ansi("データエラー"));
    EXPECT_EQ(boxes.boxes[0].icon, MessageIcon::Error);
}

TEST(MessageBox, TheRealBoxShowsPlainTextWithOneOkModalToItsOwner)
{
    ProbeDialog dialog;
    dialog.Create();
    QMessageBox* seen = nullptr;
    QString text, caption;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
    QTimer::singleShot(0, [&] {
        seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!seen) return;
        text = seen->text();
        caption = seen->windowTitle();
        format = seen->textFormat();
        icon = seen->icon();
        buttons = seen->standardButtons();
        parent = seen->parentWidget();
        seen->button(QMessageBox::Ok)->click();
    });
    // Texts from the service may look like markup; they are shown as they are.
    ShowMessageBox(&dialog, Ansi("<b>楽天</b> エラー"), Ansi("データエラー"), MessageIcon::Error);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(text, Utf8("<b>楽天</b> エラー"));
    EXPECT_EQ(caption, Utf8("データエラー"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(parent, DialogWindow(dialog));
}

}  // namespace
}  // namespace ui
