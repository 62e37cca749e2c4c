#include "platform/ui/image.h"

#include <charconv>

#include "platform/ui/win32/detail/dpi.h"
#include "platform/ui/win32/detail/wide_text.h"
#include "platform/ui/win32/detail/win32_image_data.h"

namespace ui {

namespace {

// "#128" names resource 128 of the program, as resource names do; anything else is a file (a path in
// the ANSI code page).
HANDLE LoadImageNamed(const std::string& name, UINT type, int size)
{
    if (name.size() > 1 && name[0] == '#') {
        int id = 0;
        const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), id);
        if (error != std::errc() || end != name.data() + name.size()) return nullptr;
        return LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), type, size, size, 0);
    }
    return LoadImageW(nullptr, detail::ToWide(name).c_str(), type, size, size, LR_LOADFROMFILE);
}

}  // namespace

namespace detail {

IconData::~IconData()
{
    for (const auto& [size, icon] : images_) {
        if (icon) DestroyIcon(icon);
    }
}

HICON IconData::At(int size) const
{
    const auto [found, added] = images_.try_emplace(size, nullptr);
    if (added) found->second = static_cast<HICON>(LoadImageNamed(name_, IMAGE_ICON, size));
    return found->second;
}

CursorData::~CursorData()
{
    if (cursor) DestroyCursor(cursor);
}

}  // namespace detail

Icon Icon::FromFile(const std::string& path)
{
    auto data = std::make_shared<const detail::IconData>(path);
    Icon result;
    if (data->At(detail::SystemMetricForDpi(SM_CXICON, detail::kBaseDpi))) result.data_ = std::move(data);
    return result;
}

// The hot spot is the cursor image's own (a cursor resource carries it); the arguments name it for
// the platforms whose images do not.
Cursor Cursor::FromFile(const std::string& path, int, int)
{
    Cursor result;
    auto cursor = static_cast<HCURSOR>(LoadImageNamed(path, IMAGE_CURSOR, 0));
    if (!cursor) return result;
    auto data = std::make_shared<detail::CursorData>();
    data->cursor = cursor;
    ICONINFO info{};
    if (GetIconInfo(cursor, &info)) {
        data->hotSpotX = static_cast<int>(info.xHotspot);
        data->hotSpotY = static_cast<int>(info.yHotspot);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
    }
    result.data_ = std::move(data);
    return result;
}

int Cursor::HotSpotX() const { return data_ ? data_->hotSpotX : 0; }
int Cursor::HotSpotY() const { return data_ ? data_->hotSpotY : 0; }

}  // namespace ui
