#include "core/PluginProcessor.h"
#include "core/ProcessorTimerId.h"

namespace
{
    constexpr int presetFadeInDelayMs = 50;
}

void QvkorvelAudioProcessor::timerCallback (int timerID)
{
    if (timerID == outputMeterTimer)
    {
        // The modulation display shows while an editor exists; createEditor
        // switches it on at once, this poll off after the editor has gone.
        engine->setModDisplayOpen (getActiveEditor() != nullptr);
        pushOutputMeters();   // a poll: keeps running
        return;
    }

    if (timerID == parameterHandOffTimer)
    {
        pollParameterHandOffs();   // a poll: keeps running
        return;
    }

    // The state jobs must not run while a host thread applies or saves the state.
    const juce::ScopedLock sl (stateLock);

    // A host-thread apply not yet published comes before anything that follows it.
    publishHandedOverGuiState();

    switch (timerID)
    {
        case presetModifiedTimer:
            stopTimer (presetModifiedTimer);
            markPresetModified();
            break;

        case startupWindowTimer:
            stopTimer (startupWindowTimer);
            startupWindow = false;
            break;

        case applyPendingPresetTimer:
            stopTimer (applyPendingPresetTimer);
            applyPresetXml (pendingPresetXml.get());
            startTimer (presetFadeInTimer, presetFadeInDelayMs);
            break;

        case presetFadeInTimer:
            stopTimer (presetFadeInTimer);
            requestPresetFade (true);
            presetChangePending = false;
            break;

        case presetAppliedTimer:
            stopTimer (presetAppliedTimer);
            loadingValue = 0;
            if (getActiveEditor() != nullptr)
                refreshValue = ((int) refreshValue.getValue() == 1) ? 0 : 1;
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
