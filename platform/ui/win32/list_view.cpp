#include "platform/ui/list_view.h"

#include "platform/ui/win32/detail/windows_api.h"

#include <string>

#include "platform/ui/win32/detail/dpi.h"
#include "platform/ui/win32/detail/wide_text.h"
#include "platform/ui/win32/detail/win32_window.h"

namespace ui {

namespace {

detail::Win32Dialog::Control* Entry(Dialog* dialog, int id)
{
    if (!dialog) return nullptr;
    detail::Win32Dialog::Control* entry = detail::Win32Dialog::Of(*dialog).Find(id);
    return entry && entry->control->kind == ControlKind::ListView ? entry : nullptr;
}

HWND Window(Dialog* dialog, int id)
{
    const detail::Win32Dialog::Control* entry = Entry(dialog, id);
    return entry ? entry->window : nullptr;
}

int DpiOf(Dialog* dialog) { return detail::Win32Dialog::Of(*dialog).dpi; }

int ColumnCountOf(HWND list)
{
    HWND header = ListView_GetHeader(list);
    return header ? Header_GetItemCount(header) : 0;
}

std::wstring ItemTextOf(HWND list, int item, int subItem)
{
    // LVM_GETITEMTEXT truncates to the buffer; grow it until the text fits.
    for (std::size_t size = 256;; size *= 2) {
        std::wstring text(size, L'\0');
        LVITEMW cell{};
        cell.iSubItem = subItem;
        cell.pszText = text.data();
        cell.cchTextMax = static_cast<int>(size);
        const auto length = static_cast<std::size_t>(
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell)));
        if (length + 1 < size) {
            text.resize(length);
            return text;
        }
    }
}

}  // namespace

bool ListView::IsBound() const { return Window(dialog_, id_) != nullptr; }

int ListView::InsertColumn(int index, const AnsiString& title, int widthPixels)
{
    HWND list = Window(dialog_, id_);
    if (!list || Fails(ListOperation::InsertColumn) || index < 0) return -1;
    std::wstring text = detail::ToWide(title);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = detail::ToDpi(widthPixels, DpiOf(dialog_));
    column.pszText = text.data();
    column.iSubItem = index;
    return static_cast<int>(
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

int ListView::ColumnCount() const
{
    HWND list = Window(dialog_, id_);
    return list ? ColumnCountOf(list) : 0;
}

AnsiString ListView::ColumnTitle(int index) const
{
    HWND list = Window(dialog_, id_);
    if (!list || index < 0 || index >= ColumnCountOf(list)) return {};
    wchar_t text[256] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = static_cast<int>(std::size(text));
    if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column))) return {};
    return detail::FromWide(text);
}

int ListView::ColumnWidth(int index) const
{
    HWND list = Window(dialog_, id_);
    if (!list || index < 0 || index >= ColumnCountOf(list)) return -1;
    return detail::FromDpi(ListView_GetColumnWidth(list, index), DpiOf(dialog_));
}

unsigned ListView::GetExtendedStyle() const
{
    HWND list = Window(dialog_, id_);
    return list ? static_cast<unsigned>(ListView_GetExtendedListViewStyle(list)) : 0;
}

unsigned ListView::SetExtendedStyle(unsigned styles)
{
    HWND list = Window(dialog_, id_);
    return list ? static_cast<unsigned>(ListView_SetExtendedListViewStyle(list, styles)) : 0;
}

bool ListView::DeleteAllItems()
{
    detail::Win32Dialog::Control* entry = Entry(dialog_, id_);
    if (!entry) return false;
    // Rows that go are no selection change of the user's.
    detail::Win32Dialog& state = detail::Win32Dialog::Of(*dialog_);
    state.deletingItems = true;
    const bool deleted = ListView_DeleteAllItems(entry->window);
    state.deletingItems = false;
    return deleted;
}

int ListView::InsertItem(int index, const AnsiString& text)
{
    HWND list = Window(dialog_, id_);
    if (!list || Fails(ListOperation::InsertItem) || index < 0) return -1;
    std::wstring label = detail::ToWide(text);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = label.data();
    return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool ListView::SetItem(int item, int subItem, const AnsiString& text)
{
    HWND list = Window(dialog_, id_);
    if (!list || Fails(ListOperation::SetItem)) return false;
    if (item < 0 || item >= ListView_GetItemCount(list) || subItem < 0 || subItem >= ColumnCountOf(list)) return false;
    std::wstring label = detail::ToWide(text);
    LVITEMW cell{};
    cell.mask = LVIF_TEXT;
    cell.iItem = item;
    cell.iSubItem = subItem;
    cell.pszText = label.data();
    return SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&cell)) != 0;
}

int ListView::ItemCount() const
{
    HWND list = Window(dialog_, id_);
    return list ? ListView_GetItemCount(list) : 0;
}

AnsiString ListView::ItemText(int item, int subItem) const
{
    HWND list = Window(dialog_, id_);
    if (!list || item < 0 || item >= ListView_GetItemCount(list) || subItem < 0 || subItem >= ColumnCountOf(list))
        return {};
    return detail::FromWide(ItemTextOf(list, item, subItem));
}

int ListView::NextSelected(int start) const
{
    HWND list = Window(dialog_, id_);
    return list ? ListView_GetNextItem(list, start, LVNI_SELECTED) : -1;
}

bool ListView::SetItemSelected(int item, bool selected)
{
    HWND list = Window(dialog_, id_);
    if (!list || item < 0 || item >= ListView_GetItemCount(list) || ColumnCountOf(list) == 0) return false;
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    state.state = selected ? LVIS_SELECTED : 0;
    return SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state)) != 0;
}

}  // namespace ui
