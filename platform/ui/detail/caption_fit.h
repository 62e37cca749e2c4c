// How a caption that is too wide for its control is drawn. The templates fix every control's place and
// size in dialog units of the face they were made in; a substitute face may be wider for some texts.
// Such a caption is drawn in a narrower stretch of the same face, never by moving or growing the
// control; a caption that fits is left as it is.
#pragma once

#include <functional>

#include "platform/ui/dialog_template.h"

namespace ui::detail {

// The face's width in percent of its normal width, from which a caption narrows step by step to the
// narrowest that still reads comfortably.
inline constexpr int kFullStretch = 100;
inline constexpr int kStretchStep = 5;
inline constexpr int kNarrowestStretch = 75;

// What a text takes, or what a control's text rectangle gives it: pixels across its widest line, and
// lines.
struct TextExtent {
    int width = 0;
    int lines = 1;
};

struct CaptionFit {
    int stretch = kFullStretch;
    bool elide = false;  // too wide even at the narrowest: shortened, drawn at `stretch`
    bool operator==(const CaptionFit&) const = default;
};

// The widest stretch at which the text (measure gives its extent at a stretch) fits the room. Where
// none does, the text is elided at the narrowest stretch, or at the full width where the narrowest
// measures no narrower (a face or font engine that has no narrower widths).
CaptionFit FitCaption(TextExtent room, const std::function<TextExtent(int stretch)>& measure);

// The controls whose text is a caption drawn by the control itself.
bool HasCaption(ControlKind kind);

}  // namespace ui::detail
