// The setup program's pages as a user goes through them, in the system's language: welcome, folder,
// progress, and finish, whose ticked box starts the installed program in its working folder under
// %LOCALAPPDATA%; the branding line on each page. windows_installer_test.sh runs it in its own prefix,
// once under a Japanese and once under another locale, with
//   KOBANTO_SETUP_PROGRAM   the setup program
//   KOBANTO_SETUP_LANGUAGE  ja or en: the language the pages speak there
//   KOBANTO_SETUP_PICTURES  the folder for a picture of each page
// (Windows paths).
#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/win32/program_windows.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What tells each page in each language (NSIS's Modern UI texts, and ours).
struct Language {
    std::string caption;
    std::string welcomeTitle;
    std::string installButton;  // the folder page's Next
    std::string doneTitle;      // the progress page's, once done
    std::string finishTitle;
    std::string finishButton;
    std::string runBox;
};

const Language kJapanese = {
    "Kobanto (コバント) " KOBANTO_VERSION " セットアップ",
    "Kobanto (コバント) " KOBANTO_VERSION " セットアップへようこそ",
    "インストール(&I)",
    "インストールの完了",
    "Kobanto (コバント) " KOBANTO_VERSION " セットアップの完了",
    "完了(&F)",
    "Kobanto を起動する",
};
const Language kEnglish = {
    "Kobanto (コバント) " KOBANTO_VERSION " Setup",
    "Welcome to Kobanto (コバント) " KOBANTO_VERSION " Setup",
    "&Install",
    "Installation Complete",
    "Completing Kobanto (コバント) " KOBANTO_VERSION " Setup",
    "&Finish",
    "Run Kobanto",
};
const std::string kBranding = "Kobanto " KOBANTO_VERSION;
constexpr int kNextButton = 1;  // NSIS's Next, Install and Finish

std::string Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The visible controls of the window, its page's among them.
std::vector<HWND> VisibleControls(HWND window)
{
    std::vector<HWND> controls;
    EnumChildWindows(
        window,
        [](HWND control, LPARAM found) -> BOOL {
            if (IsWindowVisible(control)) reinterpret_cast<std::vector<HWND>*>(found)->push_back(control);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    return controls;
}

HWND VisibleControlWithText(HWND window, const std::string& text)
{
    for (HWND control : VisibleControls(window))
        if (test::Text(control) == text) return control;
    return nullptr;
}

bool ShowsAnywhere(HWND window, const std::string& part)
{
    for (HWND control : VisibleControls(window))
        if (test::Text(control).find(part) != std::string::npos) return true;
    return false;
}

fs::path UsersLocalAppData()
{
    PWSTR path = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path))) return {};
    fs::path folder(path);
    CoTaskMemFree(path);
    return folder;
}

bool ProgramRuns()
{
    HANDLE running = OpenMutexW(SYNCHRONIZE, FALSE, L"Kobanto.Running");
    if (!running) return false;
    CloseHandle(running);
    return true;
}

class SetupPages : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Setting("KOBANTO_SETUP_PROGRAM").empty());
        const std::string language = Setting("KOBANTO_SETUP_LANGUAGE");
        ASSERT_TRUE(language == "ja" || language == "en");
        texts_ = language == "ja" ? kJapanese : kEnglish;
        picturePrefix_ = Setting("KOBANTO_SETUP_PICTURES") + "\\setup-" + language + "-";
    }

    // Waits for the page that shows the text, checks the branding line and saves its picture. The
    // welcome and finish pages cover the line, as Windows' wizards do.
    enum class Branding { Shown, Covered };
    HWND Page(HWND setup, const std::string& shown, const std::string& pictureName, Branding branding)
    {
        SCOPED_TRACE(pictureName);
        HWND control = nullptr;
        EXPECT_TRUE(test::WaitUntil([&] { return (control = VisibleControlWithText(setup, shown)) != nullptr; }, 20s))
            << "no page shows " << shown;
        if (branding == Branding::Shown) {
            EXPECT_NE(VisibleControlWithText(setup, kBranding), nullptr) << "no branding line " << kBranding;
        }
        EXPECT_FALSE(ShowsAnywhere(setup, "Nullsoft"));
        Sleep(300);  // painted
        EXPECT_TRUE(test::SaveWindowPicture(setup, picturePrefix_ + pictureName + ".png"));
        return control;
    }

    Language texts_;
    std::string picturePrefix_;
};

TEST_F(SetupPages, WelcomeFolderProgressFinishAndTheProgramStartedInItsWorkingFolder)
{
    // The started program saves its main window under this name in its working folder, then ends.
    const std::string pictureName = "started-by-the-finish-page.png";
    const fs::path workingFolder = UsersLocalAppData() / "Kobanto";
    ASSERT_FALSE(workingFolder.empty());
    fs::remove(workingFolder / pictureName);
    SetEnvironmentVariableW(L"KOBANTO_SCREENSHOT", fs::path(pictureName).c_str());

    test::ProgramProcess setupProcess(Setting("KOBANTO_SETUP_PROGRAM"), {});
    ASSERT_TRUE(setupProcess.Started());
    HWND setup = setupProcess.WaitForWindow(texts_.caption, 30s);
    ASSERT_NE(setup, nullptr) << "no window " << texts_.caption;
    HWND next = test::Control(setup, kNextButton);

    Page(setup, texts_.welcomeTitle, "1-welcome", Branding::Covered);
    test::Click(next);
    ASSERT_TRUE(test::WaitUntil([&] { return test::Text(next) == texts_.installButton; }, 10s));
    Page(setup, "C:\\Program Files\\Kobanto", "2-folder", Branding::Shown);
    test::Click(next);
    // Complete, it stays until Next.
    Page(setup, texts_.doneTitle, "3-progress", Branding::Shown);
    ASSERT_TRUE(test::WaitUntil([&] { return IsWindowEnabled(next); }, 20s));
    test::Click(next);
    HWND box = Page(setup, texts_.runBox, "4-finish", Branding::Covered);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED) << "the box is not ticked";
    EXPECT_NE(VisibleControlWithText(setup, texts_.finishTitle), nullptr);
    EXPECT_EQ(test::Text(next), texts_.finishButton);
    test::Click(next);

    DWORD exitCode = 1;
    ASSERT_TRUE(setupProcess.WaitForExit(20s, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(test::WaitUntil([&] { return fs::exists(workingFolder / pictureName); }, 30s))
        << "the program did not save its window in " << workingFolder.string();
    EXPECT_TRUE(test::WaitUntil([] { return !ProgramRuns(); }, 30s));
    std::ifstream picture(workingFolder / pictureName, std::ios::binary);
    char signature[4] = {};
    picture.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    picture.close();
    fs::remove(workingFolder / pictureName);
}

}  // namespace
