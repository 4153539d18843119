#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/FxUnitPresetFile.h"

namespace testhelpers
{
    // A slot's worth of values within the controls' ranges, different in every
    // field, for the given type.
    inline FxUnitPresetValues distinctPresetValues (int fxType, juce::int64 seed)
    {
        juce::Random random (seed);
        auto unit = [&] { return (double) random.nextInt (1000) / 1000.0; };

        FxUnitPresetValues v;
        v.fxType = fxType;

        auto fill = [&] (FxUnitPresetValues::Control& c)
        {
            c.value = unit();
            for (auto& slot : c.mod)
            {
                slot.depth = unit();
                slot.source = (double) random.nextInt (11);
            }
        };

        for (size_t k = 0; k < 4; ++k)
        {
            fill (v.knobs[k]);
            v.buttons[k] = random.nextBool();
        }

        fill (v.mix);
        return v;
    }

    // Equal up to what a float parameter or a decimal text keeps.
    inline void expectSamePresetValues (const FxUnitPresetValues& expected, const FxUnitPresetValues& actual,
                                        double tolerance = 1.0e-6)
    {
        EXPECT_EQ (expected.fxType, actual.fxType);

        auto compare = [&] (const FxUnitPresetValues::Control& e, const FxUnitPresetValues::Control& a, const char* what)
        {
            EXPECT_NEAR (e.value, a.value, tolerance) << what;
            for (size_t s = 0; s < 2; ++s)
            {
                EXPECT_NEAR (e.mod[s].depth, a.mod[s].depth, tolerance) << what << " slot " << s + 1;
                EXPECT_EQ (e.mod[s].source, a.mod[s].source) << what << " slot " << s + 1;
            }
        };

        for (size_t k = 0; k < 4; ++k)
        {
            compare (expected.knobs[k], actual.knobs[k], ("knob " + std::to_string (k + 1)).c_str());
            EXPECT_EQ (expected.buttons[k], actual.buttons[k]) << "button " << k + 1;
        }

        compare (expected.mix, actual.mix, "mix");
    }
}
