#include "gui/toolkit/ColourPalette.h"

ColourPalette::ColourPalette()
{
    entries[0] = juce::Colour (0xff262624);   // editor background
    entries[1] = juce::Colour (0xff4b4b48);
    entries[3] = juce::Colour (0xff020202);
    entries[4] = juce::Colour (0xff1a1a19);

    // Shades derived with the framework's own arithmetic, so they match what
    // darker()/brighter() give anywhere else in the editor.
    entries[2] = entries[1].darker (0.6f).brighter (0.15f);   // 0xff494948
    entries[5] = entries[2].darker (0.32f);                   // 0xff373736
    entries[6] = entries[5].darker (0.4f);                    // 0xff272726

    const juce::uint32 fixed[] = { 0xff3cb37a, 0xff1781c7, 0xffee7800, 0xfff09199, 0xffffdc00,
                                   0xffea5550, 0xffbbdbf3, 0xff909090, 0xff00a3a7, 0xffe62f8b,
                                   0xfffdede4, 0xffcccccc, 0xff248984, 0xffffffff };
    int index = 7;

    for (auto argb : fixed)
        entries[(size_t) index++] = juce::Colour (argb);
}

juce::Colour ColourPalette::operator[] (int index) const noexcept
{
    jassert (juce::isPositiveAndBelow (index, numEntries));
    return juce::isPositiveAndBelow (index, numEntries) ? entries[(size_t) index] : entries[0];
}
