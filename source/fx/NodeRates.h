#pragma once

// Rate in Hz of the tempo-synchronised division chosen by a normalised value
// (27 divisions from "16/1" to "1/64" with dotted and triplet forms).
float syncNoteRates (float normalisedValue, float bpm);

// Exponential glide from lo (x = 0) to hi (x = 1) through a Pade approximant
// of exp; close to the true curve only for exponents within about +-4.
float logInterpolate (float x, float lo, float hi);
