#include "gui/toolkit/ShadedButtonLooks.h"

#include "gui/toolkit/ButtonLooks.h"
#include "gui/toolkit/IconPathData.h"
#include "gui/toolkit/TextFit.h"

namespace
{
using juce::TextButton;

juce::Colour buttonColour (const juce::Button& b) { return b.findColour (TextButton::buttonColourId); }
juce::Colour onColour (const juce::Button& b)     { return b.findColour (TextButton::buttonOnColourId); }
juce::Colour textOn (const juce::Button& b)       { return b.findColour (TextButton::textColourOnId); }
juce::Colour textOff (const juce::Button& b)      { return b.findColour (TextButton::textColourOffId); }

bool isActive (const juce::Button& b)
{
    return b.isEnabled() && b.getButtonText() != ButtonLookHelpers::unusedCaption;
}

void fillHoverGlow (juce::Graphics& g, const juce::Path& outline, juce::Colour base)
{
    g.setColour (base.brighter (0.35f).withAlpha ((juce::uint8) 128));
    g.fillPath (outline);
}
} // namespace

//==============================================================================
float ShadedButtonShape::highlightStrength (juce::Colour base) noexcept
{
    const float b = base.getBrightness();
    return 0.4f * ((float) base.getAlpha() / 255.0f) * b * b;
}

void ShadedButtonShape::fillGradient (juce::Graphics& g, const juce::Path& outline, juce::Colour base, float h)
{
    g.setGradientFill (juce::ColourGradient (base.brighter (0.15f), 0.0f, 0.0f,
                                             base.darker (0.15f), 0.0f, 1.3f * h, false));
    g.fillPath (outline);
}

void ShadedButtonShape::strokeRims (juce::Graphics& g, const juce::Path& outline, float k, float h)
{
    const auto alpha = k <= 0.0f ? 0 : (k >= 1.0f ? 255 : juce::roundToInt (255.0f * k));
    const juce::PathStrokeType rim (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // The highlight sits one pixel lower and is squeezed to stay inside the rim.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) alpha));
    g.strokePath (outline, rim, juce::AffineTransform::translation (0.0f, 1.0f).scaled (1.0f, (h - 1.6f) / h));

    g.setColour (juce::Colour (0xcc000000));
    g.strokePath (outline, rim);
}

float ShadedButtonShape::draw (juce::Graphics& g, const juce::Path& outline, juce::Colour base, float h)
{
    if (! (h > 0.0f))
        return 0.0f;

    fillGradient (g, outline, base, h);
    const float k = highlightStrength (base);
    strokeRims (g, outline, k, h);
    return k;
}

//==============================================================================
const QvCLAF_FxButton::TwoStateCaption* QvCLAF_FxButton::findTwoStateCaption (const juce::String& text) noexcept
{
    // "4/1/8/1" really shows "16/1" on its right half; the compressor's
    // caption now says so itself.
    static const TwoStateCaption captions[] = {
        { "LP/HP", "LP", "HP", 0.93f },
        { "+/-", "+", "-", 1.7f },
        { "Sin/Tri", "Sin", "Tri", 0.93f },
        { "1/2", "1", "2", 0.93f },
        { "4/1/8/1", "4/1", "16/1", 0.68f },
        { "4/1/16/1", "4/1", "16/1", 0.68f },
    };

    for (auto& caption : captions)
        if (text == caption.text)
            return &caption;

    return nullptr;
}

void QvCLAF_FxButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool highlighted, bool)
{
    const bool active = isActive (button);
    const bool twoState = findTwoStateCaption (button.getButtonText()) != nullptr;
    const float w = (float) button.getWidth(), h = (float) button.getHeight();

    fullBounds = button.getLocalBounds().toFloat();
    innerBounds = fullBounds.reduced (1.0f);

    g.fillAll (juce::Colour (0xff494948));

    const auto base = button.getToggleState() && active && ! twoState ? onColour (button) : buttonColour (button);
    juce::Path outline;
    outline.addRoundedRectangle (innerBounds, 3.0f);
    const float k = ShadedButtonShape::draw (g, outline, base, h - 1.0f);

    if (active && twoState && h - 1.0f > 0.0f)
    {
        const bool right = button.getToggleState();
        const float halfWidth = w - juce::jmin (w, w / 2.0f);
        juce::Rectangle<float> half (fullBounds.getX() + (right ? halfWidth : 0.0f), fullBounds.getY(), halfWidth, h);

        juce::Path halfOutline;
        halfOutline.addRoundedRectangle (half.getX(), half.getY(), half.getWidth(), half.getHeight(), 3.0f, 3.0f,
                                         ! right, right, ! right, right);
        ShadedButtonShape::fillGradient (g, halfOutline, onColour (button), h - 1.0f);
        ShadedButtonShape::strokeRims (g, halfOutline, k, h - 1.0f);
    }

    if (highlighted && active)
        fillHoverGlow (g, outline, base);
}

