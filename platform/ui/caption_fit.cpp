#include "platform/ui/detail/caption_fit.h"

namespace ui::detail {

namespace {

bool Fits(TextExtent text, TextExtent room) { return text.width <= room.width && text.lines <= room.lines; }

}  // namespace

CaptionFit FitCaption(TextExtent room, const std::function<TextExtent(int stretch)>& measure)
{
    const TextExtent full = measure(kFullStretch);
    if (Fits(full, room)) return {};
    TextExtent narrowest = full;
    for (int stretch = kFullStretch - kStretchStep; stretch >= kNarrowestStretch; stretch -= kStretchStep) {
        narrowest = measure(stretch);
        if (Fits(narrowest, room)) return {stretch, false};
    }
    const bool narrower = narrowest.width < full.width || narrowest.lines < full.lines;
    return {narrower ? kNarrowestStretch : kFullStretch, true};
}

bool HasCaption(ControlKind kind)
{
    switch (kind) {
    case ControlKind::DefaultPushButton:
    case ControlKind::PushButton:
    case ControlKind::AutoCheckBox:
    case ControlKind::GroupBox:
    case ControlKind::StaticText: return true;
    case ControlKind::Icon:
    case ControlKind::Edit:
    case ControlKind::ListView: return false;
    }
    return false;
}

}  // namespace ui::detail
