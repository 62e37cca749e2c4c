#include "platform/ui/qt/detail/list_widget.h"

#include <QContextMenuEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <set>

namespace ui::detail {

namespace {

// Without full-row selection a selected row is highlighted in its first column only.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(ListWidget* list) : QStyledItemDelegate(list), list_(*list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() > 0 && !(list_.ExtendedStyle() & kFullRowSelect)) option->state &= ~QStyle::State_Selected;
    }

private:
    const ListWidget& list_;
};

// The column titles. The view asks for the header's size hint after every column inserted, and the
// hint measures every title again: kept per title (all the header shows of a section here) for the
// face and style they were measured in, columns inserted one by one measure each title once.
class ReportHeader : public QHeaderView {
public:
    explicit ReportHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        // A sort indicator adds to the sections.
        if (!model() || isSortIndicatorShown()) return QHeaderView::sectionSizeFromContents(logicalIndex);
        if (font() != measuredIn_ || style() != measuredBy_) {
            measured_.clear();
            measuredIn_ = font();
            measuredBy_ = style();
        }
        const QString title = model()->headerData(logicalIndex, orientation()).toString();
        auto known = measured_.find(title);
        if (known == measured_.end())
            known = measured_.insert(title, QHeaderView::sectionSizeFromContents(logicalIndex));
        return *known;
    }

private:
    mutable QHash<QString, QSize> measured_;
    mutable QFont measuredIn_;
    mutable const QStyle* measuredBy_ = nullptr;
};

QTableWidgetItem* NewCell(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return cell;
}

}  // namespace

ListWidget::ListWidget(int id, Notify notify, QWidget* parent)
    : QTableWidget(parent), id_(id), notify_(std::move(notify))
{
    setHorizontalHeader(new ReportHeader(this));
    verticalHeader()->hide();
    // As high as the platform's report list makes its rows: the face's height and one pixel, so that a
    // page of rows and the header fill the template's height. The style's minimum would make them
    // higher.
    const int rowHeight = fontMetrics().height() + 1;
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // As a list view's: Tab and Shift+Tab go on to the next and previous tab stop, the arrow keys
    // move the selection.
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setWordWrap(false);
    setShowGrid(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new CellDelegate(this));

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        Message message{Event::HeaderClick, 0, column};
        notify_(message);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                if (!deleting_) SendSelectionChanges(selected, deselected);
            });
}

int ListWidget::InsertColumn(int index, const QString& title, int width)
{
    if (index < 0) return -1;
    index = std::min(index, columnCount());
    insertColumn(index);
    auto* header = new QTableWidgetItem(title);
    header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHorizontalHeaderItem(index, header);
    setColumnWidth(index, width);
    return index;
}

unsigned ListWidget::SetExtendedStyle(unsigned styles)
{
    const unsigned previous = extendedStyle_;
    extendedStyle_ = styles;
    setShowGrid(styles & kGridLines);
    viewport()->update();
    return previous;
}

bool ListWidget::DeleteAllItems()
{
    deleting_ = true;
    setRowCount(0);
    deleting_ = false;
    return true;
}

int ListWidget::InsertItem(int index, const QString& text)
{
    if (index < 0) return -1;
    index = std::min(index, rowCount());
    insertRow(index);
    if (columnCount() > 0) setItem(index, 0, NewCell(text));
    return index;
}

bool ListWidget::SetItem(int item, int subItem, const QString& text)
{
    if (item < 0 || item >= rowCount() || subItem < 0 || subItem >= columnCount()) return false;
    setItem(item, subItem, NewCell(text));
    return true;
}

QString ListWidget::ItemText(int item, int subItem) const
{
    const QTableWidgetItem* cell = this->item(item, subItem);
    return cell ? cell->text() : QString();
}

int ListWidget::NextSelected(int start) const
{
    for (int row = std::max(start + 1, 0); row < rowCount(); ++row) {
        if (selectionModel()->isRowSelected(row, QModelIndex())) return row;
    }
    return -1;
}

bool ListWidget::SetItemSelected(int item, bool selected)
{
    if (item < 0 || item >= rowCount() || columnCount() == 0) return false;
    selectionModel()->select(
        model()->index(item, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
    return true;
}

void ListWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Only a right click on the rows' area notifies; the header's does not, and neither opens the
    // dialog's window menu.
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse) return;
    const QPoint at = viewport()->mapFromGlobal(event->globalPos());
    if (!viewport()->rect().contains(at)) return;
    Send(Event::RightClick, rowAt(at.y()));
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) Send(Event::DoubleClick, rowAt(event->position().toPoint().y()));
}

void ListWidget::keyPressEvent(QKeyEvent* event)
{
    // The keys that ask for a context menu from the keyboard, as list views take them. Qt turns the
    // Menu key into a context menu event as well, which contextMenuEvent leaves alone: the key press
    // is the one way in, on every platform.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool menuKey = (event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
                         (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (!menuKey) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat()) SendContextMenu();  // a key held down asks once
}

// For the focused row, with the menu's corner at the bottom left of the row's visible part; nothing
// without rows or without a focused row.
void ListWidget::SendContextMenu()
{
    const int row = currentRow();
    if (row < 0 || row >= rowCount()) return;
    const QModelIndex index = model()->index(row, 0);
    scrollTo(index);
    const QRect rowRect = visualRect(index);
    const QPoint corner(std::clamp(rowRect.left(), 0, viewport()->width() - 1),
                        std::clamp(rowRect.bottom() + 1, 0, viewport()->height() - 1));
    const QPoint at = viewport()->mapToGlobal(corner);
    Message message{Event::ContextMenu, id_, row};
    message.at = ScreenPoint{at.x(), at.y()};
    notify_(message);
}

void ListWidget::Send(Event event, int item)
{
    Message message{event, id_, item};
    notify_(message);
}

void ListWidget::SendSelectionChanges(const QItemSelection& selected, const QItemSelection& deselected)
{
    std::set<int> rows;
    for (const QItemSelection* changes : {&selected, &deselected}) {
        for (const QModelIndex& index : changes->indexes()) rows.insert(index.row());
    }
    for (int row : rows) Send(Event::ItemChanged, row);
}

}  // namespace ui::detail
