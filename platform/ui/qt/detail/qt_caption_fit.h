// Captions of labels, buttons, check boxes and group boxes in the dialog's face, in a narrower stretch
// of it where they do not fit their control (ui/detail/caption_fit.h).
#pragma once

#include <QFont>
#include <QString>

#include "platform/ui/detail/caption_fit.h"

class QWidget;

namespace ui::detail {

// How a control lays its caption out in a font, as its style draws it.
struct CaptionLayout {
    TextExtent room;  // the text rectangle: inside a button's frame, beside a check box's indicator and
                      // its gap, within a group box's title inset; the lines a label's height shows
    TextExtent text;  // what the text takes: a word-wrapped label's lines as it breaks them
};
CaptionLayout LayOutCaption(const QWidget* widget, const QString& text, const QFont& font);

// Shows the caption on the control, fitted to its present place; other widgets are left alone.
void SetCaption(QWidget* widget, const QString& text);
void FitCaption(QWidget* widget);  // fits the caption it holds again
// The caption as set, whole where the control shows it elided.
QString WholeCaption(const QWidget* widget);

}  // namespace ui::detail
