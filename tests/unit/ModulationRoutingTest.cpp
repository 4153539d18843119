#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "common/AudioTestHelpers.h"

namespace
{
void setPlain (QvkorvelAudioProcessor& p, const juce::String& id, float plain)
{
    auto& param = *p.getValueTreeState()->getParameter (id);
    param.setValueNotifyingHost (param.convertTo0to1 (plain));
}

// RMS of the left output over the last tenth of half a second of a quiet sine.
double settledOutputRms (QvkorvelAudioProcessor& processor, int& startSample)
{
    const int blockSize = 480;
    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    double sum = 0.0;
    int counted = 0;

    for (int b = 0; b < 50; ++b, startSample += blockSize)
    {
        testhelpers::fillSine (buffer, 1000.0, 48000.0, 0.1f, startSample);
        processor.processBlock (buffer, midi);

        if (b >= 45)
            for (int i = 0; i < blockSize; ++i, ++counted)
                sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
    }

    return std::sqrt (sum / counted);
}
} // namespace

// A macro routed to the master FX unit's mix: with the empty type the unit
// passes 2 x 0.5^0.7 x 0.82 of its input at the default mix, and only the
// wet 0.82 once the macro pushes the mix to its top.
TEST (ModulationRouting, MacroOnTheMasterMixMovesTheMix)
{
    QvkorvelAudioProcessor processor;
    processor.setPlayConfigDetails (3, 2, 48000.0, 480);
    processor.prepareToPlay (48000.0, 480);

    setPlain (processor, "master_fx_modsrc51", 7.0f);   // Macro 1
    setPlain (processor, "master_fx_moddep51", 1.0f);

    int position = 0;
    const double atRest = settledOutputRms (processor, position);

    setPlain (processor, "macro1", 1.0f);
    const double pushed = settledOutputRms (processor, position);

    const double expected = 0.82 * (1.0 + std::pow (1.0e-6, 0.7)) / (2.0 * std::pow (0.5, 0.7) * 0.82);
    EXPECT_GT (atRest, 0.01);
    EXPECT_NEAR (pushed / atRest, expected, 0.003);

    // Back to 0: the mix returns to its knob.
    setPlain (processor, "macro1", 0.0f);
    EXPECT_NEAR (settledOutputRms (processor, position) / atRest, 1.0, 0.003);
}
