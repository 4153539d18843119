#pragma once

#include "gui/toolkit/QvCLAF_Base.h"

// The drawing scheme shared by the captioned rotary knobs (FX, macro, EQ,
// band-control and crossover looks): a caption strip on top, a gap, then the
// knob with its track, value arc, cap and pointer. Each look fills a recipe per
// paint from the slider's name and state; nothing is kept between paints.
namespace captionedknob
{
    enum class TrackShape { none, oneArc, twoArcs };
    enum class ValueRule { none, fromStart, centreByPosition, centreByValue };
    enum class Cap { none, darkDiscAndGradient, gradientOnly };

    struct Recipe
    {
        float captionFactor = 0.7f;
        float gapFactor = 0.03f;
        float trackStrokeFactor = 0.065f;
        float valueStrokeFactor = 0.065f;

        bool active = true;

        TrackShape trackShape = TrackShape::oneArc;
        float trackGap = 0.0f;                     // half the gap at 12 o'clock, in units of pi
        juce::Colour trackColour;

        ValueRule valueRule = ValueRule::fromStart;
        juce::Colour valueColour;

        Cap cap = Cap::none;
        juce::Colour capTop, capBottom;
        bool capGradient = true;                   // the dark-disc cap may leave out its gradient disc

        float pointerY0 = 0.0f, pointerLength = 0.0f, pointerWidth = 0.0f;   // fractions of the radius
        float pointerCornerRadius = 2.0f;
        juce::Colour pointerColour;
        float pointerOutlineThickness = 0.0f;      // 0: no outline
        juce::Colour pointerOutlineColour;

        bool hoverMarks = false;

        juce::String caption;                      // empty: no caption
        juce::String captionTypeface;
        float captionHeightFactor = 0.63f;         // of the caption strip's height
        bool captionMovedDown = true;
    };

    // Where the parts of a captioned knob sit, from the slider's own size.
    struct Geometry
    {
        int w = 0, h = 0, captionHeight = 0, gap = 1, top = 0, knobHeight = 0;
        float radius = 0.0f, cx = 0.0f, cy = 0.0f;
        juce::Rectangle<float> knobArea;

        static Geometry of (int w, int h, float captionFactor, float gapFactor);
    };

    // An embedded face picked by its name ("Bold", "SemiBold", "Numb", ...) at a
    // point height; attached directly, so it does not depend on the default look.
    juce::Font font (QvCLAF_Base& look, const juce::String& typeface, float pointHeight);

    // Draws one line of text inside the area, shrunk evenly down to minimumScale
    // of its height and then shortened; nothing when the area is empty.
    void drawText (juce::Graphics&, const juce::String& text, juce::Rectangle<int> area,
                   juce::Justification, float minimumScale);

    // Layers 1-7 of the scheme. Returns the geometry so the caller can add its extras.
    Geometry draw (QvCLAF_Base& look, juce::Graphics&, int width, float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                   juce::Slider&, const Recipe&, const juce::Path& hoverMarkPath);

    // "LP", "HP" and "BP" at the start, end and middle of the sweep of a knob named "Type".
    void drawFilterTypeLabels (QvCLAF_Base& look, juce::Graphics&, juce::Slider&, bool active);

    // "-" and "+" under a bipolar knob.
    void drawBipolarMarks (QvCLAF_Base& look, juce::Graphics&, juce::Slider&, const juce::String& typeface);

    // The colour of a caption or label: full when active, dimmed to 89/255 when not.
    juce::Colour textColour (juce::Slider&, bool active);

    inline int trunc (float v) noexcept { return (int) v; }

    // Mouse over a knob counts only while the knob is enabled.
    inline bool hovering (const juce::Slider& slider, bool mouseOverOrDragging)
    {
        return mouseOverOrDragging && slider.isEnabled();
    }

    // The pointer of the knobs with a light pointer: white darkened by 0.1.
    // A literal, since a shared constant's start-up may run before the
    // framework's own colour constants are set.
    inline const juce::Colour pointerWhite { 0xffe7e7e7 };
}
