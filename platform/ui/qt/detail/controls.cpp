#include "platform/ui/qt/detail/controls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyleOptionFrame>

#include <charconv>
#include <optional>

#include "platform/ui/dialog.h"
#include "platform/ui/qt/detail/list_widget.h"
#include "platform/ui/qt/detail/qt_caption_fit.h"
#include "platform/ui/qt/detail/qt_image_data.h"
#include "platform/ui/qt/detail/qt_text.h"

namespace ui::detail {

namespace {

constexpr int kIconPixels = 32;  // SM_CXICON, SM_CYICON

// A static text with kNotify: reports a left click.
class NotifyingLabel : public QLabel {
public:
    NotifyingLabel(int id, Notify notify, QWidget* parent) : QLabel(parent), id_(id), notify_(std::move(notify)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
        Message message{Event::Click, id_};
        notify_(message);
    }

private:
    int id_;
    Notify notify_;
};

void NotifyClicks(QAbstractButton* button, int id, const Notify& notify)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [id, notify] {
        Message message{Event::Click, id};
        notify(message);
    });
}

QLabel* CreateStatic(const ControlTemplate& control, QWidget* parent, const Notify& notify)
{
    QLabel* label = (control.styles & kNotify) ? new NotifyingLabel(control.id, notify, parent) : new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(TemplateText(control.text));
    return label;
}

QLabel* CreateIcon(const ControlTemplate& control, QWidget* parent)
{
    int resourceId = 0;
    std::from_chars(control.text.data(), control.text.data() + control.text.size(), resourceId);
    auto* label = new QLabel(parent);
    const Icon icon = RegisteredIcon(resourceId);
    if (!icon.IsNull()) label->setPixmap(icon.Data()->icon.pixmap(kIconPixels, kIconPixels));
    return label;
}

// A read-only edit draws no background of its own: the dialog's face shows behind its text, as
// around it (within a group box, the group's). A single-line edit is drawn from its style option,
// which is cheaper to change than the widget's palette.
class LineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void initStyleOption(QStyleOptionFrame* option) const override
    {
        QLineEdit::initStyleOption(option);
        if (isReadOnly()) option->palette = Pageless(option->palette);
    }

private:
    // Qt builds the option for every update, cursor move and size hint, and the edits of a window
    // share one palette: its page-less copy is made once for all of them, not each time.
    static QPalette Pageless(const QPalette& palette)
    {
        static std::optional<qint64> madeFor;  // the user-interface thread's
        static QPalette pageless;
        if (palette.cacheKey() != madeFor) {
            madeFor = palette.cacheKey();
            pageless = palette;
            pageless.setBrush(QPalette::Base, Qt::transparent);
        }
        // The group (active, inactive, disabled) is the widget's state, not the palette's content.
        QPalette shown = pageless;
        shown.setCurrentColorGroup(palette.currentColorGroup());
        return shown;
    }
};

