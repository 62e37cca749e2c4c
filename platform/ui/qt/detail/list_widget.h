// The widget behind a list view: a report view whose operations report failure like the list messages
// and whose mouse and selection events become the list's notifications.
#pragma once

#include <QTableWidget>

#include <functional>

#include "platform/ui/list_view.h"
#include "platform/ui/message_map.h"

namespace ui::detail {

class ListWidget : public QTableWidget {
public:
    using Notify = std::function<void(Message&)>;

    ListWidget(int id, Notify notify, QWidget* parent);

    int InsertColumn(int index, const QString& title, int width);
    unsigned ExtendedStyle() const { return extendedStyle_; }
    unsigned SetExtendedStyle(unsigned styles);
    bool DeleteAllItems();
    int InsertItem(int index, const QString& text);
    bool SetItem(int item, int subItem, const QString& text);
    QString ItemText(int item, int subItem) const;
    int NextSelected(int start) const;
    bool SetItemSelected(int item, bool selected);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Send(Event event, int item);
    void SendContextMenu();
    void SendSelectionChanges(const QItemSelection& selected, const QItemSelection& deselected);

    int id_;
    Notify notify_;
    unsigned extendedStyle_ = 0;
    bool deleting_ = false;
};

}  // namespace ui::detail
