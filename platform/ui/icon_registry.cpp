// The icons that the templates' icon controls show, by resource id: the same on every platform.
#include <map>

#include "platform/ui/image.h"

namespace ui {

namespace {

std::map<int, Icon>& IconRegistry()
{
    static std::map<int, Icon> registry;
    return registry;
}

}  // namespace

void RegisterIcon(int resourceId, const Icon& icon) { IconRegistry()[resourceId] = icon; }

Icon RegisteredIcon(int resourceId)
{
    const auto found = IconRegistry().find(resourceId);
    return found == IconRegistry().end() ? Icon() : found->second;
}

}  // namespace ui
