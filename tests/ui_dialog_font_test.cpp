// The dialog font does not depend on the locale. The same program measures templates 100, 102 and
// 129 in child processes started under LANG=C and LANG=ja_JP.UTF-8 (the locale is read when the
// application object is made): the face, its base units, each window's size and which texts fit
// their controls must agree, and the windows Qt draws beside the templates use the dialogs' face.
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/widgets.h"
#include "res/about_dialog.h"
#include "res/main_dialog.h"
#include "res/menus.h"
#include "res/resource.h"
#include "res/status_dialog.h"

namespace {

// The program plays two parts, chosen in main: started with this option it prints measurements to
// standard output, and without it it runs the tests. A test starts the same executable once per
// locale, and MeasureUnder turns the printed lines back into a Measurements value. The printf
// formats in Measure and PrintShown and the parser in MeasureUnder therefore form one protocol and
// must change together. MeasuredUnder keeps the results, so both tests compare the same runs.
constexpr char kMeasureOption[] = "--measure-dialogs";

// ---- the child: one line per fact, "key value..." ----

// The face's PostScript name (name 6 of its "name" table), which no locale translates.
std::string PostScriptName(const QFont& font)
{
    const QByteArray table = QRawFont::fromFont(font).fontTable("name");
    // Reads a big-endian 16-bit number, so bytes 01 02 give 258; the casts keep bytes from 0x80 up
    // from turning negative. Reading past the end gives 0, so an empty table counts as zero
    // records and ends in "(unnamed)".
    const auto u16 = [&](int at) {
        return at + 1 < table.size()
                   ? (static_cast<unsigned char>(table[at]) << 8) | static_cast<unsigned char>(table[at + 1])
                   : 0;
    };
    const int count = u16(2), strings = u16(4);
    for (int record = 0; record < count; ++record) {
        const int at = 6 + 12 * record;
        const int platform = u16(at), nameId = u16(at + 6), length = u16(at + 8), offset = strings + u16(at + 10);
        // The length check keeps the copy below inside the table. The first record with name 6
        // that passes it wins.
        if (nameId != 6 || offset + length > table.size()) continue;
        // On platform 3 the loop starts at 1 and steps by 2, taking the low byte of each unit: 00
        // 41 00 42 becomes "AB".
        std::string name;
        // Windows names are UTF-16BE, Macintosh names single bytes; a PostScript name is ASCII.
        for (int i = platform == 3 ? 1 : 0; i < length; i += platform == 3 ? 2 : 1) name += table[offset + i];
        return name;
    }
    return "(unnamed)";
}

// The room a control's text has as the style lays the control out.
int TextRoom(QWidget* widget)
{
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        // initFrom copies only the general widget state, so the text and the default flag, which a
        // style may take into account, are added by hand.
        option.initFrom(button);
        option.text = button->text();
        if (button->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    }
    return widget->contentsRect().width();
}

// QAbstractButton covers both push buttons and check boxes. Any other widget but a label gives an
// empty text.
QString TextOf(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    return {};
}

// The widget of a control: the window's child at the control's place.
QWidget* ControlAt(const QWidget& window, ui::BaseUnits units, const ui::ControlTemplate& control)
{
    // Matches by exact geometry and needs no id, so controls that carry ui::kNoId can be found as
    // well. A widget even one pixel off is not found, and Measure then prints a "missing" line.
    const ui::PixelRect place = ui::MapDialogRect(units, control.x, control.y, control.cx, control.cy);
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->geometry() == QRect(place.x, place.y, place.width, place.height)) return child;
    }
    return nullptr;
}

