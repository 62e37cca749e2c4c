/*
 * Lays out the status window as constant data: a table of labels and value boxes, a table of
 * accessible names matched to the boxes by control id, and one template that joins both with the
 * caption, font and size. The boxes start empty, and the ids are how code addresses them. Those
 * ids are unique only within this window: kItemCode is 1032 here but 1001 in the main window, so
 * the two id namespaces must not be mixed.
 */
#include "res/status_dialog.h"

#include <array>

#include "res/resource.h"

namespace res {

namespace {

using enum ui::ControlKind;
using namespace status_dialog;

// For boxes that only display a value. The nickname box leaves this out and lists its styles
// without kReadOnly, as it is the one edit here that takes typing.
constexpr unsigned kShown = ui::kTabStop | ui::kBorder | ui::kReadOnly;

// Labels and boxes are paired by position, not by order in the table: the label 現在価格 at left 62,
// top 132 belongs to kCurrentPrice at left 112, top 130, though other rows stand between them.
// When a box moves, its label has to move with it. kCandidate has no label row, so its accessible
// name is the only text here that names it. kItemCode is hidden and has no accessible name either.
constexpr std::array kControls{
    ui::ControlTemplate{kClose, DefaultPushButton, "このウィンドウを閉じる", 291, 196, 78, 15, ui::kTabStop},
    ui::ControlTemplate{kItemName, Edit, "", 14, 25, 370, 33, kShown | ui::kMultiLine | ui::kVScroll},
    ui::ControlTemplate{ui::kNoId, StaticText, "商品名", 27, 10, 31, 11, 0},
    ui::ControlTemplate{kTax, Edit, "", 16, 79, 39, 12, kShown},
    ui::ControlTemplate{ui::kNoId, StaticText, "消費税", 22, 68, 33, 10, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "送料", 75, 68, 24, 10, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "クレジットカード", 112, 68, 51, 10, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "開始時間", 183, 68, 37, 10, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "終了時間", 262, 68, 37, 10, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "出品者名", 343, 68, 37, 11, 0},
    ui::ControlTemplate{kPostage, Edit, "", 69, 79, 31, 12, kShown},
    ui::ControlTemplate{kCreditCard, Edit, "", 116, 79, 39, 12, kShown},
    ui::ControlTemplate{kStartTime, Edit, "", 162, 79, 78, 12, kShown},
    ui::ControlTemplate{kEndTime, Edit, "", 244, 79, 78, 12, kShown},
    ui::ControlTemplate{kShopName, Edit, "", 327, 79, 73, 12, kShown},
    ui::ControlTemplate{ui::kNoId, StaticText, "即落価格", 62, 114, 37, 10, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "残り時間", 62, 149, 34, 10, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "入札件数", 62, 185, 35, 9, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "現在価格", 62, 132, 36, 10, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "出品個数", 62, 166, 34, 10, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "開始価格", 62, 202, 35, 9, 0},
    ui::ControlTemplate{kBlowPrice, Edit, "", 112, 112, 58, 12, kShown},
    ui::ControlTemplate{kCurrentPrice, Edit, "", 112, 130, 58, 12, kShown},
    ui::ControlTemplate{kTimeLeft, Edit, "", 112, 147, 58, 12, kShown},
    ui::ControlTemplate{kQuantity, Edit, "", 112, 164, 58, 12, kShown},
    ui::ControlTemplate{kBidCount, Edit, "", 112, 182, 58, 12, kShown},
    ui::ControlTemplate{kStartPrice, Edit, "", 112, 199, 88, 12, kShown},
    ui::ControlTemplate{kNickname, Edit, "", 230, 129, 73, 13, ui::kTabStop | ui::kBorder},
    ui::ControlTemplate{ui::kNoId, StaticText, "ニックネーム", 225, 116, 40, 8, 0},
    ui::ControlTemplate{kCandidate, Edit, "", 322, 129, 52, 13, kShown},
    ui::ControlTemplate{kUseBeep, AutoCheckBox, "ビープ音を使用する", 247, 166, 77, 10, ui::kTabStop},
    ui::ControlTemplate{kItemCode, Edit, "", 300, 176, 89, 11, kShown | ui::kHidden},
};

// Each value box is named by the label above it or on its left.
constexpr ui::AccessibleName kAccessibleNames[] = {
    {kItemName, "商品名"},       {kTax, "消費税"},
    {kPostage, "送料"},          {kCreditCard, "クレジットカード"},
    {kStartTime, "開始時間"},    {kEndTime, "終了時間"},
    {kShopName, "出品者名"},     {kBlowPrice, "即落価格"},
    {kCurrentPrice, "現在価格"}, {kTimeLeft, "残り時間"},
    {kQuantity, "出品個数"},     {kBidCount, "入札件数"},
    {kStartPrice, "開始価格"},   {kNickname, "ニックネーム"},
    {kCandidate, "落札候補"},
};

}  // namespace

// The lowest controls, the close button (196 + 15) and the start price box (199 + 12), both end at
// 211 of the 225 height, and the shop name box ends at 400 of the 409 width, so little room is
// left for growth.
const ui::DialogTemplate kStatusDialogTemplate{kStatusDialog,
                                               "リアルタイムステータス",
                                               "MS Shell Dlg",
                                               8,
                                               409,
                                               225,
                                               ui::kCaption | ui::kSystemMenu | ui::kModalFrame,
                                               kControls,
                                               kAccessibleNames};

}  // namespace res