void QvCLAF_FxButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    const auto text = button.getButtonText();
    auto area = fullBounds.reduced (0.15f * fullBounds.getHeight()).toNearestInt();
    const float a = (float) area.getHeight();

    if (auto* caption = findTwoStateCaption (text))
    {
        const float halfWidth = fullBounds.getWidth() - juce::jmin (fullBounds.getWidth(), fullBounds.getWidth() / 2.0f);
        const int x = juce::roundToInt (fullBounds.getX()), y = juce::roundToInt (fullBounds.getY());
        const int hh = juce::roundToInt (fullBounds.getHeight());
        const bool toggled = button.getToggleState();

        g.setFont (embeddedFontWithPointHeight ("Bold", caption->pointHeightPerArea * a));
        g.setColour (toggled ? textOff (button) : textOn (button));
        TextFit::drawLine (g, caption->left, { x, y, juce::roundToInt (halfWidth), hh }, juce::Justification::centred, 0.3f);
        g.setColour (toggled ? textOn (button) : textOff (button));
        TextFit::drawLine (g, caption->right, { juce::roundToInt (fullBounds.getX() + halfWidth), y, juce::roundToInt (halfWidth), hh },
                           juce::Justification::centred, 0.3f);
        return;
    }

    const bool lit = button.getToggleState() && text != ButtonLookHelpers::unusedCaption;
    g.setColour (lit ? textOn (button) : textOff (button));
    g.setFont (embeddedFontWithPointHeight ("Bold", 0.91f * a));
    TextFit::drawLine (g, text, area, juce::Justification::centred, 0.3f);
}

//==============================================================================
void QvCLAF_LfoButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool)
{
    const bool active = isActive (button);

    fullBounds = button.getLocalBounds().toFloat();
    innerBounds = fullBounds.reduced (1.0f);

    g.fillAll (juce::Colour (0xff515150));

    const auto base = button.getToggleState() && active ? onColour (button) : buttonColour (button);
    juce::Path outline;
    outline.addRoundedRectangle (innerBounds, 3.0f);
    ShadedButtonShape::draw (g, outline, base, fullBounds.getHeight() - 1.0f);

    if (highlighted && active)
        fillHoverGlow (g, outline, base);
}

void QvCLAF_LfoButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    struct IconCaption { const char* text; IconPathData::Id icon; };
    static const IconCaption icons[] = {
        { "Sync", IconPathData::syncIcon },
        { "Phi", IconPathData::phiIcon },
        { "Exp", IconPathData::expIcon },
        { "Sat", IconPathData::satIcon },
        { "SC", IconPathData::scIcon },
    };

    const auto text = button.getButtonText();
    const bool lit = button.getToggleState() && text != ButtonLookHelpers::unusedCaption;
    const int w = button.getWidth(), h = button.getHeight();
    const int gap = (int) (0.2f * (float) h);
    auto area = juce::Rectangle<int> (0, gap, w, juce::jmax (0, h - 2 * gap)).toFloat();

    g.setColour (lit ? textOn (button) : textOff (button));

    for (auto& icon : icons)
        if (text == icon.text)
            IconPathData::fillIcon (g, icon.icon, area.reduced (0.1f * (float) w));
}

//==============================================================================
QvCLAF_WaveformButton::QvCLAF_WaveformButton() = default;

void QvCLAF_WaveformButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool, bool)
{
    const float w = (float) button.getWidth(), h = (float) button.getHeight();

    g.fillAll (juce::Colour (0xff494948));

    const auto base = button.getToggleState() && button.isEnabled() ? onColour (button) : buttonColour (button);
    strokeWidth = juce::jmax (1.0f, 0.06f * (h - 1.0f));

    if (w - 1.0f > 0.0f && h - 1.0f > 0.0f)
    {
        auto outline = ButtonLookHelpers::connectedEdgeOutline (button, { 0.5f, 0.5f, w - 1.0f, h - 1.0f }, 4.0f);
        ShadedButtonShape::draw (g, outline, base, h - 1.0f);
    }
}

void QvCLAF_WaveformButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    auto area = button.getLocalBounds().reduced ((int) (0.2f * (float) button.getHeight())).toFloat();

    if (area.isEmpty())
        return;

    if (button.getToggleState())
        g.setColour (textOn (button));
    else
        g.setColour (button.isMouseOver() ? textOff (button).brighter (0.7f) : textOff (button));

    auto wave = shapeLibrary->getWavePath (juce::jmax (0, waveNames.indexOf (button.getButtonText())));
    wave.applyTransform (wave.getTransformToScaleToFit (area, true, juce::Justification::centred));
    g.strokePath (wave, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
