#include "gui/panels/ClipboardText.h"

#if JUCE_LINUX || JUCE_BSD
namespace juce
{
    // The patched X11 clipboard reader (cmake/juce-patches/juce_gui_basics.cmake).
    String getTextFromClipboardWithin (size_t maxBytes, bool& tooLarge);
}

ClipboardText readSystemClipboard (size_t maxBytes)
{
    ClipboardText result;
    result.text = juce::getTextFromClipboardWithin (maxBytes, result.tooLarge);
    return result;
}
#else
ClipboardText readSystemClipboard (size_t maxBytes)
{
    auto text = juce::SystemClipboard::getTextFromClipboard();

    if (text.getNumBytesAsUTF8() > maxBytes)
        return { {}, true };

    return { text, false };
}
#endif
