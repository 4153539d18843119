/*
 * Runs one band's chain on the audio thread, while setters on any thread only store atomics or
 * queue an FX order. Each block turns those stores into ramp targets, may start an order dip, then
 * processes in pieces no longer than the prepared size. A piece saves its dry input when bypass
 * needs it, then applies input gain, the five units in unitOrder, the dip gain, width, pan, output
 * gain, the bypass mix and the mute fade. orderSwapCountdown carries a dip across blocks, and
 * pieces are cut so the swap lands on the sample where the dip reaches zero.
 */
#include "engine/BandEngine.h"

#include "dsp/GainRamp.h"
#include "engine/MainEngine.h"
#include "fx/FxUnitEng.h"

#include <cmath>

namespace
{
// Maps 0..1 linearly onto -16..+16 dB: 0.5 gives gain 1, 1 gives about 6.31 and 0 about 0.158.
float gainFromNormalised (float value) noexcept
{
    return juce::Decibels::decibelsToGain (value * 32.0f - 16.0f, -100.0f);
}

// Mid gain 0.5 up to w = 1, then 1 / (w + 1) so the widest image does not
// grow louder; side gain w times that.
float midGainForWidth (float w) noexcept  { return w + 1.0f <= 2.0f ? 0.5f : 1.0f / (w + 1.0f); }
// At w = 1, mid and side are both 0.5, so left = 0.5(L+R) - 0.5(R-L) = L and right = R. At w = 0
// side is 0 and the band is mono; at w = 2 mid is 1/3 and side is 2/3.
float sideGainForWidth (float w) noexcept { return w * midGainForWidth (w); }

// Rejects any entry outside 0..numUnits-1 or seen twice; with numUnits entries, passing means each
// unit appears exactly once.
bool isPermutationOfUnits (const QvKORVEL_BandEngine::UnitOrder& order) noexcept
{
    std::array<bool, QvKORVEL_BandEngine::numUnits> seen {};

    for (int index : order)
    {
        if (index < 0 || index >= QvKORVEL_BandEngine::numUnits || seen[(size_t) index])
            return false;

        seen[(size_t) index] = true;
    }

    return true;
}
}

QvKORVEL_BandEngine::QvKORVEL_BandEngine (int band, const std::array<ModSlotTable*, numUnits>& slotTables,
                                          QvKORVEL_MainEngine* engine)
    : bandIndex (band), mainEngine (engine)
{
    // The band index is clamped to 0..2 so it always selects a row of the shared three-band table.
    bandCtrlIds = bandCtrlIdTable->ids[(size_t) juce::jlimit (0, 2, bandIndex)];

    for (int u = 0; u < numUnits; ++u)
        units[(size_t) u] = std::make_unique<QvKORVEL_FxUnitEng> (bandIndex, u, slotTables[(size_t) u],
                                                                  mainEngine != nullptr ? &mainEngine->transportPositionPpq : nullptr);
}

QvKORVEL_BandEngine::~QvKORVEL_BandEngine() = default;

void QvKORVEL_BandEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;

    for (auto& unit : units)
        unit->prepare (spec);

    // At least one sample, so a zero maximumBlockSize still gives process a non-zero capacity.
    const int bufferLength = juce::jmax (1, (int) spec.maximumBlockSize);
    dryBuffer.setSize ((int) spec.numChannels, bufferLength);
    // Two scratch channels, mid and side, for applyWidth; pieces never exceed this length.
    workBlock.setSize (2, bufferLength);
    workBlock.clear();

    // reset sets each ramp's step count for the new rate; landOnControls below must run after it
    // so its snaps use these lengths.
    sideGainRamp.reset (spec.sampleRate, widthRampSeconds);
    midGainRamp.reset (spec.sampleRate, widthRampSeconds);

    for (auto* ramp : { &inGainRamp, &outGainRamp, &panLeftRamp, &panRightRamp })
        ramp->reset (spec.sampleRate, gainRampSeconds);

    muteFadeRamp.reset (spec.sampleRate, muteFadeSeconds);
    bypassFade.reset (spec.sampleRate, bypassFadeSeconds);
    orderFade.reset (spec.sampleRate, orderFadeSeconds);

    // A loaded session starts at its gains, pan, width, mute, bypass and FX
    // order instead of gliding in from unity.
    landOnControls();
    reset();
}

void QvKORVEL_BandEngine::landOnControls() noexcept
{
    // Targets are read from the atomics first, so the snaps below land on the current control
    // values.
    updateBandTargets();
    snapWidthRamps();

    for (auto* ramp : { &inGainRamp, &outGainRamp, &panLeftRamp, &panRightRamp, &muteFadeRamp, &bypassFade })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());

    // Takes any queued order without its dip before the units land.
    takePendingOrderAtOnce();

    for (auto& unit : units)
        unit->landOnControls();
}

void QvKORVEL_BandEngine::snapWidthRamps() noexcept
{
    midGainRamp.setCurrentAndTargetValue (midGainForWidth (currentWidth));
    sideGainRamp.setCurrentAndTargetValue (sideGainForWidth (currentWidth));
}

