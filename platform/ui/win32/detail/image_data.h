#pragma once

#include "platform/ui/win32/detail/windows_api.h"

#include "platform/ui/image.h"

namespace ui::detail {

// Shared handles, destroyed with the last Icon or Cursor that holds them.
struct IconData {
    // The 32x32 image. Windows draws it at the small size where it needs one: the 16x16 made by
    // LoadImage comes out with wrong colours under Wine.
    HICON icon = nullptr;
    int width = 0;
    int height = 0;
    ~IconData();
};

struct CursorData {
    HCURSOR cursor = nullptr;
    int hotSpotX = 0;
    int hotSpotY = 0;
    ~CursorData();
};

}  // namespace ui::detail
