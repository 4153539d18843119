#pragma once

#include <JuceHeader.h>

#include <vector>

// Phase generator shared by the LFO engines and the effect nodes' LFOs.
// A plain record: one owner, used on the audio thread.
struct Phasor
{
    bool syncToHost = false;
    std::vector<float> workBuffer;                 // scratch for the ramping path, sized in prepare
    juce::SmoothedValue<float> rate { 0.1f };      // cycles per second
    float sampleRate = 48000.0f;
    float invSampleRate = 1.0f / 48000.0f;
    float samplesPerBeat = 24000.0f;
    float bpm = 120.0f;
    float phase = 0.0f;                            // 0 <= phase < 1
    float phaseOffset = 0.0f;
    float secondChannelOffset = 0.0f;
};

// Sample rate (at least 1000 Hz), 10 ms rate ramp, work buffer sized for the
// spec's maximum block, phase back to 0.
void preparePhasor (Phasor& phasor, const juce::dsp::ProcessSpec& spec);

// Writes numSamples phases into channel 0 (and 1) of the block and advances the
// phase; returns true when the phase wrapped during the call. Never writes past
// the block, and blocks longer than the work buffer are taken in pieces.
bool generatePhase (Phasor& phasor, const juce::dsp::AudioBlock<float>& block, int numSamples);

// The phase generatePhase leaves after numSamples at a steady rate (the rate
// not ramping), without writing any phases.
void advanceSteadyPhase (Phasor& phasor, int numSamples);
