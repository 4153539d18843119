#include "engine/modulation/LfoShapes.h"

float solveCubicCurve (float x, float x1, float y1, float x2, float y2) noexcept
{
    const float ax = 1.0f - 3.0f * x2 + 3.0f * x1;
    const float bx = 3.0f * x2 - 6.0f * x1;
    const float cx = 3.0f * x1;

    float t = x;

    for (int step = 0; step < 5; ++step)
    {
        const float error = ((ax * t + bx) * t + cx) * t - x;
        const float slope = (3.0f * ax * t + 2.0f * bx) * t + cx;

        // A flat spot (control point on an end) would divide by zero.
        if (error == 0.0f || slope == 0.0f)
            break;

        t = juce::jlimit (0.0f, 1.0f, t - error / slope);
    }

    const float ay = 1.0f - 3.0f * y2 + 3.0f * y1;
    const float by = 3.0f * y2 - 6.0f * y1;
    const float cy = 3.0f * y1;
    return ((ay * t + by) * t + cy) * t;
}

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
const double curveScale = std::pow (0.5, -1.8);

float clamp01 (float y) noexcept { return juce::jlimit (0.0f, 1.0f, y); }

float bell (float x) noexcept
{
    return 0.46f - 0.5f * std::cos (twoPi * x) + 0.04f * std::cos (2.0f * twoPi * x);
}

float triangle (float x) noexcept { return 2.0f * x <= 1.0f ? 2.0f * x : 2.0f - 2.0f * x; }

float shapeBell (float x) noexcept { return clamp01 (bell (x)); }
float shapeBellShifted (float x) noexcept { return bell (x + 0.5f); }
float shapeTriangle (float x) noexcept { return triangle (x); }

float shapeTriangleShifted (float x) noexcept
{
    float u = x + 0.5f;
    if (u >= 1.0f)
        u -= 1.0f;
    return triangle (u);
}

float shapePeak (float x) noexcept { return std::pow (1.0f - 2.0f * std::abs (x - 0.5f), 2.3f); }

float shapeExpLog (float x) noexcept
{
    const float base = 1.0f - 2.0f * std::abs (x - 0.5f);
    return x <= 0.5f ? std::pow (base, 2.8f) : std::pow (base, 0.3f);
}

float shapeRamp (float x) noexcept { return x; }

float shapeCurvedRamp (float x) noexcept
{
    const double d = x;
    return (float) (d < 0.5 ? std::pow (d, 2.8) * curveScale : 1.0 - std::pow (1.0 - d, 2.8) * curveScale);
}

float shapeBezier (float x) noexcept { return solveCubicCurve (x, 0.1f, 1.5f, 0.9f, -0.5f); }
float shapeRampDown (float x) noexcept { return 1.0f - x; }

float shapeCurvedRampDown (float x) noexcept
{
    const double d = x;
    return (float) (d < 0.5 ? 1.0 - std::pow (d, 2.8) * curveScale : std::pow (1.0 - d, 2.8) * curveScale);
}

float shapeQuartic (float x) noexcept { return 1.0f - x * x * x * x; }

float shapeUpDown (float x) noexcept
{
    const double d = x;
    return (float) (d < 0.35 ? 1.85714 * d : (d < 0.65 ? 1.0 - d : 1.85714 * d - 0.85714));
}

float shapeDownUp (float x) noexcept
{
    const double d = x;
    return (float) (d < 0.35 ? 1.0 - 1.85714 * d : (d < 0.65 ? d : 1.85714 - 1.85714 * d));
}

float shapeSquare (float x) noexcept { return x <= 0.5f ? 1.0f : 0.0f; }

float shapeSoftSquare (float x) noexcept
{
    return clamp01 (std::atan (100.0f * std::sin (twoPi * x)) * 2.0f * 0.31831f * 0.5f + 0.5f);
}

float shapeOne (float) noexcept { return 1.0f; }

const LfoShapeFunction shapeCatalogue[] = {
    shapeBell,          //  0
    shapeBellShifted,   //  1
    shapeTriangle,      //  2
    shapeTriangleShifted, // 3
    shapePeak,          //  4
    shapeExpLog,        //  5
    shapeRamp,          //  6
    shapeCurvedRamp,    //  7
    shapeBezier,        //  8
    shapeRampDown,      //  9
    shapeCurvedRampDown, // 10
    shapeQuartic,       // 11
    shapeUpDown,        // 12
    shapeDownUp,        // 13
    shapeSquare,        // 14
    shapeSoftSquare,    // 15
    shapeSoftSquare,    // 16
    shapeOne            // 17
};
} // namespace

LfoShapeFunction makeLfoShapeFunction (int index) noexcept
{
    if (! juce::isPositiveAndBelow (index, (int) std::size (shapeCatalogue)))
        return shapeCatalogue[0];

    return shapeCatalogue[index];
}
