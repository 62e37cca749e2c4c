#include "platform/ui/list_view.h"

#include "platform/ui/dialog.h"
#include "platform/ui/qt/detail/list_widget.h"
#include "platform/ui/qt/detail/qt_text.h"
#include "platform/ui/qt/widgets.h"

namespace ui {

namespace {

detail::ListWidget* Widget(Dialog* dialog, int id)
{
    return dialog ? dynamic_cast<detail::ListWidget*>(ControlWidget(*dialog, id)) : nullptr;
}

}  // namespace

bool ListView::IsBound() const { return Widget(dialog_, id_) != nullptr; }

int ListView::InsertColumn(int index, const AnsiString& title, int widthPixels)
{
    detail::ListWidget* list = Widget(dialog_, id_);
    return list && !Fails(ListOperation::InsertColumn)
               ? list->InsertColumn(index, detail::ToQString(title), widthPixels)
               : -1;
}

int ListView::ColumnCount() const
{
    const detail::ListWidget* list = Widget(dialog_, id_);
    return list ? list->columnCount() : 0;
}

AnsiString ListView::ColumnTitle(int index) const
{
    const detail::ListWidget* list = Widget(dialog_, id_);
    const QTableWidgetItem* header = list ? list->horizontalHeaderItem(index) : nullptr;
    return header ? detail::FromQString(header->text()) : AnsiString();
}

int ListView::ColumnWidth(int index) const
{
    const detail::ListWidget* list = Widget(dialog_, id_);
    return list && index >= 0 && index < list->columnCount() ? list->columnWidth(index) : -1;
}

unsigned ListView::GetExtendedStyle() const
{
    const detail::ListWidget* list = Widget(dialog_, id_);
    return list ? list->ExtendedStyle() : 0;
}

unsigned ListView::SetExtendedStyle(unsigned styles)
{
    detail::ListWidget* list = Widget(dialog_, id_);
    return list ? list->SetExtendedStyle(styles) : 0;
}

bool ListView::DeleteAllItems()
{
    detail::ListWidget* list = Widget(dialog_, id_);
    return list && list->DeleteAllItems();
}

int ListView::InsertItem(int index, const AnsiString& text)
{
    detail::ListWidget* list = Widget(dialog_, id_);
    return list && !Fails(ListOperation::InsertItem) ? list->InsertItem(index, detail::ToQString(text)) : -1;
}

bool ListView::SetItem(int item, int subItem, const AnsiString& text)
{
    detail::ListWidget* list = Widget(dialog_, id_);
    return list && !Fails(ListOperation::SetItem) && list->SetItem(item, subItem, detail::ToQString(text));
}

int ListView::ItemCount() const
{
    const detail::ListWidget* list = Widget(dialog_, id_);
    return list ? list->rowCount() : 0;
}

AnsiString ListView::ItemText(int item, int subItem) const
{
    const detail::ListWidget* list = Widget(dialog_, id_);
    return list ? detail::FromQString(list->ItemText(item, subItem)) : AnsiString();
}

int ListView::NextSelected(int start) const
{
    const detail::ListWidget* list = Widget(dialog_, id_);
    return list ? list->NextSelected(start) : -1;
}

bool ListView::SetItemSelected(int item, bool selected)
{
    detail::ListWidget* list = Widget(dialog_, id_);
    return list && list->SetItemSelected(item, selected);
}

}  // namespace ui
