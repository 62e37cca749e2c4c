// The framework's buffered text file: opened with the framework's mode flags, written in text
// mode, in which every LF goes to the file as CR LF. Failures are results, never exceptions.
#pragma once

#include <cstdio>
#include <string_view>

namespace file {

// The framework's flag values, so that combinations keep their numbers.
enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    modeCreate = 0x1000,      // create the file if absent; truncate it if present...
    modeNoTruncate = 0x2000,  // ...unless this is given too
};

class StdioFile {
public:
    StdioFile() = default;
    ~StdioFile() { Close(); }
    StdioFile(const StdioFile&) = delete;
    StdioFile& operator=(const StdioFile&) = delete;

    // Opens for reading, writing or both, positioned at the start of the file; false when the file
    // cannot be opened or created (or this one is open already). Only a regular file is opened: the
    // files lie in the working directory, where anyone may plant a link to a file of the user's, or
    // a FIFO or device that would hold the open or the read for ever. A link is never followed.
    // Where another program can hold a file so that it cannot be opened (Windows' sharing modes; this
    // open shares with nobody), the open waits half a second at most for it to let go.
    bool Open(const char* name, unsigned flags);
    bool IsOpen() const { return stream_ != nullptr; }
    // False when the text could not be written in full.
    bool WriteString(std::string_view text);
    // Flushes and closes; false when the buffered text could not be written. Closing a closed
    // file does nothing.
    bool Close();

private:
    std::FILE* stream_ = nullptr;
};

// The C runtime's open of a file for reading as a stream of its bytes, held to a regular file and
// waiting for a held one as Open does; null when there is none by that name or it is something else.
std::FILE* OpenReadStream(const char* name);

// The platform's delete-file: removes a file (never a directory); false when it cannot. A link is
// removed itself, never what it points at.
bool Delete(const char* name);

}  // namespace file
