// The application: start-up, the main window's modal run, the end.
#pragma once

#include <optional>
#include <string>

#include "platform/codepage/codepage.h"

class CKobantoApp {
public:
    // Stands in for the start-up of Windows Sockets: the internet library's start-up, which tests
    // replace to make it fail.
    using StartSockets = bool (*)();

    explicit CKobantoApp(StartSockets startSockets);

    // Once the main window is shown, saves a picture of it to this PNG file and ends the program.
    void TakeScreenshot(std::string pngPath);

    // The instance initialisation. Runs the main window for as long as the program runs; false in
    // every case, so that the program ends when it returns.
    bool InitInstance();

    // The registry key named to the framework at start-up; nothing is stored under it.
    const AnsiString& RegistryKey() const { return registryKey_; }

    // After a run with TakeScreenshot: whether the picture was written.
    bool ScreenshotSaved() const { return screenshotSaved_; }

private:
    StartSockets startSockets_;
    AnsiString registryKey_;
    std::optional<std::string> screenshotPath_;
    bool screenshotSaved_ = false;
};
