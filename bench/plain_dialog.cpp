#include "bench/plain_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "platform/ui/qt/widgets.h"

namespace bench {

namespace {

QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

PlainLayout LayoutOf(const ui::Dialog& dialog)
{
    PlainLayout layout{ui::DialogWindow(dialog)->font(), ui::DialogWindow(dialog)->size(), {}};
    const ui::BaseUnits units = dialog.GetBaseUnits();
    for (const ui::ControlTemplate& control : dialog.Template().controls) {
        const ui::PixelRect r = ui::MapDialogRect(units, control.x, control.y, control.cx, control.cy);
        layout.controls.push_back({&control, QRect(r.x, r.y, r.width, r.height)});
    }
    return layout;
}

QWidget* PlainControl(const ui::ControlTemplate& control, QWidget* parent)
{
    using enum ui::ControlKind;
    switch (control.kind) {
    case DefaultPushButton:
    case PushButton: return new QPushButton(Text(control.text), parent);
    case GroupBox: return new QGroupBox(Text(control.text), parent);
    case StaticText:
    case Icon: return new QLabel(Text(control.text), parent);
    case Edit: {
        if (control.styles & ui::kMultiLine) {
            auto* edit = new QPlainTextEdit(parent);
            edit->setReadOnly(control.styles & ui::kReadOnly);
            return edit;
        }
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(control.styles & ui::kReadOnly);
        return edit;
    }
    case AutoCheckBox: return new QCheckBox(Text(control.text), parent);
    case ListView: return new QTableWidget(parent);
    }
    return nullptr;
}

std::unique_ptr<QDialog> PlainDialog(const PlainLayout& layout, Qt::WindowFlags flags,
                                     const std::function<void(const ui::ControlTemplate&, QWidget&)>& finish)
{
    auto window = std::make_unique<QDialog>(nullptr, flags);
    window->setFont(layout.font);
    window->resize(layout.size);
    for (const auto& [control, place] : layout.controls) {
        QWidget* widget = PlainControl(*control, window.get());
        widget->setGeometry(place);
        if (control->styles & ui::kHidden) widget->hide();
        if (finish) finish(*control, *widget);
    }
    return window;
}

}  // namespace bench
