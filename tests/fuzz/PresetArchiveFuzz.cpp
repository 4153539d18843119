/*
 * Writes each input to one fixed temporary archive file and applies its first entry to the shared
 * processor when one reads as XML. Invariants are checked for every input, the state round trip
 * only after an entry was applied.
 */
#include "FuzzHarness.h"

#include "core/PresetArchive.h"

// A preset archive opened or dropped by the user.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = fuzzing::harness();
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getNonexistentChildFile ("qvk-fuzz-preset", PresetArchive::archiveExtension);

    file.replaceWithData (data, size);

    const auto xml = PresetArchive::readFirstEntry (file);

    if (xml != nullptr)
        h.processor.applyPresetXml (xml.get());

    h.checkInvariants();

    if (xml != nullptr)
        h.checkStateRoundTrip();

    return 0;
}
