#pragma once

#include "platform/ui/win32/detail/windows_api.h"

#include <map>
#include <string>
#include <utility>

#include "platform/ui/image.h"

namespace ui::detail {

// Shared handles, destroyed with the last Icon or Cursor that holds them.
struct IconData {
    explicit IconData(std::string name) : name_(std::move(name)) {}
    ~IconData();
    IconData(const IconData&) = delete;
    IconData& operator=(const IconData&) = delete;

    // The icon at a size in pixels, made once per size from the icon's image of that size, or scaled
    // from the nearest where it has none; null where it cannot be read. On the user-interface thread.
    HICON At(int size) const;

private:
    std::string name_;  // as Icon::FromFile was given it
    mutable std::map<int, HICON> images_;
};

struct CursorData {
    HCURSOR cursor = nullptr;
    int hotSpotX = 0;
    int hotSpotY = 0;
    ~CursorData();
};

}  // namespace ui::detail
