#pragma once

// IDs of the processor's one-shot message-thread jobs (its juce::MultiTimer).
enum ProcessorTimerId
{
    presetModifiedTimer     = 2,
    outputMeterTimer        = 4,
    startupWindowTimer      = 5,
    applyPendingPresetTimer = 6,
    presetFadeInTimer       = 7,
    presetAppliedTimer      = 8,
    parameterHandOffTimer   = 9    // polls what the parameter listener hands over from any thread
};

// The poll that turns parameter-listener requests into message-thread work.
constexpr int parameterHandOffPollMs = 10;
