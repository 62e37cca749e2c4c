#include "platform/ui/qt/detail/dialog_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

namespace ui::detail {

namespace {

constexpr int kStandardDpi = 96;

// What a Japanese system draws its menus, message boxes and tool tips in.
constexpr char kSystemFace[] = "MS UI Gothic";
constexpr int kSystemPointSize = 9;

// The platform's dialog faces are proportional (MS Shell Dlg is MS UI Gothic on a Japanese system),
// so their stand-ins are the proportional Japanese faces that Debian ships, in the order of how many
// of the templates' texts fit their controls in each (the IPA face and its Takao copy fit the most).
constexpr const char* kJapaneseFaces[] = {"IPAPGothic", "TakaoPGothic", "IPAexGothic", "VL PGothic",
                                          "Noto Sans CJK JP"};

// Looked up by name in the font database, which knows a family by every name its font carries,
// whatever the locale; a name the font configuration merely maps elsewhere (as it maps "MS UI
// Gothic" to the locale's preferred face) is not installed.
bool IsInstalled(const QString& family) { return QFontDatabase::hasFamily(family); }

}  // namespace

QFont DialogFont(std::string_view face, int pointSize)
{
    QString family = QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    if (!IsInstalled(family)) {
        for (const char* standIn : kJapaneseFaces) {
            if (IsInstalled(QString::fromLatin1(standIn))) {
                family = QString::fromLatin1(standIn);
                break;
            }
        }
    }
    QFont font(family);
    font.setPixelSize(MulDiv(pointSize, kStandardDpi, 72));
    return font;
}

void UseDialogFaceForApplication()
{
    const QFont font = DialogFont(kSystemFace, kSystemPointSize);
    if (QApplication::font() != font) QApplication::setFont(font);
}

BaseUnits MeasureBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average of the 52 letters, rounded: (width / 26 + 1) / 2.
    return {(width / 26 + 1) / 2, metrics.height()};
}

}  // namespace ui::detail
