// The application's start-up and end, with the settings of a command line.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/app_settings.h"
#include "app/kobanto_app.h"
#include "platform/shell/testing/shell_recorder.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/message_box_recorder.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/popup_menu_recorder.h"
#include "tests/support/temp_working_dir.h"

namespace {

namespace driver = ui::testing;

constexpr const char* kCreditPage = "https://credit.example.jp/webservice";
// Not a web address: named by the label, yet never handed to the browser.
constexpr const char* kDownloadPage = "ftp://download.example.jp/kobanto/";

bool StartsUp() { return true; }
bool FailsToStart() { return false; }

TEST(StartUp, SocketsFailureShowsStringOneHundredThreeAndEnds)
{
    driver::MessageBoxRecorder boxes;
    driver::ModalScript modal;
    CKobantoApp app(FailsToStart);

    EXPECT_FALSE(app.InitInstance());

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].owner, nullptr);
    EXPECT_EQ(boxes.boxes[0].text, Ansi("Windows ソケットの初期化に失敗しました。"));
    EXPECT_EQ(boxes.boxes[0].caption, "Kobanto");
    EXPECT_EQ(boxes.boxes[0].icon, ui::MessageIcon::Warning);
    EXPECT_TRUE(modal.shownTemplates.empty()) << "the main window never shows";
}

// The main window runs until 終了; the labels take their pages from the settings, only a web address is
// opened, and the about box opens on top of the main window.
TEST(StartUp, RunsTheMainWindowWithTheSettings)
{
    shell::ShellRecorder shell;
    driver::MessageBoxRecorder boxes;
    driver::PopupMenuRecorder popups;
    popups.answer = 16;
    AnsiString downloadLabel;
    ui::Dialog* mainWindow = nullptr;
    ui::Dialog* aboutOwner = nullptr;
    driver::ModalScript modal({
        [&](ui::Dialog& dlg) {
            mainWindow = &dlg;
            downloadLabel = dlg.GetControlText(1014);
            driver::ClickControl(dlg, 1013);
            driver::ClickControl(dlg, 1014);
            driver::RightClickFreeArea(dlg, 2, 2);
        },
        [&](ui::Dialog& about) {
            aboutOwner = about.Owner();
            driver::ClickControl(about, 1);
            driver::ClickControl(*mainWindow, 1);
        },
    });
    CKobantoApp app(StartsUp);

    EXPECT_FALSE(app.InitInstance());

    EXPECT_EQ(modal.shownTemplates, (std::vector<int>{102, 100}));
    EXPECT_EQ(aboutOwner, mainWindow);
    EXPECT_EQ(downloadLabel, std::string("Download URL  ") + kDownloadPage);
    EXPECT_EQ(shell.opened, (std::vector<AnsiString>{kCreditPage}));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(app.RegistryKey(), Ansi("コバント アプリケーション"));
}

// The picture goes to a folder of this run's own: runs side by side (other builds, other checkouts) never
// write or remove each other's file.
TEST(StartUp, ScreenshotIsSavedOnceTheWindowShowsAndEndsTheRun)
{
    const TempDir folder;
    const std::filesystem::path picture = folder.path() / "main-window.png";
    CKobantoApp app(StartsUp);
    app.TakeScreenshot(picture.string());

    EXPECT_FALSE(app.InitInstance());

    EXPECT_TRUE(app.ScreenshotSaved());
    std::ifstream file(picture, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature, sizeof signature), "\x89PNG\r\n\x1a\n");
}

}  // namespace

// As the program does: the settings from its command line, then the application object. The
// windows are off screen unless told otherwise, also while the tests are only listed.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string credit = std::string("--credit-page-url=") + kCreditPage;
    std::vector<char*> arguments{argv[0], const_cast<char*>(credit.c_str()), const_cast<char*>("--download-page-url"),
                                 const_cast<char*>(kDownloadPage)};
    InitAppSettings(static_cast<int>(arguments.size()), arguments.data());

    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
