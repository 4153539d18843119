#include "engine/MainEngine.h"
#include "engine/BandEngine.h"
#include "engine/FxOrder.h"
#include "engine/modulation/EnvEngine.h"
#include "engine/modulation/LfoEngine.h"
#include "engine/modulation/MacroEngine.h"
#include "fx/ModSlotTable.h"
#include "fx/FxUnitEng.h"
#include "engine/WaveformFeed.h"

#include <utility>

QvKORVEL_MainEngine::QvKORVEL_MainEngine (BandMeterSink& meters,
                                          WaveformFeed& feed,
                                          ModSlotTable* bandUnitSlotTables,
                                          ModSlotTable& masterUnitSlotTable,
                                          juce::Value* values)
    : unitSlotTables (bandUnitSlotTables),
      masterSlotTable (masterUnitSlotTable),
      bandMeters (meters),
      waveformFeed (feed),
      modSignalValues (values)
{
    limiter.setLimiterThresholdDb (limiterThresholdDb);

    for (int band = 0; band < numBands; ++band)
    {
        std::array<ModSlotTable*, unitsPerBand> tables {};

        for (int unit = 0; unit < unitsPerBand; ++unit)
            tables[(size_t) unit] = bandUnitSlotTables + band * unitsPerBand + unit;

        bands[(size_t) band] = std::make_unique<QvKORVEL_BandEngine> (band, tables, this);
    }

    for (int i = 0; i < numLfos; ++i)
        lfoEngines[(size_t) i] = std::make_unique<QvMod2_LfoEngine> (&lfoParamStores[(size_t) i], i);

    for (int i = 0; i < numEnvFollowers; ++i)
        envEngines[(size_t) i] = std::make_unique<QvMod2_EnvEngine> (&envParamStores[(size_t) i], i);

    macroEngine = std::make_unique<QvMod2_MacroEngine> (&macroParamStore);
    masterFxUnit = std::make_unique<QvKORVEL_FxUnitEng> (3, 0, &masterUnitSlotTable, &transportPositionPpq);

    buildParameterIdGroups();

    // Meter copies and display values reach the message thread by this poll,
    // never by a timer started from the audio thread.
    startTimer (handOffPollTimer, meterPollIntervalMs);
}

QvKORVEL_MainEngine::~QvKORVEL_MainEngine()
{
    stopTimer (handOffPollTimer);
}

//==============================================================================
void QvKORVEL_MainEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto channels = (int) juce::jlimit (1u, 2u, spec.numChannels);
    const auto samples = (int) juce::jmax (1u, spec.maximumBlockSize);
    const juce::dsp::ProcessSpec bandSpec { spec.sampleRate, (juce::uint32) samples, (juce::uint32) channels };

    if (spec.sampleRate == processSpec.sampleRate && spec.maximumBlockSize == processSpec.maximumBlockSize
        && spec.numChannels == processSpec.numChannels)
    {
        // Nothing to size again, but a restart forgets all audio: the units
        // prepare their nodes afresh, as a new spec would have them do.
        masterFxUnit->prepare (bandSpec);

        for (auto& band : bands)
            band->prepare (bandSpec);

        reset();
        landOnControls();
        landOnNextBlock = true;
        return;
    }

    processSpec = spec;

    // The limiter's look-ahead follows the sample rate.
    latencyChanged.exchange (true);

    crossover.prepare (bandSpec);
    eq.prepare (bandSpec);
    masterFxUnit->prepare (bandSpec);

    for (auto& band : bands)
        band->prepare (bandSpec);

    waveformFeed.restart();

    modSignalBuffer.allocate (samples);
    masterFxUnit->setModSourceBlock (modSignalBuffer.getView(), &renderedModSources);

    for (auto& band : bands)
        band->setModSourceBlock (modSignalBuffer.getView(), &renderedModSources);

    for (auto& lfo : lfoEngines)
        lfo->prepare (bandSpec);

    for (auto& env : envEngines)
        env->prepare (bandSpec);

    macroEngine->prepare (bandSpec);

    limiter.prepare (bandSpec);
    limiter.setLimiterThresholdDb (limiterThresholdDb);
    limiterDry.setSize (channels, samples, false, true, false);
    limiterMix.reset (spec.sampleRate, limiterFadeSeconds);
    limiterMix.setCurrentAndTargetValue (limiterOn.load() ? 1.0f : 0.0f);
    limiterRunning = limiterOn.load();
    limiterFadeDelay = 0;

    for (auto& band : bandBuffers)
        band.setSize (channels, samples, false, true, false);

    bandMeterFeed.prepare (channels, samples);
    master.prepare (spec.sampleRate);
    modDisplayFeed.prepare (spec.sampleRate);

    reset();
    landOnControls();
    landOnNextBlock = true;
}

