#include "platform/ui/qt/detail/qt_caption_fit.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace ui::detail {

namespace {

// Kept on a control that shows its caption shortened.
constexpr char kWholeCaption[] = "wholeCaption";

// Most controls show their caption whole and carry no property of their own: without one, the
// lookup by name, which first walks every declared property of the widget's classes, is spared.
bool HasDynamicProperties(const QWidget* widget) { return !widget->dynamicPropertyNames().isEmpty(); }

bool IsCaptionWidget(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QGroupBox*>(widget);
}

QString ShownText(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
    return {};
}

void Show(QWidget* widget, const QString& text)
{
    if (ShownText(widget) == text) return;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    }
}

QStyleOptionButton ButtonOption(const QAbstractButton& button, const QString& text, const QFont& font)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.fontMetrics = QFontMetrics(font);
    option.text = text;
    if (const auto* push = qobject_cast<const QPushButton*>(&button); push && push->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    return option;
}

// The title stands inside the frame with the same inset from either side. A title aligned to the
// left starts at the same inset whatever its length, so a single letter stands in for it there: the
// style would lay the whole title out twice to place it.
int TitleRoom(const QGroupBox& group, const QString& text, const QFont& font)
{
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.fontMetrics = QFontMetrics(font);
    const bool startsAtTheInset = QStyle::visualAlignment(group.layoutDirection(), group.alignment()) & Qt::AlignLeft;
    option.text = startsAtTheInset ? QStringLiteral("M") : text;
    option.textAlignment = group.alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QStyle& style = *group.style();
    const QRect frame = style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &group);
    const QRect title = style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    return frame.width() - 2 * (title.left() - frame.left());
}

// The lines of a label's text as it breaks them: at word boundaries where it wraps, a word wider than
// the line running past it; at line breaks only where it does not.
struct LabelLines {
    std::vector<int> starts;  // where each line begins in the text
    TextExtent extent{0, 0};
};

LabelLines BreakLines(const QLabel& label, const QString& text, const QFont& font, int width)
{
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    LabelLines lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.starts.push_back(line.textStart());
        lines.extent.width = std::max(lines.extent.width, static_cast<int>(std::ceil(line.naturalTextWidth())));
        ++lines.extent.lines;
    }
    layout.endLayout();
    return lines;
}

TextExtent Room(const QWidget& widget, const QString& text, const QFont& font)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        const QStyleOptionButton option = ButtonOption(*button, text, font);
        const QStyle::SubElement contents =
            qobject_cast<const QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents;
        return {button->style()->subElementRect(contents, &option, button).width()};
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) return {TitleRoom(*group, text, font)};
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        const QRect contents = label->contentsRect();
        return {contents.width(), std::max(1, contents.height() / QFontMetrics(font).lineSpacing())};
    }
    return {};
}

// One line unless a label breaks it: a line's advance (a button's ampersand marks a mnemonic, not drawn),
// in fractions of a pixel as the text is laid out, rounded up.
TextExtent Extent(const QWidget& widget, const QString& text, const QFont& font, int room)
{
    const QFontMetricsF metrics(font);
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (!text.contains(QLatin1Char('\n'))) {
            const int advance = static_cast<int>(std::ceil(metrics.horizontalAdvance(text)));
            if (advance <= room) return {advance};
        }
        return BreakLines(*label, text, font, room).extent;
    }
    const qreal advance = text.contains(QLatin1Char('&')) ? metrics.size(Qt::TextShowMnemonic, text).width()
                                                          : metrics.horizontalAdvance(text);
    return {static_cast<int>(std::ceil(advance))};
}

// The face at each stretch, made once for each face: a font keeps the engine that measures it.
class StretchedFaces {
public:
    explicit StretchedFaces(const QFont& face) : fonts_(Made()[face.key()])
    {
        if (!fonts_.empty()) return;
        for (int stretch = kFullStretch; stretch >= kNarrowestStretch; stretch -= kStretchStep) {
            QFont& font = fonts_[stretch] = face;
            if (stretch != kFullStretch) font.setStretch(stretch);
        }
    }
    const QFont& At(int stretch) const { return fonts_.at(stretch); }

private:
    static std::map<QString, std::map<int, QFont>>& Made()
    {
        static std::map<QString, std::map<int, QFont>> made;
        return made;
    }
    std::map<int, QFont>& fonts_;
};

// Whatever its letters, a single line no longer than this many of the face's widest fits.
bool FitsAtFirstSight(const QString& text, const QFont& face, TextExtent room)
{
    return !text.contains(QLatin1Char('\n')) && text.size() * QFontMetricsF(face).maxWidth() <= room.width;
}

// The caption shortened with an ellipsis to what the room shows: a label's last shown line.
QString Elided(const QWidget& widget, const QString& text, const QFont& font, TextExtent room)
{
    const QFontMetrics metrics(font);
    const auto* label = qobject_cast<const QLabel*>(&widget);
    if (!label) return metrics.elidedText(text, Qt::ElideRight, room.width, Qt::TextShowMnemonic);
    const LabelLines lines = BreakLines(*label, text, font, room.width);
    const int last = lines.starts[std::min<std::size_t>(room.lines, lines.starts.size()) - 1];
    return text.left(last) + metrics.elidedText(text.mid(last), Qt::ElideRight, room.width);
}

}  // namespace

CaptionLayout LayOutCaption(const QWidget* widget, const QString& text, const QFont& font)
{
    const TextExtent room = Room(*widget, text, font);
    // A label's lines as it breaks them, whether or not its text would fit on one.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return {room, BreakLines(*label, text, font, room.width).extent};
    return {room, Extent(*widget, text, font, room.width)};
}

void SetCaption(QWidget* widget, const QString& text)
{
    if (!IsCaptionWidget(widget)) return;
    const QFont face = widget->window()->font();
    const TextExtent room = Room(*widget, text, face);
    CaptionFit fit;
    if (!FitsAtFirstSight(text, face, room)) {
        const StretchedFaces faces(face);
        fit = ui::detail::FitCaption(room,
                                     [&](int stretch) { return Extent(*widget, text, faces.At(stretch), room.width); });
        if (fit.stretch != kFullStretch) widget->setFont(faces.At(fit.stretch));
    }
    if (fit.stretch == kFullStretch && widget->testAttribute(Qt::WA_SetFont)) widget->setFont(QFont());  // the window's
    const QString shown = fit.elide ? Elided(*widget, text, widget->font(), room) : text;
    if (shown != text) {
        widget->setProperty(kWholeCaption, text);
    } else if (HasDynamicProperties(widget)) {
        widget->setProperty(kWholeCaption, QVariant());  // no longer shortened
    }
    Show(widget, shown);
}

void FitCaption(QWidget* widget) { SetCaption(widget, WholeCaption(widget)); }

QString WholeCaption(const QWidget* widget)
{
    if (!HasDynamicProperties(widget)) return ShownText(widget);
    const QVariant whole = widget->property(kWholeCaption);
    return whole.isValid() ? whole.toString() : ShownText(widget);
}

}  // namespace ui::detail
