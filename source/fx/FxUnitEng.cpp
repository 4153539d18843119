#include "fx/FxUnitEng.h"

#include "dsp/GainRamp.h"
#include "fx/ModSlotTable.h"
#include "fx/FxTypeTable.h"
#include "fx/NodeFactory.h"
#include "fx/nodes/None.h"
#include "dsp/ScopedFlushToZero.h"

#include <cmath>

namespace
{
enum FxUnitParamIndex
{
    knob1Index = 0,
    button1Index = 4,
    sliderIndex = 8,
    onOffIndex = 9,
    fxTypeIndex = 10
};

bool isEmptyType (int fxType)
{
    // Out-of-range types get the empty node, so they sound like the empty type.
    return fxType <= 0 || fxType >= numFxTypes;
}

bool sameParams (const FxNodeParams& a, const FxNodeParams& b) noexcept
{
    return a.knob1 == b.knob1 && a.knob2 == b.knob2 && a.knob3 == b.knob3 && a.knob4 == b.knob4
        && a.button1 == b.button1 && a.button2 == b.button2 && a.button3 == b.button3 && a.button4 == b.button4;
}

// A node starts where its controls put it, as one that has been playing them
// would, rather than gliding in from its defaults over its first blocks: one
// silent sample hands it the knobs, and a restart (prepare at the spec it has
// and reset, as the engine restarts) lands every ramp there and forgets the
// sample. Allocates nothing for a node already prepared at spec.
void settleNode (QvFxUnitProcBase& node, const juce::dsp::ProcessSpec& spec, const FxNodeParams& params,
                 juce::dsp::AudioBlock<float> silentSample, const FxModBlock& quietLanes)
{
    silentSample.clear();
    quietLanes.clear();
    const bool unmodulated[numModulatedControls] {};

    node.processWithModulation (juce::dsp::ProcessContextReplacing<float> (silentSample), quietLanes, &params,
                                unmodulated, 1);
    node.prepare (spec);
    node.reset();
}
} // namespace

QvKORVEL_FxUnitEng::QvKORVEL_FxUnitEng (int band, int unit, ModSlotTable* slotTable,
                                        const std::atomic<float>* songPosition)
    : fxTypeTableRef (acquireFxTypeTable()),
      bandIndex (band),
      unitIndex (unit),
      modSlotTable (slotTable),
      songPositionPpq (songPosition)
{
    const juce::String prefix = bandIndex == 3 ? juce::String ("master_fx_")
                                               : bandNames[juce::jlimit (0, 2, bandIndex)] + "_unit" + juce::String (unitIndex + 1) + "_";

    for (int k = 1; k <= 4; ++k)
    {
        paramIdMap[prefix + "knob" + juce::String (k)] = knob1Index + k - 1;
        paramIdMap[prefix + "button" + juce::String (k)] = button1Index + k - 1;
    }

    paramIdMap[prefix + "slider"] = sliderIndex;
    paramIdMap[prefix + "onoff"] = onOffIndex;
    paramIdMap[prefix + "fxtype"] = fxTypeIndex;

    dryGain.setCurrentAndTargetValue (0.5f);
    wetGain.setCurrentAndTargetValue (0.5f);
    onGain.setCurrentAndTargetValue (1.0f);
    offGain.setCurrentAndTargetValue (0.0f);

    activeNode = std::make_unique<QvFxNode_None>();
    activeNode->songPositionPpq = songPositionPpq;
    pendingNode = std::make_unique<QvFxNode_None>();
    pendingNode->songPositionPpq = songPositionPpq;

    allocateBuffers ((int) processSpec.maximumBlockSize);

    builder->add (*this);
    registeredWithBuilder = true;
}

QvKORVEL_FxUnitEng::~QvKORVEL_FxUnitEng()
{
    stopBuilding();
    releaseFxTypeTable();

    pendingNode.reset();
    activeNode.reset();
}

