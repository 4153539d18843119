#include "engine/MainEngine.h"

QvKORVEL_MainEngine::QvKORVEL_MainEngine (QvMeter& lowLeft, QvMeter& lowRight,
                                          QvMeter& midLeft, QvMeter& midRight,
                                          QvMeter& highLeft, QvMeter& highRight,
                                          WaveformViewComponent& view,
                                          juce::Value* values)
    : bandMeters { &lowLeft, &lowRight, &midLeft, &midRight, &highLeft, &highRight },
      waveformView (&view),
      modSignalValues (values)
{
}

QvKORVEL_MainEngine::~QvKORVEL_MainEngine()
{
    stopTimer (0);
}

void QvKORVEL_MainEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (spec.sampleRate == processSpec.sampleRate && spec.maximumBlockSize == processSpec.maximumBlockSize
        && spec.numChannels == processSpec.numChannels)
        return;

    processSpec = spec;
    reset();
}

void QvKORVEL_MainEngine::renderBlock (juce::dsp::AudioBlock<float>&, juce::dsp::AudioBlock<float>&)
{
    // The signal passes unchanged until the band and master sections are wired in.
}

void QvKORVEL_MainEngine::reset()
{
}

void QvKORVEL_MainEngine::setParameterById (const juce::String&, float)
{
}

void QvKORVEL_MainEngine::timerCallback (int timerID)
{
    stopTimer (timerID);
}
