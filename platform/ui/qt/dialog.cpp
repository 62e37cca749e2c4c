// The Qt half of a dialog: a QDialog built from the template, its widgets, and what Qt does in place
// of the dialog manager (the window menu's items, the default button, the window icon).
#include <QTimer>

#include "platform/ui/detail/guarded_entry.h"
#include "platform/ui/qt/detail/caption_fit.h"
#include "platform/ui/qt/detail/controls.h"
#include "platform/ui/qt/detail/dialog_font.h"
#include "platform/ui/qt/detail/image_data.h"
#include "platform/ui/qt/detail/qt_dialog.h"
#include "platform/ui/qt/detail/qt_text.h"
#include "platform/ui/qt/widgets.h"

namespace ui {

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

// The window menu's own items, as the platform gives them to a window with these styles.
Menu StandardWindowMenu(unsigned styles)
{
    Menu menu;
    if (styles & (kMinimizeBox | kMaximizeBox)) menu.AppendItem(kScRestore, Ansi("元のサイズに戻す(&R)"));
    if (styles & kMinimizeBox) menu.AppendItem(kScMinimize, Ansi("最小化(&N)"));
    if (styles & kMaximizeBox) menu.AppendItem(kScMaximize, Ansi("最大化(&X)"));
    if (!menu.IsEmpty()) menu.AppendSeparator();
    menu.AppendItem(kScClose, Ansi("閉じる(&C)\tAlt+F4"));
    return menu;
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

std::unique_ptr<NativeDialog> NativeDialog::Make(Dialog& dialog) { return std::make_unique<detail::QtDialog>(dialog); }

QWidget* DialogWindow(const Dialog& dialog) { return static_cast<detail::QtDialog&>(NativeDialog::Of(dialog)).window; }

QWidget* ControlWidget(const Dialog& dialog, int id)
{
    auto& native = static_cast<detail::QtDialog&>(NativeDialog::Of(dialog));
    const int index = native.IndexOf(id);
    return index < 0 ? nullptr : native.widgets[static_cast<std::size_t>(index)];
}

QWidget* ControlWidgetAt(const Dialog& dialog, std::size_t index)
{
    const auto& native = static_cast<detail::QtDialog&>(NativeDialog::Of(dialog));
    return native.window && index < native.widgets.size() ? native.widgets[index] : nullptr;
}

namespace detail {

QtDialog::~QtDialog() { delete window.data(); }

void QtDialog::Build(const Dialog* owner)
{
    Dialog& dialog = TheDialog();
    const DialogTemplate& dialogTemplate = dialog.Template();
    UseDialogFaceForApplication();
    const QFont font = DialogFont(dialogTemplate.fontFace, dialogTemplate.pointSize);
    units = MeasureBaseUnits(font);
    window = new DialogWidget(*this, owner ? DialogWindow(*owner) : nullptr, WindowFlags(dialogTemplate.styles));
    window->setFont(font);
    window->setWindowTitle(TemplateText(dialogTemplate.caption));
    const PixelRect client = MapDialogRect(units, 0, 0, dialogTemplate.cx, dialogTemplate.cy);
    if (dialogTemplate.styles & kSizingFrame) {
        window->resize(client.width, client.height);
    } else {
        window->setFixedSize(client.width, client.height);
    }

    // Every control's notification comes from one of Qt's event handlers or signals.
    const Notify notify = [this, &dialog](Message& message) { RunGuarded(&dialog, [&] { Dispatch(message); }); };
    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(control, window, notify);
        const PixelRect place = MapDialogRect(units, control.x, control.y, control.cx, control.cy);
        if (control.kind == ControlKind::Icon) {
            widget->setGeometry(place.x, place.y, kIconPixels, kIconPixels);
        } else {
            widget->setGeometry(place.x, place.y, place.width, place.height);
        }
        if (HasCaption(control.kind)) FitCaption(widget);
        if (control.kind == ControlKind::GroupBox) widget->lower();
        if (control.styles & kHidden) widget->hide();
        widget->installEventFilter(window);
        widgets.push_back(widget);
    }
    defaultButton_ = ui::DefaultButton(dialogTemplate);
    WindowCreated(widgets.size());

    // As the dialog manager runs it inside WM_INITDIALOG: an initialisation that raises is reported
    // there, and the window opens as far as it got.
    RunGuarded(&dialog, [&] { InitDialog(); });
    StartPosts();
}

void QtDialog::Create(const Dialog* owner)
{
    Build(owner);
    if (TheDialog().IsOpen()) window->show();
}

void QtDialog::RunModal(const Dialog* owner)
{
    Build(owner);
    if (TheDialog().IsOpen()) window->exec();
}

void QtDialog::End(int result, bool) { window->done(result); }

void QtDialog::Destroy(int, bool)
{
    widgets.clear();
    delete window.data();
}

AnsiString QtDialog::WindowText() const { return FromQString(window->windowTitle()); }

PixelRect QtDialog::ClientRect() const { return {0, 0, window->width(), window->height()}; }

bool QtDialog::IsActive() const { return window->isActiveWindow(); }

void QtDialog::ShowIcon(bool)
{
    window->setWindowIcon(WindowIcon(TheDialog().GetIcon(true), TheDialog().GetIcon(false)));
}

std::optional<Menu> QtDialog::WindowMenu() { return StandardWindowMenu(TheDialog().Template().styles); }

void QtDialog::DefaultSystemCommand(int command)
{
    switch (command & 0xFFF0) {
    case kScRestore: window->showNormal(); break;
    case kScMinimize: window->showMinimized(); break;
    case kScMaximize: window->showMaximized(); break;
    case kScClose: {
        Message message{Event::Click, kIdCancel};  // WM_CLOSE of a dialog: its Cancel command
        Dispatch(message);
        break;
    }
    default: break;
    }
}

void QtDialog::Post(std::function<void()> call)
{
    QTimer::singleShot(0, window.data(), [this, call = std::move(call)] { RunGuarded(&TheDialog(), call); });
}

AnsiString QtDialog::Text(std::size_t index) const { return FromQString(ControlText(widgets.at(index))); }

void QtDialog::SetText(std::size_t index, const AnsiString& text)
{
    SetControlText(widgets.at(index), ToQString(text));
}

void QtDialog::Enable(std::size_t index, bool enable)
{
    if (!enable) ReleaseFocus(index);
    widgets.at(index)->setEnabled(enable);
}

bool QtDialog::IsEnabled(std::size_t index) const { return !widgets.at(index)->testAttribute(Qt::WA_Disabled); }

void QtDialog::Show(std::size_t index, bool show)
{
    if (!show) ReleaseFocus(index);
    widgets.at(index)->setVisible(show);
}

bool QtDialog::IsVisible(std::size_t index) const { return widgets.at(index)->isVisibleTo(window); }

int QtDialog::Check(std::size_t index) const { return ControlCheck(widgets.at(index)); }

void QtDialog::SetCheck(std::size_t index, int state) { SetControlCheck(widgets.at(index), state); }

PixelRect QtDialog::Rect(std::size_t index) const
{
    const QRect place = widgets.at(index)->geometry();
    return {place.x(), place.y(), place.width(), place.height()};
}

void QtDialog::SetAccessibleName(std::size_t index, const AnsiString& name)
{
    widgets.at(index)->setAccessibleName(ToQString(name));
}

void QtDialog::SetTextColour(std::size_t index, std::optional<std::uint32_t> colour)
{
    if (colour) detail::SetTextColour(widgets.at(index), *colour);
}

}  // namespace detail

}  // namespace ui
