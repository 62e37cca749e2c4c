// Any reply file through both reply readers, with the built "tagpick.dll" beside this program.
#include <cstdio>
#include <filesystem>

#include "results/reply_reader.h"
#include "tests/support/temp_working_dir.h"

namespace {

class SilentOwner : public ui::OwnerWindow {
public:
    void ShowErrorMessage(const AnsiString&, const AnsiString&) override {}
};

// The readers take "utf8_xml.xml" from the working directory: each input is read in a directory of
// this program's own (where a crashing input is also written), and the fuzzer's working directory,
// which its corpus paths are relative to, is back in place between inputs.
const std::filesystem::path& ReplyDirectory()
{
    static const TempDir directory;
    return directory.path();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::fprintf(stderr, "reply files in %s\n", ReplyDirectory().c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path fuzzerDirectory = std::filesystem::current_path();
    std::filesystem::current_path(ReplyDirectory());
    if (std::FILE* file = std::fopen("utf8_xml.xml", "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        SilentOwner owner;
        ReadSearchReply(owner);
        ReadItemCodeReply(owner);
    }
    std::filesystem::current_path(fuzzerDirectory);
    return 0;
}
