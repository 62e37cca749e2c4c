#include "platform/ui/testing/dialog_driver.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QExposeEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <map>

#include "platform/ui/qt/detail/qt_caption_fit.h"
#include "platform/ui/qt/widgets.h"
#include "platform/ui/testing/popup_menu_recorder.h"

namespace ui::testing {

namespace {

QWidget& Control(const Dialog& dialog, int id)
{
    QWidget* widget = ControlWidget(dialog, id);
    if (!widget) qFatal("dialog %d has no control %d", dialog.Template().id, id);
    return *widget;
}

QTableWidget& List(const Dialog& dialog, int id)
{
    auto* list = qobject_cast<QTableWidget*>(&Control(dialog, id));
    if (!list) qFatal("control %d is not a list view", id);
    return *list;
}

// The middle of a row's first cell, or a point below the last row.
QPoint RowPoint(QTableWidget& list, int row)
{
    if (row >= 0) return list.visualRect(list.model()->index(row, 0)).center();
    const int below =
        list.rowCount() > 0 ? list.visualRect(list.model()->index(list.rowCount() - 1, 0)).bottom() + 5 : 5;
    return {5, below};
}

// A right click as the window system delivers it: the press, then the context menu request.
void RightClickAt(QWidget& target, QPoint at)
{
    QTest::mousePress(&target, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, target.mapToGlobal(at));
    QApplication::sendEvent(&target, &request);
    QTest::mouseRelease(&target, Qt::RightButton, {}, at);
}

Qt::Key QtKey(Key key)
{
    switch (key) {
    case Key::Enter: return Qt::Key_Return;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Space: return Qt::Key_Space;
    case Key::Tab: return Qt::Key_Tab;
    case Key::ShiftTab: return Qt::Key_Backtab;
    case Key::Up: return Qt::Key_Up;
    case Key::Down: return Qt::Key_Down;
    case Key::Right: return Qt::Key_Right;
    case Key::ShiftF10: return Qt::Key_F10;
    case Key::Menu: return Qt::Key_Menu;
    }
    return Qt::Key_unknown;
}

Qt::KeyboardModifiers QtModifiers(Key key)
{
    return key == Key::ShiftTab || key == Key::ShiftF10 ? Qt::ShiftModifier : Qt::NoModifier;
}

std::string Utf8(const QString& text) { return text.toStdString(); }

QString CaptionOf(const QWidget& widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) return group->title();
    return {};
}

std::uint32_t ColorRef(QRgb colour)
{
    return static_cast<std::uint32_t>(qRed(colour)) | static_cast<std::uint32_t>(qGreen(colour)) << 8 |
           static_cast<std::uint32_t>(qBlue(colour)) << 16;
}

// The colour most of the picture's pixels within the area (in the window's logical pixels) have.
std::uint32_t CommonColour(const QImage& picture, const QRegion& area)
{
    const qreal ratio = picture.devicePixelRatio();
    std::map<QRgb, int> counts;
    for (const QRect& part : area) {
        const QRect pixels = QRectF(part.x() * ratio, part.y() * ratio, part.width() * ratio, part.height() * ratio)
                                 .toAlignedRect()
                                 .intersected(picture.rect());
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) ++counts[picture.pixel(x, y)];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? 0 : ColorRef(most->first);
}

AccessibleControl::Role RoleOf(const QAccessibleInterface& node)
{
    using Role = AccessibleControl::Role;
    switch (node.role()) {
    case QAccessible::Button: return Role::Button;
    case QAccessible::CheckBox: return Role::CheckBox;
    case QAccessible::EditableText: return Role::Edit;
    case QAccessible::List:
    case QAccessible::Table: return Role::List;
    default: return Role::Other;
    }
}

}  // namespace

void ClickControl(Dialog& dialog, int id)
{
    QWidget& widget = Control(dialog, id);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center());
}

void PressKey(Dialog& dialog, int id, Key key)
{
    QWidget& widget = Control(dialog, id);
    widget.setFocus();
    QTest::keyClick(&widget, QtKey(key), QtModifiers(key));
}

void Focus(Dialog& dialog, int id) { Control(dialog, id).setFocus(); }

void PressKeyOnFocus(Dialog& dialog, Key key)
{
    QWidget* window = DialogWindow(dialog);
    QWidget* focused = window ? window->focusWidget() : nullptr;
    if (!focused) qFatal("dialog %d has no focus", dialog.Template().id);
    QTest::keyClick(focused, QtKey(key), QtModifiers(key));
}

void PressCloseBox(Dialog& dialog)
{
    QWidget* window = DialogWindow(dialog);
    if (window) window->close();
}