void QvKORVEL_FxUnitEng::setFxUnitParam (const juce::String& parameterId, float value)
{
    const auto found = paramIdMap.find (parameterId);
    if (found == paramIdMap.end())
        return;

    const int index = found->second;

    if (index < sliderIndex)
        nodeParams[(size_t) index].exchange (value);
    else if (index == sliderIndex)
        mix.exchange (value);
    else if (index == onOffIndex)
        isOn.exchange (value > 0.0f); // the audio thread retargets the crossfade from this
    else if (index == fxTypeIndex)
        requestedType.exchange ((int) value);
}

void QvKORVEL_FxUnitEng::setTempo (float bpm)
{
    tempoBpm.store (bpm);
    tempoChanged = true;
}

void QvKORVEL_FxUnitEng::setModSourceBlock (const juce::dsp::AudioBlock<float>& modSignalView,
                                            const std::uint32_t* renderedSources)
{
    modSourceView = modSignalView;
    renderedModSources = renderedSources;
}

void QvKORVEL_FxUnitEng::allocateBuffers (int maximumBlockSize)
{
    const auto samples = (size_t) juce::jmax (1, maximumBlockSize);
    dryBuffer = juce::dsp::AudioBlock<float> (dryData, 4, samples);
    dryBuffer.clear();
    modBlock = juce::dsp::AudioBlock<float> (modData, numModLanes, samples);
    modBlock.clear();
}

void QvKORVEL_FxUnitEng::prepare (const juce::dsp::ProcessSpec& spec)
{
    builder->ensureRunning();

    // First, as the node settles in them below.
    allocateBuffers ((int) spec.maximumBlockSize);

    {
        // Nodes are sized for the spec they were prepared with: prepare them
        // again when it changes. The host's prepare is not on the audio
        // thread, so waiting for the builder to hand a node over is fine here.
        const juce::ScopedLock lock (nodeLock);

        const bool specChanged = spec.sampleRate != processSpec.sampleRate
                                 || spec.maximumBlockSize != processSpec.maximumBlockSize
                                 || spec.numChannels != processSpec.numChannels;
        processSpec = spec;

        // The node that plays is prepared in any case: a restart at the same
        // spec forgets its audio as a new spec would.
        activeNode->prepare (processSpec);

        if (specChanged)
        {
            ++specGeneration; // a build under way prepares its node again

            if (pendingNode != nullptr)
                pendingNode->prepare (processSpec);
        }
    }

    const double sampleRate = spec.sampleRate;
    dryGain.reset (sampleRate, 0.08);
    wetGain.reset (sampleRate, 0.08);
    onGain.reset (sampleRate, 0.001);
    offGain.reset (sampleRate, 0.001);
    outputFade.reset (sampleRate, typeFadeSeconds);

    // The same floor as the fade ramp's own length.
    fadeSamples = (int) std::floor (typeFadeSeconds * sampleRate);
    gapSamples = (int) std::floor (typeGapSeconds * sampleRate);
    sampleClock = 0;

    // A switch under way stays silent and goes in one gap after the restart.
    if (swapDueAt >= 0)
    {
        outputFade.setCurrentAndTargetValue (0.0f);
        swapDueAt = gapSamples;
    }
    else
    {
        outputFade.setCurrentAndTargetValue (1.0f);
    }

    // The mix, the switch and the node start where their controls stand:
    // gliding in from a construction value would, for one, fade every unit in
    // from 0.82 (the empty type) after each prepare. The node's ramps may hold
    // values of the old rate, so it settles again whatever its knobs.
    activeNodeSettled = false;
    landOnControls();
}

void QvKORVEL_FxUnitEng::landOnControls()
{
    const bool on = isOn.load();
    onGain.setCurrentAndTargetValue (on ? 1.0f : 0.0f);
    offGain.setCurrentAndTargetValue (on ? 0.0f : 1.0f);

    const float m = mix.load();
    dryGain.setCurrentAndTargetValue (std::pow (1.0f - m, 0.7f));
    wetGain.setCurrentAndTargetValue (std::pow (m, 0.7f));
    mixOfGainTargets = m;

    if (tempoChanged)
    {
        tempoChanged = false;
        activeNode->setTempo (tempoBpm.load());
    }

    // A node restart costs a clear of its lines: only when its controls moved.
    const auto params = currentNodeParams();

    if (! activeNodeSettled || ! sameParams (params, settledParams) || tempoBpm.load() != settledTempo)
        settleActiveNode (params);
}

