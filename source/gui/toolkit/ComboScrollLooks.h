#pragma once

#include "gui/toolkit/QvCLAF_Base.h"

// FX type selector: flat box with a small up/down arrow pair.
class QvCLAF_FlatMenu : public QvCLAF_Base
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // The selected type's name, shrunk evenly rather than squeezed when it is
    // wider than the box.
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// Band page scroll bar: a thin thumb and no track. It serves a vertical bar
// only, so the thumb always runs down the bar.
class QvCLAF_Scrollbar : public QvCLAF_Base
{
public:
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override { return 8; }
};
