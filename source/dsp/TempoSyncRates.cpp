/*
 * Turns a normalised knob value into one of the 27 tempo-sync divisions, then into a rate in Hz.
 * The index picks a row of the divisions table, which runs parallel to tempoSyncDivisionNames. The
 * rate is that row's note count times its factor, divided by a whole note's length at the tempo.
 */
#include "dsp/TempoSyncRates.h"

const char* const tempoSyncDivisionNames[tempoSyncDivisionCount] = {
    "16/1", "8/1", "4/1", "2/1D", "4/1T", "2/1", "1/1D", "2/1T", "1/1",
    "1/2D", "1/1T", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T", "1/8",
    "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64"
};

namespace
{
// Dotted and triplet factors are these decimals, not 2/3 and 3/2.
constexpr float dotted = 0.666667f;
constexpr float plain = 1.0f;
constexpr float triplet = 1.5f;

struct Division
{
    float notesPerWhole;   // plain note count per whole note: 1/16 for "16/1", 64 for "1/64"
    float factor;
};

// Row i describes tempoSyncDivisionNames[i], so both arrays must keep the same order.
constexpr Division divisions[tempoSyncDivisionCount] = {
    { 1.0f / 16.0f, plain }, { 1.0f / 8.0f, plain }, { 1.0f / 4.0f, plain },
    { 1.0f / 2.0f, dotted }, { 1.0f / 4.0f, triplet }, { 1.0f / 2.0f, plain },
    { 1.0f, dotted }, { 1.0f / 2.0f, triplet }, { 1.0f, plain },
    { 2.0f, dotted }, { 1.0f, triplet }, { 2.0f, plain },
    { 4.0f, dotted }, { 2.0f, triplet }, { 4.0f, plain },
    { 8.0f, dotted }, { 4.0f, triplet }, { 8.0f, plain },
    { 16.0f, dotted }, { 8.0f, triplet }, { 16.0f, plain },
    { 32.0f, dotted }, { 16.0f, triplet }, { 32.0f, plain },
    { 64.0f, dotted }, { 32.0f, triplet }, { 64.0f, plain }
};
} // namespace

int tempoSyncDivisionIndex (float normalisedValue) noexcept
{
    // For example, v = 0.5 gives 13.49995 (index 13) and v = 1 gives 26.9999 (index 26). The int
    // cast truncates toward zero, so scaled values in (-1, 0) give 0, and values in [27, 28) give
    // 27, one past the list.
    const float scaled = normalisedValue * 26.9999f;

    // Keep the conversion defined for values far outside the knob.
    if (! (scaled > -1.0f && scaled < (float) tempoSyncDivisionCount + 1.0f))
        return -1;

    return (int) scaled;
}

float tempoSyncRateHz (float normalisedValue, float bpm) noexcept
{
    const int index = tempoSyncDivisionIndex (normalisedValue);

    // An index of 27, or -1 for out-of-range or NaN input, ends here as 0 Hz.
    if (! juce::isPositiveAndBelow (index, tempoSyncDivisionCount))
        return 0.0f;

    const float wholeNoteSeconds = (60.0f / bpm) * 4.0f;
    const auto& division = divisions[index];
    // For example, index 13 ("1/2T") at 120 bpm: a whole note lasts 2 s, so the rate is 1.5 x 2 /
    // 2 = 1.5 Hz.
    return division.factor * division.notesPerWhole / wholeNoteSeconds;
}
