// Closes every real message box of the program with Enter as soon as it opens, as a user does, and
// records it as "text / caption" (UTF-8). The boxes are the window system's own, not recorded
// stand-ins, so that where the focus goes after one is the system's doing.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace test {

class BoxCloser {
public:
    BoxCloser();
    ~BoxCloser();
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

    std::vector<std::string> shown;

    struct Watch;  // what looks for the boxes, as the platform runs it

private:
    std::unique_ptr<Watch> watch_;
};

}  // namespace test
