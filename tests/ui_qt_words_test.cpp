// What Qt itself draws beside the templates under the user's locale: the keyword edit's context menu
// speaks the locale's language where Qt has a translation for it, English elsewhere, and shows no
// icons, and a message box's buttons carry text alone. The program's own start-up runs in child processes of this test,
// each under the locale of one case (Qt reads it when the application object is made).
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/widgets.h"
#include "res/resource.h"
#include "tests/support/temp_working_dir.h"

namespace {

constexpr char kReportOption[] = "--report-qt-words";

// ---- the child: one line per fact, "key value" ----

// A desktop whose style puts an icon on each of a box's buttons, as GNOME's and KDE's do.
class ButtonIconsStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// An item as the menu shows it: without its shortcut column and its mnemonic marks.
std::string Shown(const QString& text)
{
    QString shown = text.section(u'\t', 0, 0);
    shown.remove(u'&');
    return shown.toStdString();
}

void PrintButtons(const char* key, const QMessageBox& box)
{
    for (const QAbstractButton* button : box.buttons())
        std::printf("%s %d %s\n", key, button->icon().isNull() ? 0 : 1, Shown(button->text()).c_str());
}

int ReportQtWords(int argc, char** argv)
{
    ui::Application application(argc, argv);
    std::printf("c-library-locale %s\n", std::setlocale(LC_MESSAGES, nullptr));
    QApplication::setStyle(new ButtonIconsStyle);

    CKobantoDlg dlg;
    dlg.Create();
    QWidget* edit = ui::ControlWidget(dlg, res::main_dialog::kKeyword);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(edit, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu) {
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            std::printf("menu-item %s%s\n", Shown(action->text()).c_str(),
                        action->isIconVisibleInMenu() ? " +icon" : "");
        }
        menu->close();
    }

    // Qt's own box under the same style, beside the layer's: it shows that the style asks for icons.
    QMessageBox plain(QMessageBox::Critical, QStringLiteral("Kobanto"), QStringLiteral("plain"), QMessageBox::Ok);
    PrintButtons("plain-box-button", plain);
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        PrintButtons("box-button", *box);
        box->done(QMessageBox::Ok);
    });
    ui::ShowMessageBox(&dlg, Ansi("オークション商品コードが空です"), Ansi("入力エラー"), ui::MessageIcon::Error);
    dlg.DestroyWindow();
    return 0;
}

// ---- the test ----

struct Report {
    std::string cLibraryLocale;
    std::vector<std::string> menuItems;
    std::map<std::string, std::vector<std::string>> buttons;  // per kind of box: "icon text" of each
};

struct Locale {
    const char* name;
    std::map<QString, QString> variables;
};

Report ReportUnder(const Locale& locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG", "LANGUAGE", "LOCPATH"})
        environment.remove(name);
    for (const auto& [name, value] : locale.variables) environment.insert(name, value);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {kReportOption});
    Report report;
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        ADD_FAILURE() << "the child under " << locale.name << " failed";
        return report;
    }
    std::istringstream lines(child.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(lines, line);) {
        const std::string key = line.substr(0, line.find(' '));
        const std::string value = line.substr(line.find(' ') + 1);
        if (key == "c-library-locale")
            report.cLibraryLocale = value;
        else if (key == "menu-item")
            report.menuItems.push_back(value);
        else
            report.buttons[key].push_back(value);
    }
    return report;
}

// As Qt's translations word them, with the Japanese form of a mnemonic.
const std::vector<std::string> kEnglish = {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"};
const std::vector<std::string> kJapanese = {"元に戻す(U)", "やり直す(R)", "切り取り(T)", "コピー(C)",
                                            "貼り付け(P)", "削除",        "すべてを選択"};

TEST(QtWords, EditContextMenuIsInTheLocalesLanguageWhereQtHasIt)
{
    // A folder without locales: the C library cannot set ja_JP.UTF-8 there, as on a machine that
    // never generated it.
    const TempDir noLocales;
    const QString noLocalesPath = QString::fromStdString(noLocales.path().string());
    const struct Case {
        Locale locale;
        const std::vector<std::string>& items;
    } cases[] = {
        {{"LANG=C", {{"LANG", "C"}}}, kEnglish},
        {{"LANG=ja_JP.UTF-8", {{"LANG", "ja_JP.UTF-8"}}}, kJapanese},
        {{"LANG=ja_JP.UTF-8 not generated", {{"LANG", "ja_JP.UTF-8"}, {"LOCPATH", noLocalesPath}}}, kJapanese},
        {{"LC_MESSAGES=ja_JP.UTF-8 over LANG=C", {{"LANG", "C"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}}, kJapanese},
        {{"LC_ALL=C over LANG=ja_JP.UTF-8", {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "C"}}}, kEnglish},
        // Qt has no translation for it: no file to load.
        {{"LANG=xx_XX.UTF-8", {{"LANG", "xx_XX.UTF-8"}}}, kEnglish},
    };
    for (const Case& c : cases) {
        const Report report = ReportUnder(c.locale);
        EXPECT_EQ(report.menuItems, c.items) << c.locale.name;
        if (c.locale.variables.contains("LOCPATH")) {
            EXPECT_EQ(report.cLibraryLocale, "C") << "the C library still found ja_JP.UTF-8";
        }
    }
}

TEST(QtWords, MessageBoxButtonsCarryNoIconUnderEveryLocale)
{
    for (const char* lang : {"C", "ja_JP.UTF-8"}) {
        Report report = ReportUnder({lang, {{"LANG", lang}}});
        EXPECT_EQ(report.buttons["plain-box-button"], (std::vector<std::string>{"1 OK"}))
            << "under LANG=" << lang << ", the style no longer asks for icons: the test shows nothing";
        EXPECT_EQ(report.buttons["box-button"], (std::vector<std::string>{"0 OK"})) << "under LANG=" << lang;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == kReportOption) return ReportQtWords(argc, argv);
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
