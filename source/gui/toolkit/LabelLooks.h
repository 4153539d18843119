#pragma once

#include "gui/toolkit/QvCLAF_Base.h"

#include <array>

// Label looks: each fills the label with its background colour, then draws
// the text in its own face and size rule, or a picture instead of the text.

// Base of the text labels: one-line fitted text over the background.
class QvCLAF_TextLabelLook : public QvCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;

protected:
    struct TextStyle
    {
        juce::Font font;
        juce::Rectangle<int> area;
        juce::Justification justification;
        float minimumScale;
        juce::Colour colour;
    };

    virtual TextStyle getTextStyle (juce::Label&) = 0;
};

// Logo labels of the main panel.
class QvCLAF_LogoLabel : public QvCLAF_TextLabelLook
{
protected:
    TextStyle getTextStyle (juce::Label&) override;
};

// Crossover-point labels.
class QvCLAF_XpointLabel : public QvCLAF_TextLabelLook
{
protected:
    TextStyle getTextStyle (juce::Label&) override;
};

// Section captions.
class QvCLAF_SectionLabel : public QvCLAF_TextLabelLook
{
protected:
    TextStyle getTextStyle (juce::Label&) override;
};

// Knob and slider names; faded while the label or any parent is disabled.
class QvCLAF_SliderLabel : public QvCLAF_TextLabelLook
{
protected:
    TextStyle getTextStyle (juce::Label&) override;
};

// The editor's tooltip line; keeps the label's own font for its editor.
class QvCLAF_TooltipLabel : public QvCLAF_TextLabelLook
{
public:
    juce::Font getLabelFont (juce::Label&) override;

protected:
    TextStyle getTextStyle (juce::Label&) override;
};

// Equaliser band labels: a shelf ("low", "high") or bell ("mid") symbol.
class QvCLAF_EqLabel : public QvCLAF_Base
{
public:
    QvCLAF_EqLabel();

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    std::array<juce::Path, 2> eqShapePaths;   // shelf, bell
};

// The editor's information label: the info icon, never the text.
class QvCLAF_InfoSvgLabel : public QvCLAF_Base
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};
