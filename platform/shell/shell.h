// Opening an address with the user's web browser (the shell's "open" verb), through a service that
// tests replace. Only http and https addresses are handed on: the addresses come from settings and from
// the service's replies, and anything else (file:, javascript:, a program path) is not opened.
#pragma once

#include "platform/codepage/codepage.h"
#include "platform/service/replaceable.h"

namespace ui {
class Dialog;
}

namespace shell {

// Replaced through service::ScopedReplacement<ShellService>; the standard one is the desktop's browser.
class ShellService {
public:
    virtual ~ShellService() = default;
    // owner: the window that owns the box shown when the address cannot be opened; nullptr for none.
    virtual void Open(const AnsiString& url, ui::Dialog* owner) = 0;
};

// True for an absolute http or https address with a host.
bool IsWebAddress(const AnsiString& url);

// Hands a web address to the service; returns false, opening nothing, for anything else. Whether
// the shell then opens it is not reported: when it cannot, it tells the user itself.
bool OpenUrl(const AnsiString& url, ui::Dialog* owner);

}  // namespace shell
