/*
 * Passes one reply at a time through a fixed-name file, relying on a clear before each write.
 */
#include "client/reply_file.h"

#include <cstdio>

CCsvFile replyFile;

namespace {

// Create if absent, never truncate, read and write: 12290.
constexpr unsigned kReplyFileMode = file::modeCreate | file::modeNoTruncate | file::modeReadWrite;
static_assert(kReplyFileMode == 12290);

}  // namespace

bool ClearReplyFile()
{
    std::FILE* stream = file::OpenReadStream(kReplyFileName);
    if (stream == nullptr) return true;
    // Closed before the delete, which an open handle can block on some systems.
    std::fclose(stream);
    return DeleteReplyFile();
}

void WriteReplyFile(const AnsiString& text)
{
    // Opening keeps old content: 40 bytes written over a leftover 100 would leave the last 60
    // behind.
    if (!replyFile.Open(kReplyFileName, kReplyFileMode)) return;
    replyFile.WriteString(text);
    replyFile.Close();
}

bool DeleteReplyFile() { return file::Delete(kReplyFileName); }
