/*
 * Builds the editor's vector icons as filled paths from polygons laid out in design units. build
 * assembles each Id from rectangles, circles, ring bands, bars and stroked curves, with add
 * winding filled parts and cut-outs in opposite directions, then rescales the result onto a box
 * 100 high and 100 times the icon's aspect ratio wide. getIcon returns that path, getFittedIcon
 * additionally scales it into an area keeping its proportions, and fillIcon fills it. Every call
 * rebuilds the path from scratch.
 */
#include "gui/toolkit/IconPathData.h"

#include <vector>

namespace IconPathData
{
namespace
{
using Pt = juce::Point<float>;
using Polygon = std::vector<Pt>;

constexpr float pi = juce::MathConstants<float>::pi;

// Filled parts are wound one way and cut-outs the other, so overlapping
// filled parts join and cut-outs show through under the non-zero rule.
float signedArea (const Polygon& points)
{
    // Shoelace sum: rect (0, 0, 1, 1) gives 0 + 1 + 1 + 0 = 2, an area of 1; with y growing
    // downwards, a positive result means the points run clockwise on screen.
    float sum = 0.0f;

    for (size_t i = 0; i < points.size(); ++i)
    {
        auto& a = points[i];
        auto& b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }

    return sum * 0.5f;
}

void add (juce::Path& path, Polygon points, bool filled, float cornerRadius = 0.0f)
{
    // Filled parts must come out positive and cut-outs negative; a polygon with the other winding
    // is reversed.
    if ((signedArea (points) > 0.0f) != filled)
        std::reverse (points.begin(), points.end());

    juce::Path part;
    part.startNewSubPath (points.front());

    for (size_t i = 1; i < points.size(); ++i)
        part.lineTo (points[i]);

    part.closeSubPath();

    // The rounding is applied after closing, so the corner at the first point is rounded too.
    if (cornerRadius > 0.0f)
        part = part.createPathWithRoundedCorners (cornerRadius);

    path.addPath (part);
}

Polygon rect (float x, float y, float w, float h)
{
    return { { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } };
}

// Angles as the framework's arcs count them: 0 at twelve o'clock, clockwise.
Pt onCircle (float cx, float cy, float r, float angle)
{
    // Angle 0 gives (cx, cy - r), the top of the circle; angle pi/2 gives (cx + r, cy), its
    // right-hand side.
    return { cx + r * std::sin (angle), cy - r * std::cos (angle) };
}

Polygon circle (float cx, float cy, float r)
{
    Polygon points;

    // 96 points, one every 3.75 degrees.
    for (int i = 0; i < 96; ++i)
        points.push_back (onCircle (cx, cy, r, 2.0f * pi * (float) i / 96.0f));

    return points;
}

// A ring segment between two radii from one angle to another.
Polygon arcBand (float cx, float cy, float outer, float inner, float from, float to)
{
    // About one step per 3.75 degrees and never fewer than 2; a half circle from 0 to pi gives
    // about 48 steps.
    const int steps = juce::jmax (2, (int) (std::abs (to - from) / (pi / 48.0f)));
    Polygon points;

    // The outer edge runs forward and the inner edge comes back, so the points trace one closed
    // band.
    for (int i = 0; i <= steps; ++i)
        points.push_back (onCircle (cx, cy, outer, from + (to - from) * (float) i / (float) steps));

    for (int i = steps; i >= 0; --i)
        points.push_back (onCircle (cx, cy, inner, from + (to - from) * (float) i / (float) steps));

    return points;
}

// A padlock shackle: an arch over (cx, cy) with legs down to the given depths.
Polygon shackle (float cx, float cy, float outer, float inner, float leftBottom, float rightBottom)
{
    // The arc runs from the left (-pi/2) over the top to the right (pi/2): the first half holds
    // outer points from left to right and the second half holds inner points from right to left.
    auto points = arcBand (cx, cy, outer, inner, -0.5f * pi, 0.5f * pi);
    const auto half = points.size() / 2;
    // The right leg is spliced in where the outer edge ends and the inner edge starts, dropping
    // from cy to rightBottom.
    points.insert (points.begin() + (long) half, { cx + outer, rightBottom });
    points.insert (points.begin() + (long) half + 1, { cx + inner, rightBottom });
    points.push_back ({ cx - inner, leftBottom });
    // The left leg closes the outline: the inner edge ends at the left, drops to leftBottom, and
    // comes back up to the front point on the outer radius.
    points.insert (points.begin(), { cx - outer, leftBottom });
    return points;
}

Polygon bar (Pt from, Pt to, float halfWidth)
{
    auto along = to - from;
    auto length = along.getDistanceFromOrigin();
    // across is the direction perpendicular to the bar, scaled to halfWidth, so the bar is 2 *
    // halfWidth wide.
    Pt across { -along.y / length * halfWidth, along.x / length * halfWidth };
    return { from + across, to + across, to - across, from - across };
}

Polygon transformed (Polygon points, const juce::AffineTransform& t)
{
    for (auto& p : points)
        p = p.transformedBy (t);

    return points;
}

void addStroke (juce::Path& path, const juce::Path& line, float thickness, juce::Rectangle<float> into)
{
    juce::Path outline;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createStrokedPath (outline, line);
    // Proportions are not kept: the stroked outline is stretched to fill the given rectangle
    // exactly.
    outline.applyTransform (outline.getTransformToScaleToFit (into, false));
    path.addPath (outline);
}

void addKeyhole (juce::Path& path, float cx, float top)
{
    // A round hole of radius 7 with a slot 6 wide and 12 tall below it, both cut out of the lock
    // body.
    add (path, circle (cx, top + 7.0f, 7.0f), false);
    add (path, rect (cx - 3.0f, top + 14.0f, 6.0f, 12.0f), false);
}

juce::Path build (Id icon)
{
    juce::Path p;

    switch (icon)
    {
        case upDownArrowIcon:
            add (p, { { 31.25f, 0 }, { 62.5f, 35 }, { 43, 35 }, { 43, 65 }, { 62.5f, 65 }, { 31.25f, 100 },
                      { 0, 65 }, { 19.5f, 65 }, { 19.5f, 35 }, { 0, 35 } }, true, 2.0f);
            break;

        case lockClosedIcon:
            add (p, rect (0, 42, 82.4f, 58), true, 8.0f);
            addKeyhole (p, 41.2f, 56);
            // The shackle legs end at 42, the top of the body, and its outer radius of 27.2
            // reaches y 0.
            add (p, shackle (41.2f, 27.2f, 27.2f, 17.2f, 42, 42), true);
            break;

        case lockOpenIcon:
            add (p, rect (0, 45, 77.8f, 55), true, 8.0f);
            addKeyhole (p, 38.9f, 59);
            // The open shackle is shifted right of the body centre (46 against 38.9), and its left
            // leg stops at 30, above the body top at 45, so it looks lifted.
            add (p, shackle (46.0f, 24.0f, 22.0f, 13.0f, 30, 45), true);
            break;

        case diceIcon:
            add (p, rect (0, 0, 100, 100), true, 18.0f);

            // The five pips are cut-outs, showing through the rounded square.
            for (auto pip : { Pt { 27, 27 }, Pt { 73, 27 }, Pt { 50, 50 }, Pt { 27, 73 }, Pt { 73, 73 } })
                add (p, circle (pip.x, pip.y, 9.0f), false);
            break;

        case eraserIcon:
        {
            // A rotation of -45 degrees, then a move of the centre to (62, 44); the inner
            // rectangle cut-out marks one end of the eraser.
            auto tilt = juce::AffineTransform::rotation (-0.25f * pi).translated (62.0f, 44.0f);
            add (p, transformed (rect (-40, -21, 80, 42), tilt), true, 5.0f);
            add (p, transformed (rect (-34, -15, 24, 30), tilt), false, 2.0f);
            add (p, rect (0, 92, 115, 8), true, 4.0f);
            break;
        }

        case menuIcon:
            for (float y : { 0.0f, 40.0f, 80.0f })
                add (p, rect (0, y, 140, 20), true, 10.0f);
            break;

        case powerIcon:
            // The ring leaves out 0.65 rad on each side of twelve o'clock, where the bar stands.
            add (p, arcBand (47.55f, 52.45f, 47.55f, 35.55f, 0.65f, 2.0f * pi - 0.65f), true);
            add (p, rect (41.55f, 0, 12, 52), true, 6.0f);
            break;

        case arrowRightIcon:
            add (p, { { 0, 0 }, { 56.25f, 50 }, { 0, 100 } }, true, 8.0f);
            break;

        case arrowDownIcon:
            add (p, { { 0, 0 }, { 100, 0 }, { 50, 56.25f } }, true, 8.0f);
            break;

        case chevronLeftIcon:
        case chevronRightIcon:
        {
            Polygon chevron { { 52, 0 }, { 70, 16 }, { 34, 50 }, { 70, 84 }, { 52, 100 }, { 0, 50 } };

            if (icon == chevronRightIcon)
                chevron = transformed (chevron, juce::AffineTransform::scale (-1.0f, 1.0f).translated (70.0f, 0.0f));

            add (p, chevron, true, 5.0f);
            break;
        }

        case undoIcon:
        case redoIcon:
            // The arrow comes up on the right, curves over and points down on the left.
            add (p, arcBand (81.33f, 52, 52, 36, 0.5f * pi, -0.5f * pi), true);
            add (p, rect (117.33f, 52, 16, 22), true);
            add (p, { { 0, 52 }, { 74.67f, 52 }, { 37.33f, 100 } }, true, 3.0f);

            if (icon == redoIcon)
                p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (133.33f, 0.0f));
            break;

        case infoIcon:
            add (p, circle (50, 50, 50), true);
            // The dot and the stem are both cut out of the disc.
            add (p, circle (50, 27, 8), false);
            add (p, rect (42, 41, 16, 38), false, 3.0f);
            break;

        case syncIcon:
            // Metronome: body with a window, the pendulum arm crossing it.
            add (p, { { 17, 0 }, { 39.5f, 0 }, { 56.5f, 100 }, { 0, 100 } }, true, 4.0f);
            // The window is cut out of the body; the arm is drawn over it as a filled part.
            add (p, { { 24, 12 }, { 32.5f, 12 }, { 46, 78 }, { 10.5f, 78 } }, false, 2.0f);
            add (p, bar ({ 28.25f, 88 }, { 50, 18 }, 2.5f), true);
            // The arm runs along (21.75, -70); the added quarter turn lays the 12-unit side of the
            // weight across the arm at (40, 50).
            add (p, transformed (rect (-6, -4, 12, 8),
                                 juce::AffineTransform::rotation (std::atan2 (-70.0f, 21.75f) + 0.5f * pi)
                                     .translated (40.0f, 50.0f)), true);
            break;

        case phiIcon:
            add (p, circle (50, 50, 38), true);
            add (p, circle (50, 50, 27), false);
            // A diagonal slash four-sided polygon across the ring, from the lower left to the
            // upper right.
            add (p, { { 0, 93 }, { 93, 0 }, { 100, 7 }, { 7, 100 } }, true);
            break;

        case expIcon:
        {
            // Two bars crossing form the X; the stroked 2 beside them is stretched into the box
            // from x 86 to 118 and y 0 to 42.
            add (p, bar ({ 4, 24 }, { 76, 96 }, 8.0f), true);
            add (p, bar ({ 76, 24 }, { 4, 96 }, 8.0f), true);

            juce::Path two;
            two.startNewSubPath (89, 11);
            two.cubicTo (89, 3, 113, 2, 113, 12);
            two.cubicTo (113, 20, 100, 26, 89, 38);
            two.lineTo (115, 38);
            addStroke (p, two, 5.0f, { 86, 0, 32, 42 });
            break;
        }

        case satIcon:
        {
            // Container two-thirds full under a lid, handle at its side, on a base.
            add (p, rect (8, 30, 52, 58), true);
            add (p, rect (14, 36, 40, 16), false);
            add (p, rect (4, 22, 60, 6), true, 2.0f);
            // Angles 0 to pi run from the top through the right to the bottom, so this half ring
            // is a handle on the body's right edge at x 60.
            add (p, arcBand (60, 59, 14, 8, 0.0f, pi), true);
            add (p, rect (0, 92, 68, 8), true, 3.0f);

            juce::Path hook;
            hook.startNewSubPath (66, 22);
            hook.quadraticTo (80, 18, 76, 2);
            hook.lineTo (70, 6);
            // The hook is stretched into the box from x 64 to 80 and y 0 to 21.
            addStroke (p, hook, 4.0f, { 64, 0, 16, 21 });
            break;
        }

        case scIcon:
            // A lead, a rounded block, two short rungs, a second block with two cut-out windows,
            // then a lead out on the right.
            add (p, rect (0, 45, 60, 10), true);
            add (p, rect (60, 15, 70, 70), true, 8.0f);
            add (p, rect (130, 30, 30, 10), true);
            add (p, rect (130, 60, 30, 10), true);
            add (p, rect (180, 15, 74, 70), true, 8.0f);
            add (p, rect (186, 28, 26, 14), false);
            add (p, rect (186, 58, 26, 14), false);
            add (p, rect (254, 45, 70, 10), true);
            break;

        case plusDiscIcon:
            add (p, circle (50, 50, 50), true);
            // The plus is cut out of the disc.
            add (p, { { 42, 20 }, { 58, 20 }, { 58, 42 }, { 80, 42 }, { 80, 58 }, { 58, 58 },
                      { 58, 80 }, { 42, 80 }, { 42, 58 }, { 20, 58 }, { 20, 42 }, { 42, 42 } }, false);
            break;

        case moveIcon:
            add (p, { { 50, 0 }, { 68, 22 }, { 56, 22 }, { 56, 44 }, { 78, 44 }, { 78, 32 }, { 100, 50 },
                      { 78, 68 }, { 78, 56 }, { 56, 56 }, { 56, 78 }, { 68, 78 }, { 50, 100 }, { 32, 78 },
                      { 44, 78 }, { 44, 56 }, { 22, 56 }, { 22, 68 }, { 0, 50 }, { 22, 32 }, { 22, 44 },
                      { 44, 44 }, { 44, 22 }, { 32, 22 } }, true);
            break;

        // No shape: the path stays empty, skips the rescale below and comes back empty.
        case numIcons:
            break;
    }

