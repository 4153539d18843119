#include "FuzzHarness.h"

// A host hands the plug-in a state chunk from a project file.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = fuzzing::harness();
    const auto sizeInBytes = (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max());
    const bool accepted = QvkorvelAudioProcessor::readHostChunk (data, sizeInBytes) != nullptr;

    h.processor.setStateInformation (data, sizeInBytes);
    h.checkInvariants();

    if (accepted)
        h.checkStateRoundTrip();

    return 0;
}
