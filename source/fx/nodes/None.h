#pragma once

#include "fx/FxUnitProcBase.h"

// The empty FX type: leaves the block as it is. Every unit starts with it.
class QvFxNode_None : public QvFxUnitProcBase
{
public:
    void prepare (const juce::dsp::ProcessSpec&) override {}
    void reset() override {}
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>&, const FxModBlock&,
                                const FxNodeParams*, const bool*, int) override
    {
    }
};
