// What a screen reader is told about the controls of the main window and of a window of template
// 129, read through Qt's accessibility interface from the window down.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "platform/ui/qt/widgets.h"
#include "res/status_dialog.h"

namespace {

struct Reported {
    std::string name;
    QAccessible::Role role;
};

// Every control of the window as the accessibility tree reports it, by id.
std::map<int, Reported> AccessibleControls(const ui::Dialog& dialog)
{
    std::map<int, Reported> controls;
    std::vector<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(ui::DialogWindow(dialog))};
    while (!pending.empty()) {
        QAccessibleInterface* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        for (int child = 0; child < node->childCount(); ++child) pending.push_back(node->child(child));
        for (const ui::ControlTemplate& control : dialog.Template().controls) {
            if (control.id != ui::kNoId && node->object() == ui::ControlWidget(dialog, control.id))
                controls[control.id] = {node->text(QAccessible::Name).toStdString(), node->role()};
        }
    }
    return controls;
}

struct Named {
    int id;
    const char* name;
    QAccessible::Role role;
};

// Captions name the buttons, check boxes and labels; everything else is named by its label, except
// the edit that nothing labels and nothing ever writes (1010 of the main window) and hidden ones.
void ExpectNames(const ui::Dialog& dialog, const std::vector<Named>& expected, const std::vector<int>& nameless)
{
    const std::map<int, Reported> reported = AccessibleControls(dialog);
    for (const Named& named : expected) {
        ASSERT_TRUE(reported.contains(named.id)) << named.id << " is not in the accessibility tree";
        EXPECT_EQ(reported.at(named.id).name, named.name) << named.id;
        EXPECT_EQ(reported.at(named.id).role, named.role) << named.id;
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
                    {1002, "商品検索", QAccessible::EditableText},
                    {1003, "検索結果", QAccessible::Table},
                    {1006, "価格 下限", QAccessible::EditableText},
                    {1007, "価格 上限", QAccessible::EditableText},
                    {1008, "総件数", QAccessible::EditableText},
                    {1009, "現在のページ数", QAccessible::EditableText},
                    {1001, "オークション商品コード", QAccessible::EditableText},
                    {1000, "検索", QAccessible::Button},
                    {1015, "1円スタート", QAccessible::CheckBox},
                },
                {1010});
}

TEST(AccessibleNames, StatusWindow)
{
    ui::Dialog dialog(res::kStatusDialogTemplate);
    dialog.Create();
    ExpectNames(dialog,
                {
                    {1001, "商品名", QAccessible::EditableText},
                    {1002, "消費税", QAccessible::EditableText},
                    {1006, "送料", QAccessible::EditableText},
                    {1007, "クレジットカード", QAccessible::EditableText},
                    {1008, "開始時間", QAccessible::EditableText},
                    {1009, "終了時間", QAccessible::EditableText},
                    {1010, "出品者名", QAccessible::EditableText},
                    {1011, "即落価格", QAccessible::EditableText},
                    {1012, "現在価格", QAccessible::EditableText},
                    {1013, "残り時間", QAccessible::EditableText},
                    {1014, "出品個数", QAccessible::EditableText},
                    {1015, "入札件数", QAccessible::EditableText},
                    {1016, "開始価格", QAccessible::EditableText},
                    {1029, "ニックネーム", QAccessible::EditableText},
                    {1030, "落札候補", QAccessible::EditableText},
                    {1, "このウィンドウを閉じる", QAccessible::Button},
                    {1017, "ビープ音を使用する", QAccessible::CheckBox},
                },
                {});
}

}  // namespace
