// Test double: records the addresses handed to the shell and opens nothing.
#pragma once

#include <vector>

#include "platform/shell/shell.h"

namespace shell {

class ShellRecorder : public ShellService {
public:
    ShellRecorder() : previous_(SetShellService(this)) {}
    ~ShellRecorder() override { SetShellService(previous_); }
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;

    void Open(const AnsiString& url) override { opened.push_back(url); }

    std::vector<AnsiString> opened;

private:
    ShellService* previous_;
};

}  // namespace shell
