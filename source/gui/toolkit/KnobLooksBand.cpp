/*
 * Paints the band-control, crossover and equaliser knobs by filling a captionedknob Recipe,
 * passing it to the shared draw routine and then adding labels or bipolar marks on top. The mix
 * slider is painted directly with strokes and rounded rectangles. Each drawRotarySlider or
 * drawLinearSlider override reads the mouse state from the slider and forwards to its WithMouse
 * twin, which does all the work. The band and crossover knobs start from one common recipe and
 * change only the caption and stroke proportions, while the equaliser recipe is built in full.
 * Hover marks come from each look's own KnobArcPathSet.
 */
#include "gui/toolkit/KnobLooksBand.h"
#include "gui/toolkit/CaptionedKnob.h"

using namespace captionedknob;

namespace
{
    // Band-control and crossover knobs share everything but their proportions.
    Recipe centreByValueRecipe (juce::Slider& slider, bool hover)
    {
        // The callers set captionFactor, both stroke factors and, for the band knob, the caption
        // after this returns; every other field comes from here.
        Recipe recipe;
        recipe.gapFactor = 0.03f;
        recipe.active = slider.isEnabled();
        // The track is split into two arcs with a gap of 0.06, twice the equaliser's 0.03.
        recipe.trackShape = TrackShape::twoArcs;
        recipe.trackGap = 0.06f;
        recipe.trackColour = slider.findColour (juce::Slider::rotarySliderOutlineColourId);
        recipe.valueRule = ValueRule::centreByValue;
        recipe.valueColour = slider.findColour (juce::Slider::trackColourId);
        recipe.cap = Cap::gradientOnly;
        recipe.capTop = juce::Colour (0xff8b8b8b);
        recipe.capBottom = juce::Colour (0xff555555);
        recipe.pointerY0 = 0.7f;
        recipe.pointerLength = 0.63f;
        recipe.pointerWidth = 0.32f;
        recipe.pointerCornerRadius = 2.0f;
        recipe.pointerColour = pointerWhite;
        recipe.pointerOutlineThickness = 1.0f;
        recipe.pointerOutlineColour = juce::Colour (0xff383838);
        recipe.hoverMarks = hover;
        return recipe;
    }

    // "L"/"R" under the pan knob, "-"/"+" under the others; shown while hovered too.
    void drawBandLabels (QvCLAF_Base& look, juce::Graphics& g, juce::Slider& slider, int captionHeight)
    {
        // The labels sit in a strip across the bottom 23% of the slider, inset by 8% of the width
        // on each side. jmin keeps the strip no taller than the slider, and the jmax calls keep
        // its width and height non-negative.
        const auto w = slider.getWidth(), h = slider.getHeight();
        const auto m = juce::jmin (trunc (0.23f * (float) h), h);
        const auto inset = trunc (0.08f * (float) w);
        const juce::Rectangle<int> strip (inset, h - m, juce::jmax (w - 2 * inset, 0), juce::jmax (m, 0));

        // Label colour follows the enabled state through textColour and is darkened by 0.3.
        g.setColour (textColour (slider, slider.isEnabled()).darker (0.3f));

        // The pan knob gets letters in the top corners of the strip at half the caption height.
        // Every other name gets minus and plus at 0.8 of the caption height, centred vertically.
        if (slider.getName() == "Pan")
        {
            g.setFont (font (look, "Bold", 0.5f * (float) captionHeight));
            drawText (g, "L", strip, juce::Justification::topLeft, 0.5f);
            drawText (g, "R", strip, juce::Justification::topRight, 0.5f);
        }
        else
        {
            g.setFont (font (look, "Bold", 0.8f * (float) captionHeight));
            drawText (g, "-", strip, juce::Justification::centredLeft, 0.5f);
            drawText (g, "+", strip, juce::Justification::centredRight, 0.5f);
        }
    }
}

//==============================================================================
void QvCLAF_BandCtrlKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                            float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // x, y and height are ignored because the shared routine sizes the knob from width and the
    // slider itself. The live mouse state is forwarded so the WithMouse entry point can also be
    // called with a chosen state.
    drawRotarySliderWithMouse (g, width, sliderPos, rotaryStartAngle, rotaryEndAngle, slider,
                               slider.isMouseOverOrDragging());
}