void QvKORVEL_FxUnitEng::settleActiveNode (const FxNodeParams& params)
{
    const auto channels = (size_t) juce::jlimit (1u, 2u, processSpec.numChannels);
    settleNode (*activeNode, processSpec, params, dryBuffer.getSubsetChannelBlock (0, channels).getSubBlock (0, 1),
                modBlock.getSubBlock (0, 1));
    activeNodeSettled = true;
    settledParams = params;
    settledTempo = tempoBpm.load();
}

void QvKORVEL_FxUnitEng::reset()
{
    if (activeNode != nullptr)
        activeNode->reset();
}

void QvKORVEL_FxUnitEng::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    ScopedFlushToZero noDenormals;

    const bool on = isOn.load();
    onGain.setTargetValue (on ? 1.0f : 0.0f);
    offGain.setTargetValue (on ? 0.0f : 1.0f);

    // The dry copies hold two channels at most.
    auto block = context.getOutputBlock();
    auto stereoBlock = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t) 2));
    const auto numSamples = block.getNumSamples();

    // A host may hand over more samples than it announced: never give a node
    // or the dry copies more than they were prepared for. A swap due inside
    // the block splits it at that sample.
    const auto capacity = dryBuffer.getNumSamples();

    for (size_t start = 0; start < numSamples;)
    {
        // One reading of the on/off flag per block, the one the crossfade was aimed with.
        const bool runNode = on || onGain.isSmoothing();

        // A unit that is off does not act on a type change until it is on again.
        if (runNode)
            updateType();

        if (swapDueAt >= 0 && sampleClock >= swapDueAt)
            swapInPendingNode();

        auto length = juce::jmin (capacity, numSamples - start);

        if (swapDueAt > sampleClock)
            length = (size_t) juce::jmin ((juce::int64) length, swapDueAt - sampleClock);

        auto part = stereoBlock.getSubBlock (start, length);
        processChunk (part, start, runNode);
        sampleClock += (juce::int64) length;
        start += length;
    }
}

void QvKORVEL_FxUnitEng::updateType()
{
    const int requested = requestedType.load();
    if (requested == currentType.load())
        return;

    // A change while a switch runs moves its end: the output stays silent
    // until the node of the latest type goes in, one fade and one gap later.
    currentType.store (requested);
    outputFade.setTargetValue (0.0f);
    swapDueAt = sampleClock + fadeSamples + gapSamples;
    requestBuild (requested);
}

void QvKORVEL_FxUnitEng::requestBuild (int fxType) noexcept
{
    auto serial = buildSerial.load (std::memory_order_relaxed) + 1;
    if (serial == 0)
        serial = 1; // 0 marks an empty pending slot

    buildType.store (fxType, std::memory_order_relaxed);
    buildSerial.store (serial, std::memory_order_release);

    // In real time the builder finds the request by itself within its poll:
    // a wake is a system call, and it can hand this core to the builder in
    // the middle of the block. Offline the swap waits for the build anyway.
    if (renderingOffline)
        builder->wake();
}

bool QvKORVEL_FxUnitEng::swapInPendingNode()
{
    const auto wanted = buildSerial.load (std::memory_order_relaxed);

    if (pendingSerial.load (std::memory_order_acquire) != wanted)
    {
        // Real time: stay silent and look again next block.
        if (! renderingOffline || ! waitForBuild (wanted))
            return false;
    }

    // The builder holds the lock only to hand a node over; offline the audio
    // thread may wait for that, in real time it tries again next block.
    if (renderingOffline)
        nodeLock.enter();
    else if (! nodeLock.tryEnter())
        return false;

    std::swap (activeNode, pendingNode);
    std::swap (activeType, pendingType);
    activeNodeIsNone = dynamic_cast<QvFxNode_None*> (activeNode.get()) != nullptr;
    activeNodeSettled = false;   // it glides in on its fade from the builder's defaults
    pendingSerial.store (0, std::memory_order_release);
    nodeLock.exit();

    retireRequested.store (true, std::memory_order_release);   // freed at the builder's next poll

    // The node took the tempo of its build; a tempo pushed since then went to
    // the node it replaces.
    if (tempoBpm.load() > 0.0f)
        tempoChanged = true;

    swapDueAt = -1;
    outputFade.setTargetValue (1.0f);
    return true;
}

