#include "platform/ui/dialog_units.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace ui {

int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t divisor = c;
    // Halves round away from zero.
    const std::int64_t magnitude = (std::llabs(product) + std::llabs(divisor) / 2) / std::llabs(divisor);
    const std::int64_t quotient = ((product < 0) != (divisor < 0)) ? -magnitude : magnitude;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) return -1;
    return static_cast<int>(quotient);
}

PixelRect MapDialogRect(BaseUnits units, int x, int y, int cx, int cy)
{
    return {MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(cx, units.x, 4), MulDiv(cy, units.y, 8)};
}

}  // namespace ui
