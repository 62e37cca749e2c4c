// The system's text file class. It adds nothing to the buffered text file; the reply file uses it
// as a plain text writer.
#pragma once

#include "platform/file/stdio_file.h"

class CCsvFile : public file::StdioFile {};