QWidget* CreateEdit(const ControlTemplate& control, QWidget* parent)
{
    const bool readOnly = control.styles & kReadOnly;
    QWidget* edit;
    if (control.styles & kMultiLine) {
        auto* multiLine = new QPlainTextEdit(parent);
        multiLine->setReadOnly(readOnly);
        multiLine->setVerticalScrollBarPolicy((control.styles & kVScroll) ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAlwaysOff);
        multiLine->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        multiLine->setLineWrapMode((control.styles & kAutoHScroll) ? QPlainTextEdit::NoWrap
                                                                   : QPlainTextEdit::WidgetWidth);
        multiLine->setFrameShape((control.styles & kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
        if (readOnly) {
            // Its page is its viewport's background, of the palette's base.
            QPalette palette = multiLine->palette();
            palette.setColor(QPalette::Base, Qt::transparent);
            multiLine->setPalette(palette);
        }
        edit = multiLine;
    } else {
        auto* line = new LineEdit(parent);
        line->setReadOnly(readOnly);
        line->setFrame(control.styles & kBorder);
        edit = line;
    }
    return edit;
}

QWidget* CreateWidget(const ControlTemplate& control, QWidget* parent, const Notify& notify)
{
    switch (control.kind) {
    case ControlKind::DefaultPushButton:
    case ControlKind::PushButton: {
        auto* button = new QPushButton(TemplateText(control.text), parent);
        button->setDefault(control.kind == ControlKind::DefaultPushButton);
        NotifyClicks(button, control.id, notify);
        return button;
    }
    case ControlKind::AutoCheckBox: {
        auto* box = new QCheckBox(TemplateText(control.text), parent);
        NotifyClicks(box, control.id, notify);
        return box;
    }
    case ControlKind::GroupBox: return new QGroupBox(TemplateText(control.text), parent);
    case ControlKind::StaticText: return CreateStatic(control, parent, notify);
    case ControlKind::Icon: return CreateIcon(control, parent);
    case ControlKind::Edit: return CreateEdit(control, parent);
    case ControlKind::ListView: {
        auto* list = new ListWidget(control.id, notify, parent);
        list->setFrameShape((control.styles & kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
        return list;
    }
    }
    return new QWidget(parent);
}

bool TakesFocus(ControlKind kind)
{
    return kind != ControlKind::GroupBox && kind != ControlKind::StaticText && kind != ControlKind::Icon;
}

}  // namespace

QWidget* CreateControl(const ControlTemplate& control, QWidget* parent, const Notify& notify)
{
    QWidget* widget = CreateWidget(control, parent, notify);
    if (!TakesFocus(control.kind)) {
        widget->setFocusPolicy(Qt::NoFocus);
    } else {
        widget->setFocusPolicy((control.styles & kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    }
    // Group boxes, icons and statics that do not notify let the mouse through to what lies beneath, as
    // their hit test is transparent on the platform; over the dialog itself that is its free area.
    const bool transparent = control.kind == ControlKind::GroupBox || control.kind == ControlKind::Icon ||
                             (control.kind == ControlKind::StaticText && !(control.styles & kNotify));
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    widget->setEnabled(!(control.styles & kDisabled));
    return widget;
}

// A multi-line edit lays its text out again whenever it or its viewport is resized; Qt delivers the
// sizes of a hidden widget when the window first shows, after the dialog has set its texts. Delivered
// here, before any text, the text is laid out once.
void PlaceControl(QWidget* widget, const QRect& place)
{
    widget->setGeometry(place);
    auto* multiLine = qobject_cast<QPlainTextEdit*>(widget);
    if (!multiLine) return;
    for (QWidget* resized : {static_cast<QWidget*>(multiLine), multiLine->viewport()}) {
        if (!resized->testAttribute(Qt::WA_PendingResizeEvent)) continue;
        QResizeEvent event(resized->size(), QSize());
        QCoreApplication::sendEvent(resized, &event);
        resized->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
}

QString ControlText(const QWidget* widget)
{
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
        qobject_cast<const QGroupBox*>(widget))
        return WholeCaption(widget);
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return line->text();
    // A multi-line edit hands out its lines joined by CR LF.
    if (const auto* multiLine = qobject_cast<const QPlainTextEdit*>(widget)) {
        return multiLine->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    }
    return {};
}

void SetControlText(QWidget* widget, const QString& text)
{
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget) || qobject_cast<QGroupBox*>(widget)) {
        SetCaption(widget, text);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setText(text);
    } else if (auto* multiLine = qobject_cast<QPlainTextEdit*>(widget)) {
        multiLine->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }
}

int ControlCheck(const QWidget* widget)
{
    const auto* box = qobject_cast<const QCheckBox*>(widget);
    if (!box) return kUnchecked;
    switch (box->checkState()) {
    case Qt::Checked: return kChecked;
    case Qt::PartiallyChecked: return kIndeterminate;
    case Qt::Unchecked: break;
    }
    return kUnchecked;
}

void SetControlCheck(QWidget* widget, int state)
{
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setCheckState(state == kChecked         ? Qt::Checked
                           : state == kIndeterminate ? Qt::PartiallyChecked
                                                     : Qt::Unchecked);
    }
}

bool IsPushButton(const QWidget* widget) { return qobject_cast<const QPushButton*>(widget) != nullptr; }

void SetTextColour(QWidget* widget, std::uint32_t colorRef)
{
    const QColor colour(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
    QPalette palette = widget->palette();
    // Disabled text keeps the greyed colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, widget->foregroundRole(), colour);
    }
    widget->setPalette(palette);
}

}  // namespace ui::detail
