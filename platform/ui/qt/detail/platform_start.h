// Qt's start of its platform plugin ends the process through qFatal, an abort with a core dump, when
// no plugin starts: one named (-platform, QT_QPA_PLATFORM) that does not exist, or one that cannot
// reach its display. That is a setting to correct, not a crash: while a PlatformStartWatch lives, a
// fatal message ends the program with one line on standard error and exit status 2, as a refused
// command line does. The other messages of that time are held back and passed on, in their order, to
// the handler that was there before once the watch ends.
#pragma once

#include <string>

namespace ui::detail {

class PlatformStartWatch {
public:
    // `programName` begins the line.
    explicit PlatformStartWatch(std::string programName);
    ~PlatformStartWatch();
    PlatformStartWatch(const PlatformStartWatch&) = delete;
    PlatformStartWatch& operator=(const PlatformStartWatch&) = delete;
};

}  // namespace ui::detail
