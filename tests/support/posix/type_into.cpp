/*
 * Replaces the whole text of a dialog's line edit in one step; an id without a line edit fails the
 * test.
 */
#include <QLineEdit>

#include <gtest/gtest.h>

#include "platform/ui/qt/widgets.h"
#include "tests/support/main_window_sim.h"

namespace test {

void TypeInto(ui::Dialog& dlg, int id, std::string_view utf8)
{
    auto* edit = qobject_cast<QLineEdit*>(ui::ControlWidget(dlg, id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace test