bool QvKORVEL_FxUnitEng::waitForBuild (uint32_t serial) noexcept
{
    // Offline only. Bounded, should the builder ever hang: the swap then
    // falls back to the real-time rule.
    constexpr int sliceMs = 20, maxWaitMs = 10000;

    for (int waited = 0; pendingSerial.load (std::memory_order_acquire) != serial; waited += sliceMs)
    {
        if (waited >= maxWaitMs || ! builder->isWorking())
            return false;

        buildDone.wait (sliceMs);
    }

    return true;
}

void QvKORVEL_FxUnitEng::processChunk (juce::dsp::AudioBlock<float>& block, size_t modOffset, bool runNode)
{
    if (runNode)
        runNodePath (block, modOffset);

    applyRampGain (outputFade, block);
}

void QvKORVEL_FxUnitEng::runNodePath (juce::dsp::AudioBlock<float>& block, size_t modOffset)
{
    const auto n = block.getNumChannels();
    const auto numSamples = block.getNumSamples();
    const bool emptyType = isEmptyType (activeType);
    // The second dry copy feeds only the on/off crossfade.
    const bool crossfading = onGain.isSmoothing();

    auto dryA = dryBuffer.getSubsetChannelBlock (0, n).getSubBlock (0, numSamples);
    auto dryB = dryBuffer.getSubsetChannelBlock (n, n).getSubBlock (0, numSamples);
    auto modView = modBlock.getSubBlock (0, numSamples);

    if (crossfading)
        dryB.copyFrom (block);

    if (tempoChanged)
    {
        tempoChanged = false;
        activeNode->setTempo (tempoBpm.load());
    }

    sumControlModulation (modView, modOffset, (int) numSamples);
    updateMix ((int) numSamples);

    // Settled mix gains: one pass, node output x wet + dry x dry (then the
    // empty type's gain). The empty node leaves the block as it is, so its
    // dry signal is the block itself and needs no copy.
    if (! wetGain.isSmoothing() && ! dryGain.isSmoothing())
    {
        const float extraGain = emptyType ? emptyTypeGain : 1.0f;

        if (activeNodeIsNone)
        {
            mixSettled (block, block, wetGain.getTargetValue(), dryGain.getTargetValue(), extraGain);
        }
        else
        {
            dryA.copyFrom (block);
            runNode (block, modView, (int) numSamples);
            mixSettled (block, dryA, wetGain.getTargetValue(), dryGain.getTargetValue(), extraGain);
        }
    }
    else
    {
        dryA.copyFrom (block);
        runNode (block, modView, (int) numSamples);

        applyRampGain (wetGain, block);
        applyRampGain (dryGain, dryA);
        block.add (dryA);

        if (emptyType)
            block.multiplyBy (emptyTypeGain);
    }

    if (crossfading)
    {
        applyRampGain (onGain, block);
        applyRampGain (offGain, dryB);
        block.add (dryB);
    }
}

FxNodeParams QvKORVEL_FxUnitEng::currentNodeParams() const noexcept
{
    FxNodeParams params;
    params.knob1 = nodeParams[0].load();
    params.knob2 = nodeParams[1].load();
    params.knob3 = nodeParams[2].load();
    params.knob4 = nodeParams[3].load();
    params.button1 = nodeParams[4].load();
    params.button2 = nodeParams[5].load();
    params.button3 = nodeParams[6].load();
    params.button4 = nodeParams[7].load();
    return params;
}

