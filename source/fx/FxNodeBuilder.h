#pragma once

#include <JuceHeader.h>

#include "fx/WakeSemaphore.h"

class QvKORVEL_FxUnitEng;

// The one worker thread of the process that builds and prepares the effect
// nodes of a type change and frees the nodes swapped out, for every FX unit.
// It does not depend on the message loop, so type changes land in hosts that
// render without one. Units share it through a juce::SharedResourcePointer.
class FxNodeBuilder : private juce::Thread
{
public:
    FxNodeBuilder();
    ~FxNodeBuilder() override;

    // Not on the audio thread. remove() returns once the worker has finished
    // any job of that unit.
    void add (QvKORVEL_FxUnitEng& unit);
    void remove (QvKORVEL_FxUnitEng& unit);

    // Any thread: no lock, no allocation. The real-time audio thread does not
    // call it (a wake is a system call); the worker polls for its requests.
    void wake() noexcept { wakeSignal.post(); }

    // Starts the worker if it is not running (it is started on construction;
    // this retries should that have failed). Not on the audio thread.
    void ensureRunning();
    bool isWorking() const noexcept { return isThreadRunning(); }

private:
    void run() override;

    // How often the worker looks for requests and for the exit flag: well
    // inside a type switch's 50 ms fade-out, so the new node is ready when the
    // gap after it ends.
    static constexpr int pollMs = 10;

    juce::CriticalSection unitsLock;          // held while the worker serves the units
    juce::Array<QvKORVEL_FxUnitEng*> units;
    WakeSemaphore wakeSignal;

    JUCE_DECLARE_NON_COPYABLE (FxNodeBuilder)
};
