// Resource and control identifiers, shared by the templates, the menus and the code that addresses them.
#pragma once

namespace res {

// Resources.
inline constexpr int kAboutDialog = 100;    // template of the about box
inline constexpr int kAboutMenuText = 101;  // string: the window menu item that opens the about box
inline constexpr int kMainDialog = 102;     // template of the main window
inline constexpr int kSocketsFailed = 103;  // string: the start-up error
inline constexpr int kAppIcon = 128;
inline constexpr int kStatusDialog = 129;  // template of the status window
inline constexpr int kHandCursor = 132;
inline constexpr int kItemMenu = 134;  // the result list's context menu

// Window menu command of the about box item; the platform keeps the lowest four bits of a command.
inline constexpr int kAboutCommand = 16;

// Commands of menu 134.
inline constexpr int kOpenItemPageCommand = 32775;
inline constexpr int kItemStatusCommand = 32776;

// Controls of the main window (template 102).
namespace main_dialog {
inline constexpr int kExit = 1;
inline constexpr int kSearch = 1000;
inline constexpr int kItemCode = 1001;
inline constexpr int kKeyword = 1002;
inline constexpr int kResultList = 1003;
inline constexpr int kOpenItemPage = 1004;
inline constexpr int kItemStatus = 1005;
inline constexpr int kMinPrice = 1006;
inline constexpr int kMaxPrice = 1007;
inline constexpr int kTotalCount = 1008;
inline constexpr int kPageNumber = 1009;
inline constexpr int kUnusedEdit = 1010;  // never written
inline constexpr int kCreditLink = 1013;
inline constexpr int kDownloadLink = 1014;
inline constexpr int kOneYenStart = 1015;
inline constexpr int kHasBlowPrice = 1016;
inline constexpr int kAnonymousShipping = 1017;
inline constexpr int kFreePostage = 1018;
inline constexpr int kMailService = 1019;  // hidden, never read
inline constexpr int kExcludeClosed = 1020;
inline constexpr int kSortNewArrivals = 1021;
inline constexpr int kSortPriceLow = 1022;
inline constexpr int kSortPriceHigh = 1023;
inline constexpr int kSortFewBids = 1024;
inline constexpr int kSortMostTimeLeft = 1025;
inline constexpr int kSortLeastTimeLeft = 1026;
inline constexpr int kSortManyBids = 1027;
inline constexpr int kPreviousPage = 1028;
inline constexpr int kNextPage = 1029;
inline constexpr int kItemCodeStatus = 1033;
}  // namespace main_dialog

// Controls of the status window (template 129).
namespace status_dialog {
inline constexpr int kClose = 1;
inline constexpr int kItemName = 1001;
inline constexpr int kTax = 1002;
inline constexpr int kPostage = 1006;
inline constexpr int kCreditCard = 1007;
inline constexpr int kStartTime = 1008;
inline constexpr int kEndTime = 1009;
inline constexpr int kShopName = 1010;
inline constexpr int kBlowPrice = 1011;
inline constexpr int kCurrentPrice = 1012;
inline constexpr int kTimeLeft = 1013;
inline constexpr int kQuantity = 1014;
inline constexpr int kBidCount = 1015;
inline constexpr int kStartPrice = 1016;
inline constexpr int kUseBeep = 1017;
inline constexpr int kNickname = 1029;
inline constexpr int kCandidate = 1030;
inline constexpr int kItemCode = 1032;
}  // namespace status_dialog

}  // namespace res
