#include "app/kobanto_app.h"

#include "app/kobanto_dlg.h"
#include "monitor/status_window.h"
#include "platform/ui/message_box.h"
#include "platform/ui/screenshot.h"
#include "res/images.h"
#include "res/resource.h"
#include "res/strings.h"

CKobantoApp::CKobantoApp(StartSockets startSockets) : startSockets_(startSockets) {}

void CKobantoApp::TakeScreenshot(std::string pngPath) { screenshotPath_ = std::move(pngPath); }

bool CKobantoApp::InitInstance()
{
    // The common controls and COM have their counterpart in the Qt application, which exists by now;
    // the icon controls of the templates are its resources.
    res::RegisterIcons();

    if (!startSockets_()) {
        // The framework's message box: the application's name as caption, the exclamation icon.
        ui::ShowMessageBox(nullptr, res::LoadString(res::kSocketsFailed), "Kobanto", ui::MessageIcon::Warning);
        return false;
    }

    registryKey_ = Ansi("コバント アプリケーション");

    CKobantoDlg dlg;
    if (screenshotPath_) {
        dlg.Post([this, &dlg] {
            screenshotSaved_ = ui::SaveScreenshot(dlg, *screenshotPath_);
            dlg.EndDialog(ui::kIdCancel);
        });
    }
    dlg.RunModal();
    // The last status window's thread and any tone end here, while the static objects they use exist.
    EndStatusMonitor();
    return false;
}