// No audio to hide the change in: the order asked for (taken as a block takes
// it) plays at once, and a dip under way ends there.
void QvKORVEL_BandEngine::takePendingOrderAtOnce() noexcept
{
    takePendingOrder();

    // If a dip is under way, the queued order plays now; in every case orderFade ends at full
    // gain.
    if (orderSwapCountdown > 0)
    {
        unitOrder = nextUnitOrder;
        orderSwapCountdown = 0;
    }

    orderFade.setCurrentAndTargetValue (1.0f);
}

void QvKORVEL_BandEngine::reset()
{
    dryBuffer.clear();

    for (auto& unit : units)
        unit->reset();
}

void QvKORVEL_BandEngine::setBandParameter (const juce::String& id, float value)
{
    // indexOf gives -1 for IDs that are not this band's controls, which the switch ignores; every
    // ID still goes to all five units.
    setBandControl (bandCtrlIds.indexOf (id), value);

    for (auto& unit : units)
        unit->setFxUnitParam (id, value);
}

void QvKORVEL_BandEngine::setBandControl (int control, float value) noexcept
{
    switch (control)
    {
        // Any positive value counts as bypassed.
        case BandCtrlParamIds::byp: bypassed.exchange (value > 0.0f); break;
        case BandCtrlParamIds::in:  inValue.exchange (value);         break;
        case BandCtrlParamIds::wid: widthValue.exchange (value);      break;
        case BandCtrlParamIds::pan: panValue.exchange (value);        break;
        case BandCtrlParamIds::out: outValue.exchange (value);        break;
        // lim has no effect on a band's sound; mute and solo reach the band
        // through the processor's mute/solo logic (setMute).
        default: break;
    }
}

void QvKORVEL_BandEngine::setMute (bool shouldBeMuted) noexcept
{
    muted.store (shouldBeMuted);
}

void QvKORVEL_BandEngine::setPendingOrder (const UnitOrder& order)
{
    // The lock covers only the array copy; the flag tells the audio thread there is something to
    // take.
    const juce::ScopedLock lock (orderLock);
    pendingUnitOrder = order;
    pendingOrderFlag.store (true);
}

void QvKORVEL_BandEngine::setTempo (float bpm)
{
    for (auto& unit : units)
        unit->setTempo (bpm);
}

void QvKORVEL_BandEngine::setNonRealtime (bool isOffline) noexcept
{
    for (auto& unit : units)
        unit->setNonRealtime (isOffline);
}

void QvKORVEL_BandEngine::setModSourceBlock (const juce::dsp::AudioBlock<float>& modSignalView,
                                             const std::uint32_t* renderedSources)
{
    for (auto& unit : units)
        unit->setModSourceBlock (modSignalView, renderedSources);
}

void QvKORVEL_BandEngine::updateBandTargets() noexcept
{
    inGainRamp.setTargetValue (gainFromNormalised (inValue.load()));
    outGainRamp.setTargetValue (gainFromNormalised (outValue.load()));

    // Maps the knob 0..1 to width 0..2, so 0.5 gives the neutral width 1.
    const float w = widthValue.load() * 2.0f;

    // currentWidth keeps the last targeted width, which snapWidthRamps reads.
    if (w != currentWidth)
    {
        currentWidth = w;
        midGainRamp.setTargetValue (midGainForWidth (w));
        sideGainRamp.setTargetValue (sideGainForWidth (w));
    }

    // widthActive is set on the first non-neutral width and never cleared here, so applyWidth
    // keeps running afterwards; at w = 1 it gives back L and R up to float rounding.
    if (w != 1.0f)
        widthActive = true;

    const float p = panValue.load();
    // Balance: p = 0.5 leaves both gains at 1, p = 0.75 gives left 0.5 and right 1, and p = 0
    // gives left 1 and right 0.
    panLeftRamp.setTargetValue (p > 0.5f ? 2.0f * (1.0f - p) : 1.0f);
    panRightRamp.setTargetValue (p < 0.5f ? 2.0f * p : 1.0f);

    muteFadeRamp.setTargetValue (muted.load() ? 0.0f : 1.0f);
    bypassFade.setTargetValue (bypassed.load() ? 1.0f : 0.0f);
}

void QvKORVEL_BandEngine::takePendingOrder() noexcept
{
    if (! pendingOrderFlag.load())
        return;

    // Never wait on the writer: while it holds the lock, keep the present
    // order and try again next block.
    const juce::ScopedTryLock lock (orderLock);

    if (! lock.isLocked())
        return;

    // The flag is cleared under the lock, so a setPendingOrder arriving after this sets it again
    // for the next block.
    pendingOrderFlag.store (false);

    // getUnitOrder returns the queued order during a dip, so re-asking for that same order is
    // dropped too.
    if (! isPermutationOfUnits (pendingUnitOrder) || pendingUnitOrder == getUnitOrder())
        return;

    // Fade the units' output out from where it stands; the order changes at
    // the silent sample. A change during a dip's fade-out only replaces the order.
    nextUnitOrder = pendingUnitOrder;

    // A dip started during a fade-in ramps down from the current gain. The countdown is
    // floor(0.003 x rate), the step count reset gave orderFade (144 at 48 kHz), so it ends on the
    // silent sample. If the fade is already at 0, the swap comes after one sample.
    if (orderSwapCountdown == 0)
    {
        orderFade.setTargetValue (0.0f);
        orderSwapCountdown = juce::jmax (1, orderFade.isSmoothing() ? (int) std::floor (orderFadeSeconds * spec.sampleRate) : 1);
    }
}

