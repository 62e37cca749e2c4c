#include "platform/ui/detail/command_focus_rule.h"

#include <algorithm>
#include <vector>

namespace ui::detail {

namespace {

bool IsButton(const ControlTemplate& control)
{
    return control.kind == ControlKind::PushButton || control.kind == ControlKind::DefaultPushButton;
}

}  // namespace

int FocusHeir(std::span<const ControlTemplate> controls, std::size_t count, std::size_t from,
              const std::function<bool(std::size_t)>& takesFocus)
{
    count = std::min(count, controls.size());
    if (from >= count) return -1;
    std::vector<std::size_t> stops;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i == from) at = stops.size();
        if (i == from || (controls[i].styles & kTabStop)) stops.push_back(i);
    }
    const auto takes = [&](std::size_t index) { return index != from && takesFocus(index); };
    const auto buttonBeside = [&](std::size_t stop) {
        return stop < stops.size() && IsButton(controls[stops[stop]]) && takes(stops[stop]);
    };
    if (IsButton(controls[from])) {
        if (buttonBeside(at + 1)) return static_cast<int>(stops[at + 1]);
        if (at > 0 && buttonBeside(at - 1)) return static_cast<int>(stops[at - 1]);
    }
    for (std::size_t step = 1; step < stops.size(); ++step) {
        const std::size_t next = stops[(at + step) % stops.size()];
        if (takes(next)) return static_cast<int>(next);
    }
    return -1;
}

}  // namespace ui::detail
