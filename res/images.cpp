#include "res/images.h"

#include "image_names.h"
#include "res/resource.h"

namespace res {

// Where the build put the images: Qt resources, or the program's own resources on Windows ("#128").
ui::Icon LoadIcon(int id)
{
    static const ui::Icon appIcon = ui::Icon::FromFile(KOBANTO_APP_ICON_IMAGE);
    return id == kAppIcon ? appIcon : ui::Icon();
}

ui::Cursor LoadCursor(int id)
{
    static const ui::Cursor handCursor = ui::Cursor::FromFile(KOBANTO_HAND_CURSOR_IMAGE, 12, 1);
    return id == kHandCursor ? handCursor : ui::Cursor();
}

void RegisterIcons() { ui::RegisterIcon(kAppIcon, LoadIcon(kAppIcon)); }

}  // namespace res
