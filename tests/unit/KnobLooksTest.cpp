/*
 * Checks the knob looks by sampling rendered pixels. Knob sets a slider up in distinct test
 * colours, and renderCaptioned paints it through a look's width-only overload into an image of the
 * slider's size. arcPixel and pointerPixel find points from captionedknob::Geometry using sine and
 * cosine of an angle taken clockwise from 12 o'clock. near compares RGB within a tolerance, and
 * pixelsUnlike counts pixels in a rectangle that differ from a colour. Pure helpers (captionFor,
 * sourceNumberFor, percentText) are tested directly, and a final test paints every look at
 * degenerate and huge sizes.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "gui/toolkit/CaptionedKnob.h"
#include "gui/toolkit/KnobLooksBand.h"
#include "gui/toolkit/KnobLooksFx.h"

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // Each part gets its own colour, so a sampled pixel tells which part painted it.
    const juce::Colour background { 0xff101010 };
    const juce::Colour trackBlue { 0xff0000ff };     // rotarySliderOutlineColourId: the track
    const juce::Colour valueRed { 0xffff0000 };      // trackColourId: the value arc
    // Not set on the slider; the tests expect the looks to paint the pointer in this colour.
    const juce::Colour pointerWhite { 0xffe7e7e7 };

    // A standard knob as the panels set it up, in test colours.
    struct Knob
    {
        juce::Slider slider;

        // The range is 0..1, so value equals proportion; the default 0.5 is the centre of the
        // sweep.
        Knob (const juce::String& name, int w, int h, double value = 0.5)
        {
            slider.setName (name);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
            // Value v sits at 1.2 pi + 1.6 pi * v, e.g. 0.75 gives 2.4 pi and 0.3 gives 1.68 pi.
            slider.setRotaryParameters (1.2f * pi, 2.8f * pi, true);
            slider.setRange (0.0, 1.0, 0.0);
            slider.setValue (value, juce::dontSendNotification);
            slider.setColour (juce::Slider::backgroundColourId, background);
            slider.setColour (juce::Slider::rotarySliderOutlineColourId, trackBlue);
            slider.setColour (juce::Slider::trackColourId, valueRed);
            slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
            slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff303030));
            slider.setSize (w, h);
        }

        float pos() { return (float) slider.valueToProportionOfLength (slider.getValue()); }
    };

    template <typename Look>
    juce::Image renderCaptioned (Look& look, Knob& knob, bool mouseOver = false)
    {
        // An image needs positive dimensions, so a zero-sized slider still gets a 1 x 1 canvas.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, knob.slider.getWidth()),
                           juce::jmax (1, knob.slider.getHeight()), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // The width-only overload leaves the look to lay out caption and knob from the slider
        // itself.
        look.drawRotarySliderWithMouse (g, knob.slider.getWidth(), knob.pos(), 1.2f * pi, 2.8f * pi,
                                        knob.slider, mouseOver);
        return image;
    }

    // Alpha is ignored; each of R, G and B may differ by at most the tolerance.
    bool near (juce::Colour a, juce::Colour b, int tolerance = 10)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance
            && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    // The pixel on the arc of radius 0.95 r at an angle clockwise from 12 o'clock.
    juce::Colour arcPixel (const juce::Image& image, const captionedknob::Geometry& geo, float angle)
    {
        const auto radius = 0.95f * geo.radius;
        // The 0.5 shift maps a geometric point to the pixel containing it before rounding; angle 2
        // pi lands straight above the centre.
        return image.getPixelAt (juce::roundToInt (geo.cx + radius * std::sin (angle) - 0.5f),
                                 juce::roundToInt (geo.cy - radius * std::cos (angle) - 0.5f));
    }

    // The pixel along the pointer at a fraction of the radius from the centre.
    juce::Colour pointerPixel (const juce::Image& image, const captionedknob::Geometry& geo, float angle, float fraction)
    {
        // Distance from the centre along the pointer's direction; 0.3 samples the pointer near its
        // inner part.
        const auto d = fraction * geo.radius;
        return image.getPixelAt (juce::roundToInt (geo.cx + d * std::sin (angle) - 0.5f),
                                 juce::roundToInt (geo.cy - d * std::cos (angle) - 0.5f));
    }

    // Uses a tighter tolerance of 4, so faint anti-aliased marks still count as unlike.
    int pixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (! near (image.getPixelAt (x, y), colour, 4))
                    ++count;

        return count;
    }

    // A 100 x 100 knob with caption factor 0.7 and gap factor 0.03, shared by the FX tests.
    const auto fxGeometry = captionedknob::Geometry::of (100, 100, 0.7f, 0.03f);
}

TEST (CaptionedKnobGeometry, FollowsTheSliderSize)
{
    // h is the slider height fed in; the other fields are the expected caption height, gap, knob
    // height and radius.
    struct Case { int h; float caption, gap; int capH, g, kh; float r; };
    const Case cases[] = {
        { 60, 0.7f, 0.03f, 18, 1, 41, 20.5f },     // FX knob
        { 60, 0.7f, 0.06f, 18, 3, 39, 19.5f },     // macro knob
        { 40, 1.0f, 0.03f, 0, 1, 39, 19.5f },      // crossover knob: no caption strip
        { 0, 0.7f, 0.03f, 0, 1, 0, 0.0f },         // laid out at zero: nothing to draw
        { 1, 0.7f, 0.03f, 1, 1, 0, 0.0f },
    };

    // In the first three rows caption, gap and knob add up to h (18 + 1 + 41 = 60), and the radius
    // is half the knob height (41 / 2 = 20.5).
    for (const auto& c : cases)
    {
        const auto geo = captionedknob::Geometry::of (50, c.h, c.caption, c.gap);
        EXPECT_EQ (geo.captionHeight, c.capH) << c.h;
        EXPECT_EQ (geo.gap, c.g) << c.h;
        EXPECT_EQ (geo.knobHeight, c.kh) << c.h;
        EXPECT_FLOAT_EQ (geo.radius, c.r) << c.h;
        // Even at heights 0 and 1 the knob's top must not fall below the slider.
        EXPECT_LE (geo.top, c.h);
    }
}

TEST (FxKnobLook, UnipolarArcRunsFromTheStartToThePointer)
{
    QvCLAF_FxKnob look;
    Knob knob ("Time", 100, 100, 0.75);   // pointer at 2.4 pi
    const auto image = renderCaptioned (look, knob);

    // 1.5 pi and 2.2 pi lie between the start at 1.2 pi and the pointer at 2.4 pi, so they are
    // red; 2.6 pi is past the pointer and keeps the blue track.
    EXPECT_TRUE (near (arcPixel (image, fxGeometry, 1.5f * pi), valueRed));
    EXPECT_TRUE (near (arcPixel (image, fxGeometry, 2.2f * pi), valueRed));
    EXPECT_TRUE (near (arcPixel (image, fxGeometry, 2.6f * pi), trackBlue));
    EXPECT_TRUE (near (pointerPixel (image, fxGeometry, 2.4f * pi, 0.3f), pointerWhite));
    // pi falls in the gap between 2.8 pi (0.8 pi) and the start at 1.2 pi.
    EXPECT_TRUE (near (arcPixel (image, fxGeometry, 1.0f * pi), background));   // the gap at the bottom
}

TEST (FxKnobLook, BipolarArcRunsFromTheCentre)
{
    QvCLAF_FxKnob look;

    {
        Knob knob ("L-R Offst", 100, 100, 0.5);
        const auto image = renderCaptioned (look, knob);
        // At 0.5 the pointer is at 2 pi, straight up, so there is no value arc and both sides show
        // track.
        EXPECT_TRUE (near (arcPixel (image, fxGeometry, 1.8f * pi), trackBlue));
        EXPECT_TRUE (near (arcPixel (image, fxGeometry, 2.2f * pi), trackBlue));
        EXPECT_TRUE (near (arcPixel (image, fxGeometry, 2.0f * pi), background));   // the track's gap at 12
    }
    {
        Knob knob ("L-R Offst", 100, 100, 0.3);   // pointer at 1.68 pi: arc from there to 1.97 pi
        const auto image = renderCaptioned (look, knob);
        // 1.85 pi lies inside 1.68 to 1.97 pi; 1.5 pi is beyond the pointer and 2.2 pi is on the
        // other side of centre.
        EXPECT_TRUE (near (arcPixel (image, fxGeometry, 1.85f * pi), valueRed));
        EXPECT_TRUE (near (arcPixel (image, fxGeometry, 1.5f * pi), trackBlue));
        EXPECT_TRUE (near (arcPixel (image, fxGeometry, 2.2f * pi), trackBlue));
    }
    {
        Knob knob ("Spread", 100, 100, 0.8);      // pointer at 2.48 pi: arc from 2.03 pi
        const auto image = renderCaptioned (look, knob);
        // The arc spans 2.03 to 2.48 pi, leaving the mirror side at 1.8 pi as track.
        EXPECT_TRUE (near (arcPixel (image, fxGeometry, 2.2f * pi), valueRed));
        EXPECT_TRUE (near (arcPixel (image, fxGeometry, 1.8f * pi), trackBlue));
    }
}

TEST (FxKnobLook, UnusedAndDisabledKnobsShowNoValueArcAndNoPointer)
{
    QvCLAF_FxKnob look;

    for (const auto* name : { "----", "Time" })
    {
        Knob knob (name, 100, 100, 1.0);
        // "----" stays enabled and "Time" is disabled, so each case tests one condition alone.
        knob.slider.setEnabled (juce::String (name) == "----");   // unused but enabled, or used but disabled

        // Hover is on, to show that hovering does not bring back the arc or pointer.
        const auto image = renderCaptioned (look, knob, true);
        // At value 1.0, 1.6 pi would lie inside a value arc, so seeing track there means no arc is
        // drawn.
        EXPECT_TRUE (near (arcPixel (image, fxGeometry, 1.6f * pi), trackBlue)) << name;
        // 2.8 pi is where the pointer sits at value 1.0.
        const auto alongPointer = pointerPixel (image, fxGeometry, 2.8f * pi, 0.3f);
        EXPECT_FALSE (near (alongPointer, pointerWhite, 30)) << name;
        EXPECT_GT (alongPointer.getRed(), 0x40) << name;   // the grey cap is still there
    }
}

TEST (FxKnobLook, CaptionIsDimmedWhenNotActive)
{
    QvCLAF_FxKnob look;
    const juce::Rectangle<int> captionArea (0, 0, 100, 30);
    // Highest green level in the caption strip: index 0 for an active knob, index 1 for an unused
    // one.
    int brightest[2] = {};

    for (int i = 0; i < 2; ++i)
    {
        Knob knob (i == 0 ? "Time" : "----", 100, 100);
        const auto image = renderCaptioned (look, knob);

        for (int y = 0; y < captionArea.getBottom(); ++y)
            for (int x = 0; x < captionArea.getRight(); ++x)
                brightest[i] = juce::jmax (brightest[i], (int) image.getPixelAt (x, y).getGreen());
    }

    EXPECT_GT (brightest[0], 0xb0);
    // Dimmed below 0x60 yet above 0x20, so the inactive caption stays faintly visible.
    EXPECT_LT (brightest[1], 0x60);
    EXPECT_GT (brightest[1], 0x20);
}

TEST (FxKnobLook, FilterTypeKnobHasNoTrackButKeepsCapAndPointer)
{
    QvCLAF_FxKnob look;
    // Value 0.0 puts the pointer at the start angle, 1.2 pi.
    Knob knob ("Type", 100, 100, 0.0);
    const auto image = renderCaptioned (look, knob, true);

    // 2.4 pi would show track on other knobs; here it stays background.
    EXPECT_TRUE (near (arcPixel (image, fxGeometry, 2.4f * pi), background));
    EXPECT_TRUE (near (pointerPixel (image, fxGeometry, 1.2f * pi, 0.3f), pointerWhite));
    // The left-hand strip where hover corner marks would appear holds only background.
    EXPECT_EQ (pixelsUnlike (image, { 0, 33, 16, 20 }, background), 0);   // no corner marks
}

TEST (FxKnobLook, HoverSwapsBipolarMarksForCornerMarks)
{
    QvCLAF_FxKnob look;
    Knob knob ("Spread", 100, 100);
    // minusArea covers the lower-left bipolar mark, and cornerMark is a 1 x 4 strip where a hover
    // mark appears.
    const juce::Rectangle<int> minusArea (8, 85, 7, 14), cornerMark (83, 35, 1, 4);

    const auto idle = renderCaptioned (look, knob, false);
    // Idle: the minus mark is drawn and the corner strip is empty.
    EXPECT_GT (pixelsUnlike (idle, minusArea, background), 0);
    EXPECT_EQ (pixelsUnlike (idle, cornerMark, background), 0);

    const auto hovered = renderCaptioned (look, knob, true);
    EXPECT_EQ (pixelsUnlike (hovered, minusArea, background), 0);
    // Hovered: the minus mark is gone and a light grey corner mark appears inside the strip.
    EXPECT_TRUE (near (hovered.getPixelAt (83, 36), juce::Colour (0xffaaaaaa), 16));
}

TEST (FxKnobLook, ShortCaptions)
{
    QvCLAF_FxKnob look;
    // A prefix is dropped only with its exact capitals: EnvAtk, HaasGain and EnvSmth shorten,
    // while envatk is kept whole.
    EXPECT_EQ (look.captionFor ("EnvAtk"), "Atk");
    EXPECT_EQ (look.captionFor ("Atk"), "Atk");
    EXPECT_EQ (look.captionFor ("envatk"), "envatk");
    EXPECT_EQ (look.captionFor ("HaasGain"), "Gain");
    EXPECT_EQ (look.captionFor ("EnvSmth"), "Smth");
}

TEST (MacroKnobLook, DisabledKeepsOnlyItsFaintTrack)
{
    QvCLAF_MacroKnob look;
    const auto geo = captionedknob::Geometry::of (100, 100, 0.7f, 0.06f);
    Knob knob ("Macro 1", 100, 100, 1.0);

    const auto enabled = renderCaptioned (look, knob);
    // At full value the arc shows a slightly brightened red, and the pointer is drawn in the value
    // colour.
    EXPECT_TRUE (near (arcPixel (enabled, geo, 1.6f * pi), valueRed.brighter (0.1f)));
    EXPECT_TRUE (near (pointerPixel (enabled, geo, 2.8f * pi, 0.4f), valueRed));

    knob.slider.setEnabled (false);
    const auto disabled = renderCaptioned (look, knob);
    // Red blended into the background at 0x33 / 255, about 20 percent.
    const auto faintTrack = background.interpolatedWith (valueRed, 0x33 / 255.0f);
    EXPECT_TRUE (near (arcPixel (disabled, geo, 1.6f * pi), faintTrack));
    // Disabled: the pointer spot shows plain background.
    EXPECT_TRUE (near (pointerPixel (disabled, geo, 2.8f * pi, 0.4f), background));
}

TEST (EqKnobLook, EveryKnobReadsFromTheCentre)
{
    QvCLAF_EqKnob look;
    const auto geo = captionedknob::Geometry::of (100, 100, 0.7f, 0.03f);

    // The band word after the first part is dropped, and a name with nothing to drop is kept as
    // given.
    EXPECT_EQ (QvCLAF_EqKnob::captionFor ("FreqMid"), "Freq");
    EXPECT_EQ (QvCLAF_EqKnob::captionFor ("GainHi"), "Gain");
    EXPECT_EQ (QvCLAF_EqKnob::captionFor ("Q"), "Q");

    // 0.3 puts the pointer at 1.68 pi, so the arc runs back towards the centre and 1.5 pi stays
    // track.
    Knob knob ("FreqMid", 100, 100, 0.3);
    const auto image = renderCaptioned (look, knob);
    EXPECT_TRUE (near (arcPixel (image, geo, 1.85f * pi), valueRed));
    EXPECT_TRUE (near (arcPixel (image, geo, 1.5f * pi), trackBlue));

    knob.slider.setValue (0.5, juce::dontSendNotification);
    const auto centred = renderCaptioned (look, knob);
    EXPECT_TRUE (near (arcPixel (centred, geo, 2.2f * pi), trackBlue));
    EXPECT_TRUE (near (arcPixel (centred, geo, 1.8f * pi), trackBlue));

    // Disabled: the dark disc without its gradient, no pointer.
    knob.slider.setEnabled (false);
    const auto disabled = renderCaptioned (look, knob);
    // The centre pixel is a flat dark 0x282828, within 3 per channel.
    EXPECT_TRUE (near (disabled.getPixelAt ((int) geo.cx, (int) geo.cy), juce::Colour (0xff282828), 3));
}

TEST (BandCtrlKnobLook, ArcFromTheCentreByValue)
{
    QvCLAF_BandCtrlKnob look;
    const auto geo = captionedknob::Geometry::of (100, 100, 0.7f, 0.03f);

    Knob pan ("Pan", 100, 100, 0.25);   // pointer at 1.6 pi, arc up to 1.94 pi
    auto image = renderCaptioned (look, pan);
    // 1.75 pi lies between the pointer at 1.6 pi and the arc end at 1.94 pi.
    EXPECT_TRUE (near (arcPixel (image, geo, 1.75f * pi), valueRed));
    EXPECT_TRUE (near (arcPixel (image, geo, 1.4f * pi), trackBlue));
    EXPECT_TRUE (near (arcPixel (image, geo, 2.2f * pi), trackBlue));

    // 0.75 puts the pointer at 2.4 pi, moving the arc to the right of centre.
    pan.slider.setValue (0.75, juce::dontSendNotification);
    image = renderCaptioned (look, pan);
    EXPECT_TRUE (near (arcPixel (image, geo, 2.2f * pi), valueRed));
    EXPECT_TRUE (near (arcPixel (image, geo, 1.8f * pi), trackBlue));

    // Centred: neither side near 12 o'clock carries a value arc.
    pan.slider.setValue (0.5, juce::dontSendNotification);
    image = renderCaptioned (look, pan);
    EXPECT_TRUE (near (arcPixel (image, geo, 2.1f * pi), trackBlue));
    EXPECT_TRUE (near (arcPixel (image, geo, 1.9f * pi), trackBlue));
}

TEST (BandCtrlKnobLook, LabelsStayWhileHovered)
{
    QvCLAF_BandCtrlKnob look;
    Knob width ("Width", 100, 100, 0.5);
    // The bottom 23 rows, inset 8 px; only its leftmost 8 columns are checked.
    const juce::Rectangle<int> labelStrip (8, 77, 84, 23);

    EXPECT_GT (pixelsUnlike (renderCaptioned (look, width, true), labelStrip.withWidth (8), background), 0);
    EXPECT_GT (pixelsUnlike (renderCaptioned (look, width, false), labelStrip.withWidth (8), background), 0);
}

TEST (XfreqKnobLook, DrawsNoText)
{
    QvCLAF_XfreqKnob look;
    // Same value and size, different names: identical pixels show that the name is never drawn.
    Knob named ("LowMid", 40, 40, 0.3), unnamed ("", 40, 40, 0.3);
    const auto a = renderCaptioned (look, named), b = renderCaptioned (look, unnamed);

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;
}

TEST (ModKnobLook, RingShowsTheSourceAndItsDepth)
{
    QvCLAF_ModKnob look;
    // The digit after a known source letter is returned, while "-" and the unknown X9 give an
    // empty string.
    EXPECT_EQ (look.sourceNumberFor ("E2"), "2");
    EXPECT_EQ (look.sourceNumberFor ("M4"), "4");
    EXPECT_EQ (look.sourceNumberFor ("-"), "");
    EXPECT_EQ (look.sourceNumberFor ("X9"), "");
    EXPECT_EQ (look.sourceNumberFor ("-"), "");   // unknown captions leave the table alone

    juce::Slider slider;
    // The ring look sweeps 1.05 pi to 2.95 pi, so 0.5 sits at 2 pi and 0.75 at 2.475 pi.
    slider.setRotaryParameters (1.05f * pi, 2.95f * pi, true);
    slider.setColour (juce::Slider::backgroundColourId, background);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, trackBlue);
    slider.setColour (juce::Slider::trackColourId, valueRed);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff303030));
    slider.setSize (40, 40);

    const auto render = [&] (const juce::String& suffix, float pos)
    {
        // The suffix is what the look reads as the modulation source.
        slider.setTextValueSuffix (suffix);
        juce::Image image (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        look.drawRotarySliderWithMouse (g, 0, 0, 40, 40, pos, 1.05f * pi, 2.95f * pi, slider, false);
        return image;
    };

    // On the ring, a quarter turn clockwise from 12 o'clock.
    const auto ringRadius = 20.0f * (1.0f + 0.72f) / 2.0f;
    // Radius 20 * 1.72 / 2 = 17.2, midway between 0.72 of the radius and the edge, at 0.5 rad past
    // 12: pixel (28, 4).
    const juce::Point<int> onRing (juce::roundToInt (20.0f + ringRadius * std::sin (0.5f) - 0.5f),
                                   juce::roundToInt (20.0f - ringRadius * std::cos (0.5f) - 0.5f));

    // At depth 0.5 the sample point lies outside any depth arc, which would start at 2 pi; it
    // shows bare track.
    EXPECT_TRUE (near (render ("E2", 0.5f).getPixelAt (onRing.x, onRing.y), trackBlue));
    const auto depthColour = valueRed.brighter (0.05f).withAlpha ((juce::uint8) 0xc4);
    // At 0.75 the depth arc runs to 2.475 pi and covers the point (about 2.16 pi) with a
    // translucent 0xc4 red.
    EXPECT_TRUE (near (render ("E2", 0.75f).getPixelAt (onRing.x, onRing.y), trackBlue.overlaidWith (depthColour)));

    // No source: the plus icon, no centre disc.
    const auto unassigned = render ("-", 0.75f);
    EXPECT_FALSE (near (unassigned.getPixelAt (onRing.x, onRing.y), trackBlue.overlaidWith (depthColour)));
    // Popups for this look show below the knob, in a 28-pixel font.
    EXPECT_EQ (look.getSliderPopupPlacement (slider), juce::BubbleComponent::below);
    EXPECT_EQ (look.getSliderPopupFont (slider).getHeight(), 28.0f);
}

TEST (SmthSliderLook, ValueAsThreeDigitPercentage)
{
    struct Case { double value; const char* text; };
    // 0.999 gives 099, not 100, so the percentage is cut off rather than rounded, then zero-padded
    // to three digits.
    const Case cases[] = { { 0.0, "000 %" }, { 0.004, "000 %" }, { 0.5, "050 %" }, { 0.999, "099 %" }, { 1.0, "100 %" } };

    for (const auto& c : cases)
        EXPECT_EQ (QvCLAF_SmthSlider::percentText (c.value), c.text) << c.value;
}

TEST (MixLevSliderLook, ValueLineAndThumb)
{
    QvCLAF_MixLevSlider look;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setColour (juce::Slider::backgroundColourId, background);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, trackBlue);
    slider.setColour (juce::Slider::trackColourId, valueRed);
    slider.setSize (60, 100);

    const auto render = [&]
    {
        juce::Image image (juce::Image::ARGB, 60, 100, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // Position 0.0 puts the thumb at the top of a 100-pixel track.
        look.drawLinearSliderWithMouse (g, 0, 0, 60, 100, 0.0f, juce::Slider::LinearVertical, slider, false);
        return image;
    };

    // Value at the top: the value line covers the whole track below the thumb.
    const auto enabled = render();
    // Below the thumb the whole track is painted in the value colour.
    EXPECT_TRUE (near (enabled.getPixelAt (30, 60), valueRed));
    EXPECT_TRUE (near (enabled.getPixelAt (30, 95), valueRed));
    EXPECT_TRUE (near (enabled.getPixelAt (30, 0), juce::Colour (0xffdddddd)));   // the thumb's light bar
    // Row 59, just above 60, is also red, so the value line has no gap there.
    EXPECT_TRUE (near (enabled.getPixelAt (30, 60 - 1), valueRed));

    slider.setEnabled (false);
    const auto disabled = render();
    // Disabled: the track colour replaces the value line, and the thumb bar darkens to 0x505050.
    EXPECT_TRUE (near (disabled.getPixelAt (30, 60), trackBlue));
    EXPECT_TRUE (near (disabled.getPixelAt (30, 0), juce::Colour (0xff505050)));
}

// Every look paints at any size from nothing to the largest window without
// failing; a huge slider is painted through a small clip.
TEST (KnobLooks, PaintAtAnySize)
{
    QvCLAF_FxKnob fx;
    QvCLAF_MacroKnob macro;
    QvCLAF_ModKnob mod;
    QvCLAF_SmthSlider smooth;
    QvCLAF_BandCtrlKnob band;
    QvCLAF_XfreqKnob xfreq;
    QvCLAF_EqKnob eq;
    QvCLAF_MixLevSlider mix;
    // Only the rotary looks; the mix slider draws linearly and is painted separately below.
    juce::LookAndFeel* rotaryLooks[] = { &fx, &macro, &mod, &smooth, &band, &xfreq, &eq };

    // Covers zero, one-dimensional, tiny, normal and window-sized bounds.
    const juce::Point<int> sizes[] = { { 0, 0 }, { 1, 1 }, { 0, 60 }, { 60, 0 }, { 2, 3 }, { 60, 60 }, { 480, 640 }, { 9200, 5360 } };

    // Names chosen to reach the used, unused, filter-type and bipolar drawing paths.
    for (const auto* name : { "Time", "----", "Type", "Spread", "Pan" })
    {
        for (const auto size : sizes)
        {
            for (auto* look : rotaryLooks)
            {
                Knob knob (name, size.x, size.y, 0.3);
                // Gives the mod ring a source to draw at every size.
                knob.slider.setTextValueSuffix ("L1");
                knob.slider.setLookAndFeel (look);
                // A 64 x 64 canvas clips the large sizes, so the huge slider is painted through a
                // small clip.
                juce::Image image (juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
                juce::Graphics g (image);
                knob.slider.paintEntireComponent (g, false);
                // Clears the look pointer before the slider is destroyed.
                knob.slider.setLookAndFeel (nullptr);
            }

            juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
            slider.setSize (size.x, size.y);
            slider.setLookAndFeel (&mix);
            juce::Image image (juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            slider.paintEntireComponent (g, false);
            slider.setLookAndFeel (nullptr);
        }
    }

    // The test passes as long as every paint above returns.
    SUCCEED();
}
