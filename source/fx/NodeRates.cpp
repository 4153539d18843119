#include <JuceHeader.h>

#include "fx/NodeRates.h"

#include <cmath>

namespace
{
enum class NoteKind { plain, dotted, triplet };

struct NoteDivision
{
    float wholeNotes;
    NoteKind kind;
};

// Same order as the LFOs' division list, slowest first.
constexpr NoteDivision noteDivisions[] = {
    { 16.0f, NoteKind::plain },        { 8.0f, NoteKind::plain },        { 4.0f, NoteKind::plain },
    { 2.0f, NoteKind::dotted },        { 4.0f, NoteKind::triplet },      { 2.0f, NoteKind::plain },
    { 1.0f, NoteKind::dotted },        { 2.0f, NoteKind::triplet },      { 1.0f, NoteKind::plain },
    { 0.5f, NoteKind::dotted },        { 1.0f, NoteKind::triplet },      { 0.5f, NoteKind::plain },
    { 0.25f, NoteKind::dotted },       { 0.5f, NoteKind::triplet },      { 0.25f, NoteKind::plain },
    { 0.125f, NoteKind::dotted },      { 0.25f, NoteKind::triplet },     { 0.125f, NoteKind::plain },
    { 0.0625f, NoteKind::dotted },     { 0.125f, NoteKind::triplet },    { 0.0625f, NoteKind::plain },
    { 0.03125f, NoteKind::dotted },    { 0.0625f, NoteKind::triplet },   { 0.03125f, NoteKind::plain },
    { 0.015625f, NoteKind::dotted },   { 0.03125f, NoteKind::triplet },  { 0.015625f, NoteKind::plain },
};

constexpr int numDivisions = (int) (sizeof (noteDivisions) / sizeof (noteDivisions[0]));
static_assert (numDivisions == 27);
} // namespace

float syncNoteRates (float normalisedValue, float bpm)
{
    const float wholeNoteSeconds = 60.0f / bpm * 4.0f;
    const int index = (int) (normalisedValue * 26.9999f);

    if (index < 0 || index >= numDivisions)
        return 0.0f;

    const auto& division = noteDivisions[index];
    float rate = 1.0f / (wholeNoteSeconds * division.wholeNotes);

    if (division.kind == NoteKind::dotted)
        rate *= 0.666667f;
    else if (division.kind == NoteKind::triplet)
        rate *= 1.5f;

    return rate;
}

float logInterpolate (float x, float lo, float hi)
{
    const float lnLo = logf (lo);
    const float e = lnLo + (logf (hi) - lnLo) * x;
    return juce::dsp::FastMathApproximations::exp (e);
}
