// A dialog of the same controls as one of the program's windows, made with plain Qt calls: each
// control's Qt widget at the place the template gives it, in the window's face. The baseline against
// which the benchmarks measure what the dialog layer adds.
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/dialog.h"

namespace bench {

struct PlainLayout {
    QFont font;
    QSize size;
    std::vector<std::pair<const ui::ControlTemplate*, QRect>> controls;
};

// What the plain window needs to know of the real one, an open dialog: its face, size and control places.
PlainLayout LayoutOf(const ui::Dialog& dialog);

// The plain widget of a control's kind with its template text (a list: an empty table).
QWidget* PlainControl(const ui::ControlTemplate& control, QWidget* parent);

// The window with every control placed, hidden ones hidden, each widget then handed to `finish`
// (where given); not shown.
std::unique_ptr<QDialog> PlainDialog(const PlainLayout& layout, Qt::WindowFlags flags,
                                     const std::function<void(const ui::ControlTemplate&, QWidget&)>& finish = {});

}  // namespace bench
