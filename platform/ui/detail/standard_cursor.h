#pragma once

namespace ui::detail {

// While a modal window runs on top of a busy command, it shows the standard cursor.
class StandardCursorScope {
public:
    StandardCursorScope();
    ~StandardCursorScope();
    StandardCursorScope(const StandardCursorScope&) = delete;
    StandardCursorScope& operator=(const StandardCursorScope&) = delete;

private:
    bool lifted_;
};

}  // namespace ui::detail
