#include "platform/ui/screenshot.h"

#include <QPixmap>
#include <QWidget>

#include "platform/ui/dialog.h"
#include "platform/ui/qt/widgets.h"

namespace ui {

bool SaveScreenshot(const Dialog& dialog, const std::string& pngPath)
{
    QWidget* window = DialogWindow(dialog);
    if (!window || !dialog.IsOpen()) return false;
    return window->grab().save(QString::fromStdString(pngPath), "PNG");
}

}  // namespace ui
