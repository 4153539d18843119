#include <JuceHeader.h>

#include "fx/DelaySync.h"

#include <cmath>

namespace
{
// Beats-per-minute numerators, "1/1" first: plain 240 x 2^-n, dotted 1.5 times
// and triplets 0.666 times the plain value (so 159.84, not 160).
constexpr float divisionFactors[] = {
    240.0f,  180.0f,  159.84f, 120.0f,  90.0f,   79.92f,  60.0f,    45.0f,   39.96f,  30.0f, 22.5f,
    19.98f,  15.0f,   11.25f,  9.99f,   7.5f,    5.625f,  4.995f,   3.75f,   2.8125f, 2.4975f, 1.875f,
};

constexpr int numDivisions = (int) (sizeof (divisionFactors) / sizeof (divisionFactors[0]));
static_assert (numDivisions == 22);
} // namespace

float syncDelaySeconds (float normalisedValue, float bpm)
{
    const int k = (int) (21.0f - std::floor (normalisedValue * 21.9999f));

    if (k < 0 || k >= numDivisions)
        return 0.0f;

    return divisionFactors[k] / bpm;
}
