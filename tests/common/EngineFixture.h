#pragma once

#include <JuceHeader.h>

#include "engine/MainEngine.h"
#include "engine/modulation/ModSlotTable.h"
#include "gui/panels/WaveformViewComponent.h"
#include "gui/toolkit/QvMeter.h"

#include <array>
#include <vector>

namespace testhelpers
{
    // A level meter that keeps what the engine pushes into it.
    struct RecordingMeter : QvMeter
    {
        void pushMonoSamples (const float* samples, int count) override
        {
            ++pushes;
            last.assign (samples, samples + count);
        }

        int pushes = 0;
        std::vector<float> last;
    };

    // A main engine with the objects the processor would lend it.
    struct EngineFixture
    {
        std::array<RecordingMeter, 6> meters;
        WaveformViewComponent waveformView;
        std::array<juce::Value, 10> displayValues;
        std::array<ModSlotTable, 16> slotTables;
        QvKORVEL_MainEngine engine { meters[0], meters[1], meters[2], meters[3], meters[4], meters[5],
                                     waveformView, slotTables.data(), slotTables[15], displayValues.data() };

        EngineFixture()
        {
            for (auto& v : displayValues)
                v = 0.0;
        }

        void prepare (double sampleRate, int blockSize, int channels = 2)
        {
            engine.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
        }

        // Lets the filters and the FX units' start-up ramps settle on a constant input.
        void settle (int blockSize, float value, int channels = 2)
        {
            for (int i = 0; i < 48000 / blockSize; ++i)
                run (blockSize, value, channels);
        }

        // Runs one block of a constant in every channel and returns it.
        juce::AudioBuffer<float> run (int numSamples, float value, int channels = 2)
        {
            juce::AudioBuffer<float> buffer (channels, numSamples);

            for (int ch = 0; ch < channels; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, numSamples);

            juce::AudioBuffer<float> sidechain (1, numSamples);
            sidechain.clear();
            juce::dsp::AudioBlock<float> main (buffer), side (sidechain);
            engine.renderBlock (main, side);
            return buffer;
        }
    };
}
