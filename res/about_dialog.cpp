/*
 * Lays out the about box as constant data: an icon, two lines of text and an OK button, gathered
 * with the caption, font, size and frame styles into one template.
 */
#include "res/about_dialog.h"

#include <array>

#include "res/resource.h"

namespace res {

namespace {

using enum ui::ControlKind;

constexpr std::array kControls{
    ui::ControlTemplate{ui::kNoId, Icon, "128", 11, 17, 20, 20, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "Kobanto Version 1.0", 40, 10, 119, 8, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "オークション入札支援ツール", 40, 25, 119, 8, 0},
    ui::ControlTemplate{1, DefaultPushButton, "OK", 178, 7, 50, 16, ui::kTabStop},
};

// The icon row gives its id as text, "128", which the compiler cannot tie to kAppIcon; a new id
// must be written in both places or the build stops here.
static_assert(kAppIcon == 128, "the icon control names icon 128");

}  // namespace

const ui::DialogTemplate kAboutDialogTemplate{kAboutDialog,
                                              "バージョン情報 Kobanto",
                                              "MS UI Gothic",
                                              9,
                                              235,
                                              55,
                                              ui::kModalFrame | ui::kCaption | ui::kSystemMenu,
                                              kControls};

}  // namespace res
