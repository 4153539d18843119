#pragma once

#include "gui/toolkit/QvCLAF_Base.h"
#include "gui/toolkit/ShapePathLibrary.h"

// Looks of the buttons drawn as shaded lozenges: the FX option buttons, the
// LFO and envelope option buttons and the LFO wave selector.

namespace ShadedButtonShape
{
// Gradient fill, a white inner highlight whose strength follows the base
// colour's brightness, and a dark rim. Returns that strength (K); draws
// nothing and returns 0 when the reference height is not positive.
float draw (juce::Graphics&, const juce::Path& outline, juce::Colour base, float referenceHeight);

// The three steps apart, for a half lozenge lit over a whole one.
void fillGradient (juce::Graphics&, const juce::Path& outline, juce::Colour base, float referenceHeight);
void strokeRims (juce::Graphics&, const juce::Path& outline, float highlightStrength, float referenceHeight);
float highlightStrength (juce::Colour base) noexcept;
} // namespace ShadedButtonShape

// FX-unit option buttons: caption, or a two-state caption ("LP/HP", "+/-",
// "Sin/Tri", "1/2", "4/1/8/1") whose lit half follows the toggle state.
class QvCLAF_FxButton : public QvCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

    struct TwoStateCaption
    {
        const char* text;
        const char* left;
        const char* right;
        float pointHeightPerArea;
    };

    // The caption's two halves, or null when the text is not a two-state caption.
    static const TwoStateCaption* findTwoStateCaption (const juce::String& text) noexcept;

private:
    juce::Rectangle<float> fullBounds, innerBounds;
};

// LFO and envelope-follower option buttons: an icon per caption.
class QvCLAF_LfoButton : public QvCLAF_Base
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

private:
    juce::Rectangle<float> fullBounds, innerBounds;
};

// LFO wave selector buttons: the wave picture named by the button text.
class QvCLAF_WaveformButton : public QvCLAF_Base
{
public:
    QvCLAF_WaveformButton();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

private:
    juce::SharedResourcePointer<ShapePathLibrary> shapeLibrary;
    float strokeWidth = 1.0f;
    const juce::StringArray waveNames { "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd" };
};