// What no block has played yet starts where its control stands. Nothing here
// allocates; a unit restarts its node only when its knobs or the tempo moved.
void QvKORVEL_MainEngine::landOnControls()
{
    master.landOnControls();

    for (auto& lfo : lfoEngines)
        lfo->landOnControls();

    for (auto& env : envEngines)
        env->landOnControls();

    macroEngine->landOnControls();

    for (auto& band : bands)
        band->landOnControls();

    masterFxUnit->landOnControls();
    eq.landOnControls();

    // The limiter plays, or not, from the first sample: its look-ahead holds
    // nothing yet, so there is no step to hide.
    const bool on = limiterOn.load();
    limiterMix.setCurrentAndTargetValue (on ? 1.0f : 0.0f);
    limiterRunning = on;
    limiterFadeDelay = 0;
}

template <typename Fn>
void QvKORVEL_MainEngine::forEachFxUnit (Fn&& fn)
{
    for (auto& band : bands)
        for (int unit = 0; unit < unitsPerBand; ++unit)
            fn (band->getUnit (unit));

    fn (*masterFxUnit);
}

void QvKORVEL_MainEngine::buildRestoredFxNodes()  { forEachFxUnit ([] (auto& unit) { unit.buildRestoredNode(); }); }
void QvKORVEL_MainEngine::placeRestoredFxNodes()  { forEachFxUnit ([] (auto& unit) { unit.placeRestoredNode(); }); }
void QvKORVEL_MainEngine::dropReplacedFxNodes()   { forEachFxUnit ([] (auto& unit) { unit.dropReplacedNode(); }); }

// Every state the audio passes through, in signal order; the modulation
// sources that only count time (LFOs, macros) keep their phase.
void QvKORVEL_MainEngine::reset()
{
    for (auto& env : envEngines)
        env->reset();

    crossover.reset();

    for (auto& band : bandBuffers)
        band.clear();

    for (auto& band : bands)
        band->reset();

    masterFxUnit->reset();
    eq.reset();
    limiter.reset();
}

//==============================================================================
juce::dsp::AudioBlock<float> QvKORVEL_MainEngine::bandBlock (int band, int numChannels, int numSamples)
{
    return juce::dsp::AudioBlock<float> (bandBuffers[(size_t) band])
        .getSubsetChannelBlock (0, (size_t) numChannels)
        .getSubBlock (0, (size_t) numSamples);
}

