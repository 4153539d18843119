#include "gui/toolkit/CaptionedKnob.h"

#include "gui/toolkit/TextFit.h"

namespace captionedknob
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    const juce::Colour hoverMarkColour { 0xffaaaaaa };
    const juce::Colour darkDiscColour { 0xff282828 };

    void fillArcOutline (juce::Graphics& g, const juce::Path& arcs, float thickness, juce::Colour colour)
    {
        juce::Path outline;
        juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (outline, arcs);
        g.setColour (colour);
        g.fillPath (outline);
    }

    void addArc (juce::Path& p, const Geometry& geo, float from, float to)
    {
        const auto radius = 0.95f * geo.radius;
        p.addCentredArc (geo.cx, geo.cy, radius, radius, 0.0f, from, to, true);
    }

    // The track always spans 1.2 pi to 2.8 pi, whatever the slider's own angles.
    void drawTrack (juce::Graphics& g, const Geometry& geo, const Recipe& recipe, float thickness)
    {
        juce::Path track;

        if (recipe.trackShape == TrackShape::oneArc)
        {
            addArc (track, geo, 1.2f * pi, 2.8f * pi);
        }
        else if (recipe.trackShape == TrackShape::twoArcs)
        {
            addArc (track, geo, 1.2f * pi, (2.0f - recipe.trackGap) * pi);
            addArc (track, geo, (2.0f + recipe.trackGap) * pi, 2.8f * pi);
        }
        else
        {
            return;
        }

        fillArcOutline (g, track, thickness, recipe.trackColour);
    }

    void drawValueArc (juce::Graphics& g, const Geometry& geo, const Recipe& recipe, float thickness,
                       float sliderPos, float angle, const juce::Slider& slider)
    {
        juce::Path arc;

        switch (recipe.valueRule)
        {
            case ValueRule::fromStart:
                addArc (arc, geo, 1.2f * pi, angle);
                break;

            case ValueRule::centreByPosition:
                if (sliderPos < 0.48f)      addArc (arc, geo, angle, 1.97f * pi);
                else if (sliderPos > 0.52f) addArc (arc, geo, 2.03f * pi, angle);
                break;

            case ValueRule::centreByValue:
            {
                const auto v = (float) slider.getValue();
                if (v < 0.5f)      addArc (arc, geo, 1.94f * pi, angle);
                else if (v > 0.5f) addArc (arc, geo, 2.06f * pi, angle);
                break;
            }

            case ValueRule::none:
                break;
        }

        if (! arc.isEmpty())
            fillArcOutline (g, arc, thickness, recipe.valueColour);
    }

    void fillGradientDisc (juce::Graphics& g, const Geometry& geo, float radius, juce::Colour top, juce::Colour bottom)
    {
        g.setGradientFill (juce::ColourGradient (top, geo.cx, geo.cy - radius, bottom, geo.cx, geo.cy + radius, false));
        g.fillEllipse (geo.cx - radius, geo.cy - radius, 2.0f * radius, 2.0f * radius);
    }

    void drawCap (juce::Graphics& g, const Geometry& geo, const Recipe& recipe)
    {
        if (recipe.cap == Cap::darkDiscAndGradient)
        {
            const auto disc = 0.7f * geo.radius;
            g.setColour (darkDiscColour);
            g.fillEllipse (geo.cx - disc, geo.cy - disc, 2.0f * disc, 2.0f * disc);

            if (recipe.capGradient)
                fillGradientDisc (g, geo, 0.85f * disc, recipe.capTop, recipe.capBottom);
        }
        else if (recipe.cap == Cap::gradientOnly)
        {
            fillGradientDisc (g, geo, 0.61f * geo.radius, recipe.capTop, recipe.capBottom);
        }
    }

    void drawPointer (juce::Graphics& g, const Geometry& geo, const Recipe& recipe, float angle)
    {
        const auto r = geo.radius;
        const auto pw = recipe.pointerWidth * r;
        juce::Path bar;
        bar.addRectangle (-pw / 2.0f, -recipe.pointerY0 * r, pw, recipe.pointerLength * r);
        bar.applyTransform (juce::AffineTransform::rotation (angle).translated (geo.cx, geo.cy));

        const auto rounded = bar.createPathWithRoundedCorners (recipe.pointerCornerRadius);
        g.setColour (recipe.pointerColour);
        g.fillPath (rounded);

        if (recipe.pointerOutlineThickness > 0.0f)
        {
            g.setColour (recipe.pointerOutlineColour);
            g.strokePath (rounded, juce::PathStrokeType (recipe.pointerOutlineThickness,
                                                         juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }
}

Geometry Geometry::of (int w, int h, float captionFactor, float gapFactor)
{
    Geometry geo;
    geo.w = juce::jmax (w, 0);
    geo.h = juce::jmax (h, 0);
    geo.captionHeight = juce::jmax (geo.h - trunc ((float) geo.h * captionFactor), 0);
    geo.gap = juce::jmax (trunc ((float) geo.h * gapFactor), 1);
    geo.top = juce::jmin (geo.h, geo.captionHeight + geo.gap);
    geo.knobHeight = juce::jmax (geo.h - (geo.captionHeight + geo.gap), 0);
    geo.radius = (float) geo.knobHeight / 2.0f;
    geo.cx = (float) geo.w / 2.0f;
    geo.cy = (float) geo.top + geo.radius;
    geo.knobArea = { 0.0f, (float) geo.top, (float) geo.w, (float) geo.knobHeight };
    return geo;
}

juce::Font font (QvCLAF_Base& look, const juce::String& typeface, float pointHeight)
{
    return look.embeddedFontWithPointHeight (typeface, juce::jmax (pointHeight, 0.0f));
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
               juce::Justification justification, float minimumScale)
{
    if (area.isEmpty() || text.isEmpty())
        return;

    TextFit::drawLine (g, text, area, justification, minimumScale);
}

juce::Colour textColour (juce::Slider& slider, bool active)
{
    return slider.findColour (juce::Slider::textBoxTextColourId).withAlpha ((juce::uint8) (active ? 255 : 89));
}

Geometry draw (QvCLAF_Base& look, juce::Graphics& g, int width, float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
               juce::Slider& slider, const Recipe& recipe, const juce::Path& hoverMarkPath)
{
    const auto geo = Geometry::of (slider.getWidth(), slider.getHeight(), recipe.captionFactor, recipe.gapFactor);
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    // A knob laid out at zero height has nothing to draw but its background.
    if (geo.radius > 0.0f && std::isfinite (angle))
    {
        drawTrack (g, geo, recipe, juce::jmax ((float) width * recipe.trackStrokeFactor, 1.0f));

        if (recipe.active)
            drawValueArc (g, geo, recipe, juce::jmax ((float) width * recipe.valueStrokeFactor, 1.0f),
                          sliderPos, angle, slider);

        drawCap (g, geo, recipe);

        if (recipe.active)
            drawPointer (g, geo, recipe, angle);
    }

    if (recipe.hoverMarks && ! geo.knobArea.isEmpty())
    {
        auto marks = hoverMarkPath;
        marks.applyTransform (marks.getTransformToScaleToFit (geo.knobArea, true, juce::Justification::centred));
        g.setColour (hoverMarkColour);
        g.strokePath (marks, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    if (recipe.caption.isNotEmpty() && geo.captionHeight > 0)
    {
        g.setColour (textColour (slider, recipe.active));
        g.setFont (font (look, recipe.captionTypeface, recipe.captionHeightFactor * (float) geo.captionHeight));
        drawText (g, recipe.caption, { 0, recipe.captionMovedDown ? 1 : 0, geo.w, geo.captionHeight },
                  juce::Justification::centredTop, 0.5f);
    }

    return geo;
}

void drawFilterTypeLabels (QvCLAF_Base& look, juce::Graphics& g, juce::Slider& slider, bool active)
{
    const auto w = slider.getWidth(), h = slider.getHeight();
    const auto m = juce::jmin (trunc (0.15f * (float) h), h);
    const auto inset = trunc (0.08f * (float) w);
    const juce::Rectangle<int> lower (inset, h - m, juce::jmax (w - 2 * inset, 0), juce::jmax (m, 0));
    const auto upper = lower.withY (trunc (0.28f * (float) (h - m)));

    g.setColour (textColour (slider, active).darker (0.3f));
    g.setFont (font (look, "Bold", 0.9f * (float) juce::jmax (m, 0)));
    drawText (g, "LP", lower, juce::Justification::bottomLeft, 0.5f);
    drawText (g, "HP", lower, juce::Justification::bottomRight, 0.5f);
    drawText (g, "BP", upper, juce::Justification::centred, 0.5f);
}

void drawBipolarMarks (QvCLAF_Base& look, juce::Graphics& g, juce::Slider& slider, const juce::String& typeface)
{
    const auto w = slider.getWidth(), h = slider.getHeight();
    const auto inset = trunc (0.08f * (float) w);
    const auto top = trunc (0.85f * (float) h);
    const juce::Rectangle<int> strip (inset, top, juce::jmax (w - 2 * inset, 0),
                                      juce::jmax (trunc (0.99f * (float) h) - top, 0));

    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId).withAlpha (0.55f));
    g.setFont (font (look, typeface, 0.96f * (float) strip.getHeight()));
    drawText (g, "-", strip, juce::Justification::left, 0.5f);
    drawText (g, "+", strip, juce::Justification::right, 0.5f);
}
}
