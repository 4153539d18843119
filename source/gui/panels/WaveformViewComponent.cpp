#include "gui/panels/WaveformViewComponent.h"

WaveformViewComponent::WaveformViewComponent (WaveformFeed& f) : feed (f), lineColour (palette->get (15))
{
    // The graph base polls from construction; this view polls only while active.
    stopTimer();
    setOpaque (true);
}

WaveformViewComponent::~WaveformViewComponent()
{
    setActive (false);
}

void WaveformViewComponent::setActive (bool shouldBeActive)
{
    feed.setActive (shouldBeActive);

    if (shouldBeActive)
        startTimer (pollIntervalMs);
    else
        stopTimer();
}

void WaveformViewComponent::setLineColour (juce::Colour colour)
{
    lineColour = colour;
    rebuildGradient();
    repaint();
}

void WaveformViewComponent::pollFeed()
{
    const bool stopped = feed.takeSignalStopped();
    const int numRead = feed.readPoints (incoming.data(), (int) incoming.size());

    for (int i = 0; i < numRead; ++i)
    {
        if (++sweepIndex >= pointsPerSweep)
            sweepIndex = 0;

        sweepValues[(size_t) sweepIndex] = incoming[(size_t) i];
    }

    pointsSinceRebuild += numRead;

    if (pointsSinceRebuild >= pointsPerRedraw || stopped)
    {
        pointsSinceRebuild = 0;
        rebuildTrace();
        repaint();
    }
}

juce::Point<float> WaveformViewComponent::getPointPosition (int index, float value) const noexcept
{
    const auto x = traceArea.getX() + (float) index / (float) pointsPerSweep * traceArea.getWidth();
    const auto y = traceArea.getY() + (1.0f - juce::jlimit (0.0f, 1.0f, value)) * traceArea.getHeight();
    return { juce::jlimit (0.0f, traceArea.getRight(), x), juce::jlimit (0.0f, traceArea.getBottom(), y) };
}

void WaveformViewComponent::rebuildTrace()
{
    juce::Path sweep;

    for (int i = 0; i <= sweepIndex; ++i)
    {
        const auto p = getPointPosition (i, sweepValues[(size_t) i]);

        if (i == 0)
            sweep.startNewSubPath (p);
        else
            sweep.lineTo (p);
    }

    tracePath = sweep.createPathWithRoundedCorners (8.0f);
}

void WaveformViewComponent::rebuildGradient()
{
    const auto bounds = getLocalBounds().toFloat();
    traceGradient = juce::ColourGradient (lineColour.withAlpha ((juce::uint8) 5), bounds.getX(), bounds.getCentreY(),
                                          lineColour.withAlpha ((juce::uint8) 5), bounds.getRight(), bounds.getCentreY(), false);
    traceGradient.addColour (0.5, lineColour.brighter (0.9f));
}

void WaveformViewComponent::resized()
{
    const auto bounds = getLocalBounds().toFloat();
    const auto inset = 0.1f * bounds.getHeight();
    traceArea = bounds.reduced (inset);
    traceArea.setSize (juce::jmax (0.0f, traceArea.getWidth()), juce::jmax (0.0f, traceArea.getHeight()));
    lineThickness = juce::jlimit (1.0f, 4.5f, 0.035f * traceArea.getHeight());
    rebuildGradient();
    rebuildTrace();
}

void WaveformViewComponent::paint (juce::Graphics& g)
{
    g.fillAll (palette->get (4).brighter (0.08f));

    if (tracePath.isEmpty())
        return;

    g.setGradientFill (traceGradient);
    g.strokePath (tracePath, juce::PathStrokeType (lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
