#pragma once

#include <JuceHeader.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace dsptest
{
// Magnitude in dB of an impulse response at one frequency (direct DFT in double).
inline double magnitudeDb (const std::vector<float>& impulseResponse, double frequencyHz, double sampleRate)
{
    std::complex<double> sum;
    const double w = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;

    for (size_t n = 0; n < impulseResponse.size(); ++n)
        sum += (double) impulseResponse[n] * std::polar (1.0, -w * (double) n);

    return 20.0 * std::log10 (std::abs (sum));
}

// Finite and never denormal.
inline bool isClean (float x)
{
    return std::isfinite (x) && (x == 0.0f || std::abs (x) >= std::numeric_limits<float>::min());
}

inline bool allClean (const juce::dsp::AudioBlock<float>& block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            if (! isClean (block.getSample ((int) ch, (int) i)))
                return false;

    return true;
}

inline const std::vector<double>& allSampleRates()
{
    static const std::vector<double> rates { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    return rates;
}

inline const std::vector<int>& allBlockSizes()
{
    static const std::vector<int> sizes { 1, 3, 64, 441, 4096 };
    return sizes;
}
}
