// The program's own icon and cursor, built into it as resources.
#pragma once

#include "platform/ui/image.h"

namespace res {

// Icon 128 (two 32x32 images, 256 colours and 32-bit) and cursor 132 (a pointing hand, hot spot at
// the finger tip, 12,1); like resource handles, each is loaded once and shared. A null image for any
// other id. Needs the application to have started.
ui::Icon LoadIcon(int id);
ui::Cursor LoadCursor(int id);

// Makes the icons known to the icon controls of the templates.
void RegisterIcons();

}  // namespace res