void QvKORVEL_BandEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateBandTargets();
    takePendingOrder();

    const auto& block = context.getOutputBlock();
    const auto capacity = (size_t) workBlock.getNumSamples();
    const auto numSamples = block.getNumSamples();

    // In pieces of the prepared length, should a host ever send more, and
    // split where an FX-order dip reaches silence.
    for (size_t start = 0; start < numSamples && capacity > 0;)
    {
        auto length = juce::jmin (capacity, numSamples - start);

        // For example, a countdown of 100 in a 512-sample block gives a 100-sample piece, the
        // swap, then 412 samples in the new order fading in.
        if (orderSwapCountdown > 0)
            length = juce::jmin (length, (size_t) orderSwapCountdown);

        processPiece (block.getSubBlock (start, length));
        start += length;

        if (orderSwapCountdown > 0)
        {
            orderSwapCountdown -= (int) length;

            if (orderSwapCountdown == 0)
            {
                unitOrder = nextUnitOrder;
                orderFade.setTargetValue (1.0f);
            }
        }
    }
}

void QvKORVEL_BandEngine::processPiece (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = (int) block.getNumSamples();
    const auto dryChannels = juce::jmin ((int) numChannels, dryBuffer.getNumChannels());
    // The dry copy is needed while the bypass fade moves or while bypass is on.
    const bool needsDry = bypassFade.isSmoothing() || bypassFade.getTargetValue() > 0.0f;

    if (needsDry)
        for (int ch = 0; ch < dryChannels; ++ch)
            dryBuffer.copyFrom (ch, 0, block.getChannelPointer ((size_t) ch), numSamples);

    applyRampGain (inGainRamp, block);

    // ProcessContextReplacing takes a non-const block, so the units get a copy of the view over
    // the same samples.
    auto unitBlock = block;
    const juce::dsp::ProcessContextReplacing<float> unitContext (unitBlock);

    for (int index : unitOrder)
        units[(size_t) index]->process (unitContext);

    applyRampGain (orderFade, block);

    // Width is applied only to stereo blocks, and only once width has moved or its ramp is still
    // running.
    if (numChannels == 2 && (widthActive || midGainRamp.isSmoothing()))
        applyWidth (block);

    applyRampGain (panLeftRamp, block.getSingleChannelBlock (0));

    if (numChannels > 1)
        applyRampGain (panRightRamp, block.getSingleChannelBlock (1));

    applyRampGain (outGainRamp, block);

    // The dry mix replaces the output after input gain, units, width, pan and output gain, so a
    // bypassed band skips all of them. The mute fade comes after it.
    if (needsDry)
        mixBypass (block);

    applyRampGain (muteFadeRamp, block);
}

void QvKORVEL_BandEngine::mixBypass (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    const auto dryChannels = juce::jmin ((int) block.getNumChannels(), dryBuffer.getNumChannels());

    // Settled: the input itself, bit for bit.
    if (! bypassFade.isSmoothing())
    {
        for (int ch = 0; ch < dryChannels; ++ch)
            juce::FloatVectorOperations::copy (block.getChannelPointer ((size_t) ch), dryBuffer.getReadPointer (ch), numSamples);
        return;
    }

    // A single fade value per sample is shared by all channels; toDry = 0.5 averages the processed
    // and dry samples.
    for (int i = 0; i < numSamples; ++i)
    {
        const float toDry = bypassFade.getNextValue();

        for (int ch = 0; ch < dryChannels; ++ch)
        {
            auto* out = block.getChannelPointer ((size_t) ch);
            out[i] = out[i] * (1.0f - toDry) + dryBuffer.getSample (ch, i) * toDry;
        }
    }
}

void QvKORVEL_BandEngine::applyWidth (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    auto* mid = workBlock.getWritePointer (0);
    auto* side = workBlock.getWritePointer (1);

    // Both outputs need both inputs, so mid and side are stored first; each ramp advances once per
    // sample.
    for (int i = 0; i < numSamples; ++i)
    {
        mid[i] = (left[i] + right[i]) * midGainRamp.getNextValue();
        side[i] = (right[i] - left[i]) * sideGainRamp.getNextValue();
    }

    // At w = 2 this gives left = L - R/3 and right = R - L/3.
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = mid[i] - side[i];
        right[i] = mid[i] + side[i];
    }
}
