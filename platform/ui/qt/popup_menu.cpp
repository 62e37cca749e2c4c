#include "platform/ui/popup_menu.h"

#include <QCursor>
#include <QMenu>

#include "platform/ui/detail/standard_cursor.h"
#include "platform/ui/qt/detail/dialog_font.h"
#include "platform/ui/qt/detail/qt_text.h"
#include "platform/ui/qt/widgets.h"

namespace ui {

namespace {

class RealPopupMenu : public PopupMenuService {
public:
    int Track(const Menu& menu, ScreenPoint at, Dialog& owner) override
    {
        const detail::StandardCursorScope standardCursor;
        detail::UseDialogFaceForApplication();
        QMenu popup(DialogWindow(owner));
        for (const MenuItem& item : menu.Items()) {
            if (item.command == kSeparator) {
                popup.addSeparator();
            } else {
                popup.addAction(detail::ToQString(item.text))->setData(item.command);
            }
        }
        const QAction* chosen = popup.exec(QPoint(at.x, at.y));
        return chosen ? chosen->data().toInt() : 0;
    }
};

RealPopupMenu realPopupMenu;

}  // namespace

ScreenPoint CursorPos()
{
    const QPoint position = QCursor::pos();
    return {position.x(), position.y()};
}

PopupMenuService& CurrentPopupMenuService() { return service::Replaceable<PopupMenuService>::Current(realPopupMenu); }

}  // namespace ui
