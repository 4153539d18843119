#include "engine/BandMeterFeed.h"
#include "engine/MeterCapture.h"

void BandMeterFeed::prepare (int numChannels, int maximumBlockSize)
{
    // A host may prepare on its own thread while the poll reads the copy; a
    // copy kept at its old size is still one the blocks stay inside.
    if (! handOff.beginResize())
        return;

    // The copy gathers small blocks up to a meter's 512-sample capacity.
    buffer.setSize (3 * juce::jmax (1, numChannels), juce::jmax (maximumBlockSize, MeterCapture::meterCapacity), false, true, false);
    buffer.clear();
    sampleCount = 0;
    gathered = 0;
    capturedChannels = 0;
    handOff.endResize();
}

void BandMeterFeed::capture (const std::array<const juce::AudioBuffer<float>*, 3>& bands,
                             int numChannels, int numSamples) noexcept
{
    bool unread = false;

    if (numChannels < 1 || ! handOff.beginWrite (unread))
        return;

    if (! unread)
        gathered = 0;

    const int channels = juce::jmin (numChannels, 2, buffer.getNumChannels() / 3);

    // Stereo: 0 low L, 1 low R, 2 mid L, 3 mid R, 4 high L, 5 high R. Mono: low, mid, high.
    for (int band = 0; band < 3; ++band)
        for (int ch = 0; ch < channels; ++ch)
            MeterCapture::add (buffer.getWritePointer (band * channels + ch), buffer.getNumSamples(), gathered,
                               bands[(size_t) band]->getReadPointer (ch), numSamples);

    gathered = MeterCapture::advance (gathered, numSamples, buffer.getNumSamples());
    sampleCount = MeterCapture::meterSamples (gathered, buffer.getNumSamples());
    capturedChannels = channels;
    handOff.endWrite();
}

void BandMeterFeed::pushToMeters (BandMeterSink& meters)
{
    if (! handOff.beginRead())
        return;

    for (int meter = 0; meter < 6; ++meter)
    {
        const int channel = capturedChannels == 2 ? meter : meter / 2;
        meters.pushBandMeterSamples (meter, buffer.getReadPointer (channel), sampleCount);
    }

    handOff.endRead();
}
