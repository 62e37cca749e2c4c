// Draws docs/main-window.png, the README's picture: the main window listing a page of sample items
// as a good search reply leaves it. Built on request only:
//   cmake --build build --target kobanto-readme-picture
//   xvfb-run -a build/bin/kobanto-readme-picture docs/main-window.png
#include <QApplication>

#include <cstdio>
#include <string>

#include "app/kobanto_dlg.h"
#include "platform/ui/screenshot.h"
#include "res/images.h"
#include "results/result_store.h"

namespace {

struct SampleItem {
    const char* name;
    const char* price;
    const char* blowPrice;  // empty: none
    const char* bids;
    const char* tax;
    const char* postage;
    const char* card;
    const char* start;
    const char* end;
    const char* shop;
};

const SampleItem kItems[] = {
    {"【1円スタート】ニンテンドーDS Lite 本体 クリスタルホワイト", "4200", "", "18", "0", "1", "1",
     "2010-10-01 21:00:00", "2010-10-08 22:14:00", "リサイクルショップさくら"},
    {"ニンテンドーDS Lite ジェットブラック 箱・説明書付き", "6800", "9800", "7", "1", "1", "1",
     "2010-10-02 10:30:00", "2010-10-08 23:00:00", "ゲーム館みなと"},
    {"DS Lite 本体 アイスブルー 充電器付 動作確認済み", "5500", "", "12", "2", "0", "0",
     "2010-10-03 12:00:00", "2010-10-09 12:00:00", "おもちゃ倉庫"},
    {"【未使用】ニンテンドーDSi 本体 ホワイト", "12800", "15800", "3", "1", "1", "1", "2010-10-04 09:00:00",
     "2010-10-09 21:30:00", "家電のひかり"},
    {"DS Lite ノーブルピンク タッチペン欠品", "3900", "", "9", "3", "1", "0", "2010-10-04 18:45:00",
     "2010-10-10 18:45:00", "リユース堂"},
    {"ニンテンドーDS Lite 液晶保護シート付 美品", "7200", "", "15", "0", "1", "1", "2010-10-05 20:00:00",
     "2010-10-10 22:00:00", "リサイクルショップさくら"},
    {"DS Lite 本体のみ グロスシルバー", "4500", "6000", "5", "1", "0", "1", "2010-10-06 11:11:00",
     "2010-10-11 11:11:00", "中古ゲームのたから島"},
    {"ニンテンドーDS Lite メトロシルバー ソフト3本セット", "8900", "", "21", "1", "1", "1",
     "2010-10-06 22:00:00", "2010-10-12 22:00:00", "ゲーム館みなと"},
    {"DS Lite 本体 エナメルネイビー 専用ケース付き", "6100", "", "11", "0", "1", "0", "2010-10-07 08:00:00",
     "2010-10-12 23:30:00", "おもちゃ倉庫"},
    {"【ジャンク】ニンテンドーDS Lite 上画面割れ", "1200", "", "6", "2", "1", "0", "2010-10-07 13:00:00",
     "2010-10-13 13:00:00", "リユース堂"},
};

void FillStore()
{
    int slot = 0;
    for (const SampleItem& item : kItems) {
        auto& r = SearchResults;
        r.itemName[slot] = Ansi(item.name);
        r.itemPrice[slot] = item.price;
        r.blowFlag[slot] = *item.blowPrice ? "1" : "0";
        r.blowPrice[slot] = item.blowPrice;
        r.resultFlag[slot] = "0";
        r.bidCount[slot] = item.bids;
        r.taxFlag[slot] = item.tax;
        r.postageFlag[slot] = item.postage;
        r.creditCardFlag[slot] = item.card;
        r.startTime[slot] = item.start;
        r.endTime[slot] = item.end;
        r.shopName[slot] = Ansi(item.shop);
        ++slot;
    }
    replyStatus = "ON";
    hitCount = slot;
    currentPage = 1;
    pageCount = 1;
    totalCountText = "10";
    pageText = "1";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kobanto-readme-picture FILE.png\n");
        return 2;
    }
    QApplication application(argc, argv);
    res::RegisterIcons();
    CKobantoDlg dlg;
    dlg.Create();
    dlg.SetControlText(1002, Ansi("ニンテンドーDS Lite"));
    FillStore();
    dlg.FillResultList();
    QApplication::processEvents();
    if (!ui::SaveScreenshot(dlg, argv[1])) {
        std::fprintf(stderr, "kobanto-readme-picture: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
