#pragma once

#include <JuceHeader.h>

// A component that owns a small one-channel sample buffer behind a lock, is fed
// by pushes from the message thread, digests new samples on a time-slice thread
// and repaints from its own 30 ms timer.
class QvGraphComp : public juce::Component,
                    public juce::TimeSliceClient,
                    public juce::Timer
{
public:
    QvGraphComp();
    ~QvGraphComp() override;

    // Digests buffer[0 .. numSamples); called on the time-slice thread under the lock.
    virtual void processNewData() = 0;
    virtual void pushSamples (const float* const* channels, int numSamples, int numChannels);
    virtual void pushMonoSamples (const float* samples, int numSamples);
    virtual void fillSamples (float value);

    int useTimeSlice() override;
    void timerCallback() override {}

protected:
    juce::CriticalSection lock;
    bool newData = true;
    int sliceIntervalMs = 5;
    int capacity = 512;
    int numSamples = 512;
    juce::AudioBuffer<float> buffer { 1, 512 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvGraphComp)
};
