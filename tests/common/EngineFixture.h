#pragma once

#include <JuceHeader.h>

#include "engine/MainEngine.h"
#include "fx/ModSlotTable.h"
#include "engine/BandMeterFeed.h"
#include "engine/WaveformFeed.h"

#include <array>
#include <vector>

namespace testhelpers
{
    // What one band meter received: the number of copies and the latest one.
    struct RecordedMeter
    {
        int pushes = 0;
        std::vector<float> last;
    };

    // Six band meters that keep what the engine pushes into them.
    struct RecordingMeters : BandMeterSink
    {
        void pushBandMeterSamples (int meter, const float* samples, int count) override
        {
            auto& m = meters[(size_t) meter];
            ++m.pushes;
            m.last.assign (samples, samples + count);
        }

        RecordedMeter& operator[] (size_t index) { return meters[index]; }
        auto begin() { return meters.begin(); }
        auto end() { return meters.end(); }

        std::array<RecordedMeter, 6> meters;
    };

    // A main engine with the objects the processor would lend it.
    struct EngineFixture
    {
        RecordingMeters meters;
        WaveformFeed waveformFeed;
        std::array<juce::Value, 10> displayValues;
        std::array<ModSlotTable, 16> slotTables;
        QvKORVEL_MainEngine engine { meters, waveformFeed, slotTables.data(), slotTables[15], displayValues.data() };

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
