#include "gui/toolkit/ShapePathLibrary.h"

#include <cmath>

namespace
{
juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    auto it = points.begin();
    path.startNewSubPath (*it);

    while (++it != points.end())
        path.lineTo (*it);

    return path;
}
} // namespace

ShapePathLibrary::ShapePathLibrary()
{
    constexpr float pi = 3.1415927f;

    // "Sin": half a sine arch, wider than the box.
    auto& sine = wavePaths[0];
    sine.startNewSubPath (-11.0f, 93.0f);

    for (int i = 0; i < 100; ++i)
        sine.lineTo (-11.0f + 1.22f * (float) i, 93.0f - 93.0f * std::sin ((float) i * pi / 100.0f));

    wavePaths[1] = polyline ({ { 0, 93 }, { 50, 20 }, { 100, 93 } });

    // "ExpLog": slow convex rise to the peak, then a fall that ends steeply.
    auto& expLog = wavePaths[2];
    expLog.startNewSubPath (0.0f, 93.0f);

    for (int i = 0; i < 100; ++i)
    {
        auto c = std::pow (1.0f - 2.0f * std::abs (0.01f * (float) i - 0.5f), i <= 50 ? 2.8f : 0.5f);
        expLog.lineTo ((float) i, 93.0f - 93.0f * c);
    }

    expLog.lineTo (100.0f, 93.0f);

    wavePaths[3] = polyline ({ { 0, 93 }, { 100, 20 } });

    // "UpC1": ease-in-ease-out rise from the base line to the top line.
    auto& upCurve = wavePaths[4];
    upCurve.startNewSubPath (0.0f, 93.0f);
    const double gain = std::pow (0.5, -1.5);

    for (int i = 1; i < 100; ++i)
    {
        const double u = 0.01 * i;
        const double s = i <= 49 ? gain * std::pow (u, 2.5) : 1.0 - gain * std::pow (1.0 - u, 2.5);
        upCurve.lineTo ((float) i, (float) (93.0 - 73.0 * s));
    }

    wavePaths[5] = polyline ({ { 0, 93 }, { 25, 37 }, { 75, 76 }, { 100, 20 } });
    wavePaths[6] = polyline ({ { 10, 85 }, { 50, 85 }, { 50, 25 }, { 90, 25 } });

    // "Rnd": a fixed step line, the same on every paint.
    wavePaths[7] = polyline ({ { 0, 50 }, { 16.5f, 50 }, { 16.5f, 40 }, { 33, 40 }, { 33, 93 }, { 49.5f, 93 },
                               { 49.5f, 71 }, { 66, 71 }, { 66, 20 }, { 82.5f, 20 }, { 82.5f, 50 }, { 100, 50 } });
}

juce::Path ShapePathLibrary::getWavePath (int index) const
{
    return wavePaths[(size_t) (juce::isPositiveAndBelow (index, numWaves) ? index : 0)];
}
