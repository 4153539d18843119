#include "fx/FxUnitEng.h"

#include "engine/modulation/ModSlotTable.h"
#include "fx/FxTypeTable.h"
#include "fx/NodeFactory.h"
#include "fx/nodes/None.h"

#include <cmath>
#include <thread>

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
} // namespace

QvKORVEL_FxUnitEng::QvKORVEL_FxUnitEng (int band, int unit, ModSlotTable* slotTable, QvKORVEL_MainEngine* engine)
    : fxTypeTableRef (acquireFxTypeTable()),
      bandIndex (band),
      unitIndex (unit),
      modSlotTable (slotTable),
      mainEngine (engine)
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
    activeNode->mainEngine = mainEngine;
    pendingNode = std::make_unique<QvFxNode_None>();
    pendingNode->mainEngine = mainEngine;

    allocateBuffers ((int) processSpec.maximumBlockSize);

    startTimer (TypeChangeWatchTimer, typeChangeWatchMs);
}

QvKORVEL_FxUnitEng::~QvKORVEL_FxUnitEng()
{
    stopTimer (NodeFactoryTimer);
    stopTimer (SwapReadyTimer);
    stopTimer (TypeChangeWatchTimer);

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

void QvKORVEL_FxUnitEng::setModSourceBlock (const juce::dsp::AudioBlock<float>& modSignalView)
{
    modSourceView = modSignalView;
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
    {
        // Nodes are sized for the spec they were prepared with: prepare them
        // again when it changes. The host's prepare is not on the audio
        // thread, so waiting for a build in progress is fine here.
        const juce::ScopedLock lock (nodeLock);

        const bool specChanged = spec.sampleRate != processSpec.sampleRate
                                 || spec.maximumBlockSize != processSpec.maximumBlockSize
                                 || spec.numChannels != processSpec.numChannels;
        processSpec = spec;

        if (specChanged)
        {
            activeNode->prepare (processSpec);
            pendingNode->prepare (processSpec);
        }
    }

    allocateBuffers ((int) spec.maximumBlockSize);

    // The mix starts where its parameter stands: gliding in from 0.5 would
    // fade every unit in from 0.82 (the empty type) after each prepare.
    const double sampleRate = spec.sampleRate;
    const float m = mix.load();
    dryGain.reset (sampleRate, 0.08);
    dryGain.setCurrentAndTargetValue (std::pow (1.0f - m, 0.7f));
    wetGain.reset (sampleRate, 0.08);
    wetGain.setCurrentAndTargetValue (std::pow (m, 0.7f));
    onGain.reset (sampleRate, 0.001);
    offGain.reset (sampleRate, 0.001);
    onGain.setTargetValue (isOn.load() ? 1.0f : 0.0f);
    offGain.setTargetValue (isOn.load() ? 0.0f : 1.0f);
    outputFade.reset (sampleRate, (double) typeFadeMs * 0.001);
    outputFade.setCurrentAndTargetValue (1.0f);
}

void QvKORVEL_FxUnitEng::reset()
{
    if (activeNode != nullptr)
        activeNode->reset();
}

void QvKORVEL_FxUnitEng::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    juce::ScopedNoDenormals noDenormals;

    swapInPendingNode();

    const bool on = isOn.load();
    onGain.setTargetValue (on ? 1.0f : 0.0f);
    offGain.setTargetValue (on ? 0.0f : 1.0f);

    // The dry copies hold two channels at most.
    auto block = context.getOutputBlock();
    auto stereoBlock = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t) 2));

    // A host may hand over more samples than it announced: never give a node
    // or the dry copies more than they were prepared for.
    const auto chunk = dryBuffer.getNumSamples();

    for (size_t start = 0; start < block.getNumSamples(); start += chunk)
    {
        auto part = stereoBlock.getSubBlock (start, juce::jmin (chunk, block.getNumSamples() - start));
        processChunk (part, start, on);
    }
}

void QvKORVEL_FxUnitEng::swapInPendingNode()
{
    if (! swapReady.load() || ! nodeLock.tryEnter())
        return; // a build holds the lock: swap at the next block

    std::swap (activeNode, pendingNode);
    std::swap (activeType, pendingType);
    swapReady.store (false);

    // The node took the tempo of its build; a tempo pushed since then went to
    // the node it replaces.
    if (tempoBpm.load() > 0.0f)
        tempoChanged = true;

    // When the type changed again while this node was built, stay silent:
    // the node of the latest type follows and fades in.
    if (activeType == currentType.load())
        outputFade.setTargetValue (1.0f);

    nodeLock.exit();
}

