/*
 * Implements the services every effect node shares: preparing tone filters, the LFO phasor, the
 * slew follower and a two-channel delay ring, setting the LFO's tempo, sizing the ring, recovering
 * from non-finite output and picking a knob's modulated value for a block. The prepare steps reset
 * each part with renew and size each work block with shapeBlock, so preparing a node again at the
 * same shape keeps its storage and allocates nothing.
 */
#include "fx/FxUnitProcBase.h"

#include "dsp/FiniteBits.h"
#include "dsp/ProcessingRange.h"
#include "dsp/SampleCount.h"

#include <cstdint>
#include <limits>

namespace
{
// A running sum would wait on every addition (and could overflow on large
// finite samples); the per-sample test vectorises.
bool allFinite (const float* x, int n) noexcept
{
    std::uint32_t nonFinite = 0;   // an integer flag: a bool one keeps the loop scalar

    for (int i = 0; i < n; ++i)
        nonFinite |= (std::uint32_t) ! isFiniteBits (x[i]);

    return nonFinite == 0;
}

// A node prepared again at the spec it has allocates nothing, so the audio
// thread may restart it: its parts are set back to new, keeping storage, and
// its work blocks are kept while their shape holds.
template <typename Part>
void renew (std::unique_ptr<Part>& part)
{
    // A missing part is allocated; an existing one gets a default value in place, so its
    // allocation is kept.
    if (part == nullptr)
        part = std::make_unique<Part>();
    else
        *part = Part {};
}

void renew (std::unique_ptr<Phasor>& phasor)
{
    if (phasor == nullptr)
    {
        phasor = std::make_unique<Phasor>();
        return;
    }

    // The work buffer is moved out and back so resetting the phasor does not drop its storage.
    auto work = std::move (phasor->workBuffer);
    *phasor = Phasor {};
    phasor->workBuffer = std::move (work);
}

void shapeBlock (juce::HeapBlock<char>& data, juce::dsp::AudioBlock<float>& block, size_t channels, size_t samples)
{
    // The block is rebuilt from data only when its channel count or length changes; otherwise the
    // view and its storage stay as they are.
    if (block.getNumChannels() != channels || block.getNumSamples() != samples)
        block = juce::dsp::AudioBlock<float> (data, channels, samples);
}
} // namespace

QvFxUnitProcBase::QvFxUnitProcBase() = default;

QvFxUnitProcBase::~QvFxUnitProcBase() = default;

void QvFxUnitProcBase::clearRingBuffer()
{
    ringBuffer.clear();
}

void QvFxUnitProcBase::setTempo (float bpm)
{
    tempoBpm = bpm;

    if (FxNodeLfo != nullptr)
    {
        // The tempo stored in tempoBpm stays raw, but the LFO gets at least 10 bpm so
        // samplesPerBeat stays finite: at 48000 Hz a tempo of 0 gives 48000 × 60 / 10 = 288000.
        const float lfoBpm = juce::jmax (bpm, 10.0f);
        FxNodeLfo->bpm = lfoBpm;
        FxNodeLfo->samplesPerBeat = FxNodeLfo->sampleRate * 60.0f / lfoBpm;
    }
}

bool QvFxUnitProcBase::prepareToneFilters (const juce::dsp::ProcessSpec& spec)
{
    renew (hpToneFilter);
    renew (lpToneFilter);
    prepareOnePole (*hpToneFilter, processSpec);
    prepareOnePole (*lpToneFilter, spec);
    return hpToneFilter != nullptr && lpToneFilter != nullptr;
}

bool QvFxUnitProcBase::prepareLfo (const juce::dsp::ProcessSpec& spec)
{
    renew (FxNodeLfo);
    // The tempo may have been set on the builder thread before this prepare, so the same 10 bpm
    // floor is applied again here.
    const float lfoBpm = juce::jmax (tempoBpm, 10.0f);
    FxNodeLfo->bpm = lfoBpm;
    FxNodeLfo->samplesPerBeat = FxNodeLfo->sampleRate * 60.0f / lfoBpm;
    preparePhasor (*FxNodeLfo, processSpec);

    shapeBlock (lfoWorkData, lfoWork, 2, (size_t) spec.maximumBlockSize);
    lfoWork.clear();
    return FxNodeLfo != nullptr && lfoWork.getNumSamples() > 0;
}

