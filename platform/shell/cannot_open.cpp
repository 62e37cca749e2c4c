#include "platform/shell/desktop_shell.h"
#include "platform/ui/message_box.h"

namespace shell {

void SayCannotOpen(const AnsiString& url, ui::Dialog* owner)
{
    ui::ShowMessageBox(owner, Ansi("このアドレスを開くことのできるアプリケーションが見つかりません。\n\n") + url, url,
                       ui::MessageIcon::Error);
}

}  // namespace shell
