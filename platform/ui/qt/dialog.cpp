// The Qt half of a dialog: a QDialog built from the template, its widgets, and what Qt does in place
// of the dialog manager (the window menu's items, the default button, the window icon).
#include <QTimer>

#include "platform/ui/detail/guarded_entry.h"
#include "platform/ui/qt/detail/controls.h"
#include "platform/ui/qt/detail/dialog_font.h"
#include "platform/ui/qt/detail/qt_caption_fit.h"
#include "platform/ui/qt/detail/qt_image_data.h"
#include "platform/ui/qt/detail/qt_text.h"
#include "platform/ui/qt/detail/qt_window.h"
#include "platform/ui/qt/widgets.h"

namespace ui {

using namespace detail;

namespace {

constexpr int kIconPixels = 32;

Qt::WindowFlags WindowFlags(unsigned styles)
{
    Qt::WindowFlags flags = (styles & kAppWindow) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;
    if (styles & kCaption) flags |= Qt::WindowTitleHint;
    if (styles & kSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (styles & kMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (styles & kMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// The button that Enter presses from a control that is not a push button (DM_GETDEFID).
int DefaultButton(const DialogTemplate& dialogTemplate)
{
    for (const ControlTemplate& control : dialogTemplate.controls) {
        if (control.kind == ControlKind::DefaultPushButton) return control.id;
    }
    return kIdOk;
}

QIcon WindowIcon(const Icon& big, const Icon& small)
{
    QIcon combined;
    for (const Icon* icon : {&big, &small}) {
        if (icon->IsNull()) continue;
        for (const QSize& size : icon->Data()->icon.availableSizes())
            combined.addPixmap(icon->Data()->icon.pixmap(size));
    }
    return combined;
}

}  // namespace

NativeDialog::NativeDialog(Dialog& dialog) : dialog_(dialog), window_(std::make_unique<Window>(*this)) {}
NativeDialog::~NativeDialog() = default;

void NativeDialog::Window::Build(const Dialog* owner)
{
    Dialog& dialog = native.TheDialog();
    const DialogTemplate& dialogTemplate = dialog.Template();
    UseDialogFaceForApplication();
    const QFont font = DialogFont(dialogTemplate.fontFace, dialogTemplate.pointSize);
    units = DialogBaseUnits(dialogTemplate.fontFace, dialogTemplate.pointSize);
    widget = new DialogWidget(native, owner ? DialogWindow(*owner) : nullptr, WindowFlags(dialogTemplate.styles));
    widget->setFont(font);
    widget->setWindowTitle(TemplateText(dialogTemplate.caption));
    const PixelRect client = MapDialogRect(units, 0, 0, dialogTemplate.cx, dialogTemplate.cy);
    if (dialogTemplate.styles & kSizingFrame) {
        widget->resize(client.width, client.height);
    } else {
        widget->setFixedSize(client.width, client.height);
    }

    // Every control's notification comes from one of Qt's event handlers or signals.
    const Notify notify = [this, &dialog](Message& message) { RunGuarded(&dialog, [&] { native.Dispatch(message); }); };
    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* made = CreateControl(control, widget, notify);
        const PixelRect mapped = MapDialogRect(units, control.x, control.y, control.cx, control.cy);
        QRect place(mapped.x, mapped.y, mapped.width, mapped.height);
        if (control.kind == ControlKind::Icon) place.setSize(QSize(kIconPixels, kIconPixels));
        PlaceControl(made, place);
        if (HasCaption(control.kind)) FitCaption(made);
        if (control.kind == ControlKind::GroupBox) made->lower();
        if (control.styles & kHidden) made->hide();
        made->installEventFilter(widget);
        controls.push_back(made);
    }
    defaultButton = ui::DefaultButton(dialogTemplate);
    native.WindowCreated(controls.size());

    // As the dialog manager runs it inside WM_INITDIALOG: an initialisation that raises is reported
    // there, and the window opens as far as it got.
    RunGuarded(&dialog, [&] { native.InitDialog(); });
    native.StartPosts();
}

void NativeDialog::Create(const Dialog* owner)
{
    window_->Build(owner);
    if (TheDialog().IsOpen()) window_->widget->show();
}

void NativeDialog::RunModal(const Dialog* owner)
{
    window_->Build(owner);
    if (TheDialog().IsOpen()) window_->widget->exec();
}

void NativeDialog::End(int result, bool) { window_->widget->done(result); }

bool NativeDialog::Exists() const { return !window_->widget.isNull(); }

void NativeDialog::Destroy(int, bool)
{
    window_->controls.clear();
    delete window_->widget.data();
}

AnsiString NativeDialog::WindowText() const { return FromQString(window_->widget->windowTitle()); }

PixelRect NativeDialog::ClientRect() const { return {0, 0, window_->widget->width(), window_->widget->height()}; }

BaseUnits NativeDialog::Units() const { return window_->units; }

bool NativeDialog::IsActive() const { return window_->widget->isActiveWindow(); }

void NativeDialog::ShowIcon(bool)
{
    const Icon big = TheDialog().GetIcon(true);
    const Icon small = TheDialog().GetIcon(false);
    // A window that was never given an icon already shows the application's, as an empty one would.
    if (big.IsNull() && small.IsNull() && !window_->widget->testAttribute(Qt::WA_SetWindowIcon)) return;
    window_->widget->setWindowIcon(WindowIcon(big, small));
}

void NativeDialog::Post(std::function<void()> call)
{
    QTimer::singleShot(0, window_->widget.data(),
                       [this, call = std::move(call)] { detail::RunGuarded(&TheDialog(), call); });
}

std::size_t NativeDialog::ControlCount() const { return window_->controls.size(); }

AnsiString NativeDialog::Text(std::size_t index) const { return FromQString(ControlText(window_->controls.at(index))); }

void NativeDialog::SetText(std::size_t index, const AnsiString& text)
{
    SetControlText(window_->controls.at(index), ToQString(text));
}

void NativeDialog::Enable(std::size_t index, bool enable)
{
    if (!enable) window_->ReleaseFocus(index);
    window_->controls.at(index)->setEnabled(enable);
}

bool NativeDialog::IsEnabled(std::size_t index) const
{
    return !window_->controls.at(index)->testAttribute(Qt::WA_Disabled);
}

void NativeDialog::Show(std::size_t index, bool show)
{
    if (!show) window_->ReleaseFocus(index);
    window_->controls.at(index)->setVisible(show);
}

bool NativeDialog::IsVisible(std::size_t index) const
{
    return window_->controls.at(index)->isVisibleTo(window_->widget);
}

int NativeDialog::Check(std::size_t index) const { return ControlCheck(window_->controls.at(index)); }

void NativeDialog::SetCheck(std::size_t index, int state) { SetControlCheck(window_->controls.at(index), state); }

PixelRect NativeDialog::Rect(std::size_t index) const
{
    const QRect place = window_->controls.at(index)->geometry();
    return {place.x(), place.y(), place.width(), place.height()};
}

void NativeDialog::SetAccessibleName(std::size_t index, const AnsiString& name)
{
    window_->controls.at(index)->setAccessibleName(ToQString(name));
}

void NativeDialog::SetTextColour(std::size_t index, std::optional<std::uint32_t> colour)
{
    if (colour) detail::SetTextColour(window_->controls.at(index), *colour);
}

}  // namespace ui
