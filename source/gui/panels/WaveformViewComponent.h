#pragma once

#include "gui/toolkit/QvGraphComp.h"
#include "engine/WaveformFeed.h"
#include "gui/toolkit/ColourPalette.h"

#include <array>

// Sweep trace of the selected LFO or envelope follower, drawn left to right and
// restarted at the left edge after 1024 points. The audio engine fills the
// processor's feed; while active, this view polls it on the message thread.
class WaveformViewComponent : public QvGraphComp
{
public:
    static constexpr int pointsPerSweep = 1024;
    static constexpr int pointsPerRedraw = 16;   // 2048 samples between trace rebuilds
    static constexpr int pollIntervalMs = 10;

    explicit WaveformViewComponent (WaveformFeed& feed);
    ~WaveformViewComponent() override;

    // Message thread. While active the feed accepts samples and the view polls it.
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return feed.isActive(); }

    void setLineColour (juce::Colour colour);
    juce::Colour getLineColour() const noexcept { return lineColour; }

    // Takes what the feed gathered; rebuilds the trace once enough points or the
    // end of the signal arrived. Runs from the poll timer; public for tests.
    void pollFeed();

    void processNewData() override {}
    void timerCallback() override { pollFeed(); }
    void resized() override;
    void paint (juce::Graphics&) override;

    int getSweepIndex() const noexcept { return sweepIndex; }
    const juce::Path& getTracePath() const noexcept { return tracePath; }
    juce::Rectangle<float> getTraceArea() const noexcept { return traceArea; }
    float getLineThickness() const noexcept { return lineThickness; }
    juce::Point<float> getPointPosition (int index, float value) const noexcept;

private:
    void rebuildTrace();
    void rebuildGradient();

    juce::SharedResourcePointer<ColourPalette> palette;
    WaveformFeed& feed;
    std::array<float, pointsPerSweep> sweepValues {};   // values of the sweep in progress, by point index
    std::array<float, WaveformFeed::capacity> incoming {};
    int sweepIndex = -1;          // index of the last point taken; -1 before the first
    int pointsSinceRebuild = 0;
    juce::Rectangle<float> traceArea;
    juce::Path tracePath;
    float lineThickness = 1.0f;
    juce::ColourGradient traceGradient;
    juce::Colour lineColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformViewComponent)
};
