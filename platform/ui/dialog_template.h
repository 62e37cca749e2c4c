// Dialog templates as data: what a resource script says about a dialog and its controls. Positions and
// sizes are in dialog units; the layer converts them with the dialog font's base units.
#pragma once

#include <span>
#include <string_view>

namespace ui {

enum class ControlKind {
    DefaultPushButton,
    PushButton,
    GroupBox,
    StaticText,  // a label; with kNotify it reports clicks
    Edit,
    ListView,  // report view
    AutoCheckBox,
    Icon,  // a static icon; the text names the icon resource id in decimal
};

// Style bits beyond what the kind implies.
enum ControlStyle : unsigned {
    kHidden = 1u << 0,  // created but not shown (not WS_VISIBLE)
    kDisabled = 1u << 1,
    kReadOnly = 1u << 2,
    kBorder = 1u << 3,
    kTabStop = 1u << 4,
    kNotify = 1u << 5,  // static text that reports clicks (SS_NOTIFY)
    kMultiLine = 1u << 6,
    kVScroll = 1u << 7,
    kAutoHScroll = 1u << 8,
};

inline constexpr int kNoId = -1;  // IDC_STATIC

struct ControlTemplate {
    int id;
    ControlKind kind;
    std::string_view text;  // UTF-8 in the source; shown as its code page 932 form
    int x, y, cx, cy;
    unsigned styles;
};

// The name a screen reader says for a control without a caption of its own: the text of the label a
// sighted user reads it by. An empty name: the control has none, whatever label stands near it.
struct AccessibleName {
    int id;
    std::string_view name;  // UTF-8 in the source
};

enum DialogStyle : unsigned {
    kCaption = 1u << 0,
    kSystemMenu = 1u << 1,
    kSizingFrame = 1u << 2,
    kMinimizeBox = 1u << 3,
    kMaximizeBox = 1u << 4,
    kModalFrame = 1u << 5,
    kAppWindow = 1u << 6,  // shown in the task bar
};

struct DialogTemplate {
    int id;
    std::string_view caption;   // UTF-8 in the source
    std::string_view fontFace;  // UTF-8 in the source
    int pointSize;
    int cx, cy;
    unsigned styles;
    std::span<const ControlTemplate> controls;  // template order, which is also the tab order
    std::span<const AccessibleName> accessibleNames = {};
};

}  // namespace ui