void QvCLAF_BandCtrlKnob::drawRotarySliderWithMouse (juce::Graphics& g, int width, float sliderPos,
                                                     float rotaryStartAngle, float rotaryEndAngle,
                                                     juce::Slider& slider, bool mouseOverOrDragging)
{
    // Hover is resolved once through hovering, and in this method it decides only whether the
    // corner marks are drawn.
    auto recipe = centreByValueRecipe (slider, hovering (slider, mouseOverOrDragging));
    // Unlike the crossover knob's 1.0, a caption factor of 0.7 keeps room for the caption strip.
    // The caption is the slider's own name in Bold at 0.8 of the caption height, not moved down.
    recipe.captionFactor = 0.7f;
    recipe.trackStrokeFactor = 0.061f;
    recipe.valueStrokeFactor = 0.048f;
    recipe.caption = slider.getName();
    recipe.captionTypeface = "Bold";
    recipe.captionHeightFactor = 0.8f;
    recipe.captionMovedDown = false;

    // draw returns the geometry it used. Its captionHeight sizes the band labels so they scale
    // with the caption, and the labels are drawn after the knob so they sit on top of it.
    const auto geo = draw (*this, g, width, sliderPos, rotaryStartAngle, rotaryEndAngle, slider, recipe,
                           knobArcPaths.captionedKnobMarks);
    drawBandLabels (*this, g, slider, geo.captionHeight);
}

//==============================================================================
void QvCLAF_XfreqKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Same forwarding as the band knob: only width, the angles and the live mouse state are passed
    // on.
    drawRotarySliderWithMouse (g, width, sliderPos, rotaryStartAngle, rotaryEndAngle, slider,
                               slider.isMouseOverOrDragging());
}

void QvCLAF_XfreqKnob::drawRotarySliderWithMouse (juce::Graphics& g, int width, float sliderPos,
                                                  float rotaryStartAngle, float rotaryEndAngle,
                                                  juce::Slider& slider, bool mouseOverOrDragging)
{
    // Same base recipe as the band-control knob but with heavier strokes, 0.089 for the track and
    // 0.085 for the value against 0.061 and 0.048. No caption is set.
    auto recipe = centreByValueRecipe (slider, hovering (slider, mouseOverOrDragging));
    recipe.captionFactor = 1.0f;   // no caption strip: the knob takes the whole height but the gap
    recipe.trackStrokeFactor = 0.089f;
    recipe.valueStrokeFactor = 0.085f;

    // The geometry returned by draw is not needed, since no labels follow.
    draw (*this, g, width, sliderPos, rotaryStartAngle, rotaryEndAngle, slider, recipe, knobArcPaths.captionedKnobMarks);
}

//==============================================================================
juce::String QvCLAF_EqKnob::captionFor (const juce::String& name)
{
    // Only exact, case-sensitive matches of the three per-band names are shortened. For example,
    // GainMid gives Gain, while any other name comes back unchanged.
    if (name == "FreqLo" || name == "FreqMid" || name == "FreqHi")
        return "Freq";

    if (name == "GainLo" || name == "GainMid" || name == "GainHi")
        return "Gain";

    return name;
}

void QvCLAF_EqKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Forwards the live mouse state so hover marks and bipolar marks are chosen by the WithMouse
    // method.
    drawRotarySliderWithMouse (g, width, sliderPos, rotaryStartAngle, rotaryEndAngle, slider,
                               slider.isMouseOverOrDragging());
}

void QvCLAF_EqKnob::drawRotarySliderWithMouse (juce::Graphics& g, int width, float sliderPos, float rotaryStartAngle,
                                               float rotaryEndAngle, juce::Slider& slider, bool mouseOverOrDragging)
{
    // The name is read once because it decides the active flag, the hover marks, the caption and
    // the bipolar lookup.
    const auto name = slider.getName();
    const auto hover = hovering (slider, mouseOverOrDragging);

    Recipe recipe;
    recipe.captionFactor = 0.7f;
    recipe.gapFactor = 0.03f;
    recipe.trackStrokeFactor = recipe.valueStrokeFactor = 0.08f;
    // A knob named ---- counts as inactive even when the slider is enabled. The cap gradient and
    // the hover marks follow this flag, not isEnabled alone.
    recipe.active = slider.isEnabled() && name != "----";
    recipe.trackShape = TrackShape::twoArcs;
    recipe.trackGap = 0.03f;
    recipe.trackColour = slider.findColour (juce::Slider::rotarySliderOutlineColourId);
    recipe.valueRule = ValueRule::centreByPosition;   // frequency knobs read from the centre too
    recipe.valueColour = slider.findColour (juce::Slider::trackColourId);
    recipe.cap = Cap::darkDiscAndGradient;
    recipe.capTop = juce::Colour (0xffa2a2a2);
    recipe.capBottom = juce::Colour (0xff606060);
    recipe.capGradient = recipe.active;
    recipe.pointerY0 = 0.65f;
    recipe.pointerLength = 0.59f;
    recipe.pointerWidth = 0.31f;
    recipe.pointerCornerRadius = 2.0f;
    recipe.pointerColour = pointerWhite;
    recipe.pointerOutlineThickness = 1.0f;
    recipe.pointerOutlineColour = juce::Colour (0xff202020);
    // Neither the Type knob nor an inactive knob ever shows corner marks.
    recipe.hoverMarks = hover && recipe.active && name != "Type";
    recipe.caption = captionFor (name);
    recipe.captionTypeface = "SemiBold";
    recipe.captionHeightFactor = 0.68f;
    recipe.captionMovedDown = true;

    draw (*this, g, width, sliderPos, rotaryStartAngle, rotaryEndAngle, slider, recipe, knobArcPaths.captionedKnobMarks);

    // Bipolar marks give way to hover marks: they are drawn only while the mouse is away, and only
    // for names in BipolarKnobNames. That set is one object shared by every look holding the
    // SharedResourcePointer.
    if (bipolarNames->contains (name) && ! hover)
        drawBipolarMarks (*this, g, slider, "SemiBold");
}

