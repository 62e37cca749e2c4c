// The program: its settings from the command line and the environment, then the application.
#include <cstdio>
#include <optional>
#include <string>

#include "app/app_settings.h"
#include "app/command_line.h"
#include "app/kobanto_app.h"
#include "client/settings.h"
#include "platform/http/http_client.h"
#include "platform/ui/application.h"
#include "platform/ui/program_text.h"

namespace {

constexpr const char* kUsage =
    "Usage: kobanto [OPTION]...\n"
    "Searches the auction web service and watches single items.\n"
    "\n"
    "Each setting may also come from its environment variable; the option wins.\n"
    "  --api-host [https://]HOST[:PORT]\n"
    "                             host of the web service, over TLS after https://\n"
    "                             (KOBANTO_API_HOST)\n"
    "  --developer-id ID          developer ID, a credential (KOBANTO_DEVELOPER_ID)\n"
    "  --affiliate-id ID          affiliate ID (KOBANTO_AFFILIATE_ID)\n"
    "  --credit-page-url URL      page of the \"Supported by\" label (KOBANTO_CREDIT_PAGE_URL)\n"
    "  --download-page-url URL    page of the \"Download URL\" label (KOBANTO_DOWNLOAD_PAGE_URL)\n"
    "\n"
    "  --screenshot FILE          save a PNG picture of the main window once it is shown, then\n"
    "                             end (KOBANTO_SCREENSHOT)\n"
    "  --help                     show this help and end\n"
    "  --version                  show the program's name and version and end\n"
    "\n";

std::string Usage()
{
    // kUsage ends with an empty line, which sets the window system's note apart from the program's
    // options.
    return std::string(kUsage) + std::string(ui::WindowSystemOptions().usageNote) +
           "The defaults point at auction-sim on 127.0.0.1:18080.\n";
}

}  // namespace

// Constructed before main runs, but it only stores the function; the sockets start in
// InitInstance.
CKobantoApp theApp(http::StartUp);

// The exit code is 2 for a refused command line, 1 for a screenshot that was not saved and 0
// otherwise.
int main(int argc, char** argv)
{
    const CommandLine commandLine = ParseCommandLine(argc, argv);
    switch (commandLine.action) {
    case CommandLine::Action::Refuse:
        ui::ShowProgramText(commandLine.problem + "\n", ui::ProgramTextKind::Error);
        return 2;
    case CommandLine::Action::Help: ui::ShowProgramText(Usage(), ui::ProgramTextKind::Information); return 0;
    case CommandLine::Action::Version:
        ui::ShowProgramText(VersionLine() + "\n", ui::ProgramTextKind::Information);
        return 0;
    case CommandLine::Action::Run: break;
    }
    InitClientSettings(argc, argv);
    // Must come before InitInstance, whose dialog takes the download address into its template.
    InitAppSettings(argc, argv);
    const std::optional<std::string> screenshot = SettingValue(argc, argv, "--screenshot", "KOBANTO_SCREENSHOT");
    // InitInstance looks for the path once, before the modal run, so it has to be set by then.
    if (screenshot) theApp.TakeScreenshot(*screenshot);

    // InitInstance registers icons and opens windows, so this object must exist first and outlive
    // the call.
    ui::Application application(argc, argv);
    theApp.InitInstance();

    if (screenshot) {
        // If the sockets did not start, no picture was attempted and the flag is still false, so
        // that run ends with 1 too.
        if (!theApp.ScreenshotSaved()) {
            std::fprintf(stderr, "kobanto: could not save the screenshot to %s\n", screenshot->c_str());
            return 1;
        }
        std::printf("kobanto: screenshot saved to %s\n", screenshot->c_str());
    }
    return 0;
}
