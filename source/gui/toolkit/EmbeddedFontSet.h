#pragma once

#include <JuceHeader.h>

#include <array>

// The seven TrueType faces compiled into the plug-in, picked by the typeface
// names the editor's fonts carry ("Thin", "Light", "Regular", "Medium",
// "SemiBold", "Bold", "Black", "Numb"). One instance per process behind a
// juce::SharedResourcePointer; it turns each file into a typeface once.
class EmbeddedFontSet
{
public:
    enum class Face
    {
        nunitoExtraLight,
        nunitoLight,
        nunitoRegular,
        nunitoSemiBold,
        nunitoBold,
        nunitoBlack,
        openSansBold,
        numFaces
    };

    struct FontFile
    {
        const void* data = nullptr;
        int size = 0;
    };

    EmbeddedFontSet() = default;

    // Exact, case-sensitive match; any other name (the framework's default
    // sans-serif name included) gets Nunito Sans SemiBold. Style flags play no part.
    static Face faceForName (const juce::String& typefaceName) noexcept;

    // The compiled-in file of a face.
    static FontFile fileFor (Face face) noexcept;

    // The typeface made from the face's file, made on first request and kept.
    juce::Typeface::Ptr getTypeface (Face face);
    juce::Typeface::Ptr getTypefaceForName (const juce::String& typefaceName) { return getTypeface (faceForName (typefaceName)); }

private:
    juce::SpinLock lock;   // a font may first be asked for off the message thread
    std::array<juce::Typeface::Ptr, (size_t) Face::numFaces> typefaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedFontSet)
};
