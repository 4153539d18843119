#pragma once

#include <JuceHeader.h>

#include <array>
#include <optional>

// What an FX-unit preset holds of one FX slot: the type, four knobs and the mix
// with two modulation slots each, and the four option buttons. The unit's
// on/off switch is not part of it.
struct FxUnitPresetValues
{
    static constexpr int noType = -1;   // the slot's type selector shows no type

    struct ModSlot
    {
        double depth = 0.0;    // 0..1, 0.5 is no modulation
        double source = 0.0;   // 0 none, 1..10 the modulation sources

        bool operator== (const ModSlot& o) const noexcept { return depth == o.depth && source == o.source; }
    };

    struct Control
    {
        double value = 0.0;    // 0..1
        std::array<ModSlot, 2> mod {};

        bool operator== (const Control& o) const noexcept { return value == o.value && mod == o.mod; }
    };

    int fxType = 0;   // 0..22, or noType
    std::array<Control, 4> knobs {};
    std::array<bool, 4> buttons {};
    Control mix;

    bool operator== (const FxUnitPresetValues& o) const noexcept
    {
        return fxType == o.fxType && knobs == o.knobs && buttons == o.buttons && mix == o.mix;
    }
    bool operator!= (const FxUnitPresetValues& o) const noexcept { return ! (*this == o); }
};

// A ".qvkorv" file: the slot's values as the attributes of one XML element,
// written in JUCE's default document format.
namespace FxUnitPresetFile
{
    constexpr const char* extension = ".qvkorv";
    constexpr const char* treeType = "qvkorv";
    constexpr const char* presetNameAttribute = "presetname";

    constexpr int numFxTypes = 23;
    constexpr double maxModSource = 10.0;

    // A preset is about 1.5 kB; beyond the cap of all preset text it is not read.
    juce::int64 maxFileBytes();

    // The tree "qvkorv" with the properties in file order.
    juce::ValueTree toValueTree (const FxUnitPresetValues& values);

    // The document text; "presetname" is appended last when a name is given,
    // as much of it as can be read back.
    juce::String toDocumentText (const FxUnitPresetValues& values, const std::optional<juce::String>& presetName);

    // Values from any element: attributes by name, whatever the tag. A missing
    // or unreadable number reads as 0; every value is brought into its
    // control's range; a type outside 0..22 becomes noType.
    FxUnitPresetValues fromXml (const juce::XmlElement& element);

    struct Loaded
    {
        FxUnitPresetValues values;
        juce::String presetName;   // empty when the file has none; as much as can be written back
    };

    // Nothing for a missing, oversized or unreadable file, or one that is not
    // an XML document within the safe parser's limits.
    std::optional<Loaded> read (const juce::File& file);

    // Writes the document into a temporary file beside `file` and moves it over
    // `file` only once complete, creating missing folders. False (and `file`
    // left as it was) when anything fails.
    bool write (const juce::File& file, const FxUnitPresetValues& values, const std::optional<juce::String>& presetName);

    // The chosen save path with ".qvkorv" appended unless it already ends so
    // (ignoring case): Lead.txt becomes Lead.txt.qvkorv, Lead.QVKORV stays.
    juce::File withPresetExtension (const juce::File& chosen);
}
