#pragma once

#include <JuceHeader.h>
#include "engine/AudioProcBase.h"
#include "engine/BandMeterFeed.h"
#include "engine/EngineParamIds.h"
#include "engine/EngineRoute.h"
#include "engine/EqParamStore.h"
#include "dsp/GainRamp.h"
#include "engine/Limiter.h"
#include "engine/MasterSection.h"
#include "engine/ModDisplayFeed.h"
#include "engine/ParamRouteMap.h"
#include "engine/ThreeBandCrossover.h"
#include "engine/ThreeBandEQ.h"
#include "engine/modulation/EnvParamStore.h"
#include "engine/modulation/LfoParamStore.h"
#include "engine/modulation/MacroParamStore.h"
#include "engine/modulation/ModSignalBuffer.h"

#include <array>
#include <atomic>
#include <cstdint>

class WaveformFeed;
class QvKORVEL_BandEngine;
class QvKORVEL_FxUnitEng;
class QvMod2_LfoEngine;
class QvMod2_EnvEngine;
class QvMod2_MacroEngine;
struct ModSlotTable;

// Runs the signal flow of every block: modulation sources, master input gain,
// crossover, the three bands, sum, master FX unit, equaliser, master pan and
// output gain, limiter, then the meter and display feeds.
class QvKORVEL_MainEngine : public QvAudioProcBase,
                            private juce::MultiTimer
{
public:
    static constexpr int numBands = 3;
    static constexpr int unitsPerBand = 5;
    static constexpr int numModSignals = 10;
    static constexpr int numLfos = 4;
    static constexpr int numEnvFollowers = 2;

    QvKORVEL_MainEngine (BandMeterSink& bandMeters,
                         WaveformFeed& waveformFeed,
                         ModSlotTable* bandUnitSlotTables,   // fifteen: low units 1-5, mid 1-5, high 1-5
                         ModSlotTable& masterUnitSlotTable,
                         juce::Value* modSignalValues);
    ~QvKORVEL_MainEngine() override;

    // Every control starts where it stands after a prepare, and again at the
    // first block after it: what a host set in between (a state, a chunk,
    // parameters one by one) plays from that block's first sample, as if it
    // had come before the prepare. Changes after a block has played glide.
    void prepare (const juce::dsp::ProcessSpec& spec);
    void renderBlock (juce::dsp::AudioBlock<float>& main, juce::dsp::AudioBlock<float>& sidechain);
    void reset() override;

    // Any thread: one atomic store into the module the ID belongs to.
    void setParameterById (const juce::String& id, float value) override;
    EngineRoute findRoute (const juce::String& id) const noexcept { return routes.find (id); }

    void setTempo (double bpm);
    // Any thread: the tempo the units' synced times follow (120 until a host gives one).
    float getTempoBpm() const noexcept { return unitTempoBpm.load(); }

    // Any thread. An order that is not a permutation of 0..4 is ignored.
    void setBandFxOrder (int bandIndex, const std::array<int, unitsPerBand>& order);
    void setBandMutes (bool lowMuted, bool midMuted, bool highMuted);

    int getLimiterLookAheadSamples() const noexcept { return limiter.getLookAheadSamples(); }

    // The FX types of a state the host restored, in place before the next
    // block, in all sixteen units (QvKORVEL_FxUnitEng::buildRestoredNode).
    // Not on the audio thread; the placing only while no block runs.
    void buildRestoredFxNodes();
    void placeRestoredFxNodes();
    void dropReplacedFxNodes();

    // Any thread: whether an editor shows the modulation display. While it
    // does not, an LFO that no slot reads is only advanced, not rendered.
    void setModDisplayOpen (bool isOpen) noexcept { modDisplayOpen.store (isOpen); }

    // Message thread: hands the meter copies and display values over. Runs from
    // the engine's poll timer; public so a test can drive it without a message loop.
    void publishToMessageThread();

    // Host position in quarter notes while playing, -1 while stopped.
    std::atomic<float> transportPositionPpq { 0.0f };
    std::atomic<bool> latencyChanged { true };
    std::atomic<bool> limiterOn { false };
    std::atomic<bool> limiterResetRequest { false };
    std::atomic<float> crossoverLowMidHz { 255.0f }, crossoverMidHighHz { 4427.0f };
    static constexpr float limiterThresholdDb = -0.1f;
    std::atomic<int> waveformSourceIndex { 0 };

    const EngineParamIdGroups& getParamIdGroups() const noexcept { return idGroups; }
    const QvMasterSection& getMasterSection() const noexcept { return master; }
    bool isBandMuted (int band) const noexcept;
    QvKORVEL_BandEngine& getBand (int band) noexcept { return *bands[(size_t) band]; }
    const LfoParamStore& getLfoParamStore (int lfo) const noexcept { return lfoParamStores[(size_t) lfo]; }
    const EnvParamStore& getEnvParamStore (int env) const noexcept { return envParamStores[(size_t) env]; }
    const MacroParamStore& getMacroParamStore() const noexcept { return macroParamStore; }
    const EqParamStore& getEqParamStore() const noexcept { return eqParamStore; }
    QvKORVEL_FxUnitEng& getMasterFxUnit() noexcept { return *masterFxUnit; }

    static constexpr int meterPollIntervalMs = 10;

private:
    enum EngineTimerId { handOffPollTimer = 0 };

    void timerCallback (int timerID) override;
    template <typename Fn> void forEachFxUnit (Fn&& fn);
    void buildParameterIdGroups();
    void updateHostPosition (float& positionPpq, bool& isPlaying);
    std::uint32_t findReadModSources() const noexcept;
    void runModulationSources (const juce::dsp::AudioBlock<float>& main, const juce::dsp::AudioBlock<float>& sidechain,
                               float positionPpq, bool isPlaying, int numSamples);
    void feedWaveform (int numSamples);
    void passRenderModeToUnits();
    void landOnControls();
    void runLimiter (juce::dsp::AudioBlock<float>& main, int numChannels, int numSamples);
    void sumBands (juce::dsp::AudioBlock<float>& main, int numChannels, int numSamples);
    juce::dsp::AudioBlock<float> bandBlock (int band, int numChannels, int numSamples);

    std::array<std::unique_ptr<QvKORVEL_BandEngine>, numBands> bands;
    ThreeBandCrossover crossover;
    std::array<juce::AudioBuffer<float>, numBands> bandBuffers;

    std::array<LfoParamStore, numLfos> lfoParamStores;
    std::array<EnvParamStore, numEnvFollowers> envParamStores;
    MacroParamStore macroParamStore;
    std::array<std::unique_ptr<QvMod2_LfoEngine>, numLfos> lfoEngines;
    std::array<std::unique_ptr<QvMod2_EnvEngine>, numEnvFollowers> envEngines;
    std::unique_ptr<QvMod2_MacroEngine> macroEngine;
    ModSignalBuffer modSignalBuffer;
    // Bit k: channel k of the modulation buffer was rendered this block. The
    // units read a slot only when its channel's bit is set (audio thread).
    std::uint32_t renderedModSources = ~0u;
    std::atomic<bool> modDisplayOpen { true };
    std::atomic<float> unitTempoBpm { 120.0f };
    ModSlotTable* unitSlotTables;   // fifteen, as handed to the constructor
    ModSlotTable& masterSlotTable;

    bool waveformFeedFed = false;
    bool transportWasStopped = true;
    bool landOnNextBlock = false;   // no block has run since the last prepare

    QvMasterSection master;
    QvLimiter limiter;

    // Switching the limiter crossfades over 5 ms between the signal before it
    // (limiterDry) and its output; 1 is the limiter's output. Switched on from
    // an empty look-ahead, the fade waits until the delay is full (its first
    // output samples are silent).
    static constexpr double limiterFadeSeconds = 0.005;
    GainRamp limiterMix { 0.0f };
    juce::AudioBuffer<float> limiterDry;
    bool limiterRunning = false;   // processed since its look-ahead was last cleared
    int limiterFadeDelay = 0;      // samples the fade-in still waits
    bool unitsRenderOffline = false;
    std::unique_ptr<QvKORVEL_FxUnitEng> masterFxUnit;
    EqParamStore eqParamStore;
    Qv3BandEQ eq { &eqParamStore };

    BandMeterFeed bandMeterFeed;
    ModDisplayFeed modDisplayFeed;

    EngineParamIdGroups idGroups;
    ParamRouteMap<EngineRoute> routes;

    BandMeterSink& bandMeters;
    WaveformFeed& waveformFeed;
    juce::Value* modSignalValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_MainEngine)
};
