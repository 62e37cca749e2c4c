// Where the keyboard focus goes when the control that has it can no longer keep it.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "platform/ui/dialog_template.h"

namespace ui::detail {

// As in a row of buttons: a push button beside `from` among the tab stops (the next, else the
// previous) when that one takes the focus; else the next tab stop in template order that takes it,
// wrapping. controls are the template's, takesFocus asks by index; -1 where none takes it.
int FocusHeir(std::span<const ControlTemplate> controls, std::size_t count, std::size_t from,
              const std::function<bool(std::size_t)>& takesFocus);

}  // namespace ui::detail