void Measure(const ui::DialogTemplate& dialogTemplate)
{
    ui::Dialog dialog(dialogTemplate);
    dialog.Create();
    const QWidget& window = *ui::DialogWindow(dialog);
    const ui::BaseUnits units = dialog.GetBaseUnits();
    const QFontMetrics metrics(window.font());
    // The face name is written as one word, because the parsing side cuts it off at the first
    // blank. "proportional" is 1 when 'i' and 'W' have different widths.
    std::printf("face %d %s %d proportional %d\n", dialogTemplate.id, PostScriptName(window.font()).c_str(),
                window.font().pixelSize(), metrics.horizontalAdvance('i') != metrics.horizontalAdvance('W'));
    std::printf("window %d %d %d %d %d\n", dialogTemplate.id, units.x, units.y, window.width(), window.height());
    int index = 0;
    for (const ui::ControlTemplate& control : dialogTemplate.controls) {
        // Counted before the kinds are filtered, so the index is the control's place in the
        // template, starting at 1: a label after one skipped edit is 2.
        ++index;
        if (control.kind != ui::ControlKind::StaticText && control.kind != ui::ControlKind::PushButton &&
            control.kind != ui::ControlKind::DefaultPushButton && control.kind != ui::ControlKind::AutoCheckBox)
            continue;
        QWidget* widget = ControlAt(window, units, control);
        if (!widget) {
            // MeasureUnder does not know this key and reports the line as a test failure.
            std::printf("missing %d %d\n", dialogTemplate.id, index);
            continue;
        }
        const int needed = widget->fontMetrics().horizontalAdvance(TextOf(widget));
        const int room = TextRoom(widget);
        // An exact fit counts as fitting: needed 60 in room 60 prints 1. The caption comes last
        // because it may contain blanks and is read as the rest of the line.
        std::printf("text %d %d %d %d %d %s\n", dialogTemplate.id, index, needed <= room ? 1 : 0, needed, room,
                    TextOf(widget).toStdString().c_str());
    }
}

void PrintShown(const char* what, const QWidget* widget)
{
    std::printf("shown %s %s\n", what, widget ? PostScriptName(widget->font()).c_str() : "(none)");
}

// Over the main window: a message box and a popup menu of the layer, the keyword edit's own context
// menu and a tool tip, each looked at while it is shown.
void MeasureWindowsBesideTemplates(const ui::DialogTemplate& mainTemplate)
{
    ui::Dialog dialog(mainTemplate);
    dialog.Create();

    // Queued before the box is shown, so that it runs from the box's own event loop; done() then
    // closes the box and lets ShowMessageBox return.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        PrintShown("message-box-button", box ? box->buttons().value(0) : nullptr);
        if (box) box->done(QMessageBox::Ok);
    });
    ui::ShowMessageBox(&dialog, Ansi("検索結果がありません。"), Ansi("エラー"), ui::MessageIcon::Error);

    // The same order as for the message box: the look is queued first, and closing the menu lets
    // ShowPopupMenu return.
    QTimer::singleShot(0, [] {
        QWidget* menu = QApplication::activePopupWidget();
        PrintShown("popup-menu", menu);
        if (menu) menu->close();
    });
    dialog.ShowPopupMenu(ui::Menu::FromTemplate(res::kItemMenuTemplate), {10, 10});

    QWidget* edit = ui::ControlWidget(dialog, res::main_dialog::kKeyword);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
    // sendEvent delivers at once and the edit's menu does not block, so the popup can be looked at
    // on the next line without a timer.
    QApplication::sendEvent(edit, &request);
    QWidget* contextMenu = QApplication::activePopupWidget();
    PrintShown("edit-context-menu", qobject_cast<QMenu*>(contextMenu));
    if (contextMenu) contextMenu->close();

    QToolTip::showText(edit->mapToGlobal(QPoint(4, 4)), QStringLiteral("商品検索"), edit);
    // The tip's class is private to Qt, so it is found by class name among the visible top-level
    // widgets.
    const QWidget* tip = nullptr;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) tip = widget;
    }
    PrintShown("tool-tip", tip);
    QToolTip::hideText();
}

int MeasureDialogs(int argc, char** argv)
{
    QApplication application(argc, argv);
    const res::MainDialogTemplate mainTemplate("http://127.0.0.1:18080/download");
    for (const ui::DialogTemplate* dialogTemplate :
         {&res::kAboutDialogTemplate, &mainTemplate.Get(), &res::kStatusDialogTemplate})
        Measure(*dialogTemplate);
    MeasureWindowsBesideTemplates(mainTemplate.Get());
    // Missing controls and windows are told through the printed lines, not through the exit code.
    return 0;
}

// ---- the test ----

struct Text {
    bool fits;
    int needed, room;
    std::string text;
};

struct Measurements {
    std::map<int, std::string> faces;           // per template: name, pixel size, fixed pitch
    std::map<int, std::string> windows;         // per template: base units and window size in pixels
    std::map<std::pair<int, int>, Text> texts;  // per template and control index
    std::map<std::string, std::string> shown;   // per window beside the templates: its face

    // "template#index text" of each text that fits.
    std::set<std::string> Fitting() const
    {
        // Text has no comparison of its own; sets of strings can be compared, and a mismatch shows
        // the captions concerned.
        std::set<std::string> fitting;
        for (const auto& [key, text] : texts) {
            if (text.fits)
                fitting.insert(std::to_string(key.first) + "#" + std::to_string(key.second) + " " + text.text);
        }
        return fitting;
    }
};