void QvKORVEL_FxUnitEng::runNode (juce::dsp::AudioBlock<float>& block, const juce::dsp::AudioBlock<float>& modView,
                                  int numSamples)
{
    const auto params = currentNodeParams();

    const juce::dsp::ProcessContextReplacing<float> nodeContext (block);
    activeNode->processWithModulation (nodeContext, modView, &params, modulatedFlags, numSamples);
}

// out = (wet x out + dry x dryGain) x extraGain, in the order of the ramped
// path's separate passes, so both give the same bits.
void QvKORVEL_FxUnitEng::mixSettled (juce::dsp::AudioBlock<float>& block, const juce::dsp::AudioBlock<float>& dry,
                                     float wet, float dryLevel, float extraGain) noexcept
{
    const auto numSamples = block.getNumSamples();

    for (size_t c = 0; c < block.getNumChannels(); ++c)
    {
        auto* out = block.getChannelPointer (c);
        const auto* in = dry.getChannelPointer (c);

        if (extraGain == 1.0f)
            for (size_t i = 0; i < numSamples; ++i)
                out[i] = out[i] * wet + in[i] * dryLevel;
        else
            for (size_t i = 0; i < numSamples; ++i)
                out[i] = (out[i] * wet + in[i] * dryLevel) * extraGain;
    }
}

void QvKORVEL_FxUnitEng::updateMix (int numSamples)
{
    float m = mix.load();

    if (modulatedFlags[modLaneMix])
    {
        m += juce::FloatVectorOperations::findMaximum (modBlock.getChannelPointer (modLaneMix), numSamples);
        m = juce::jlimit (0.00001f, 0.999999f, m);
    }

    // Two powers per unit and block add up when nothing moves.
    if (m == mixOfGainTargets)
        return;

    mixOfGainTargets = m;
    dryGain.setTargetValue (std::pow (1.0f - m, 0.7f));
    wetGain.setTargetValue (std::pow (m, 0.7f));
}

void QvKORVEL_FxUnitEng::sumControlModulation (const juce::dsp::AudioBlock<float>& modView, size_t modOffset, int numSamples)
{
    const auto sourceChannels = (int) modSourceView.getNumChannels();
    const bool sourcesCoverBlock = modSourceView.getNumSamples() >= modOffset + (size_t) numSamples;

    // A slot counts while active and pointing at a channel the engine provides.
    auto readSlot = [&] (int slot, float& depth) -> const float*
    {
        if (modSlotTable == nullptr || ! sourcesCoverBlock)
            return nullptr;

        const auto reading = modSlotTable->readSlot (slot);
        if (! reading.active || reading.channel >= sourceChannels)
            return nullptr;

        if (renderedModSources != nullptr && (*renderedModSources & (1u << reading.channel)) == 0)
            return nullptr;

        depth = reading.depth;
        return modSourceView.getChannelPointer ((size_t) reading.channel) + modOffset;
    };

    for (int control = 0; control < numModulatedControls; ++control)
    {
        float firstDepth = 0.0f, secondDepth = 0.0f;
        const float* first = readSlot (2 * control, firstDepth);
        const float* second = readSlot (2 * control + 1, secondDepth);

        if (first == nullptr && second == nullptr)
        {
            modulatedFlags[control] = false;
            continue;
        }

        auto* lane = modView.getChannelPointer ((size_t) control);

        if (first != nullptr)
            juce::FloatVectorOperations::multiply (lane, first, firstDepth, numSamples);
        else
            juce::FloatVectorOperations::clear (lane, numSamples);

        if (second != nullptr)
            juce::FloatVectorOperations::addWithMultiply (lane, second, secondDepth, numSamples);

        juce::FloatVectorOperations::clip (lane, lane, -1.0f, 1.0f, numSamples);
        modulatedFlags[control] = true;
    }
}

std::unique_ptr<QvFxUnitProcBase> QvKORVEL_FxUnitEng::buildNode (int fxType)
{
    return makeFxNode (fxType);
}

void QvKORVEL_FxUnitEng::stopBuilding()
{
    if (registeredWithBuilder)
    {
        builder->remove (*this);
        registeredWithBuilder = false;
    }
}

