/*
 * Writes each input to one file in the run's temporary home and reads it as an FX-unit preset,
 * skipping inputs the reader refuses. Accepted values are range-checked, written out as document
 * text, parsed and read back through fromXml, then compared with what was first read; any breach
 * goes through the harness's fail, which aborts.
 */
#include "FuzzHarness.h"

#include "core/FxUnitPresetFile.h"
#include "core/SafeXmlParser.h"

// An FX-unit preset file picked from a slot's preset menu. Whatever it holds,
// what it reads as lies inside every control's range, and writing that back
// reads again as the same values and name.
namespace
{
    void checkRange (double value, double top, const char* what)
    {
        if (! std::isfinite (value) || value < 0.0 || value > top)
            fuzzing::Harness::fail (what, 0, value);
    }

    void checkValues (const FxUnitPresetValues& v)
    {
        // The accepted types run from noType itself up to numFxTypes - 1.
        if (v.fxType < FxUnitPresetValues::noType || v.fxType >= FxUnitPresetFile::numFxTypes)
            fuzzing::Harness::fail ("type outside the table", v.fxType, 0.0);

        // The four knobs and the mix share one check; buttons are not range-checked, only compared
        // after the round trip.
        for (const auto* control : { &v.knobs[0], &v.knobs[1], &v.knobs[2], &v.knobs[3], &v.mix })
        {
            checkRange (control->value, 1.0, "control value");
            for (const auto& slot : control->mod)
            {
                checkRange (slot.depth, 1.0, "modulation depth");
                checkRange (slot.source, FxUnitPresetFile::maxModSource, "modulation source");
                // A whole number is required: a source of 2.5 passes the range check above but
                // fails here.
                if (slot.source != std::floor (slot.source))
                    fuzzing::Harness::fail ("fractional modulation source", 0, slot.source);
            }
        }
    }

    bool nearlyEqual (const FxUnitPresetValues::Control& a, const FxUnitPresetValues::Control& b)
    {
        // Values and depths may shift slightly through text, so they get a tolerance; sources are
        // compared exactly.
        auto near = [] (double x, double y) { return std::abs (x - y) < 1.0e-9; };
        return near (a.value, b.value)
            && near (a.mod[0].depth, b.mod[0].depth) && a.mod[0].source == b.mod[0].source
            && near (a.mod[1].depth, b.mod[1].depth) && a.mod[1].source == b.mod[1].source;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Called only so the harness and its temporary home exist before the file path is built.
    fuzzing::harness();
    // The path is built once; each input overwrites the same file.
    static const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fuzz.qvkorv");

    file.replaceWithData (data, size);
    const auto loaded = FxUnitPresetFile::read (file);
    if (! loaded.has_value())
        return 0;

    checkValues (loaded->values);

    // Written back, it reads again, name and all.
    const auto written = SafeXmlParser::parse (FxUnitPresetFile::toDocumentText (loaded->values, loaded->presetName));
    if (written == nullptr)
        fuzzing::Harness::fail ("written preset refused", 0, 0.0);

    const auto again = FxUnitPresetFile::fromXml (*written);
    bool same = again.fxType == loaded->values.fxType && again.buttons == loaded->values.buttons
             && nearlyEqual (again.mix, loaded->values.mix)
             && written->getStringAttribute (FxUnitPresetFile::presetNameAttribute) == loaded->presetName;
    for (size_t k = 0; k < 4; ++k)
        same = same && nearlyEqual (again.knobs[k], loaded->values.knobs[k]);

    if (! same)
        fuzzing::Harness::fail ("values changed by writing and reading them", 0, 0.0);

    return 0;
}
