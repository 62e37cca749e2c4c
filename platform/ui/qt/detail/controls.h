// The widgets of the template's control kinds, and the text, check and colour operations on them.
#pragma once

#include <QWidget>

#include <functional>

#include "platform/ui/dialog_template.h"
#include "platform/ui/message_map.h"

namespace ui::detail {

using Notify = std::function<void(Message&)>;

// The widget for one template control, placed by the caller. Clicks and list notifications go to notify.
QWidget* CreateControl(const ControlTemplate& control, QWidget* parent, const Notify& notify);
// Gives a made control its place in the dialog's client area.
void PlaceControl(QWidget* widget, const QRect& place);

QString ControlText(const QWidget* widget);
void SetControlText(QWidget* widget, const QString& text);
int ControlCheck(const QWidget* widget);
void SetControlCheck(QWidget* widget, int state);
bool IsPushButton(const QWidget* widget);
void SetTextColour(QWidget* widget, std::uint32_t colorRef);

}  // namespace ui::detail