void QvKORVEL_FxUnitEng::serveNodeRequests()
{
    retireSwappedOutNode();

    // Builds until the node asked for last is in place; a request that comes
    // in during a build makes that build a spare, freed here.
    for (auto serial = buildSerial.load (std::memory_order_acquire); serial != servedSerial;
         serial = buildSerial.load (std::memory_order_acquire))
    {
        servedSerial = serial;
        const int fxType = buildType.load (std::memory_order_relaxed);

        juce::dsp::ProcessSpec spec;
        int generation = 0;
        {
            const juce::ScopedLock lock (nodeLock);
            spec = processSpec;
            generation = specGeneration;
        }

        auto node = makePreparedNode (fxType, spec);

        {
            const juce::ScopedLock lock (nodeLock);

            if (generation != specGeneration)
                node->prepare (processSpec);

            std::swap (pendingNode, node);
            pendingType = fxType;
            pendingSerial.store (serial, std::memory_order_release);
        }

        node.reset(); // an unused build, or the node that played before
        buildDone.post();
    }
}

std::unique_ptr<QvFxUnitProcBase> QvKORVEL_FxUnitEng::makePreparedNode (int fxType, const juce::dsp::ProcessSpec& spec)
{
    auto node = buildNode (fxType);
    const float bpm = tempoBpm.load();
    node->setTempo (bpm > 0.0f ? bpm : 120.0f);
    node->songPositionPpq = songPositionPpq;
    node->prepare (spec);
    return node;
}

void QvKORVEL_FxUnitEng::buildRestoredNode()
{
    restoredNode.reset();
    const int type = requestedType.load();

    juce::dsp::ProcessSpec spec;
    {
        const juce::ScopedLock lock (nodeLock);

        if (type == activeType)
            return;

        spec = processSpec;
        restoredSpecGeneration = specGeneration;
    }

    restoredTempo = tempoBpm.load();
    restoredNode = makePreparedNode (type, spec);
    restoredParams = currentNodeParams();

    // In buffers of its own: this thread may run beside a block.
    juce::AudioBuffer<float> silence ((int) juce::jlimit (1u, 2u, spec.numChannels), 1);
    juce::AudioBuffer<float> noModulation (numModLanes, 1);
    settleNode (*restoredNode, spec, restoredParams, juce::dsp::AudioBlock<float> (silence), FxModBlock (noModulation));
    restoredType = type;
}

void QvKORVEL_FxUnitEng::placeRestoredNode()
{
    const int type = requestedType.load();
    bool swapped = false;
    {
        const juce::ScopedLock lock (nodeLock);

        if (restoredNode != nullptr && restoredType == type)
        {
            // Prepared again in between: the node follows, as a build does.
            if (restoredSpecGeneration != specGeneration)
                restoredNode->prepare (processSpec);

            std::swap (activeNode, restoredNode);
            activeType = type;
            activeNodeIsNone = dynamic_cast<QvFxNode_None*> (activeNode.get()) != nullptr;
            activeNodeSettled = restoredSpecGeneration == specGeneration;
            settledParams = restoredParams;
            settledTempo = restoredTempo;
            swapped = true;
        }
        else if (type != activeType)
        {
            return;   // another type asked for since the build: the usual switch follows
        }
    }

    // The node of the requested type plays: no switch is under way. A build
    // still running for one ends as a spare that is never swapped in.
    currentType.store (type);
    swapDueAt = -1;
    outputFade.setCurrentAndTargetValue (1.0f);

    if (swapped && tempoBpm.load() > 0.0f)
        tempoChanged = true;
}

void QvKORVEL_FxUnitEng::dropReplacedNode()
{
    restoredNode.reset();
}

void QvKORVEL_FxUnitEng::retireSwappedOutNode()
{
    if (! retireRequested.exchange (false, std::memory_order_acquire))
        return;

    std::unique_ptr<QvFxUnitProcBase> retired;
    {
        const juce::ScopedLock lock (nodeLock);

        if (pendingSerial.load() == 0) // not already replaced by a newer build
            retired = std::move (pendingNode);
    }
}
