// The reply file: the body of a web service reply goes from the fetch to the reply reader through
// "utf8_xml.xml" in the working directory. The commands clear it before a request, write it after
// the fetch and delete it once the reply has been read.
#pragma once

#include "client/csv_file.h"
#include "platform/codepage/codepage.h"

inline constexpr char kReplyFileName[] = "utf8_xml.xml";

// The one writer of the reply file; closed except during a write.
extern CCsvFile replyFile;

// Removes a reply file left by an earlier command. True when the way is clear: no readable file
// was there, or it was deleted. A file that cannot be opened for reading counts as absent, and so
// does anything in its place that is no regular file (a link, a FIFO, a device, a directory).
bool ClearReplyFile();

// Writes the text as it is, every LF as CR LF, nothing added. A file that cannot be created or
// written leaves the reader a missing or short file; nothing else happens.
void WriteReplyFile(const AnsiString& text);

// The delete after the read; false when the file could not be deleted.
bool DeleteReplyFile();
