#include "gui/toolkit/ButtonLooks.h"

#include "gui/toolkit/IconPathData.h"
#include "gui/toolkit/TextFit.h"

namespace
{
using juce::TextButton;

juce::Rectangle<float> boundsOf (const juce::Component& c)
{
    return c.getLocalBounds().toFloat();
}

juce::Colour buttonColour (const juce::Button& b) { return b.findColour (TextButton::buttonColourId); }
juce::Colour onColour (const juce::Button& b)     { return b.findColour (TextButton::buttonOnColourId); }
juce::Colour textOn (const juce::Button& b)       { return b.findColour (TextButton::textColourOnId); }
juce::Colour textOff (const juce::Button& b)      { return b.findColour (TextButton::textColourOffId); }

bool isDown (const juce::Button& b) { return b.getState() == juce::Button::buttonDown; }

void fitText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    TextFit::drawLine (g, text, area, juce::Justification::centred, 0.3f);
}
} // namespace

juce::Path ButtonLookHelpers::connectedEdgeOutline (const juce::Button& button, juce::Rectangle<float> area, float corner)
{
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    juce::Path outline;
    outline.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                                 ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
    return outline;
}

//==============================================================================
void QvCLAF_UpDownButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    g.fillAll (buttonColour (button));
}

void QvCLAF_UpDownButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.isMouseOver() ? textOn (button) : textOff (button));
    IconPathData::fillIcon (g, IconPathData::upDownArrowIcon, boundsOf (button).reduced (1.0f));
}

//==============================================================================
void QvCLAF_LockButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool)
{
    g.fillAll (buttonColour (button));

    const bool locked = button.getToggleState();
    g.setColour (locked ? textOn (button) : textOff (button));
    IconPathData::fillIcon (g, locked ? IconPathData::lockClosedIcon : IconPathData::lockOpenIcon, boundsOf (button));

    if (highlighted)
    {
        g.setColour (juce::Colour (0xffcccccc));
        g.drawRect (boundsOf (button), 1.0f);
    }
}

//==============================================================================
void QvCLAF_FlatButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool pressed)
{
    auto colour = pressed ? onColour (button) : buttonColour (button);
    g.fillAll (highlighted ? colour.darker (0.3f) : colour);
}

juce::Rectangle<int> QvCLAF_FlatButton::captionArea (const juce::Button& button)
{
    return button.getLocalBounds().reduced ((int) (0.1f * (float) button.getHeight()));
}

juce::Font QvCLAF_FlatButton::captionFont (const juce::Button& button)
{
    return embeddedFontWithPointHeight ("SemiBold", 0.7f * (float) captionArea (button).getHeight());
}

float QvCLAF_FlatButton::sharedCaptionScale (const juce::Button& button)
{
    // Captions side by side in one size read as a set: the size is the one at
    // which the longest of them still fits its own button.
    juce::Array<juce::Component*> group { const_cast<juce::Button*> (&button) };

    if (auto* parent = button.getParentComponent())
        group = parent->getChildren();

    float scale = 1.0f;

    for (auto* child : group)
    {
        auto* sibling = dynamic_cast<juce::TextButton*> (child);

        if (sibling == nullptr || &sibling->getLookAndFeel() != this)
            continue;

        const auto textWidth = captionFont (*sibling).getStringWidthFloat (sibling->getButtonText());

        if (textWidth > 0.0f)
            scale = juce::jmin (scale, 0.999f * (float) captionArea (*sibling).getWidth() / textWidth);
    }

    return juce::jmax (scale, 0.0f);
}

void QvCLAF_FlatButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = captionFont (button);
    g.setColour (isDown (button) ? textOn (button) : textOff (button));
    g.setFont (font.withHeight (font.getHeight() * sharedCaptionScale (button)));
    TextFit::drawLine (g, button.getButtonText(), captionArea (button), juce::Justification::centred);
}

//==============================================================================
void QvCLAF_RcButton2::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool)
{
    auto bounds = boundsOf (button);
    auto inner = bounds.reduced (juce::jmax (0.08f * bounds.getHeight(), 1.0f));

    g.fillAll (buttonColour (button));
    g.setColour (isDown (button) ? textOn (button) : textOff (button));

    auto icon = button.getButtonText() == "R" ? IconPathData::diceIcon : IconPathData::eraserIcon;
    IconPathData::fillIcon (g, icon, inner.reduced (0.01f * inner.getHeight()).toNearestInt().toFloat());

    if (highlighted)
    {
        g.setColour (juce::Colour (0xffaaaaaa));
        g.drawRect (bounds, 1.0f);
    }
}

//==============================================================================
void QvCLAF_MenuButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool)
{
    fullBounds = boundsOf (button);
    innerBounds = fullBounds.reduced (juce::jmax (0.08f * fullBounds.getHeight(), 1.0f));

    g.fillAll (buttonColour (button));

    if (highlighted)
        g.fillAll (juce::Colour (0x30ffffff));
}

void QvCLAF_MenuButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (isDown (button) ? textOn (button) : textOff (button));
    IconPathData::fillIcon (g, IconPathData::menuIcon, innerBounds.reduced (0.035f * innerBounds.getHeight()));
}

