#include "platform/ui/image.h"

#include <QPixmap>

#include "platform/ui/qt/detail/qt_image_data.h"

namespace ui {

namespace {

QSize LargestSize(const QIcon& icon)
{
    QSize largest;
    for (const QSize& size : icon.availableSizes()) {
        if (size.width() * size.height() > largest.width() * largest.height()) largest = size;
    }
    return largest;
}

}  // namespace

Icon Icon::FromFile(const std::string& path)
{
    const QIcon icon(QString::fromStdString(path));
    Icon result;
    if (!LargestSize(icon).isEmpty()) result.data_ = std::make_shared<const detail::IconData>(detail::IconData{icon});
    return result;
}

Cursor Cursor::FromFile(const std::string& path, int hotSpotX, int hotSpotY)
{
    const QPixmap image(QString::fromStdString(path));
    Cursor result;
    if (!image.isNull()) {
        result.data_ =
            std::make_shared<const detail::CursorData>(detail::CursorData{QCursor(image, hotSpotX, hotSpotY)});
    }
    return result;
}

int Cursor::HotSpotX() const { return data_ ? data_->cursor.hotSpot().x() : 0; }
int Cursor::HotSpotY() const { return data_ ? data_->cursor.hotSpot().y() : 0; }

}  // namespace ui
