// The result list: its columns, and the rows of the last good search reply.
#include <algorithm>
#include <array>
#include <string_view>

#include "app/kobanto_dlg.h"
#include "res/resource.h"
#include "results/result_store.h"

using namespace res::main_dialog;

namespace {

constexpr int kRowsPerPage = 15;
constexpr int kColumnCount = 11;

struct Column {
    std::string_view title;
    int width;  // pixels
};

constexpr std::array<Column, kColumnCount> kColumns{{
    {"商品名", 260},
    {"現在価格", 60},
    {"即落価格", 60},
    {"取引状態", 55},
    {"入札件数", 55},
    {"消費税", 50},
    {"送料", 50},
    {"クレジットカード", 50},
    {"開始時間", 120},
    {"終了時間", 120},
    {"出品者名", 100},
}};

struct FixedTexts {
    AnsiString tradeEnded = Ansi("取引終了");
    AnsiString trading = Ansi("取引中");
    std::array<AnsiString, 4> tax{Ansi("税別"), Ansi("税込"), Ansi("税なし"), Ansi("非課税")};
    AnsiString postageExtra = Ansi("送料別");
    AnsiString postageIncluded = Ansi("送料込");
    AnsiString cardAccepted = Ansi("利用可");
    AnsiString cardRefused = Ansi("利用不可");
};

const FixedTexts& Texts()
{
    static const FixedTexts texts;
    return texts;
}

// "0" to "3" name the tax terms; any other text, a blank or an empty one included, shows nothing.
AnsiString TaxText(const AnsiString& taxFlag)
{
    if (taxFlag.size() == 1 && taxFlag[0] >= '0' && taxFlag[0] <= '3') return Texts().tax[taxFlag[0] - '0'];
    return {};
}

// The texts of the row for one slot, column by column.
std::array<AnsiString, kColumnCount> RowTexts(int slot)
{
    const FixedTexts& texts = Texts();
    const auto& r = SearchResults;
    return {
        r.itemName[slot],
        r.itemPrice[slot],
        r.blowFlag[slot] == "1" ? r.blowPrice[slot] : AnsiString(),
        r.resultFlag[slot] == "1" ? texts.tradeEnded : texts.trading,
        r.bidCount[slot],
        TaxText(r.taxFlag[slot]),
        r.postageFlag[slot] == "1" ? texts.postageExtra : texts.postageIncluded,
        r.creditCardFlag[slot] == "1" ? texts.cardAccepted : texts.cardRefused,
        r.startTime[slot],
        r.endTime[slot],
        r.shopName[slot],
    };
}

}  // namespace

void CKobantoDlg::InitResultColumns()
{
    for (int index = 0; index < kColumnCount; ++index) {
        if (resultList_.InsertColumn(index, Ansi(kColumns[index].title), kColumns[index].width) == -1) break;
    }
    resultList_.SetExtendedStyle(resultList_.GetExtendedStyle() | ui::kGridLines | ui::kFullRowSelect);
}

void CKobantoDlg::FillResultList()
{
    if (replyStatus != "ON") return;
    const int rows = std::min(hitCount, kRowsPerPage);

    SetControlText(kTotalCount, totalCountText);
    SetControlText(kPageNumber, pageText);

    for (int id = kSortNewArrivals; id <= kSortManyBids; ++id) EnableControl(id, true);
    EnableControl(kPreviousPage, false);
    EnableControl(kNextPage, false);
    if (currentPage >= 2) EnableControl(kPreviousPage, true);
    if (currentPage < pageCount) EnableControl(kNextPage, true);

    resultList_.DeleteAllItems();
    // Each row goes in at the top, so the last slot goes first and the list ends in reply order.
    for (int slot = rows - 1; slot >= 0; --slot) {
        if (!InsertResultRow(slot)) break;
    }
}

// False as soon as the list refuses the row or one of its cells; the rest of the row is skipped.
bool CKobantoDlg::InsertResultRow(int slot)
{
    const std::array<AnsiString, kColumnCount> texts = RowTexts(slot);
    const int row = resultList_.InsertItem(0, texts[0]);
    if (row == -1) return false;
    for (int column = 1; column < kColumnCount; ++column) {
        if (!resultList_.SetItem(row, column, texts[column])) return false;
    }
    return true;
}
