#include "fx/FxNodeBuilder.h"

#include "fx/FxUnitEng.h"

FxNodeBuilder::FxNodeBuilder() : juce::Thread ("FX Node Builder")
{
    ensureRunning();
}

// Waited for however long the build in hand takes on a loaded machine: JUCE
// kills a thread that outlasts a timed wait, and a killed thread takes the
// host down. No unit is left to serve by now, and a build never waits for
// the message thread, so this wait always ends.
FxNodeBuilder::~FxNodeBuilder()
{
    signalThreadShouldExit();
    wakeSignal.post();
    stopThread (-1);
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
