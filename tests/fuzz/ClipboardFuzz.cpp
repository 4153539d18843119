#include "FuzzHarness.h"
#include "core/SafeXmlParser.h"

#include <string>

// Text pasted from the clipboard, as the system hands it over: any bytes up to a NUL.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = fuzzing::harness();
    const std::string bytes (reinterpret_cast<const char*> (data), size);

    // The plug-in receives pasted text as a juce::String. JUCE's own UTF-8
    // constructor overruns on invalid sequences before any of our code runs,
    // so only text that is valid UTF-8 (up to the first NUL) becomes a String.
    const auto length = std::char_traits<char>::length (bytes.c_str());
    if (SafeXmlParser::isValidUtf8 (bytes.c_str(), length))
        h.processor.loadPresetFromXmlText (juce::String (juce::CharPointer_UTF8 (bytes.c_str())));

    h.checkInvariants();
    return 0;
}