void QvKORVEL_MainEngine::renderBlock (juce::dsp::AudioBlock<float>& mainIn, juce::dsp::AudioBlock<float>& sidechain)
{
    const auto numSamples = (int) mainIn.getNumSamples();
    const auto numChannels = (int) juce::jmin (mainIn.getNumChannels(), (size_t) bandBuffers[0].getNumChannels());

    if (numSamples > modSignalBuffer.getCapacity() || numChannels < 1)
        return;   // never prepared for this block: it passes unchanged

    auto main = mainIn.getSubsetChannelBlock (0, (size_t) numChannels);
    passRenderModeToUnits();

    // 1-2. Master targets, host position and tempo.
    master.updateTargets();

    float positionPpq = 0.0f;
    bool isPlaying = false;
    updateHostPosition (positionPpq, isPlaying);

    // After the tempo: synced times start at the host's.
    if (std::exchange (landOnNextBlock, false))
        landOnControls();

    // 3-4. Modulation sources (the followers hear the input before any gain), then the waveform view.
    runModulationSources (main, sidechain, positionPpq, isPlaying, numSamples);
    feedWaveform (numSamples);

    // 5-6. Input gain and the split into bands, at the frequencies read once for the block.
    master.applyInputGain (main);
    crossover.process (main, bandBlock (0, numChannels, numSamples), bandBlock (1, numChannels, numSamples),
                       bandBlock (2, numChannels, numSamples),
                       crossoverLowMidHz.load(), crossoverMidHighHz.load(), numSamples);

    // 7. Starting playback after a stop clears every effect tail once.
    if (isPlaying && transportWasStopped)
    {
        for (auto& band : bands)
            band->reset();

        masterFxUnit->reset();
        transportWasStopped = false;
    }

    // 8. The bands.
    for (int band = 0; band < numBands; ++band)
    {
        auto block = bandBlock (band, numChannels, numSamples);
        bands[(size_t) band]->process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    // 9-10. Sum, master FX unit, equaliser.
    sumBands (main, numChannels, numSamples);
    masterFxUnit->process (juce::dsp::ProcessContextReplacing<float> (main));
    eq.process (juce::dsp::ProcessContextReplacing<float> (main));

    // 11-12. Pan and output gain.
    master.applyPanAndOutputGain (main);

    // 13. Limiter.
    runLimiter (main, numChannels, numSamples);

    // 14-15. Meter copies of the bands and the modulation display.
    bandMeterFeed.capture ({ &bandBuffers[0], &bandBuffers[1], &bandBuffers[2] }, numChannels, numSamples);
    modDisplayFeed.process (modSignalBuffer.getView(), numSamples);
}

void QvKORVEL_MainEngine::passRenderModeToUnits()
{
    const bool offline = isNonRealtime();

    if (offline == unitsRenderOffline)
        return;

    unitsRenderOffline = offline;

    for (auto& band : bands)
        band->setNonRealtime (offline);

    masterFxUnit->setNonRealtime (offline);
}

void QvKORVEL_MainEngine::runLimiter (juce::dsp::AudioBlock<float>& main, int numChannels, int numSamples)
{
    const bool on = limiterOn.load();

    if (on && ! limiterRunning)
    {
        limiterRunning = true;
        limiterFadeDelay = limiter.getLookAheadSamples();
    }

    limiterMix.setTargetValue (on ? 1.0f : 0.0f);

    if (! limiterMix.isSmoothing() && limiterFadeDelay == 0)
    {
        if (on)
        {
            limiter.process (juce::dsp::ProcessContextReplacing<float> (main), numSamples);
        }
        else
        {
            // Switched off: the look-ahead is cleared once, after the crossfade.
            limiterRunning = false;

            if (limiterResetRequest.exchange (false))
                limiter.reset();
        }

        return;
    }

    // The crossfade hides the step of the look-ahead delay; the limiter runs
    // throughout, so it ends in the state it would have without the fade.
    for (int ch = 0; ch < numChannels; ++ch)
        limiterDry.copyFrom (ch, 0, main.getChannelPointer ((size_t) ch), numSamples);

    limiter.process (juce::dsp::ProcessContextReplacing<float> (main), numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        float toLimited = limiterMix.getCurrentValue();

        if (limiterFadeDelay > 0)
            --limiterFadeDelay;
        else
            toLimited = limiterMix.getNextValue();

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = main.getChannelPointer ((size_t) ch);
            out[i] = out[i] * toLimited + limiterDry.getSample (ch, i) * (1.0f - toLimited);
        }
    }
}

void QvKORVEL_MainEngine::updateHostPosition (float& positionPpq, bool& isPlaying)
{
    auto* hostPlayHead = getPlayHead();

    if (hostPlayHead == nullptr)
    {
        transportWasStopped = true;
        return;
    }

    double bpm = 120.0;

    if (const auto position = hostPlayHead->getPosition())
    {
        bpm = position->getBpm().orFallback (120.0);
        positionPpq = (float) position->getPpqPosition().orFallback (0.0);
        isPlaying = position->getIsPlaying();
    }

    transportPositionPpq.store (isPlaying ? positionPpq : -1.0f);
    setTempo ((double) (float) bpm);

    if (! isPlaying)
        transportWasStopped = true;
}

// The channels something reads this block: the open modulation display reads
// all of them, the waveform view its selected one, a unit each source an
// active slot of it selects.
std::uint32_t QvKORVEL_MainEngine::findReadModSources() const noexcept
{
    constexpr auto allSources = (1u << modSourceChannelCount) - 1u;

    if (modDisplayOpen.load())
        return allSources;

    std::uint32_t read = 0;

    if (waveformFeed.isActive())
        if (const auto source = waveformSourceIndex.load(); source >= 0 && source < modSourceChannelCount)
            read |= 1u << source;

    auto addSlots = [&read] (const ModSlotTable& table)
    {
        for (int slot = 0; slot < ModSlotTable::numSlots; ++slot)
            if (const auto reading = table.readSlot (slot); reading.active)
                read |= 1u << reading.channel;
    };

    for (int unit = 0; unit < numBands * unitsPerBand; ++unit)
        addSlots (unitSlotTables[unit]);

    addSlots (masterSlotTable);
    return read;
}

