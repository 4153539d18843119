/*
 * Paints the FX, macro, modulation-depth and smoothing controls. The FX and macro knobs classify
 * the slider by name as bipolar, filter Type or plain, and fill a captionedknob Recipe to match.
 * They pass it to the shared draw routine and then add filter-type labels or bipolar marks. The
 * modulation knob and smoothing slider paint themselves directly. Every drawRotarySlider override
 * takes the mouse state from the slider and forwards to its WithMouse counterpart, and the lookup
 * tables are filled only in constructors and only read while painting.
 */
#include "gui/toolkit/KnobLooksFx.h"
#include "gui/toolkit/CaptionedKnob.h"
#include "gui/toolkit/IconPathData.h"

using namespace captionedknob;

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // The name the FX type table gives a knob slot that the type leaves unused.
    const juce::String unusedName { "----" };
    const juce::String filterTypeName { "Type" };

    // Disabled sliders and slots named ---- both count as inactive. The FX and macro recipes gate
    // their hover marks on this.
    bool isActive (const juce::Slider& slider)
    {
        return slider.isEnabled() && slider.getName() != unusedName;
    }
}

//==============================================================================
QvCLAF_FxKnob::QvCLAF_FxKnob()
    : captionNames ({ "EnvHP", "EnvLP", "EnvAtk", "EnvRel", "EnvGain", "EnvSmth", "HaasGain" }),
      shortCaptions ({ "HP", "LP", "Atk", "Rel", "Gain", "Smth", "Gain" })
{
}

juce::String QvCLAF_FxKnob::captionFor (const juce::String& name) const
{
    // captionNames and shortCaptions are parallel, so a case-sensitive match at index i returns
    // the short form at i. EnvAtk at index 2 gives Atk and HaasGain at index 6 gives Gain, while
    // any other name is returned as is. Both arrays must keep the same order and length.
    const auto i = captionNames.indexOf (name, false);
    return i < 0 ? name : shortCaptions[i];
}

void QvCLAF_FxKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Forwards the live mouse state to the WithMouse method, which takes x, y and height from
    // nowhere.
    drawRotarySliderWithMouse (g, width, sliderPos, rotaryStartAngle, rotaryEndAngle, slider,
                               slider.isMouseOverOrDragging());
}

void QvCLAF_FxKnob::drawRotarySliderWithMouse (juce::Graphics& g, int width, float sliderPos, float rotaryStartAngle,
                                               float rotaryEndAngle, juce::Slider& slider, bool mouseOverOrDragging)
{
    const auto name = slider.getName();
    // If a name is both bipolar and Type, the bipolar choice wins in the track and value ternaries
    // below, while the caption and labels still follow Type.
    const auto bipolar = bipolarNames->contains (name);
    const auto filterType = name == filterTypeName;
    const auto hover = hovering (slider, mouseOverOrDragging);

    Recipe recipe;
    recipe.captionFactor = 0.7f;
    recipe.gapFactor = 0.03f;
    recipe.trackStrokeFactor = recipe.valueStrokeFactor = 0.065f;
    recipe.active = isActive (slider);
    // Bipolar knobs get a split track read from the centre, and the filter Type knob gets neither
    // a track nor a value arc. All other knobs get a single arc filled from the start.
    recipe.trackShape = bipolar ? TrackShape::twoArcs : (filterType ? TrackShape::none : TrackShape::oneArc);
    recipe.trackGap = 0.03f;
    recipe.trackColour = slider.findColour (juce::Slider::rotarySliderOutlineColourId);
    recipe.valueRule = bipolar ? ValueRule::centreByPosition : (filterType ? ValueRule::none : ValueRule::fromStart);
    recipe.valueColour = slider.findColour (juce::Slider::trackColourId);
    recipe.cap = Cap::darkDiscAndGradient;
    recipe.capTop = juce::Colour (0xff909090);
    recipe.capBottom = juce::Colour (0xff525252);
    recipe.pointerY0 = 0.59f;
    recipe.pointerLength = 0.55f;
    recipe.pointerWidth = 0.27f;
    recipe.pointerCornerRadius = 2.0f;
    recipe.pointerColour = pointerWhite;
    recipe.pointerOutlineThickness = 0.7f;
    recipe.pointerOutlineColour = juce::Colour (0xff202020);
    // Hover marks need the mouse over the knob, an active knob and a name other than Type.
    recipe.hoverMarks = hover && recipe.active && ! filterType;
    // The Type knob shows its labels in place of a caption.
    recipe.caption = filterType ? juce::String() : captionFor (name);
    recipe.captionTypeface = "Bold";
    recipe.captionHeightFactor = 0.63f;
    recipe.captionMovedDown = true;

    draw (*this, g, width, sliderPos, rotaryStartAngle, rotaryEndAngle, slider, recipe, knobArcPaths.captionedKnobMarks);

    // Type labels are drawn after the knob so they sit on top of it. Bipolar marks appear only
    // while not hovering, so they never overlap the hover marks.
    if (filterType)
        drawFilterTypeLabels (*this, g, slider, recipe.active);

    if (bipolar && ! hover)
        drawBipolarMarks (*this, g, slider, "Bold");
}

