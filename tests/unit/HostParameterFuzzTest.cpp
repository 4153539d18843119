#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/PluginProcessor.h"
#include "common/AudioTestHelpers.h"
#include "common/MessageLoop.h"

#include <cmath>
#include <limits>

namespace
{
    struct ListenerWatch : QvkorvelAudioProcessor
    {
        int nonFiniteValues = 0;

        void parameterChanged (const juce::String& id, float value) override
        {
            nonFiniteValues += std::isfinite (value) ? 0 : 1;
            QvkorvelAudioProcessor::parameterChanged (id, value);
        }
    };
}

// A host may hand any float to a parameter (the wrappers pass NaN through
// unclamped): nothing may crash and no NaN may reach the signal.
TEST (HostParameterFuzz, NonFiniteAndOutOfRangeValuesNeverReachTheSignal)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1.0e30f, -7.0f, 3.5f };

    for (auto value : values)
    {
        SCOPED_TRACE ("value " + std::to_string (value));
        ListenerWatch processor;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        auto& params = processor.getParameters();

        // Some effects in the chain first, so their controls have something to drive.
        for (auto* id : { "low_unit1_fxtype", "mid_unit2_fxtype", "high_unit3_fxtype", "master_fx_fxtype" })
            if (auto* p = processor.getValueTreeState()->getParameter (id))
                p->setValueNotifyingHost (p->convertTo0to1 (5.0f));

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> warmUp (3, blockSize);

        // The type switch finishes on the message thread and swaps in with a later block.
        for (int block = 0; block < 3; ++block)
        {
            testhelpers::fillNoise (warmUp, 0.5f, block + 1);
            processor.processBlock (warmUp, midi);
            testhelpers::runMessageLoopFor (60);
        }

        for (auto* p : params)
            p->setValueNotifyingHost (value);

        EXPECT_EQ (processor.nonFiniteValues, 0);

        for (int block = 0; block < 20; ++block)
        {
            juce::AudioBuffer<float> buffer (3, blockSize);
            testhelpers::fillNoise (buffer, 0.5f, block + 1);
            processor.processBlock (buffer, midi);
            ASSERT_TRUE (testhelpers::allFinite (buffer)) << "block " << block;
        }

        EXPECT_FALSE (processor.stateToXmlText().containsIgnoreCase ("nan"));
    }
}

// A host hands a parameter the text a user typed into its own field. It is
// read by the bounded number reader (the framework's overflows an int on a long
// exponent): any text gives a finite value within the range, a text without a
// number gives 0, and a number is taken as written.
TEST (HostParameterFuzz, HostTextGivesAFiniteValueWithinTheRange)
{
    QvkorvelAudioProcessor processor;
    const juce::String texts[] = { "nan", "-nan", "NaN", "inf", "-inf", "1e999999999999", "-1e999999999999",
                                   "7E5803759315", "1e-4294967296", "abc", "", juce::String::repeatedString ("9", 400),
                                   "-2147483648", "0.25" };

    for (auto* p : processor.getParameters())
    {
        for (const auto& text : texts)
        {
            const auto value = p->getValueForText (text);
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f)
                << p->getName (64) << " for \"" << text.substring (0, 20) << "\": " << value;
        }
    }

    auto* knob = processor.getValueTreeState()->getParameter ("low_unit1_knob1");
    auto* type = processor.getValueTreeState()->getParameter ("low_unit1_fxtype");
    EXPECT_EQ (knob->getValueForText ("0.25"), 0.25f);
    EXPECT_EQ (knob->getValueForText (" 0.75 %"), 0.75f);
    EXPECT_EQ (knob->getValueForText ("abc"), 0.0f);
    EXPECT_EQ (type->getValueForText ("5"), type->convertTo0to1 (5.0f));
}
