#include "platform/ui/image.h"

#include <charconv>

#include "platform/ui/win32/detail/image_data.h"
#include "platform/ui/win32/detail/wide_text.h"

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
    if (icon) DestroyIcon(icon);
}

CursorData::~CursorData()
{
    if (cursor) DestroyCursor(cursor);
}

}  // namespace detail

Icon Icon::FromFile(const std::string& path)
{
    Icon result;
    auto icon = static_cast<HICON>(LoadImageNamed(path, IMAGE_ICON, GetSystemMetrics(SM_CXICON)));
    if (!icon) return result;
    auto data = std::make_shared<detail::IconData>();
    data->icon = icon;
    data->width = GetSystemMetrics(SM_CXICON);
    data->height = GetSystemMetrics(SM_CYICON);
    result.data_ = std::move(data);
    return result;
}

int Icon::Width() const { return data_ ? data_->width : 0; }
int Icon::Height() const { return data_ ? data_->height : 0; }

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
