// Listings whose names, sellers and captions carry & < > " ': auction-sim escapes them in its XML
// replies and in its EUC-JP pages as each format requires, and a search lists them as written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "app/search_state.h"
#include "client/fetch.h"
#include "monitor/euc_to_sjis.h"
#include "platform/ui/testing/dialog_driver.h"
#include "res/resource.h"
#include "tests/support/main_window_sim.h"
#include "tests/support/temp_working_dir.h"

namespace {

using namespace res::main_dialog;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr int kSellerColumn = 10;

TEST(EscapedTexts, ASearchListsNamesAndSellersAsWritten)
{
    test::ResetProgramState();
    test::Proxy().Clear();
    const TempWorkingDir workingDir;
    test::BoxRecorder boxes;
    CKobantoDlg dlg;
    dlg.Create();

    test::TypeInto(dlg, kKeyword, "&");  // in the titles of the four listings only
    ui::testing::ClickControl(dlg, kSearch);

    ASSERT_EQ(resultsReady, 1);
    EXPECT_THAT(boxes.Messages(), IsEmpty());
    const std::string reply = test::Proxy().Exchanges().back().reply;
    EXPECT_NE(
        reply.find("<itemName>R&amp;B ソウル LP &lt;帯付き&gt; &quot;名盤&quot; Rock&apos;n&apos;Roll 3枚</itemName>"),
        std::string::npos);
    EXPECT_NE(reply.find("<shopName>o&apos;neko_ya</shopName>"), std::string::npos);

    ui::ListView list = dlg.List(kResultList);
    std::vector<std::string> rows;
    for (int row = 0; row < list.ItemCount(); ++row)
        rows.push_back(test::Utf8(list.ItemText(row, 0)) + " / " + test::Utf8(list.ItemText(row, kSellerColumn)));
    EXPECT_THAT(rows, UnorderedElementsAre("R&B ソウル LP <帯付き> \"名盤\" Rock'n'Roll 3枚 / soul&groove",
                                           "Tom & Jerry \"トムとジェリー\" <非売品> フィギュア / o'neko_ya",
                                           "H&M \"ニット\" <Mサイズ> 'ボーダー' / <closet>_mika",
                                           "Tory & Co. トート <A4対応> \"キャンバス\" / \"bag\"&co"));
}

TEST(EscapedTexts, ItemPagesEscapeThemAsHtml)
{
    AnsiString page;
    ASSERT_EQ(FetchPage(test::Sim().Base() + "/item/10196000011/", page), 0);
    const AnsiString text = EucToSjis(page);
    for (const char* escaped :
         {"<h1>R&amp;B ソウル LP &lt;帯付き&gt; &quot;名盤&quot; Rock&#39;n&#39;Roll 3枚</h1>", "soul&amp;groove",
          "帯は&lt;やや色あせ&gt;あり。&quot;美品&quot;とは言えませんが、&#39;70年代"}) {
        EXPECT_NE(text.find(Ansi(escaped)), std::string::npos) << escaped;
    }
}

}  // namespace
