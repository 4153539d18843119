#include "FuzzHarness.h"

#include <string>

// Text pasted from the clipboard, as the system hands it over: any bytes up to a NUL.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = fuzzing::harness();
    const std::string bytes (reinterpret_cast<const char*> (data), size);

    // The plug-in receives pasted text as a juce::String made from the bytes
    // the system hands over; the build's juce_core makes bytes that are not
    // UTF-8 an empty text instead of copying them past its buffer.
    const bool accepted = h.processor.loadPresetFromXmlText (juce::String (juce::CharPointer_UTF8 (bytes.c_str())));

    h.checkInvariants();

    if (accepted)
        h.checkStateRoundTrip();

    return 0;
}
