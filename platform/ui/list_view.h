// A report-view list control addressed through its dialog, offering what the list messages do. Every
// operation reports failure as its message does; on a dialog without that list, every operation fails.
#pragma once

#include "platform/codepage/codepage.h"
#include "platform/service/replaceable.h"

namespace ui {

class Dialog;

// Extended styles, with the list view's own values.
enum ListExtendedStyle : unsigned {
    kGridLines = 0x00000001,      // LVS_EX_GRIDLINES
    kFullRowSelect = 0x00000020,  // LVS_EX_FULLROWSELECT
};

// The operations whose failure tests can inject.
enum class ListOperation { InsertColumn, InsertItem, SetItem };

// Whether a list operation fails before it reaches the control: never, unless a test replaces the
// service (testing/list_failures.h). Replaced through service::ScopedReplacement<ListFailureService>.
class ListFailureService {
public:
    virtual ~ListFailureService() = default;
    virtual bool Fails(Dialog& dialog, int id, ListOperation operation) = 0;
};

class ListView {
public:
    ListView() = default;  // bound to nothing: every operation fails
    ListView(Dialog& dialog, int id) : dialog_(&dialog), id_(id) {}

    bool IsBound() const;  // the dialog's window is open and has a list view with this id

    // LVM_INSERTCOLUMN: a left-aligned column whose sub-item is its index; an index past the end
    // appends. Returns the new column's index, or -1. Widths are pixels at 96 DPI (100 %), both ways:
    // the list shows them scaled to its window's DPI.
    int InsertColumn(int index, const AnsiString& title, int widthPixels);
    int ColumnCount() const;
    AnsiString ColumnTitle(int index) const;  // empty for a column that does not exist
    int ColumnWidth(int index) const;         // -1 for a column that does not exist

    // LVM_GETEXTENDEDLISTVIEWSTYLE / LVM_SETEXTENDEDLISTVIEWSTYLE (the latter returns the old styles).
    unsigned GetExtendedStyle() const;
    unsigned SetExtendedStyle(unsigned styles);

    bool DeleteAllItems();  // LVM_DELETEALLITEMS

    // LVM_INSERTITEM: a row whose first column reads text; an index past the end appends. Returns the
    // new row's index, or -1.
    int InsertItem(int index, const AnsiString& text);

    // LVM_SETITEM: the text of one cell; false where the row or the column does not exist.
    bool SetItem(int item, int subItem, const AnsiString& text);

    int ItemCount() const;                             // LVM_GETITEMCOUNT
    AnsiString ItemText(int item, int subItem) const;  // LVM_GETITEMTEXT; empty where there is no cell

    // LVM_GETNEXTITEM with LVNI_SELECTED: the first selected row after start (-1: from the top), or -1.
    int NextSelected(int start) const;
    bool SetItemSelected(int item, bool selected);  // LVM_SETITEMSTATE with LVIS_SELECTED

private:
    // An injected failure due now: the call does nothing and fails.
    bool Fails(ListOperation operation) const
    {
        ListFailureService* failures = service::Replaceable<ListFailureService>::Installed();
        return failures && failures->Fails(*dialog_, id_, operation);
    }

    Dialog* dialog_ = nullptr;
    int id_ = 0;
};

}  // namespace ui