bool QvFxUnitProcBase::prepareFollower (const juce::dsp::ProcessSpec& spec, float riseSeconds, float fallSeconds)
{
    shapeBlock (followerData, followerWork, 2, (size_t) spec.maximumBlockSize);
    followerWork.clear();

    renew (slewFollower);
    slewFollower->sampleRate = (float) processSpec.sampleRate;
    // Each coefficient is one over the time in samples, and the 10-sample floor holds it to at
    // most 0.1: a rise of 0.01 s at 48000 Hz gives 1/480 ≈ 0.00208.
    slewFollower->coefRise = 1.0f / juce::jmax (riseSeconds * slewFollower->sampleRate, 10.0f);
    slewFollower->coefFall = 1.0f / juce::jmax (fallSeconds * slewFollower->sampleRate, 10.0f);
    slewFollower->state[0] = 0.0f;
    slewFollower->state[1] = 0.0f;
    return slewFollower != nullptr && followerWork.getNumSamples() > 0;
}

int QvFxUnitProcBase::ringLengthFor (double sampleRate, float seconds, int extraSlots) noexcept
{
    const float fs = (float) juce::jmin (sampleRate, processingrange::maxSampleRate);   // NaN stays NaN: the floor
    // The floor plus extraSlots is at least shortestRing whenever extraSlots is 3 or less. With
    // 48000 Hz, 2 s and one extra slot, the result is 96000 + 1 = 96001.
    const int fewest = juce::jmax (0, shortestRing - extraSlots);
    return boundedSampleCount ((double) (fs * seconds), fewest, std::numeric_limits<int>::max() / 2) + extraSlots;
}

bool QvFxUnitProcBase::prepareRingBuffer (int length)
{
    if (length < 2)
    {
        ringLastIndex = 0;
        ringBuffer = {};
        for (int c = 0; c < 2; ++c)
            ringBegin[c] = ringLast[c] = ringWrite[c] = nullptr;
        return false;
    }

    // With a length of 5, ringLast points at index 4 and writing starts at index 3.
    ringLastIndex = length - 1;
    shapeBlock (ringData, ringBuffer, 2, (size_t) length);

    for (int c = 0; c < 2; ++c)
    {
        auto* channel = ringBuffer.getChannelPointer ((size_t) c);
        ringBegin[c] = channel;
        ringLast[c] = channel + ringLastIndex;
        ringWrite[c] = channel + juce::jmax (length - 2, 0);
    }

    clearRingBuffer();
    return true;
}

void QvFxUnitProcBase::restartIfNonFinite (const juce::dsp::AudioBlock<float>& block, int numSamples)
{
    // The count is capped at the block's length, so a larger numSamples reads no further.
    const int n = juce::jmin (numSamples, (int) block.getNumSamples());
    bool finite = true;

    for (size_t c = 0; c < block.getNumChannels() && finite; ++c)
        finite = allFinite (block.getChannelPointer (c), n);

    if (finite)
        return;

    // Only the first n samples are silenced, and the node is reset before its base states are
    // cleared.
    block.getSubBlock (0, (size_t) n).clear();
    reset();
    // Again, in case a node's reset leaves the base's states alone.
    clearToneAndRingStates();

    // Neither reset clears the follower, so only its non-finite states are zeroed and finite ones
    // are kept.
    if (slewFollower != nullptr)
        for (auto& s : slewFollower->state)
            if (! std::isfinite (s))
                s = 0.0f;
}

void QvFxUnitProcBase::clearToneAndRingStates()
{
    for (auto* filter : { lpToneFilter.get(), hpToneFilter.get() })
        if (filter != nullptr)
            filter->state[0] = filter->state[1] = 0.0f;

    clearRingBuffer();
}

float QvFxUnitProcBase::modulatedKnob (float knob, int lane, const FxModBlock& modBlock, const bool* modulatedFlags,
                                       int numSamples, float lo, float hi)
{
    // An unmodulated lane or an empty block returns the knob without clamping.
    if (! modulatedFlags[lane] || numSamples <= 0)
        return knob;

    const auto laneBlock = modBlock.getSingleChannelBlock ((size_t) lane).getSubBlock (0, (size_t) numSamples);
    // The lane's block maximum is added: a knob of 0.4 with a lane maximum of 0.3 and hi at 0.5
    // gives 0.5.
    return juce::jlimit (lo, hi, knob + laneBlock.findMinAndMax().getEnd());
}