//==============================================================================
void QvCLAF_MixLevSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // minSliderPos and maxSliderPos are dropped; only the single value position is drawn.
    drawLinearSliderWithMouse (g, x, y, width, height, sliderPos, style, slider, slider.isMouseOverOrDragging());
}

void QvCLAF_MixLevSlider::drawLinearSliderWithMouse (juce::Graphics& g, int x, int y, int width, int height,
                                                     float sliderPos, juce::Slider::SliderStyle style,
                                                     juce::Slider& slider, bool mouseOverOrDragging)
{
    // W and H are the slider's full size and set the thumb and hover marks. x, y, width and height
    // place the track and the value point.
    const auto W = slider.getWidth(), H = slider.getHeight();
    const auto enabled = slider.isEnabled();

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    // A non-finite position draws only the background, so no NaN reaches the paths below.
    if (! std::isfinite (sliderPos))
        return;

    // Track thickness is 13% of the width, held between 2 and 12. A width of 40 gives 5.2, 10
    // gives 2, and 200 gives 12.
    const auto t = juce::jlimit (2.0f, 12.0f, (float) width * 0.13f);
    const auto midX = (float) x + (float) width * 0.5f;
    const auto bottom = (float) (y + height);

    // The track is this vertical line whatever the style.
    juce::Path track;
    track.startNewSubPath (midX, bottom);
    track.lineTo (midX, (float) y);
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.strokePath (track, juce::PathStrokeType (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // For horizontal styles sliderPos is an x coordinate and the value point sits on it at
    // mid-height. Otherwise sliderPos is a y coordinate on the centre line.
    const auto horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
                         || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    const juce::Point<float> value = horizontal ? juce::Point<float> (sliderPos, (float) y + (float) height * 0.5f)
                                                : juce::Point<float> (midX, sliderPos);

    if (enabled)
    {
        // The value line runs from the bottom of the track to the value point and is 3 thinner
        // than the track, but at least 1. For example, t of 5.2 gives 2.2 and t of 2 gives 1.
        // Disabled sliders show no value line.
        juce::Path line;
        line.startNewSubPath (midX, bottom);
        line.lineTo (value);
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        g.strokePath (line, juce::PathStrokeType (juce::jmax (t - 3.0f, 1.0f), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }

    // The thumb is 84% of the slider width and 19% of its height, centred on the value point.
    const auto tw = (float) juce::jmax (trunc (0.84f * (float) W), 0);
    const auto th = (float) juce::jmax (trunc (0.19f * (float) H), 0);
    const juce::Rectangle<float> thumb (value.x - tw / 2.0f, value.y - th / 2.0f, tw, th);

    // Shrinks a rectangle on each side, never below zero size.
    const auto shrunk = [] (juce::Rectangle<float> r, float dx, float dy)
    {
        return juce::Rectangle<float> (r.getX() + dx, r.getY() + dy,
                                       juce::jmax (r.getWidth() - 2.0f * dx, 0.0f),
                                       juce::jmax (r.getHeight() - 2.0f * dy, 0.0f));
    };

    // The thumb has three layers: a dark body, a grey face inset by 8% of the thumb height on
    // every side, and a light bar when enabled. With th of 20, the grey face is 16.8 high and the
    // bar is inset 8.2 vertically, leaving it 3.6 high.
    g.setColour (juce::Colour (0xff151515));
    g.fillRoundedRectangle (thumb, 4.0f);
    const auto e = 0.08f * th;
    g.setColour (juce::Colour (0xff505050));
    g.fillRoundedRectangle (shrunk (thumb, e, e), 4.0f);

    if (enabled)
    {
        g.setColour (juce::Colour (0xffdddddd));
        g.fillRoundedRectangle (shrunk (thumb, juce::jmax (0.05f * tw, 1.0f), juce::jmax (0.41f * th, 1.0f)), 2.0f);
    }

    // Hover marks are drawn only for an enabled, non-empty slider. Passing false stretches the 100
    // x 100 frame onto W x H instead of keeping it square.
    if (enabled && mouseOverOrDragging && W > 0 && H > 0)
    {
        auto marks = knobArcPaths.sliderMarks;
        marks.applyTransform (marks.getTransformToScaleToFit (juce::Rectangle<float> ((float) W, (float) H), false,
                                                              juce::Justification::centred));
        g.setColour (juce::Colour (0xffaaaaaa));
        g.strokePath (marks, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
