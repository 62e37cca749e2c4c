// Test double: records the addresses handed to the shell and opens nothing.
#pragma once

#include <vector>

#include "platform/shell/shell.h"

namespace shell {

class ShellRecorder : public ShellService {
public:
    void Open(const AnsiString& url) override { opened.push_back(url); }

    std::vector<AnsiString> opened;

private:
    service::ScopedReplacement<ShellService> replacement_{*this};
};

}  // namespace shell
