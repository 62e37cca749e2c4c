/*
 * Builds the main window's template from a constant control table and one text known only at run
 * time, the download address. The constructor composes the label, copies the table into the
 * object's own vector, makes the template from that vector and then puts the label into its row.
 * That row's text is a view of downloadLabel_, so the object has to outlive every use of the
 * template that Get() returns.
 */
#include "res/main_dialog.h"

#include <array>

#include "res/resource.h"

namespace res {

namespace {

using enum ui::ControlKind;
using namespace main_dialog;

constexpr unsigned kButton = ui::kTabStop;
// Shared by the boxes the user fills in and by the count and page boxes, which add kReadOnly.
// kUnusedEdit spells its styles out because it has no kBorder.
constexpr unsigned kEdit = ui::kTabStop | ui::kBorder | ui::kAutoHScroll;
// For the credit and download labels, which have ids of their own; the other static texts have
// style 0 and kNoId.
constexpr unsigned kLink = ui::kNotify;

// The four numbers are left, top, width and height within the 450 by 405 window. The lower price
// box runs from 134 to 134 + 28 = 162, the label after it from 166 to 182 and the upper price box
// from 186 to 214, so widening one means moving its neighbours. The download row's text is empty
// because the constructor supplies it. std::array takes its element type and count from the rows,
// so each row names its type and a new row needs no count changed.
constexpr std::array kControls{
    ui::ControlTemplate{kExit, DefaultPushButton, "終了", 409, 8, 27, 13, kButton},
    ui::ControlTemplate{kSearch, PushButton, "検索", 54, 77, 29, 16, kButton},
    ui::ControlTemplate{ui::kNoId, GroupBox, "楽天オークション検索", 18, 29, 411, 73, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "商品検索", 28, 44, 36, 10, 0},
    ui::ControlTemplate{kKeyword, Edit, "", 24, 58, 92, 14, kEdit},
    ui::ControlTemplate{kResultList, ListView, "", 24, 160, 399, 162, ui::kTabStop | ui::kBorder},
    ui::ControlTemplate{kOpenItemPage, PushButton, "商品のページを開く", 29, 325, 65, 14, kButton | ui::kHidden},
    ui::ControlTemplate{kItemStatus, PushButton, "リアルタイムステータス", 98, 325, 66, 14, kButton | ui::kHidden},
    ui::ControlTemplate{kCreditLink, StaticText, "Supported by 楽天ウェブサービス", 171, 394, 91, 8, kLink},
    ui::ControlTemplate{kDownloadLink, StaticText, "", 305, 395, 143, 8, kLink},
    ui::ControlTemplate{kMinPrice, Edit, "", 134, 68, 28, 16, kEdit},
    ui::ControlTemplate{kMaxPrice, Edit, "", 186, 68, 28, 16, kEdit},
    ui::ControlTemplate{ui::kNoId, StaticText, "円 ～", 166, 73, 16, 10, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "円", 217, 73, 15, 12, 0},
    ui::ControlTemplate{kOneYenStart, AutoCheckBox, "1円スタート", 248, 59, 45, 12, kButton},
    ui::ControlTemplate{kHasBlowPrice, AutoCheckBox, "即落あり", 306, 59, 45, 12, kButton},
    ui::ControlTemplate{kAnonymousShipping, AutoCheckBox, "匿名配送対応", 353, 59, 52, 12, kButton},
    ui::ControlTemplate{kFreePostage, AutoCheckBox, "送料無料", 306, 73, 45, 12, kButton},
    ui::ControlTemplate{kMailService, AutoCheckBox, "メール便対応", 353, 73, 49, 12, kButton | ui::kHidden},
    ui::ControlTemplate{kExcludeClosed, AutoCheckBox, "クローズドを除く", 248, 73, 53, 12, kButton},
    ui::ControlTemplate{ui::kNoId, StaticText, "● 価格", 148, 53, 23, 10, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "● 絞込み条件", 238, 49, 46, 10, 0},
    ui::ControlTemplate{ui::kNoId, GroupBox, "オプション", 127, 40, 288, 55, 0},
    ui::ControlTemplate{ui::kNoId, GroupBox, "検索結果", 18, 110, 412, 234, 0},
    ui::ControlTemplate{kTotalCount, Edit, "", 31, 141, 41, 14, kEdit | ui::kReadOnly},
    ui::ControlTemplate{kSortNewArrivals, PushButton, "新着順", 390, 119, 30, 16, kButton},
    ui::ControlTemplate{kSortPriceLow, PushButton, "価格安い", 248, 119, 30, 16, kButton},
    ui::ControlTemplate{kSortPriceHigh, PushButton, "価格高い", 248, 140, 30, 15, kButton},
    ui::ControlTemplate{kSortFewBids, PushButton, "入札件数少ない", 334, 119, 50, 16, kButton},
    ui::ControlTemplate{kSortMostTimeLeft, PushButton, "残り時間多い", 282, 140, 48, 15, kButton},
    ui::ControlTemplate{kSortLeastTimeLeft, PushButton, "残り時間少ない", 282, 119, 48, 16, kButton},
    ui::ControlTemplate{kSortManyBids, PushButton, "入札件数多い", 335, 140, 42, 15, kButton},
    ui::ControlTemplate{kPageNumber, Edit, "", 86, 142, 24, 13, kEdit | ui::kReadOnly},
    ui::ControlTemplate{ui::kNoId, StaticText, "総件数", 35, 125, 29, 10, 0},
    ui::ControlTemplate{ui::kNoId, StaticText, "現在のページ数", 77, 125, 49, 10, 0},
    ui::ControlTemplate{kUnusedEdit, Edit, "", 135, 141, 43, 14, ui::kTabStop | ui::kAutoHScroll | ui::kReadOnly},
    ui::ControlTemplate{kPreviousPage, PushButton, "←", 189, 140, 19, 15, kButton},
    ui::ControlTemplate{kNextPage, PushButton, "→", 213, 140, 19, 15, kButton},
    ui::ControlTemplate{ui::kNoId, GroupBox, "オークション商品コード", 18, 350, 413, 37, 0},
    ui::ControlTemplate{kItemCode, Edit, "", 50, 364, 109, 15, kEdit},
    ui::ControlTemplate{kItemCodeStatus, PushButton, "リアルタイムステータス", 171, 364, 69, 15, kButton},
};

// The edits and the list have no caption of their own; each is named by the label beside it. 1010 has
// no label and never shows anything: it stays nameless rather than take the page number's label,
// which precedes it.
constexpr ui::AccessibleName kAccessibleNames[] = {
    {kKeyword, "商品検索"},   {kResultList, "検索結果"},
    {kMinPrice, "価格 下限"}, {kMaxPrice, "価格 上限"},
    {kTotalCount, "総件数"},  {kPageNumber, "現在のページ数"},
    {kUnusedEdit, ""},        {kItemCode, "オークション商品コード"},
};

}  // namespace

// Members are initialised in the order the class declares them, so controls_ has to stay declared
// before template_, which is made from it. The table is copied because a constexpr row could not
// take the run-time label.
MainDialogTemplate::MainDialogTemplate(std::string_view downloadPageUrlUtf8)
    : downloadLabel_(std::string("Download URL  ").append(downloadPageUrlUtf8)),
      controls_(kControls.begin(), kControls.end()),
      template_{
          kMainDialog,
          "コバント  1.00",
          "MS UI Gothic",
          9,
          450,
          405,
          ui::kCaption | ui::kSystemMenu | ui::kSizingFrame | ui::kMinimizeBox | ui::kMaximizeBox | ui::kAppWindow,
          controls_,
          kAccessibleNames}
{
    // Runs after template_ was made, so the label reaches it only while template_ refers to the
    // elements of controls_ instead of holding copies. The row is found by id, so rows can be
    // reordered freely.
    for (ui::ControlTemplate& control : controls_) {
        if (control.id == kDownloadLink) control.text = downloadLabel_;
    }
}

}  // namespace res
