#pragma once

#include <JuceHeader.h>

// A shape of the phase 0..1; plain function pointers so lookup tables can be
// filled without allocation on the caller's side.
using LfoShapeFunction = float (*) (float);

// The shape catalogue shared by the LFO engine and the effect nodes; indexes
// outside 0..17 give shape 0.
LfoShapeFunction makeLfoShapeFunction (int index) noexcept;

// y of the cubic Bezier easing curve from (0, 0) to (1, 1) with control points
// (x1, y1) and (x2, y2) at abscissa x.
float solveCubicCurve (float x, float x1, float y1, float x2, float y2) noexcept;
