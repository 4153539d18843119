#include "FuzzHarness.h"

// A host hands the plug-in a state chunk from a project file.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = fuzzing::harness();
    h.processor.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    h.checkInvariants();
    return 0;
}