//==============================================================================
void QvCLAF_MacroKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    drawRotarySliderWithMouse (g, width, sliderPos, rotaryStartAngle, rotaryEndAngle, slider,
                               slider.isMouseOverOrDragging());
}

void QvCLAF_MacroKnob::drawRotarySliderWithMouse (juce::Graphics& g, int width, float sliderPos, float rotaryStartAngle,
                                                  float rotaryEndAngle, juce::Slider& slider, bool mouseOverOrDragging)
{
    const auto name = slider.getName();
    const auto bipolar = bipolarNames->contains (name);
    const auto filterType = name == filterTypeName;
    const auto hover = hovering (slider, mouseOverOrDragging);
    // The slider's track colour drives the whole macro look. The track is that colour at alpha
    // 0x33, the value arc is slightly brighter, and the pointer uses the plain colour with no
    // outline.
    const auto sourceColour = slider.findColour (juce::Slider::trackColourId);

    Recipe recipe;
    recipe.captionFactor = 0.7f;
    recipe.gapFactor = 0.06f;
    recipe.trackStrokeFactor = recipe.valueStrokeFactor = 0.065f;
    recipe.active = isActive (slider);
    // The track is a single arc even for bipolar names; only the value rule switches to
    // centreByPosition.
    recipe.trackShape = TrackShape::oneArc;
    recipe.trackColour = sourceColour.withAlpha ((juce::uint8) 0x33);
    recipe.valueRule = bipolar ? ValueRule::centreByPosition : (filterType ? ValueRule::none : ValueRule::fromStart);
    recipe.valueColour = sourceColour.brighter (0.1f);
    recipe.cap = Cap::none;
    recipe.pointerY0 = 0.73f;
    recipe.pointerLength = 0.65f;
    recipe.pointerWidth = 0.24f;
    recipe.pointerCornerRadius = 1.0f;
    recipe.pointerColour = sourceColour;
    recipe.pointerOutlineThickness = 0.0f;
    recipe.hoverMarks = hover && recipe.active && ! filterType;
    // Macro captions are the raw slider name, with no short forms.
    recipe.caption = filterType ? juce::String() : name;
    recipe.captionTypeface = "SemiBold";
    recipe.captionHeightFactor = 0.63f;
    recipe.captionMovedDown = true;

    draw (*this, g, width, sliderPos, rotaryStartAngle, rotaryEndAngle, slider, recipe, knobArcPaths.captionedKnobMarks);

    if (filterType)
        drawFilterTypeLabels (*this, g, slider, recipe.active);

    if (bipolar && ! hover)
        drawBipolarMarks (*this, g, slider, "SemiBold");
}

