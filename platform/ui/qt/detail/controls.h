// The widgets of the template's control kinds, and the text, check and colour operations on them.
#pragma once

#include <QPalette>
#include <QWidget>

#include <functional>

#include "platform/ui/dialog_template.h"
#include "platform/ui/message_map.h"

namespace ui::detail {

using Notify = std::function<void(Message&)>;

// What the controls of one window are made with: their parent, where clicks and list notifications
// go, and the palette of its read-only edits (the parent's, with no background of an edit's own),
// made once per window, since deriving it for each edit costs as much as the rest of its setup.
struct ControlSetting {
    explicit ControlSetting(QWidget* parent, Notify notify);

    QWidget* parent;
    Notify notify;
    QPalette readOnlyEdit;
};

// The widget for one template control, placed by the caller.
QWidget* CreateControl(const ControlTemplate& control, const ControlSetting& setting);

QString ControlText(const QWidget* widget);
void SetControlText(QWidget* widget, const QString& text);
int ControlCheck(const QWidget* widget);
void SetControlCheck(QWidget* widget, int state);
bool IsPushButton(const QWidget* widget);
void SetTextColour(QWidget* widget, std::uint32_t colorRef);

}  // namespace ui::detail
