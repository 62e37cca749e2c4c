#include "platform/ui/detail/dialog_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace ui::detail {

namespace {

constexpr int kStandardDpi = 96;
// MS UI Gothic is proportional: its nearest stand-in comes first.
constexpr const char* kJapaneseFallbacks[] = {"IPAPGothic", "IPAGothic"};

}  // namespace

QFont DialogFont(std::string_view face, int pointSize)
{
    const QStringList installed = QFontDatabase::families();
    QString family = QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    if (!installed.contains(family)) {
        for (const char* fallback : kJapaneseFallbacks) {
            if (installed.contains(QString::fromLatin1(fallback))) {
                family = QString::fromLatin1(fallback);
                break;
            }
        }
    }
    QFont font(family);
    font.setPixelSize(MulDiv(pointSize, kStandardDpi, 72));
    return font;
}

BaseUnits MeasureBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average of the 52 letters, rounded: (width / 26 + 1) / 2.
    return {(width / 26 + 1) / 2, metrics.height()};
}

}  // namespace ui::detail
