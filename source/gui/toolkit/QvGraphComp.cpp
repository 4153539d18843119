#include "gui/toolkit/QvGraphComp.h"

QvGraphComp::QvGraphComp()
{
    buffer.clear();
    startTimer (30);
}

QvGraphComp::~QvGraphComp()
{
    stopTimer();
}

void QvGraphComp::pushSamples (const float* const* channels, int count, int numChannels)
{
    if (channels == nullptr || numChannels < 1 || count < 0)
        return;

    for (int ch = 0; ch < numChannels; ++ch)
        if (channels[ch] == nullptr)
            return;

    const juce::ScopedLock sl (lock);

    if (count > capacity)
    {
        capacity = count;
        buffer.setSize (1, capacity, false, false, false);
    }

    auto* dest = buffer.getWritePointer (0);

    if (numChannels == 1)
    {
        juce::FloatVectorOperations::copy (dest, channels[0], count);
    }
    else
    {
        // Keep whichever channel is larger in magnitude, with its sign; a tie takes
        // the later channel (the right one of a pair).
        for (int i = 0; i < count; ++i)
        {
            auto kept = channels[0][i];

            for (int ch = 1; ch < numChannels; ++ch)
                if (std::abs (channels[ch][i]) >= std::abs (kept))
                    kept = channels[ch][i];

            dest[i] = kept;
        }
    }

    numSamples = count;
    newData = true;
}

void QvGraphComp::pushMonoSamples (const float* samples, int count)
{
    if (samples == nullptr || count < 0)
        return;

    const juce::ScopedLock sl (lock);

    // Pushes beyond the capacity are cut; the buffer is first brought to that capacity.
    if (count > capacity)
    {
        buffer.setSize (1, capacity, false, false, true);
        count = capacity;
    }

    juce::FloatVectorOperations::copy (buffer.getWritePointer (0), samples, count);
    numSamples = count;
    newData = true;
}

void QvGraphComp::fillSamples (float value)
{
    const juce::ScopedLock sl (lock);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), value, juce::jmin (numSamples, buffer.getNumSamples()));
    newData = true;
}

int QvGraphComp::useTimeSlice()
{
    const juce::ScopedLock sl (lock);

    if (newData)
    {
        processNewData();
        newData = false;
    }

    return sliceIntervalMs;
}