    // Settle the bounds on the exact design box, so every icon keeps its ratio.
    if (! p.isEmpty())
        p.applyTransform (p.getTransformToScaleToFit (0.0f, 0.0f, 100.0f * getAspectRatio (icon), 100.0f, false));

    return p;
}
} // namespace

float getAspectRatio (Id icon) noexcept
{
    // Width over height of each design box, indexed by Id; an icon with ratio 0.625 is settled
    // onto a 62.5 by 100 box.
    static constexpr float ratios[numIcons] = {
        0.625f, 0.824f, 0.778f, 1.0f, 1.15f, 1.4f, 0.951f, 0.5625f, 1.778f, 0.70f, 0.70f,
        1.333f, 1.333f, 1.0f, 0.565f, 1.0f, 1.18f, 0.80f, 3.24f, 1.0f, 1.0f
    };

    // An Id outside the table answers 1.0, a square box.
    return juce::isPositiveAndBelow ((int) icon, (int) numIcons) ? ratios[icon] : 1.0f;
}

juce::Path getIcon (Id icon)
{
    return build (icon);
}

juce::Path getFittedIcon (Id icon, juce::Rectangle<float> area)
{
    // The negated test also turns away NaN sizes, not only zero and negative ones.
    if (! (area.getWidth() > 0.0f && area.getHeight() > 0.0f))
        return {};

    auto path = build (icon);
    // Scaled evenly and centred: a 0.625 icon in a 200 by 100 area is scaled by 1 and sits from x
    // 68.75 to 131.25.
    path.applyTransform (path.getTransformToScaleToFit (area, true, juce::Justification::centred));
    return path;
}

void fillIcon (juce::Graphics& g, Id icon, juce::Rectangle<float> area)
{
    auto path = getFittedIcon (icon, area);

    // An empty path, from an empty area or an Id with no shape, draws nothing.
    if (! path.isEmpty())
        g.fillPath (path);
}
} // namespace IconPathData