//==============================================================================
QvCLAF_ModKnob::QvCLAF_ModKnob()
{
    // Maps L1 to L4 and M1 to M4 to their digit alone, and E1 and E2 likewise. Any other caption,
    // such as -, is absent and shows the plus icon.
    for (int i = 1; i <= 4; ++i)
    {
        sourceNumbers.set ("L" + juce::String (i), juce::String (i));
        sourceNumbers.set ("M" + juce::String (i), juce::String (i));
    }

    sourceNumbers.set ("E1", "1");
    sourceNumbers.set ("E2", "2");
}

// A lookup never adds entries: painting leaves the shared look unchanged.
juce::String QvCLAF_ModKnob::sourceNumberFor (const juce::String& sourceCaption) const
{
    return sourceNumbers[sourceCaption];
}

juce::Font QvCLAF_ModKnob::getSliderPopupFont (juce::Slider& slider)
{
    // The popup uses Bold at 70% of the knob height, rounded to whole pixels, so a height of 20
    // gives 14.
    return embeddedFont ("Bold", (float) juce::roundToInt ((float) slider.getHeight() * 0.7f));
}

void QvCLAF_ModKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    drawRotarySliderWithMouse (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider,
                               slider.isMouseOverOrDragging());
}

void QvCLAF_ModKnob::drawRotarySliderWithMouse (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                juce::Slider& slider, bool mouseOverOrDragging)
{
    const auto W = slider.getWidth(), H = slider.getHeight();
    // Each side is halved with integer division before taking the smaller, so 41 x 30 gives a
    // radius of 15.
    const auto r = (float) juce::jmin (height / 2, width / 2);
    const auto cx = (float) x + (float) width * 0.5f;
    const auto cy = (float) y + (float) height * 0.5f;
    // t is the hover-mark stroke width: 8% of the width, never below 1.
    const auto t = juce::jmax ((float) width * 0.08f, 1.0f);

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    // The source caption comes from the text-value suffix, and an empty lookup result selects the
    // plus-icon branch.
    const auto number = sourceNumberFor (slider.getTextValueSuffix());

    if (number.isNotEmpty())
    {
        // The filled disc is inset by the same q, derived from H, on every side.
        const auto q = trunc (0.16f * (float) H);
        g.setColour (slider.findColour (juce::Slider::textBoxBackgroundColourId));
        g.fillEllipse ((float) q, (float) q, (float) juce::jmax (W - 2 * q, 0), (float) juce::jmax (H - 2 * q, 0));

        // A zero radius skips the ring and the depth arc, but the digit is still drawn.
        if (r > 0.0f)
        {
            // Gaps of 0.1 pi at 6 and at 12 o'clock.
            juce::Path ring;
            // JUCE pie angles are radians measured clockwise from 12 o'clock. The first segment
            // covers the left side and the second the right, and ringInnerProportion makes each
            // one a band rather than a wedge.
            ring.addPieSegment (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.05f * pi, 1.95f * pi, ringInnerProportion);
            ring.closeSubPath();
            ring.addPieSegment (cx - r, cy - r, 2.0f * r, 2.0f * r, 2.05f * pi, 2.95f * pi, ringInnerProportion);
            ring.closeSubPath();
            g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
            g.fillPath (ring);

            // The depth grows from just beside 12 o'clock: clockwise above 0.5, anticlockwise below.
            const auto span = (rotaryEndAngle - rotaryStartAngle) * (sliderPos - 0.5f);

            // Nothing is drawn at exactly the centre position, when the slider is disabled, or
            // when span is not finite.
            if (slider.isEnabled() && sliderPos != 0.5f && std::isfinite (span))
            {
                juce::Path depth;
                depth.addPieSegment (cx - r, cy - r, 2.0f * r, 2.0f * r, sliderPos < 0.5f ? -0.1f : 0.1f, span,
                                     ringInnerProportion);
                depth.closeSubPath();
                g.setColour (slider.findColour (juce::Slider::trackColourId).brighter (0.05f).withAlpha ((juce::uint8) 0xc4));
                g.fillPath (depth);
            }
        }

        // The digit box is inset by 25% of the width on all four sides, so its height also depends
        // on W. The font height equals the box height.
        const auto q2 = trunc (0.25f * (float) W);
        const juce::Rectangle<int> numberArea (q2, q2, juce::jmax (W - 2 * q2, 0), juce::jmax (H - 2 * q2, 0));
        g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
        g.setFont (font (*this, "Numb", (float) numberArea.getHeight()));
        drawText (g, number, numberArea, juce::Justification::centred, 0.3f);
    }
    else
    {
        // With no source, the plus icon fills a box inset by 9.3% of the width and made one pixel
        // shorter still. An empty box skips the fill.
        const auto k = 0.093f * (float) W;
        const juce::Rectangle<float> iconArea (k, k, juce::jmax ((float) W - 2.0f * k, 0.0f),
                                               juce::jmax (juce::jmax ((float) H - 2.0f * k, 0.0f) - 1.0f, 0.0f));

        if (! iconArea.isEmpty())
        {
            g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
            g.fillPath (IconPathData::getFittedIcon (IconPathData::plusDiscIcon, iconArea));
        }
    }

    // These marks keep their proportions, forming a centred square within W x H. They use the
    // longer arms of modRingMarks and the width-based stroke t.
    if (hovering (slider, mouseOverOrDragging) && W > 0 && H > 0)
    {
        auto marks = knobArcPaths.modRingMarks;
        marks.applyTransform (marks.getTransformToScaleToFit (juce::Rectangle<float> ((float) W, (float) H), true,
                                                              juce::Justification::centred));
        g.setColour (juce::Colour (0xffaaaaaa));
        g.strokePath (marks, juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

//==============================================================================
juce::String QvCLAF_SmthSlider::percentText (double value)
{
    // Non-finite values read 0. Otherwise the value times 100 is floored, made non-negative,
    // capped at 1e15 to fit the int64 cast and padded to three digits, so 0.5 gives 050 % and
    // 1.234 gives 123 %.
    const auto k = std::isfinite (value) ? std::floor (value * 100.0) : 0.0;
    return juce::String ((juce::int64) juce::jmin (std::abs (k), 1.0e15)).paddedLeft ('0', 3) + " %";
}

void QvCLAF_SmthSlider::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float, juce::Slider& slider)
{
    // Every geometry argument is ignored; the layout comes from the slider's own bounds.
    drawRotarySliderWithMouse (g, slider, slider.isMouseOverOrDragging());
}

void QvCLAF_SmthSlider::drawRotarySliderWithMouse (juce::Graphics& g, juce::Slider& slider, bool mouseOverOrDragging)
{
    const auto W = slider.getWidth(), H = slider.getHeight();
    // d is the bottom 57% and holds the value, with the caption above it. jmin keeps d within H so
    // the caption strip is never negative.
    const auto d = juce::jmin (trunc (0.57f * (float) H), H);
    const juce::Rectangle<int> captionArea (0, 0, W, H - d), valueArea (0, H - d, W, d);

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillAll();

    // The hover shade does not depend on the enabled state.
    if (mouseOverOrDragging)
    {
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (0, 0, W, H);
    }

    g.setColour (juce::Colour (0xff999999));
    // The caption font is 75% of the caption strip's height and the value font is 80% of the value
    // strip's height.
    g.setFont (font (*this, "SemiBold", 0.75f * (float) (H - d)));
    drawText (g, "Smooth :", captionArea, juce::Justification::topLeft, 0.3f);

    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    g.setFont (font (*this, "SemiBold", 0.8f * (float) d));
    drawText (g, percentText (slider.getValue()), valueArea, juce::Justification::centredBottom, 0.3f);
}