void QvKORVEL_FxUnitEng::processChunk (juce::dsp::AudioBlock<float>& block, size_t modOffset, bool on)
{
    // One reading of the on/off flag per block, the one the crossfade was aimed with.
    if (on || onGain.isSmoothing())
        runNodePath (block, modOffset);

    applyRamp (outputFade, block);
}

void QvKORVEL_FxUnitEng::runNodePath (juce::dsp::AudioBlock<float>& block, size_t modOffset)
{
    const auto n = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    auto dryA = dryBuffer.getSubsetChannelBlock (0, n).getSubBlock (0, numSamples);
    auto dryB = dryBuffer.getSubsetChannelBlock (n, n).getSubBlock (0, numSamples);
    auto modView = modBlock.getSubBlock (0, numSamples);

    updateType();

    dryA.copyFrom (block);
    dryB.copyFrom (block);

    if (tempoChanged)
    {
        tempoChanged = false;
        activeNode->setTempo (tempoBpm.load());
    }

    sumControlModulation (modView, modOffset, (int) numSamples);
    updateMix ((int) numSamples);

    FxNodeParams params;
    params.knob1 = nodeParams[0].load();
    params.knob2 = nodeParams[1].load();
    params.knob3 = nodeParams[2].load();
    params.knob4 = nodeParams[3].load();
    params.button1 = nodeParams[4].load();
    params.button2 = nodeParams[5].load();
    params.button3 = nodeParams[6].load();
    params.button4 = nodeParams[7].load();

    const juce::dsp::ProcessContextReplacing<float> nodeContext (block);
    activeNode->processWithModulation (nodeContext, modView, &params, modulatedFlags, (int) numSamples);

    applyRamp (wetGain, block);
    applyRamp (dryGain, dryA);
    block.add (dryA);

    if (isEmptyType (activeType))
        block.multiplyBy (emptyTypeGain);

    if (onGain.isSmoothing())
    {
        applyRamp (onGain, block);
        applyRamp (offGain, dryB);
        block.add (dryB);
    }
}

void QvKORVEL_FxUnitEng::updateType()
{
    const int requested = requestedType.load();
    if (requested == currentType.load())
        return;

    currentType.store (requested);
    swapReady.store (false);
    outputFade.setTargetValue (0.0f);
    typeChangeSignal.post();
}

void QvKORVEL_FxUnitEng::updateMix (int numSamples)
{
    float m = mix.load();

    if (modulatedFlags[modLaneMix])
    {
        m += juce::FloatVectorOperations::findMaximum (modBlock.getChannelPointer (modLaneMix), numSamples);
        m = juce::jlimit (0.00001f, 0.999999f, m);
    }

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

void QvKORVEL_FxUnitEng::applyRamp (juce::LinearSmoothedValue<float>& ramp, juce::dsp::AudioBlock<float>& block)
{
    if (! ramp.isSmoothing())
    {
        const float gain = ramp.getTargetValue();
        if (gain != 1.0f)
            block.multiplyBy (gain);
        return;
    }

    const auto channels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    for (size_t i = 0; i < numSamples; ++i)
    {
        const float gain = ramp.getNextValue();
        for (size_t c = 0; c < channels; ++c)
            block.getChannelPointer (c)[i] *= gain;
    }
}

void QvKORVEL_FxUnitEng::timerCallback (int timerId)
{
    if (timerId == TypeChangeWatchTimer)
    {
        const int elapsedMs = typeChangeSignal.takeElapsedMs();
        if (elapsedMs >= 0)
            startTimer (NodeFactoryTimer, juce::jmax (1, typeFadeMs - elapsedMs)); // restarts a running one
    }
    else if (timerId == NodeFactoryTimer)
    {
        stopTimer (NodeFactoryTimer);
        std::thread builder (runFxNodeFactoryThread, this);
        builder.join();
        startTimer (SwapReadyTimer, swapDelayMs);
    }
    else if (timerId == SwapReadyTimer)
    {
        stopTimer (SwapReadyTimer);
        swapReady.exchange (true);
    }
}

void QvKORVEL_FxUnitEng::runFxNodeFactoryThread (QvKORVEL_FxUnitEng* unit)
{
    unit->createFxNode (unit->currentType.load());
}

std::unique_ptr<QvFxUnitProcBase> QvKORVEL_FxUnitEng::buildNode (int fxType)
{
    return makeFxNode (fxType);
}

void QvKORVEL_FxUnitEng::createFxNode (int fxType)
{
    const juce::ScopedLock lock (nodeLock);

    auto node = buildNode (fxType);
    std::swap (pendingNode, node);
    pendingType = fxType;
    node.reset(); // after a swap this is the node that played before

    const float bpm = tempoBpm.load();
    pendingNode->setTempo (bpm > 0.0f ? bpm : 120.0f);
    pendingNode->mainEngine = mainEngine;
    pendingNode->prepare (processSpec);
}
