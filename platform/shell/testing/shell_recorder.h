// Test double: records the addresses handed to the shell and opens nothing.
#pragma once

#include <vector>

#include "platform/shell/shell.h"

namespace shell {

class ShellRecorder : public ShellService {
public:
    void Open(const AnsiString& url, ui::Dialog* owner) override
    {
        opened.push_back(url);
        owners.push_back(owner);
    }

    std::vector<AnsiString> opened;
    std::vector<ui::Dialog*> owners;  // of each address opened

private:
    service::ScopedReplacement<ShellService> replacement_{*this};
};

}  // namespace shell