//==============================================================================
void QvCLAF_PowerButton2::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool highlighted, bool)
{
    auto bounds = boundsOf (button);
    auto inner = bounds.reduced (juce::jmax (0.08f * bounds.getHeight(), 1.0f));

    g.fillAll (buttonColour (button));
    g.setColour (button.getToggleState() ? textOn (button) : textOff (button));
    IconPathData::fillIcon (g, IconPathData::powerIcon, inner.reduced (0.01f * inner.getHeight()));

    if (highlighted)
    {
        g.setColour (juce::Colour (0xffaaaaaa));
        g.drawRect (bounds, 1.0f);
    }
}

//==============================================================================
void QvCLAF_ShowHideArrowButton::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                       const juce::Colour&, bool, bool)
{
    g.fillAll (buttonColour (button));
}

void QvCLAF_ShowHideArrowButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.isMouseOver() ? textOn (button) : textOff (button));
    auto icon = button.getToggleState() ? IconPathData::arrowRightIcon : IconPathData::arrowDownIcon;
    IconPathData::fillIcon (g, icon, boundsOf (button).reduced (1.0f));
}

//==============================================================================
void QvCLAF_PresetButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool highlighted, bool pressed)
{
    g.fillAll (buttonColour (button));

    const float w = (float) button.getWidth(), h = (float) button.getHeight();

    if (w - 1.0f <= 0.0f || h - 1.0f <= 0.0f)
        return;

    auto outline = ButtonLookHelpers::connectedEdgeOutline (button, { 0.5f, 0.5f, w - 1.0f, h - 1.0f }, 4.0f);

    g.setColour (juce::Colour (0xff454545));
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    if (button.getToggleState() || pressed)
    {
        g.setColour (onColour (button));
        g.fillPath (outline);
    }

    if (highlighted)
    {
        g.setColour (onColour (button));
        g.strokePath (outline, juce::PathStrokeType (1.8f));
    }
}

void QvCLAF_PresetButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int w = button.getWidth(), h = button.getHeight();

    g.setFont (embeddedFontWithPointHeight ("SemiBold", 0.6f * (float) h));
    g.setColour (isDown (button) ? textOn (button) : textOff (button));

    struct IconCaption { const char* text; IconPathData::Id icon; float inset; };
    static const IconCaption iconCaptions[] = {
        { "Menu", IconPathData::menuIcon, 0.25f },
        { "Undo", IconPathData::undoIcon, 0.15f },
        { "Redo", IconPathData::redoIcon, 0.15f },
        { "<", IconPathData::chevronLeftIcon, 0.25f },
        { ">", IconPathData::chevronRightIcon, 0.25f },
    };

    auto text = button.getButtonText();

    for (auto& caption : iconCaptions)
    {
        if (text == caption.text)
        {
            const int v = (int) (caption.inset * (float) h);
            IconPathData::fillIcon (g, caption.icon, juce::Rectangle<int> (0, v, w, juce::jmax (0, h - 2 * v)).toFloat());
            return;
        }
    }

    // The preset name is the user's own and may be long: shrink it a little,
    // then shorten it, but never squeeze it.
    TextFit::drawLine (g, text, button.getLocalBounds().reduced ((int) (0.25f * (float) h), 0),
                       juce::Justification::centred, 0.8f);
}

//==============================================================================
void QvCLAF_BandCtrlButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool)
{
    const bool active = button.isEnabled() && button.getButtonText() != ButtonLookHelpers::unusedCaption;

    fullBounds = boundsOf (button);
    innerBounds = fullBounds.reduced (1.0f);

    g.fillAll (juce::Colour (0xff494948));
    g.setColour (button.getToggleState() && active ? onColour (button) : buttonColour (button));
    g.fillRoundedRectangle (innerBounds, 2.0f);

    if (highlighted && active)
    {
        g.setColour (juce::Colour (0xffdddddd));
        g.drawRoundedRectangle (innerBounds, 2.0f, 1.0f);
    }
}

void QvCLAF_BandCtrlButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (! button.isEnabled())
        return;

    const bool lit = button.getToggleState() && button.getButtonText() != ButtonLookHelpers::unusedCaption;
    auto area = fullBounds.reduced (0.1f * fullBounds.getHeight()).toNearestInt();

    g.setColour (lit ? textOn (button) : textOff (button));
    g.setFont (embeddedFontWithPointHeight ("Bold", 0.97f * (float) area.getHeight()));
    fitText (g, button.getButtonText(), area);
}

//==============================================================================
void QvCLAF_ModSelButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool highlighted, bool)
{
    captionArea = button.getLocalBounds();
    stripArea = captionArea.removeFromBottom (juce::jmin ((int) (0.15f * (float) button.getHeight()), button.getHeight()));

    g.fillAll (juce::Colour (0xff202020));
    g.setColour (buttonColour (button));
    g.fillRect (captionArea);

    if (button.getToggleState())
    {
        g.setColour (onColour (button));
        g.fillRect (stripArea);
    }

    if (highlighted)
    {
        g.setColour (onColour (button));
        g.drawRect (boundsOf (button), 1.0f);
    }
}

void QvCLAF_ModSelButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.getToggleState() ? textOn (button) : textOff (button));
    g.setFont (embeddedFontWithPointHeight ("Bold", 0.85f * (float) captionArea.getHeight()));
    fitText (g, button.getButtonText(), captionArea);
}
