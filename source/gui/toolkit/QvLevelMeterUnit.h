#pragma once

#include "gui/toolkit/GuiBase.h"
#include "gui/toolkit/QvMeter.h"

// Shows a stereo pair of the processor's meters side by side and runs the
// "Meter Thread" that digests their pushed samples every 5 ms. The meters are
// borrowed: the processor owns them and keeps feeding them after this is gone.
// The thread only computes levels; all painting stays on the message thread.
class QvLevelMeterUnit : public QvKORVEL_GuiBase
{
public:
    QvLevelMeterUnit (QvMeter* meterA, QvMeter* meterB);
    ~QvLevelMeterUnit() override;

    void indexChanged() override {}
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isMeterThreadRunning() const { return meterThread != nullptr && meterThread->isThreadRunning(); }

private:
    juce::Rectangle<int> meterAreaA, meterAreaB;
    QvMeter* meterA = nullptr;
    QvMeter* meterB = nullptr;
    std::unique_ptr<juce::TimeSliceThread> meterThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvLevelMeterUnit)
};
