#include "platform/ui/message_box.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>

#include "platform/ui/detail/standard_cursor.h"
#include "platform/ui/qt/detail/dialog_font.h"
#include "platform/ui/qt/detail/qt_text.h"
#include "platform/ui/qt/widgets.h"

namespace ui {

namespace {

QMessageBox::Icon QtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

class RealMessageBox : public MessageBoxService {
public:
    void Show(Dialog* owner, const AnsiString& text, const AnsiString& caption, MessageIcon icon) override
    {
        const detail::StandardCursorScope standardCursor;
        detail::UseDialogFaceForApplication();
        QMessageBox box(QtIcon(icon), detail::ToQString(caption), detail::ToQString(text), QMessageBox::Ok,
                        owner ? DialogWindow(*owner) : nullptr);
        // Messages may carry text from the service's replies: never read it as markup.
        box.setTextFormat(Qt::PlainText);
        // Windows draws text alone on a box's buttons; the styles of some desktops would add an icon to
        // each (a tick on OK).
        for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
};

RealMessageBox realMessageBox;

}  // namespace

void ShowMessageBox(Dialog* owner, const AnsiString& text, const AnsiString& caption, MessageIcon icon)
{
    service::Replaceable<MessageBoxService>::Current(realMessageBox).Show(owner, text, caption, icon);
}

}  // namespace ui
