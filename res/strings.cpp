/*
 * Finds a text by its id in a constant table and converts it with Ansi on each call.
 */
#include "res/strings.h"

#include <string_view>

#include "res/resource.h"

namespace res {

namespace {

struct StringEntry {
    int id;
    std::string_view text;
};

constexpr StringEntry kStringTable[]{
    {kAboutMenuText, "バージョン情報 Kobanto(&A)..."},
    {kSocketsFailed, "Windows ソケットの初期化に失敗しました。"},
};

}  // namespace

AnsiString LoadString(int id)
{
    // The first match wins, so an id must appear once.
    for (const StringEntry& entry : kStringTable) {
        if (entry.id == id) return Ansi(entry.text);
    }
    return {};
}

}  // namespace res
