// What a screen reader is told about the controls of the main window and of a window of template
// 129, read through the platform's accessibility interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "platform/ui/testing/dialog_driver.h"
#include "res/status_dialog.h"

namespace {

using ui::testing::AccessibleControl;
using Role = AccessibleControl::Role;

// Every control of the window as the accessibility interface reports it, by id.
std::map<int, AccessibleControl> AccessibleControls(const ui::Dialog& dialog)
{
    std::map<int, AccessibleControl> controls;
    for (const ui::ControlTemplate& control : dialog.Template().controls) {
        if (control.id == ui::kNoId) continue;
        if (const std::optional<AccessibleControl> reported = ui::testing::Accessible(dialog, control.id))
            controls[control.id] = *reported;
    }
    return controls;
}

#ifdef _WIN32
// Wine's oleacc gives buttons, check boxes and list views the generic client role where Windows gives
// each its own: a role not told is not held against the control.
constexpr bool kEveryRoleTold = false;
#else
constexpr bool kEveryRoleTold = true;
#endif

struct Named {
    int id;
    const char* name;
    Role role;
};

// Captions name the buttons, check boxes and labels; everything else is named by its label, except
// the edit that nothing labels and nothing ever writes (1010 of the main window) and hidden ones.
void ExpectNames(const ui::Dialog& dialog, const std::vector<Named>& expected, const std::vector<int>& nameless)
{
    const std::map<int, AccessibleControl> reported = AccessibleControls(dialog);
    for (const Named& named : expected) {
        ASSERT_TRUE(reported.contains(named.id)) << named.id << " is not in the accessibility tree";
        EXPECT_EQ(reported.at(named.id).name, named.name) << named.id;
        if (kEveryRoleTold || reported.at(named.id).role != Role::Other) {
            EXPECT_EQ(reported.at(named.id).role, named.role) << named.id;
        }
    }
    for (const ui::ControlTemplate& control : dialog.Template().controls) {
        if (control.id == ui::kNoId || (control.styles & ui::kHidden)) continue;
        ASSERT_TRUE(reported.contains(control.id)) << control.id << " is not in the accessibility tree";
        const std::string& name = reported.at(control.id).name;
        if (std::find(nameless.begin(), nameless.end(), control.id) != nameless.end()) {
            EXPECT_EQ(name, "") << control.id;
        } else if (!control.text.empty()) {
            EXPECT_EQ(name, control.text) << control.id << " is named by its caption";
        } else {
            EXPECT_NE(name, "") << control.id << " has no name";
        }
    }
}

TEST(AccessibleNames, MainWindow)
{
    CKobantoDlg dlg;
    dlg.Create();
    ExpectNames(dlg,
                {
                    {1002, "商品検索", Role::Edit},
                    {1003, "検索結果", Role::List},
                    {1006, "価格 下限", Role::Edit},
                    {1007, "価格 上限", Role::Edit},
                    {1008, "総件数", Role::Edit},
                    {1009, "現在のページ数", Role::Edit},
                    {1001, "オークション商品コード", Role::Edit},
                    {1000, "検索", Role::Button},
                    {1015, "1円スタート", Role::CheckBox},
                },
                {1010});
}

TEST(AccessibleNames, StatusWindow)
{
    ui::Dialog dialog(res::kStatusDialogTemplate);
    dialog.Create();
    ExpectNames(dialog,
                {
                    {1001, "商品名", Role::Edit},
                    {1002, "消費税", Role::Edit},
                    {1006, "送料", Role::Edit},
                    {1007, "クレジットカード", Role::Edit},
                    {1008, "開始時間", Role::Edit},
                    {1009, "終了時間", Role::Edit},
                    {1010, "出品者名", Role::Edit},
                    {1011, "即落価格", Role::Edit},
                    {1012, "現在価格", Role::Edit},
                    {1013, "残り時間", Role::Edit},
                    {1014, "出品個数", Role::Edit},
                    {1015, "入札件数", Role::Edit},
                    {1016, "開始価格", Role::Edit},
                    {1029, "ニックネーム", Role::Edit},
                    {1030, "落札候補", Role::Edit},
                    {1, "このウィンドウを閉じる", Role::Button},
                    {1017, "ビープ音を使用する", Role::CheckBox},
                },
                {});
}

}  // namespace
