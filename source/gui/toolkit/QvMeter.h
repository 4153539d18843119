#pragma once

#include "gui/toolkit/QvGraphComp.h"

#include <atomic>

// Segmented peak meter: 12 green, 2 yellow and 2 red segments of 3 dB each.
class QvMeter : public QvGraphComp
{
public:
    QvMeter();

    void processNewData() override;
    void timerCallback() override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void moved() override { forceRepaint = true; }

    void setZoneColours (juce::Colour green, juce::Colour yellow, juce::Colour red);
    // The colour between segments and around the meter.
    void setLineColour (juce::Colour colour);
    juce::Colour getLineColour() const noexcept { return lineColour; }

    float getLevel() const noexcept { return level.load(); }
    int getLitCount() const noexcept { return litCount; }

private:
    void renderFaces();

    int numRed = 2, numYellow = 2, numGreen = 12, numSegments = 16;
    float dbPerSegment = 3.0f;
    int litCount = 0, previousLitCount = 0;
    int sampleCounter = 0;
    int peakWindow = 256;
    float runningPeak = 0.0f;
    std::atomic<float> level { 0.0f };   // written by the meter thread, decayed by the timer
    bool forceRepaint = true;
    juce::Image litImage, unlitImage;
    juce::Colour unlitColour { 0xff423f3f }, lineColour { 0xff000000 };
    juce::Colour greenColour { 0xff00a968 }, yellowColour { 0xfffff352 }, redColour { 0xffea5549 };
    int imageWidth = 0, imageHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvMeter)
};
