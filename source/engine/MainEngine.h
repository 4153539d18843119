#pragma once

#include <JuceHeader.h>
#include "engine/AudioProcBase.h"
#include "engine/BandMeterFeed.h"
#include "engine/EngineParamIds.h"
#include "engine/EngineRoute.h"
#include "engine/EqParamStore.h"
#include "engine/Limiter.h"
#include "engine/MasterSection.h"
#include "engine/ModDisplayFeed.h"
#include "engine/ParamRouteMap.h"
#include "engine/ThreeBandCrossover.h"
#include "engine/ThreeBandEQ.h"
#include "engine/modulation/ModSignalBuffer.h"

#include <array>
#include <atomic>

class QvMeter;
class WaveformViewComponent;
class QvKORVEL_FxUnitEng;
class ModSlotTable;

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

    QvKORVEL_MainEngine (QvMeter& lowLeft, QvMeter& lowRight,
                         QvMeter& midLeft, QvMeter& midRight,
                         QvMeter& highLeft, QvMeter& highRight,
                         WaveformViewComponent& waveformView,
                         ModSlotTable* bandUnitSlotTables,   // fifteen: low units 1-5, mid 1-5, high 1-5
                         ModSlotTable& masterUnitSlotTable,
                         juce::Value* modSignalValues);
    ~QvKORVEL_MainEngine() override;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void renderBlock (juce::dsp::AudioBlock<float>& main, juce::dsp::AudioBlock<float>& sidechain);
    void reset() override;

    // Any thread: one atomic store into the module the ID belongs to.
    void setParameterById (const juce::String& id, float value) override;
    EngineRoute findRoute (const juce::String& id) const noexcept { return routes.find (id); }

    void setTempo (double bpm);

    // Any thread. An order that is not a permutation of 0..4 is ignored.
    void setBandFxOrder (int bandIndex, const std::array<int, unitsPerBand>& order);
    void setBandMutes (bool lowMuted, bool midMuted, bool highMuted);

    int getLimiterLookAheadSamples() const noexcept { return limiter.getLookAheadSamples(); }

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
    bool isBandMuted (int band) const noexcept { return bandMuted[(size_t) band].load(); }
    const EqParamStore& getEqParamStore() const noexcept { return eqParamStore; }
    QvKORVEL_FxUnitEng& getMasterFxUnit() noexcept { return *masterFxUnit; }
    std::array<int, unitsPerBand> getPendingFxOrder (int band) const;

    static constexpr int meterPollIntervalMs = 10;

private:
    enum EngineTimerId { handOffPollTimer = 0 };

    void timerCallback (int timerID) override;
    void buildParameterIdGroups();
    void updateHostPosition (float& positionPpq, bool& isPlaying);
    void feedWaveformView (int numSamples);
    void sumBands (juce::dsp::AudioBlock<float>& main, int numChannels, int numSamples);
    juce::dsp::AudioBlock<float> bandBlock (int band, int numChannels, int numSamples);

    ThreeBandCrossover crossover;
    std::array<juce::AudioBuffer<float>, numBands> bandBuffers;
    ModSignalBuffer modSignalBuffer;

    bool waveformViewFed = false;
    bool transportWasStopped = true;

    QvMasterSection master;
    QvLimiter limiter;
    std::unique_ptr<QvKORVEL_FxUnitEng> masterFxUnit;
    EqParamStore eqParamStore;
    Qv3BandEQ eq { &eqParamStore };

    BandMeterFeed bandMeterFeed;
    ModDisplayFeed modDisplayFeed;

    std::array<std::atomic<bool>, numBands> bandMuted {};
    std::array<std::array<std::atomic<int>, unitsPerBand>, numBands> pendingFxOrder {};

    EngineParamIdGroups idGroups;
    ParamRouteMap<EngineRoute> routes;

    std::array<QvMeter*, 6> bandMeters;
    WaveformViewComponent* waveformView;
    juce::Value* modSignalValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_MainEngine)
};
