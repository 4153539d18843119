#pragma once

#include <JuceHeader.h>

#include "engine/InnerProcessor.h"

// Base of the engines that live inside the plug-in: never handed to a host,
// used for its play-head holder, its reset slot and the parameter hook.
class QvAudioProcBase : public QvInnerProcessor
{
public:
    QvAudioProcBase() = default;

    virtual void setParameterById (const juce::String& /*id*/, float /*value*/) {}
    virtual void setTempoValue (double bpm) { tempoBpm = bpm; }

protected:
    juce::dsp::ProcessSpec processSpec { 10000.0, 10, 2 };
    double tempoBpm = 10.0;
};
