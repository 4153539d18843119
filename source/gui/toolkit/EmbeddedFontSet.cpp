/*
 * Maps typeface names to compiled-in font files and turns each file into a typeface only once.
 * faceForName turns a name into a Face, fileFor finds that face's bytes by looking up its file
 * name in the generated resource table, and getTypeface builds and caches the typeface under the
 * spin lock. The file names are indexed by Face, so their order must follow the enum.
 */
#include "gui/toolkit/EmbeddedFontSet.h"

#include <QvkFontData.h>

namespace
{
// File names as fetched into the font folder (see scripts/fetch-fonts.sh).
const char* const fontFileNames[] = {
    "NunitoSans_200ExtraLight.ttf",
    "NunitoSans_300Light.ttf",
    "NunitoSans_400Regular.ttf",
    "NunitoSans_600SemiBold.ttf",
    "NunitoSans_700Bold.ttf",
    "NunitoSans_900Black.ttf",
    "OpenSans-Bold.ttf",
};

// This checks the count only; swapping two entries would still compile and give the faces the
// wrong files.
static_assert (std::size (fontFileNames) == (size_t) EmbeddedFontSet::Face::numFaces);

// A linear search over the generated list by original file name; without a match it answers a
// FontFile with null data and size 0.
EmbeddedFontSet::FontFile findCompiledFile (const char* fileName)
{
    for (int i = 0; i < QvkFontData::namedResourceListSize; ++i)
    {
        if (juce::String (QvkFontData::originalFilenames[i]) == fileName)
        {
            int size = 0;
            // The call fills in size for the resource it returns.
            auto* data = QvkFontData::getNamedResource (QvkFontData::namedResourceList[i], size);
            return { data, size };
        }
    }

    return {};
}
} // namespace

EmbeddedFontSet::Face EmbeddedFontSet::faceForName (const juce::String& name) noexcept
{
    // "Medium" has no file of its own: it shares SemiBold's.
    static const std::pair<const char*, Face> table[] = {
        { "Thin",     Face::nunitoExtraLight },
        { "Light",    Face::nunitoLight },
        { "Regular",  Face::nunitoRegular },
        { "Medium",   Face::nunitoSemiBold },
        { "SemiBold", Face::nunitoSemiBold },
        { "Bold",     Face::nunitoBold },
        { "Black",    Face::nunitoBlack },
        { "Numb",     Face::openSansBold },
    };

    // The first exact match wins; any name not in the table falls through to SemiBold.
    for (auto& [faceName, face] : table)
        if (name == faceName)
            return face;

    return Face::nunitoSemiBold;
}

EmbeddedFontSet::FontFile EmbeddedFontSet::fileFor (Face face) noexcept
{
    // The table is built once, on the first call, so each later call is a plain array read.
    static const std::array<FontFile, (size_t) Face::numFaces> files = []
    {
        std::array<FontFile, (size_t) Face::numFaces> found;

        for (size_t i = 0; i < found.size(); ++i)
            found[i] = findCompiledFile (fontFileNames[i]);

        return found;
    }();

    return files[(size_t) face];
}

juce::Typeface::Ptr EmbeddedFontSet::getTypeface (Face face)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    // A reference into the cache, so the typeface made below is kept for every later request.
    auto& typeface = typefaces[(size_t) face];

    if (typeface == nullptr)
    {
        auto file = fileFor (face);
        // The build stops without the font files, so every face is compiled in;
        // the system face below only keeps a broken build from crashing.
        jassert (file.data != nullptr && file.size > 0);

        // The fallback system typeface is cached as well, so a missing file is not looked up again
        // on the next request.
        if (file.data != nullptr)
            typeface = juce::Typeface::createSystemTypefaceFor (file.data, (size_t) file.size);
        else
            typeface = juce::Typeface::createSystemTypefaceFor (juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, 0));
    }

    return typeface;
}
