#include "gui/panels/ModSigDispPanel.h"

#include <cmath>

ModSigDispPanel::ModSigDispPanel (WaveformFeed& feed) : view (feed)
{
    addAndMakeVisible (view);
    startTimer (activationDelayMs);
}

ModSigDispPanel::~ModSigDispPanel()
{
    view.setActive (false);
    stopTimer();
}

void ModSigDispPanel::timerCallback()
{
    stopTimer();
    view.setActive (true);
}

void ModSigDispPanel::calcLayout()
{
    area = getLocalBounds();
    areaF = area.toFloat();
    frameArea = areaF.reduced (1.0f);
    innerArea = frameArea.reduced (juce::jmax (0.012f * frameArea.getWidth(), 1.0f));
    viewArea = innerArea.reduced (1.0f);
}

void ModSigDispPanel::resized()
{
    calcLayout();
    const auto even = [] (float v) { return (int) std::nearbyint (v); };   // ties to even
    view.setBounds (even (viewArea.getX()), even (viewArea.getY()), even (viewArea.getWidth()), even (viewArea.getHeight()));
}

void ModSigDispPanel::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (1));
    g.setColour (palette->get (4));
    g.fillRoundedRectangle (frameArea, 4.0f);
    g.setColour (palette->get (4).brighter (0.07f));
    g.fillRoundedRectangle (innerArea, 4.0f);
    g.setColour (palette->get (4).brighter (0.29f));
    g.drawRoundedRectangle (innerArea, 4.0f, 1.0f);
}
