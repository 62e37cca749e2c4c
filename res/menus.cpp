/*
 * Defines the result list's context menu as constant data: two commands with a separator between
 * them.
 */
#include "res/menus.h"

#include "res/resource.h"

namespace res {

namespace {

constexpr ui::MenuTemplateItem kItemMenuItems[]{
    {kOpenItemPageCommand, "商品のページを開く"},
    {ui::kSeparator, ""},
    {kItemStatusCommand, "リアルタイムステータス"},
};

}  // namespace

const ui::MenuTemplate kItemMenuTemplate{kItemMenu, kItemMenuItems};

}  // namespace res
