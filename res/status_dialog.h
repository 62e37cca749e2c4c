// Dialog template 129, the real-time status window.
#pragma once

#include "platform/ui/dialog_template.h"

namespace res {

extern const ui::DialogTemplate kStatusDialogTemplate;

}  // namespace res
