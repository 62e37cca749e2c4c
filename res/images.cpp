#include "res/images.h"

#include "res/resource.h"

namespace res {

ui::Icon LoadIcon(int id)
{
    return id == kAppIcon ? ui::Icon::FromFile(":/res/kobanto.ico") : ui::Icon();
}

ui::Cursor LoadCursor(int id)
{
    return id == kHandCursor ? ui::Cursor::FromFile(":/res/hand.png", 12, 1) : ui::Cursor();
}

void RegisterIcons() { ui::RegisterIcon(kAppIcon, LoadIcon(kAppIcon)); }

}  // namespace res