Measurements MeasureUnder(const char* lang)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These variables would take precedence over LANG or steer the language by themselves, so
    // values inherited from the caller could hide the locale under test.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE", "FC_LANG"}) environment.remove(name);
    environment.insert("LANG", lang);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    // Standard error goes straight through, so warnings stay visible without mixing into the lines
    // parsed below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {kMeasureOption});
    Measurements measured;
    // Waits up to 60 seconds; a child that never started fails here too. The caller then gets
    // empty measurements.
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        ADD_FAILURE() << "the measuring child under LANG=" << lang << " failed";
        return measured;
    }
    std::istringstream lines(child.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string key, rest;
        int id = 0;
        fields >> key;
        if (key == "shown") {
            std::string what;
            // The left operand of >> is evaluated first, so "what" is already filled when it is
            // used as the map key.
            fields >> what >> measured.shown[what];
            continue;
        }
        fields >> id;
        if (key == "text") {
            int index = 0, fits = 0;
            Text text;
            fields >> index >> fits >> text.needed >> text.room;
            // std::ws drops the blank before the caption; an empty caption leaves the text empty.
            std::getline(fields >> std::ws, text.text);
            text.fits = fits == 1;
            measured.texts[{id, index}] = text;
        } else if (key == "face" || key == "window") {
            // The rest stays one string: "face 100 Foo 12 proportional 1" stores "Foo 12
            // proportional 1" under 100.
            std::getline(fields >> std::ws, rest);
            (key == "face" ? measured.faces : measured.windows)[id] = rest;
        } else {
            ADD_FAILURE() << "under LANG=" << lang << ": " << line;
        }
    }
    return measured;
}

// Each locale's child runs once for all tests.
const Measurements& MeasuredUnder(const char* lang)
{
    // References into a std::map survive later insertions, so a caller may hold one locale's
    // result while asking for the next. A failed run is kept as well and not repeated.
    static std::map<std::string, Measurements> measured;
    if (!measured.contains(lang)) measured[lang] = MeasureUnder(lang);
    return measured[lang];
}

TEST(DialogFont, TheSameFaceUnitsWindowsAndFittingTextsUnderEveryLocale)
{
    const Measurements& plain = MeasuredUnder("C");
    const Measurements& japanese = MeasuredUnder("ja_JP.UTF-8");
    // Without this, two failed children would compare as equal empty maps.
    ASSERT_EQ(plain.faces.size(), 3u);
    EXPECT_EQ(japanese.faces, plain.faces);
    EXPECT_EQ(japanese.windows, plain.windows);
    EXPECT_EQ(japanese.Fitting(), plain.Fitting());
    for (const auto& [key, text] : japanese.texts) {
        // A text absent under LANG=C is compared with zeros, so it shows up as a mismatch instead
        // of making at() throw.
        const Text& other = plain.texts.contains(key) ? plain.texts.at(key) : Text{};
        EXPECT_EQ(text.needed, other.needed) << key.first << " " << text.text;
        EXPECT_EQ(text.room, other.room) << key.first << " " << text.text;
    }
    for (const auto& [id, face] : plain.faces) {
        EXPECT_TRUE(face.ends_with("proportional 1")) << "template " << id << ": " << face;
    }
}

TEST(DialogFont, MessageBoxesMenusAndToolTipsUseTheDialogsFaceUnderEveryLocale)
{
    for (const char* lang : {"C", "ja_JP.UTF-8"}) {
        const Measurements& measured = MeasuredUnder(lang);
        ASSERT_TRUE(measured.faces.contains(res::kMainDialog)) << lang;
        const std::string& mainFace = measured.faces.at(res::kMainDialog);
        // Keeps the name only: "Foo 12 proportional 1" gives "Foo", the form PrintShown writes.
        const std::string dialogFace = mainFace.substr(0, mainFace.find(' '));
        // Comparing the whole map also catches a window that was not reported, or was reported as
        // "(none)".
        EXPECT_EQ(measured.shown, (std::map<std::string, std::string>{{"edit-context-menu", dialogFace},
                                                                      {"message-box-button", dialogFace},
                                                                      {"popup-menu", dialogFace},
                                                                      {"tool-tip", dialogFace}}))
            << "under LANG=" << lang;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Decided before any application object exists, since a process may have only one QApplication
    // and MeasureDialogs makes its own.
    if (argc == 2 && std::string(argv[1]) == kMeasureOption) return MeasureDialogs(argc, argv);
    // Must be set before the QApplication is constructed, which picks its platform then. A value
    // chosen by the caller is kept here, while the children always run offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