void RightClickFreeArea(Dialog& dialog, int x, int y)
{
    QWidget* window = DialogWindow(dialog);
    if (!window) return;
    const QPoint at(x, y);
    QWidget* target = window->childAt(at);
    if (!target) target = window;
    RightClickAt(*target, target->mapFrom(window, at));
}

void RightClickRow(Dialog& dialog, int listId, int row)
{
    QTableWidget& list = List(dialog, listId);
    RightClickAt(*list.viewport(), RowPoint(list, row));
}

void FocusRow(Dialog& dialog, int listId, int row)
{
    QTableWidget& list = List(dialog, listId);
    list.setFocus();
    list.setCurrentCell(row, 0);
}

void DoubleClickRow(Dialog& dialog, int listId, int row)
{
    QTableWidget& list = List(dialog, listId);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(list, row));
}

void ClickRow(Dialog& dialog, int listId, int row)
{
    QTableWidget& list = List(dialog, listId);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(list, row));
}

void ClickHeader(Dialog& dialog, int listId, int column)
{
    QHeaderView& header = *List(dialog, listId).horizontalHeader();
    const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
}

void MoveMouseOver(Dialog& dialog, int id)
{
    QWidget* target = id == 0 ? DialogWindow(dialog) : &Control(dialog, id);
    if (!target) return;
    const QPointF at = QRectF(target->rect()).center();
    QEnterEvent enter(at, target->mapTo(target->window(), at), target->mapToGlobal(at));
    QApplication::sendEvent(target, &enter);
}

void MoveMouseTo(ScreenPoint at) { QCursor::setPos(at.x, at.y); }

int FocusedRow(const Dialog& dialog, int listId) { return List(dialog, listId).currentRow(); }

PixelRect RowOnScreen(const Dialog& dialog, int listId, int row)
{
    QTableWidget& list = List(dialog, listId);
    if (row < 0 || row >= list.rowCount() || list.columnCount() == 0) return {};
    const QRect place = list.visualRect(list.model()->index(row, 0))
                            .united(list.visualRect(list.model()->index(row, list.columnCount() - 1)));
    const QPoint corner = list.viewport()->mapToGlobal(place.topLeft());
    return {corner.x(), corner.y(), place.width(), place.height()};
}

PixelRect RowsViewOnScreen(const Dialog& dialog, int listId)
{
    const QWidget& rows = *List(dialog, listId).viewport();
    const QPoint corner = rows.mapToGlobal(QPoint(0, 0));
    return {corner.x(), corner.y(), rows.width(), rows.height()};
}

std::vector<MenuItem> WindowMenuItems(Dialog& dialog)
{
    PopupMenuRecorder popups;
    RightClickFreeArea(dialog, 2, 2);
    return popups.shown.empty() ? std::vector<MenuItem>() : popups.shown.front().menu.Items();
}

void ChooseFromWindowMenu(Dialog& dialog, int command)
{
    PopupMenuRecorder popups;
    popups.answer = command;
    RightClickFreeArea(dialog, 2, 2);
    ProcessEvents();
}

std::uint32_t TextColour(const Dialog& dialog, int id)
{
    const QWidget& widget = Control(dialog, id);
    const QColor colour = widget.palette().color(QPalette::Active, widget.foregroundRole());
    return static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8 |
           static_cast<std::uint32_t>(colour.blue()) << 16;
}

std::vector<int> TabOrder(const Dialog& dialog)
{
    std::vector<int> order;
    QWidget* window = DialogWindow(dialog);
    if (!window) return order;
    // Walk the focus chain once round, keeping the controls that Tab stops at.
    for (QWidget* widget = window->nextInFocusChain(); widget && widget != window;
         widget = widget->nextInFocusChain()) {
        if (!(widget->focusPolicy() & Qt::TabFocus)) continue;
        for (const ControlTemplate& control : dialog.Template().controls) {
            if (ControlWidget(dialog, control.id) == widget) {
                order.push_back(control.id);
                break;
            }
        }
    }
    return order;
}

ShownControl Shown(const Dialog& dialog, int id)
{
    const QWidget& widget = Control(dialog, id);
    using Kind = ShownControl::Kind;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return {Kind::Button, Utf8(button->text())};
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return {Kind::Label, Utf8(label->text())};
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) return {Kind::Label, Utf8(group->title())};
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return {Kind::Edit, Utf8(edit->text()), edit->isReadOnly()};
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&widget))
        return {Kind::Edit, Utf8(edit->toPlainText()), edit->isReadOnly()};
    if (qobject_cast<const QTableWidget*>(&widget)) return {Kind::List, {}};
    return {};
}

