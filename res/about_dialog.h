// Dialog template 100, the about box.
#pragma once

#include "platform/ui/dialog_template.h"

namespace res {

extern const ui::DialogTemplate kAboutDialogTemplate;

}  // namespace res
