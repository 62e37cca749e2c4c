#include "platform/ui/qt/detail/dialog_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

#include <functional>
#include <map>
#include <string>
#include <utility>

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

QString FamilyFor(std::string_view face)
{
    QString family = QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    if (IsInstalled(family)) return family;
    for (const char* standIn : kJapaneseFaces) {
        if (IsInstalled(QString::fromLatin1(standIn))) return QString::fromLatin1(standIn);
    }
    return family;
}

// Each lookup lists every installed family, which costs a window's start-up more than its controls
// do; the fonts Qt knows of are read once per run, so the answer for a face stays the same.
const QString& InstalledFamilyFor(std::string_view face)
{
    static std::map<std::string, QString, std::less<>> families;
    auto known = families.find(face);
    if (known == families.end()) known = families.emplace(std::string(face), FamilyFor(face)).first;
    return known->second;
}

BaseUnits MeasureBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average of the 52 letters, rounded: (width / 26 + 1) / 2.
    return {(width / 26 + 1) / 2, metrics.height()};
}

}  // namespace

QFont DialogFont(std::string_view face, int pointSize)
{
    QFont font(InstalledFamilyFor(face));
    font.setPixelSize(MulDiv(pointSize, kStandardDpi, 72));
    return font;
}

void UseDialogFaceForApplication()
{
    const QFont font = DialogFont(kSystemFace, kSystemPointSize);
    if (QApplication::font() != font) QApplication::setFont(font);
}

BaseUnits DialogBaseUnits(std::string_view face, int pointSize)
{
    static std::map<std::pair<std::string, int>, BaseUnits> measured;
    const auto key = std::make_pair(std::string(face), pointSize);
    auto known = measured.find(key);
    if (known == measured.end()) known = measured.emplace(key, MeasureBaseUnits(DialogFont(face, pointSize))).first;
    return known->second;
}

}  // namespace ui::detail
