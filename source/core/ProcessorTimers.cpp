#include "core/PluginProcessor.h"
#include "core/ProcessorTimerId.h"

void QvkorvelAudioProcessor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case outputMeterTimer:
            pushOutputMeters();   // a poll: keeps running
            break;

        case startupWindowTimer:
            stopTimer (startupWindowTimer);
            break;

        default:
            break;
    }
}

void QvkorvelAudioProcessor::pushOutputMeters()
{
    if (! outputMeterBusy.beginRead())
        return;

    const auto count = outputMeterSampleCount;

    if (outputMeterBuffer.getNumChannels() == 2)
    {
        levelMeters[0].pushMonoSamples (outputMeterBuffer.getReadPointer (0), count);
        levelMeters[1].pushMonoSamples (outputMeterBuffer.getReadPointer (1), count);
    }
    else if (outputMeterBuffer.getNumChannels() > 0)
    {
        levelMeters[0].pushMonoSamples (outputMeterBuffer.getReadPointer (0), count);
        levelMeters[1].pushMonoSamples (outputMeterBuffer.getReadPointer (0), count);
    }

    outputMeterBusy.endRead();
}