void QvKORVEL_MainEngine::runModulationSources (const juce::dsp::AudioBlock<float>& main,
                                                const juce::dsp::AudioBlock<float>& sidechain,
                                                float positionPpq, bool isPlaying, int numSamples)
{
    const auto read = findReadModSources();
    // Followers and macros always run; an unread LFO may leave its channel as it was.
    renderedModSources = ~0u;

    for (int i = 0; i < numLfos; ++i)
    {
        const auto bit = 1u << (modSourceLfo1 + i);
        auto out = modSignalBuffer.getChannels (modSourceLfo1 + i, 1);
        lfoEngines[(size_t) i]->setOutputRead ((read & bit) != 0);
        lfoEngines[(size_t) i]->processModulation (out, positionPpq, isPlaying, numSamples);

        if ((read & bit) == 0)
            renderedModSources &= ~bit;
    }

    static_assert (numEnvFollowers == 2, "the followers run as one pair");
    auto firstEnvOut = modSignalBuffer.getChannels (modSourceEnv1, 1);
    auto secondEnvOut = modSignalBuffer.getChannels (modSourceEnv1 + 1, 1);
    QvMod2_EnvEngine::processPair (*envEngines[0], firstEnvOut, *envEngines[1], secondEnvOut, main, sidechain, numSamples);

    auto macros = modSignalBuffer.getChannels (modSourceMacro1, modSourceMacroCount);
    macroEngine->processModulation (macros, positionPpq, isPlaying, numSamples);
}

void QvKORVEL_MainEngine::setTempo (double bpm)
{
    // A tempo of 0 or below, or one that is no finite number, leaves the last one.
    if (bpm == tempoBpm || ! (bpm > 0.0) || ! std::isfinite (bpm))
        return;

    tempoBpm = bpm;
    unitTempoBpm.store ((float) bpm);

    for (auto& band : bands)
        band->setTempo ((float) bpm);

    masterFxUnit->setTempo ((float) bpm);

    for (auto& lfo : lfoEngines)
        lfo->setTempo ((float) bpm);
}

void QvKORVEL_MainEngine::feedWaveform (int numSamples)
{
    if (! waveformFeed.isActive())
        return;

    const auto source = waveformSourceIndex.load();

    if (source >= 0 && source <= 5)
    {
        waveformFeed.push (modSignalBuffer.getView().getChannelPointer ((size_t) source), numSamples);
        waveformFeedFed = true;
    }
    else if (waveformFeedFed)
    {
        waveformFeed.push (nullptr, 0);
        waveformFeedFed = false;
    }
}

void QvKORVEL_MainEngine::sumBands (juce::dsp::AudioBlock<float>& main, int numChannels, int numSamples)
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* out = main.getChannelPointer ((size_t) ch);
        juce::FloatVectorOperations::copy (out, bandBuffers[0].getReadPointer (ch), numSamples);
        juce::FloatVectorOperations::add (out, bandBuffers[1].getReadPointer (ch), numSamples);
        juce::FloatVectorOperations::add (out, bandBuffers[2].getReadPointer (ch), numSamples);
    }
}

//==============================================================================
void QvKORVEL_MainEngine::setBandFxOrder (int bandIndex, const std::array<int, unitsPerBand>& order)
{
    // A band's order indexes its units, so only a permutation of 0..4 may pass.
    if (bandIndex < 0 || bandIndex >= numBands || ! fxorder::isPermutation (order))
        return;

    bands[(size_t) bandIndex]->setPendingOrder (order);
}

void QvKORVEL_MainEngine::setBandMutes (bool lowMuted, bool midMuted, bool highMuted)
{
    bands[0]->setMute (lowMuted);
    bands[1]->setMute (midMuted);
    bands[2]->setMute (highMuted);
}

bool QvKORVEL_MainEngine::isBandMuted (int band) const noexcept
{
    return bands[(size_t) band]->isMuted();
}

//==============================================================================
void QvKORVEL_MainEngine::timerCallback (int timerID)
{
    if (timerID == handOffPollTimer)
        publishToMessageThread();
}

void QvKORVEL_MainEngine::publishToMessageThread()
{
    bandMeterFeed.pushToMeters (bandMeters);

    if (modSignalValues != nullptr)
        modDisplayFeed.publish (modSignalValues);
}
