#pragma once

#include <cmath>

// std::round for floats without the library call, in selects only, so loops
// over it vectorise. Adding and taking away 2^23 rounds to the nearest whole
// number (ties to even); a tie then steps away from zero. Floats of 2^23 and
// beyond (and inf, NaN) are already whole and pass through. Gives
// std::round's bits for every float, signed zeros included.
inline float roundHalfAway (float y) noexcept
{
    const float big = std::copysign (std::abs (y) < 8388608.0f ? 8388608.0f : 0.0f, y);
    const float nearestEven = std::copysign ((y + big) - big, y);
    const float step = std::copysign ((y - nearestEven) == std::copysign (0.5f, y) ? 1.0f : 0.0f, y);
    return nearestEven + step;
}
