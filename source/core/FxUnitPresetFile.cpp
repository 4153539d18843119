/*
 * Converts one FX slot's preset values to and from the attributes of a single element, and reads
 * and writes the .qvkorv file. Writing goes from the values through toValueTree to XML text with
 * the optional bounded name, then into a temporary file that is moved over the target. Reading
 * goes through the size-limited safe parser and then fromXml, which clamps every number into its
 * control's range. Both paths build attribute names from the same prefixes and slot suffixes, so a
 * name changed on one side must change on the other.
 */
#include <JuceHeader.h>

#include "core/FxUnitPresetFile.h"
#include "core/KeptText.h"
#include "core/SafeXmlParser.h"
#include "text/NumberReading.h"

#include <cmath>

namespace FxUnitPresetFile
{
    namespace
    {
        const char* const slotNames[2] = { "_modknob1", "_modknob2" };

        // Knobs count from 0 here but from 1 in the file: knob 0 is "knobUnit1".
        juce::String knobPrefix (int k)   { return "knobUnit" + juce::String (k + 1); }
        juce::String buttonName (int k)   { return "button" + juce::String (k + 1); }
        const juce::String mixPrefix { "sliderUnit" };

        void setControl (juce::ValueTree& tree, const juce::String& prefix, const char* valueName,
                         const FxUnitPresetValues::Control& control)
        {
            // Produces names such as "knobUnit1_mainknob" and "knobUnit1_modknob2_src", or
            // "sliderUnit_slider" for the mix.
            tree.setProperty (prefix + valueName, control.value, nullptr);

            for (int s = 0; s < 2; ++s)
            {
                tree.setProperty (prefix + slotNames[s] + "_dep", control.mod[(size_t) s].depth, nullptr);
                tree.setProperty (prefix + slotNames[s] + "_src", control.mod[(size_t) s].source, nullptr);
            }
        }

        // A missing or unreadable number reads as 0.
        double readNumber (const juce::XmlElement& e, const juce::String& name)
        {
            return readWholeNumber (e.getStringAttribute (name)).value_or (0.0);
        }

        double unitValue (double v)   { return juce::jlimit (0.0, 1.0, v); }
        // Sources are whole numbers 0..10: 3.6 reads as 4, -2 as 0 and 12 as 10.
        double sourceValue (double v) { return (double) juce::roundToInt (juce::jlimit (0.0, maxModSource, v)); }

        FxUnitPresetValues::Control readControl (const juce::XmlElement& e, const juce::String& prefix, const char* valueName)
        {
            FxUnitPresetValues::Control control;
            control.value = unitValue (readNumber (e, prefix + valueName));

            for (int s = 0; s < 2; ++s)
            {
                control.mod[(size_t) s].depth = unitValue (readNumber (e, prefix + slotNames[s] + "_dep"));
                control.mod[(size_t) s].source = sourceValue (readNumber (e, prefix + slotNames[s] + "_src"));
            }

            return control;
        }

        int readType (const juce::XmlElement& e)
        {
            if (! e.hasAttribute ("fxindex"))
                return 0;   // a file without a type holds the empty type

            // Only a whole number of a known type names one: "3.0" is type 3,
            // while "3.5", "abc" or 23 leave the slot's type alone.
            const auto number = readWholeNumber (e.getStringAttribute ("fxindex"));
            if (! number.has_value() || *number != std::floor (*number) || *number < 0.0 || *number >= numFxTypes)
                return FxUnitPresetValues::noType;

            return (int) *number;
        }
    }

    juce::int64 maxFileBytes()
    {
        return (juce::int64) SafeXmlParser::maxDocumentBytes;
    }

    juce::ValueTree toValueTree (const FxUnitPresetValues& values)
    {
        juce::ValueTree tree (treeType);
        // fxType is written as it stands, so noType goes out as -1; readType maps any negative
        // type back to noType.
        tree.setProperty ("fxindex", values.fxType, nullptr);

        for (int k = 0; k < 4; ++k)
        {
            setControl (tree, knobPrefix (k), "_mainknob", values.knobs[(size_t) k]);
            tree.setProperty (buttonName (k), values.buttons[(size_t) k] ? 1.0 : 0.0, nullptr);
        }

        setControl (tree, mixPrefix, "_slider", values.mix);
        return tree;
    }

    juce::String toDocumentText (const FxUnitPresetValues& values, const std::optional<juce::String>& presetName)
    {
        auto xml = toValueTree (values).createXml();
        if (presetName.has_value())
            xml->setAttribute (presetNameAttribute, KeptText::bounded (*presetName));

        return xml->toString();
    }

    FxUnitPresetValues fromXml (const juce::XmlElement& e)
    {
        FxUnitPresetValues values;
        values.fxType = readType (e);

        for (int k = 0; k < 4; ++k)
        {
            values.knobs[(size_t) k] = readControl (e, knobPrefix (k), "_mainknob");
            // Any value above 0.5 is on, so the 1.0 and 0.0 that toValueTree writes read back
            // unchanged.
            values.buttons[(size_t) k] = readNumber (e, buttonName (k)) > 0.5;
        }

        values.mix = readControl (e, mixPrefix, "_slider");
        return values;
    }

    std::optional<Loaded> read (const juce::File& file)
    {
        const auto xml = SafeXmlParser::parseFile (file);
        if (xml == nullptr)
            return std::nullopt;

        // The name is bounded again here, so a long name from an edited file still writes back in
        // a form this reader accepts. A missing attribute gives an empty name.
        return Loaded { fromXml (*xml), KeptText::bounded (xml->getStringAttribute (presetNameAttribute)) };
    }

    bool write (const juce::File& file, const FxUnitPresetValues& values, const std::optional<juce::String>& presetName)
    {
        // An empty path, a folder, or a parent folder that cannot be created stops here, before
        // any temporary file exists.
        if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
            return false;

        const auto text = toDocumentText (values, presetName);
        const auto* utf8 = text.toRawUTF8();
        const auto numBytes = text.getNumBytesAsUTF8();

        // The temporary file sits beside the target, so the final move stays in one folder. On any
        // early return its destructor deletes it, and the target is left untouched.
        juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);

        {
            // Unbuffered, so that a short write shows in write()'s result.
            juce::FileOutputStream out (temp.getFile(), 0);
            if (out.failedToOpen() || ! out.write (utf8, numBytes))
                return false;

            out.flush();
            if (out.getStatus().failed())
                return false;
        }

        // The stream's scope has ended, so the file is closed and its size counts every byte. That
        // size is compared with the text's UTF-8 length.
        if (temp.getFile().getSize() != (juce::int64) numBytes)
            return false;

        return temp.overwriteTargetFileWithTemporary();
    }

    juce::File withPresetExtension (const juce::File& chosen)
    {
        // Both getFileExtension and extension include the dot, so ".QVKORV" matches.
        if (chosen.getFileExtension().equalsIgnoreCase (extension))
            return chosen;

        return juce::File (chosen.getFullPathName() + extension);
    }
}
