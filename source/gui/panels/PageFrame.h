#pragma once

#include <JuceHeader.h>
#include "gui/toolkit/ColourPalette.h"

// The frame shared by the band pages and the master page: a rounded panel box
// inside the page, a dark chain box inside that, and the control panel's area
// above the chain box. Single precision, as the pages draw it.
struct PageFrame
{
    juce::Rectangle<float> panelBox, chainBox;
    juce::Rectangle<int> ctrlArea;

    static PageFrame forSize (int width, int height)
    {
        PageFrame frame;
        const auto areaF = juce::Rectangle<int> (0, 0, width, height).toFloat();

        const auto s1 = juce::jlimit (1.0f, 3.0f, 0.005f * (float) width);
        const auto s2 = juce::jlimit (1.0f, 3.5f, 1.5f * s1);
        frame.panelBox = areaF.reduced (s1, s2);

        const auto s3 = juce::jlimit (1.3f, 3.5f, 0.009f * frame.panelBox.getWidth());
        frame.chainBox = frame.panelBox.reduced (s3);
        frame.chainBox.removeFromTop (juce::jmin (frame.chainBox.getHeight(), 0.29f * frame.chainBox.getWidth()));

        const auto ctrl = juce::Rectangle<float> (frame.panelBox.getX(), frame.panelBox.getY(), frame.panelBox.getWidth(),
                                                  frame.chainBox.getY() - frame.panelBox.getY()).toNearestInt();
        frame.ctrlArea = ctrl.reduced (juce::jmax (1, (int) (0.05f * (float) ctrl.getHeight())));
        return frame;
    }

    // Page background, the rounded panel box and the chain box.
    void paint (juce::Graphics& g, const ColourPalette& palette) const
    {
        g.fillAll (palette.get (0));

        g.setColour (palette.get (1));
        g.fillRoundedRectangle (panelBox, 4.0f);

        g.setColour (palette.get (4));
        g.fillRect (chainBox);
    }
};
