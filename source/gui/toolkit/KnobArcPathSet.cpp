/*
 * Builds the three corner-mark paths once per look object, each as four L-shaped open subpaths in
 * a 0 to 100 frame that the looks scale onto the control when painting.
 */
#include "gui/toolkit/KnobArcPathSet.h"

namespace
{
    // Four corner marks, each an open polyline of two arms meeting at a corner.
    juce::Path cornerMarks (float vertical, float horizontal)
    {
        juce::Path p;

        for (const auto x : { 0.0f, 100.0f })
        {
            const auto towardsInsideX = x == 0.0f ? horizontal : 100.0f - horizontal;

            for (const auto y : { 0.0f, 100.0f })
            {
                const auto towardsInsideY = y == 0.0f ? vertical : 100.0f - vertical;
                // For example, corner (0, 100) with vertical 10 and horizontal 15 runs from (0,
                // 90) to (0, 100) to (15, 100).
                p.startNewSubPath (x, towardsInsideY);
                p.lineTo (x, y);
                p.lineTo (towardsInsideX, y);
            }
        }

        return p;
    }
}

KnobArcPathSet::KnobArcPathSet()
    : captionedKnobMarks (cornerMarks (10.0f, 10.0f)),
      modRingMarks (cornerMarks (20.0f, 20.0f)),
      sliderMarks (cornerMarks (10.0f, 15.0f))
{
}
