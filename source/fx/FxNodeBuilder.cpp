#include "fx/FxNodeBuilder.h"

#include "fx/FxUnitEng.h"

FxNodeBuilder::FxNodeBuilder() : juce::Thread ("FX Node Builder")
{
    ensureRunning();
}

FxNodeBuilder::~FxNodeBuilder()
{
    signalThreadShouldExit();
    wakeSignal.post();
    stopThread (5000);
}

void FxNodeBuilder::ensureRunning()
{
    if (! isThreadRunning())
        startThread();
}

void FxNodeBuilder::add (QvKORVEL_FxUnitEng& unit)
{
    const juce::ScopedLock lock (unitsLock);
    units.addIfNotAlreadyThere (&unit);
}

void FxNodeBuilder::remove (QvKORVEL_FxUnitEng& unit)
{
    const juce::ScopedLock lock (unitsLock);
    units.removeFirstMatchingValue (&unit);
}

void FxNodeBuilder::run()
{
    while (! threadShouldExit())
    {
        wakeSignal.wait (pollMs);

        const juce::ScopedLock lock (unitsLock);

        for (auto* unit : units)
            unit->serveNodeRequests();
    }
}
