#include "gui/toolkit/LabelLooks.h"

#include "gui/toolkit/IconPathData.h"
#include "gui/toolkit/TextFit.h"

namespace
{
juce::Colour textColour (const juce::Label& label) { return label.findColour (juce::Label::textColourId); }
} // namespace

void QvCLAF_TextLabelLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    auto style = getTextStyle (label);
    g.setColour (style.colour);
    g.setFont (style.font);
    TextFit::drawLine (g, label.getText(), style.area, style.justification, style.minimumScale);
}

QvCLAF_TextLabelLook::TextStyle QvCLAF_LogoLabel::getTextStyle (juce::Label& label)
{
    return { embeddedFont ("Bold", 0.97f * (float) label.getHeight()), label.getLocalBounds(),
             label.getJustificationType(), 0.5f, textColour (label) };
}

QvCLAF_TextLabelLook::TextStyle QvCLAF_XpointLabel::getTextStyle (juce::Label& label)
{
    return { embeddedFont ("Bold", (float) label.getHeight()), label.getLocalBounds(),
             label.getJustificationType(), 0.5f, textColour (label) };
}

QvCLAF_TextLabelLook::TextStyle QvCLAF_SectionLabel::getTextStyle (juce::Label& label)
{
    return { embeddedFont ("Bold", 1.01f * (float) label.getHeight()), label.getLocalBounds(),
             label.getJustificationType(), 0.5f, textColour (label) };
}

QvCLAF_TextLabelLook::TextStyle QvCLAF_SliderLabel::getTextStyle (juce::Label& label)
{
    // isEnabled() is false when any parent is disabled, which is what fades a whole panel.
    auto colour = textColour (label).withAlpha (label.isEnabled() ? (juce::uint8) 255 : (juce::uint8) 89);
    return { embeddedFont ("Bold", 1.05f * (float) label.getHeight()), label.getLocalBounds(),
             juce::Justification::centred, 0.5f, colour };
}

QvCLAF_TextLabelLook::TextStyle QvCLAF_TooltipLabel::getTextStyle (juce::Label& label)
{
    auto pointHeight = (float) juce::roundToInt (0.88f * (float) label.getHeight());
    return { embeddedFontWithPointHeight ("Medium", pointHeight), label.getLocalBounds().reduced (1),
             label.getJustificationType(), 0.1f, textColour (label) };
}

juce::Font QvCLAF_TooltipLabel::getLabelFont (juce::Label& label)
{
    return label.getFont();
}

//==============================================================================
QvCLAF_EqLabel::QvCLAF_EqLabel()
{
    auto& shelf = eqShapePaths[0];
    shelf.startNewSubPath (60.0f, 15.0f);
    shelf.lineTo (52.0f, 15.0f);
    shelf.lineTo (47.0f, 10.5f);
    shelf.lineTo (40.0f, 10.5f);
    shelf.startNewSubPath (52.0f, 15.0f);
    shelf.lineTo (47.0f, 19.5f);
    shelf.lineTo (40.0f, 19.5f);

    auto& bell = eqShapePaths[1];
    bell.startNewSubPath (-10.0f, 15.0f);
    bell.lineTo (15.0f, 15.0f);
    bell.quadraticTo (50.0f, -16.5f, 85.0f, 15.0f);
    bell.lineTo (110.0f, 15.0f);
    bell.startNewSubPath (15.0f, 15.0f);
    bell.quadraticTo (50.0f, 46.5f, 85.0f, 15.0f);
}

void QvCLAF_EqLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const auto text = label.getText();
    auto bounds = label.getLocalBounds().toFloat();
    auto shelfArea = bounds.reduced (0.17f * bounds.getHeight());
    juce::Path symbol;
    juce::Rectangle<float> area;

    if (text == "low")
    {
        symbol = eqShapePaths[0];
        area = shelfArea;
    }
    else if (text == "mid")
    {
        symbol = eqShapePaths[1];
        area = bounds;
    }
    else if (text == "high")
    {
        // Turned half round, so the fork opens to the right.
        symbol = eqShapePaths[0];
        symbol.applyTransform (juce::AffineTransform::scale (-1.0f, -1.0f));
        area = shelfArea;
    }
    else
    {
        return;
    }

    if (area.isEmpty())
        return;

    symbol.applyTransform (symbol.getTransformToScaleToFit (area, true, juce::Justification::centred));
    g.setColour (textColour (label));
    g.strokePath (symbol, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
void QvCLAF_InfoSvgLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    g.setColour (juce::Colour (0xffcccccc));
    IconPathData::fillIcon (g, IconPathData::infoIcon, label.getLocalBounds().toFloat());
}
