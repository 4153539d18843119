#pragma once

#include <JuceHeader.h>

// The 27 tempo-sync divisions, from "16/1" (longest) to "1/64" (shortest),
// shared by the LFOs, the effect nodes' LFOs and the editor's captions.
constexpr int tempoSyncDivisionCount = 27;

extern const char* const tempoSyncDivisionNames[tempoSyncDivisionCount];

// Division index of a normalised value: trunc(v x 26.9999), so each index
// covers an equal share of the knob and v = 1 selects the last one.
int tempoSyncDivisionIndex (float normalisedValue) noexcept;

// Rate in Hz of the division selected by v at a tempo; 0 for an index
// outside the list. Single-precision throughout.
float tempoSyncRateHz (float normalisedValue, float bpm) noexcept;