std::vector<std::string> ShownLabels(const Dialog& dialog)
{
    std::vector<std::string> texts;
    const QWidget* window = DialogWindow(dialog);
    if (!window) return texts;
    for (const QLabel* label : window->findChildren<QLabel*>()) texts.push_back(Utf8(label->text()));
    for (const QGroupBox* group : window->findChildren<QGroupBox*>()) texts.push_back(Utf8(group->title()));
    return texts;
}

std::string ShownCaption(const Dialog& dialog)
{
    const QWidget* window = DialogWindow(dialog);
    return window ? Utf8(window->windowTitle()) : std::string();
}

std::string ShownColumnTitle(const Dialog& dialog, int listId, int column)
{
    const QTableWidgetItem* header = List(dialog, listId).horizontalHeaderItem(column);
    return header ? Utf8(header->text()) : std::string();
}

bool ShowsGridLines(const Dialog& dialog, int listId) { return List(dialog, listId).showGrid(); }

DrawnCaption ShownCaptionAt(const Dialog& dialog, std::size_t index)
{
    const QWidget* widget = ControlWidgetAt(dialog, index);
    if (!widget) qFatal("dialog %d has no control at %zu", dialog.Template().id, index);
    const QString text = CaptionOf(*widget);
    const detail::CaptionLayout layout = detail::LayOutCaption(widget, text, widget->font());
    DrawnCaption drawn{Utf8(text), layout.text.width, layout.text.lines, layout.room.width, layout.room.lines};
    const int stretch = widget->font().stretch();
    drawn.stretch = stretch == QFont::AnyStretch ? int{QFont::Unstretched} : stretch;
    return drawn;
}

// As the window draws itself: the control's background a border's width in from its edges, the dialog's
// face in a band as wide around it.
Backdrop ShownBackdrop(const Dialog& dialog, int id)
{
    constexpr int kBand = 3;
    const QWidget& control = Control(dialog, id);
    const QImage picture = DialogWindow(dialog)->grab().toImage();
    const QRect place = control.geometry();
    const QRegion around = QRegion(place.adjusted(-kBand, -kBand, kBand, kBand)).subtracted(place);
    return {CommonColour(picture, place.adjusted(kBand, kBand, -kBand, -kBand)), CommonColour(picture, around)};
}

std::vector<int> ShownIconSizes(const Dialog& dialog)
{
    std::vector<int> sizes;
    for (const QSize& size : DialogWindow(dialog)->windowIcon().availableSizes()) sizes.push_back(size.width());
    return sizes;
}

std::optional<AccessibleControl> Accessible(const Dialog& dialog, int id)
{
    const QWidget* widget = ControlWidget(dialog, id);
    std::vector<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(DialogWindow(dialog))};
    while (widget && !pending.empty()) {
        QAccessibleInterface* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        if (node->object() == widget) return AccessibleControl{Utf8(node->text(QAccessible::Name)), RoleOf(*node)};
        for (int child = 0; child < node->childCount(); ++child) pending.push_back(node->child(child));
    }
    return std::nullopt;
}

struct PaintProbe::State : QObject {
    explicit State(QWidget* watched) : window(watched) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    QWidget* window;
    int paints = 0;
};

PaintProbe::PaintProbe(Dialog& dialog) : state_(std::make_unique<State>(DialogWindow(dialog))) {}
PaintProbe::~PaintProbe() = default;

int PaintProbe::Paints() const { return state_->paints; }

void PaintProbe::RequestPaint()
{
    QWidget* window = state_->window;
    QCoreApplication::postEvent(window->windowHandle(), new QExposeEvent(QRegion(window->rect())));
}

void RepeatUntilDone(Dialog& dialog, std::function<bool()> step)
{
    QWidget* window = DialogWindow(dialog);
    auto* timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, window, [timer, step = std::move(step)] {
        if (step()) timer->deleteLater();
    });
    timer->start(5);
}

void ProcessEvents() { QApplication::processEvents(); }

void Activate(Dialog& dialog)
{
    QWidget* window = DialogWindow(dialog);
    window->raise();
    window->activateWindow();
    // Whether it took is the caller's to check (Dialog::IsActive).
    static_cast<void>(QTest::qWaitForWindowActive(window));
}

int WindowDpi(const Dialog& dialog) { return qRound(96 * DialogWindow(dialog)->devicePixelRatioF()); }

int ShownColumnWidth(const Dialog& dialog, int listId, int column)
{
    return qRound(List(dialog, listId).columnWidth(column) * DialogWindow(dialog)->devicePixelRatioF());
}

}  // namespace ui::testing
