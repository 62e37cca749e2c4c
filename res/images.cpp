#include "res/images.h"

#include "res/resource.h"

namespace res {

ui::Icon LoadIcon(int id)
{
    static const ui::Icon appIcon = ui::Icon::FromFile(":/res/kobanto.ico");
    return id == kAppIcon ? appIcon : ui::Icon();
}

ui::Cursor LoadCursor(int id)
{
    static const ui::Cursor handCursor = ui::Cursor::FromFile(":/res/hand.png", 12, 1);
    return id == kHandCursor ? handCursor : ui::Cursor();
}

void RegisterIcons() { ui::RegisterIcon(kAppIcon, LoadIcon(kAppIcon)); }

}  // namespace res
