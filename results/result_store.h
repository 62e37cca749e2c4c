// The program's memory of the last web service reply: the item tables of a search reply and of an
// item-code reply, and the reply-level counters. Filled by the reply readers, read by the list view
// and the item commands; everything here lives from start-up to exit and starts empty or 0.
#pragma once

#include <array>
#include <cstddef>

#include "platform/codepage/codepage.h"

// The 17 field tables of one result set, declared in the order of the reply's item elements;
// slot i holds item i+1 of the reply.
template <std::size_t Slots>
struct ItemTables {
    static constexpr std::size_t kSlots = Slots;
    using Column = std::array<AnsiString, Slots>;

    Column itemName;
    Column itemPrice;
    Column itemUrl;
    Column affiliateUrl;
    Column imageFlag;
    Column smallImageUrl;
    Column bidCount;
    Column blowFlag;
    Column blowPrice;
    Column resultFlag;
    Column taxFlag;
    Column postageFlag;
    Column creditCardFlag;
    Column startTime;
    Column endTime;
    Column shopName;
    Column itemCode;

    bool operator==(const ItemTables&) const = default;
};

using SearchResultTables = ItemTables<18>;
using CodeResultTables = ItemTables<2>;

extern SearchResultTables SearchResults;
extern CodeResultTables CodeResults;

extern AnsiString replyStatus;  // "ON" once a search reply has read "Success", "OFF" from each search read
extern AnsiString totalCountText;
extern AnsiString pageText;
extern AnsiString pageCountText;
extern int currentPage;
extern int pageCount;
extern int hitCount;
