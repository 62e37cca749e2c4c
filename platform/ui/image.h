// Icons and cursors loaded from image files (PNG, ICO, ...; a path may also name a Qt resource).
#pragma once

#include <memory>
#include <string>

namespace ui {

namespace detail {
struct IconData;
struct CursorData;
}  // namespace detail

// A shared, immutable icon with the images of its file; the window system takes the size it draws at.
// A null icon where the file could not be read.
class Icon {
public:
    Icon() = default;
    static Icon FromFile(const std::string& path);
    bool IsNull() const { return data_ == nullptr; }
    const detail::IconData* Data() const { return data_.get(); }

private:
    std::shared_ptr<const detail::IconData> data_;
};

// A shared, immutable mouse cursor with its hot spot; a null cursor where the file could not be read.
class Cursor {
public:
    Cursor() = default;
    static Cursor FromFile(const std::string& path, int hotSpotX, int hotSpotY);
    bool IsNull() const { return data_ == nullptr; }
    int HotSpotX() const;
    int HotSpotY() const;
    bool operator==(const Cursor& other) const { return data_ == other.data_; }
    const detail::CursorData* Data() const { return data_.get(); }

private:
    std::shared_ptr<const detail::CursorData> data_;
};

// The icon that template controls of kind Icon show for a resource id (their text, in decimal).
void RegisterIcon(int resourceId, const Icon& icon);
Icon RegisteredIcon(int resourceId);

}  // namespace ui
