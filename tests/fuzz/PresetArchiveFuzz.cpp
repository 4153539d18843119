#include "FuzzHarness.h"

#include "core/PresetArchive.h"

// A preset archive opened or dropped by the user.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = fuzzing::harness();
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getNonexistentChildFile ("qvk-fuzz-preset", PresetArchive::archiveExtension);

    file.replaceWithData (data, size);

    if (auto xml = PresetArchive::readFirstEntry (file))
        h.processor.applyPresetXml (xml.get());

    h.checkInvariants();
    return 0;
}
