#pragma once

#include <JuceHeader.h>
#include "core/BandMuteSolo.h"
#include "core/GuiStateHandOff.h"
#include "core/KnockOnQueue.h"
#include "core/ListenerRoute.h"
#include "core/ParamBase.h"
#include "core/ParameterLayout.h"
#include "core/PluginSettingState.h"
#include "engine/BlockHandOff.h"
#include "engine/LevelMeterFeed.h"
#include "engine/MainEngine.h"
#include "engine/ParamRouteMap.h"
#include "engine/WaveformFeed.h"
#include "fx/ModSlotTable.h"

#include <array>
#include <atomic>

class QvkorvelAudioProcessor : public juce::AudioProcessor,
                               public QvParamBase,
                               public PluginSettingState
{
public:
    // The MIDI-learn base brings a plain juce::Timer; the processor's jobs use the multi-timer.
    using juce::MultiTimer::startTimer;
    using juce::MultiTimer::stopTimer;
    using juce::MultiTimer::isTimerRunning;
    using juce::MultiTimer::getTimerInterval;

    QvkorvelAudioProcessor();
    ~QvkorvelAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "QV-KORVEL"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    // Defined beside the plug-in's creation hook (entry/), the one file that knows the editor.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void timerCallback (int timerID) override;
    using QvMidiLearnHandler::timerCallback;

    // Listener of all 613 parameters: every change, from the editor, the host
    // or the store, arrives here and is routed by its ID.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Band 0-2 and the unit indexes in processing order; anything but a
    // permutation of 0..4 is ignored and the current order stays.
    void fxOrderChanged (int bandIndex, const FxOrder& order) override;

    // Where the listener sends an ID (the engine for every ID it does not handle itself).
    ListenerRoute findListenerRoute (const juce::String& id) const noexcept { return listenerRoutes.find (id); }

    // The latency the next block applies: the limiter's look-ahead while it is
    // on, 0 while nothing is prepared or no rate is named (audio passes through).
    int latencyOfNextBlock() const noexcept;

    // The block entry's latency test without its countdown (audio thread):
    // reports a change the engine flagged. False when another thread was
    // reporting at that moment; the flag then waits for the next test.
    bool updateReportedLatency();

    // Not on the audio thread: reports latencyOfNextBlock() now, so that a
    // host reading the latency after a prepare or a state gets the next
    // block's. The host hears of a change as from the block entry.
    void reportLatencyNow();

    //==============================================================================
    // Asks the block entry to ramp the output gain towards 0 or 1 over the preset
    // crossfade length. Safe to call from any thread; applied at the next block.
    void requestPresetFade (bool fadeIn);

    //==============================================================================
    // The state element: one XML element for the host chunk, preset files and the clipboard.
    void writeStateToXml (juce::XmlElement& xml);
    std::unique_ptr<juce::XmlElement> createStateXml();
    juce::String stateToXmlText();
    bool loadPresetFromXmlText (const juce::String& text);
    void applyPresetXml (const juce::XmlElement* xml);

    // The element of a host chunk ("VC2!", length, XML text), or nothing for bad data.
    static std::unique_ptr<juce::XmlElement> readHostChunk (const void* data, int sizeInBytes);

    // Preset loads from the editor: fade out, apply 30 ms later, fade back in.
    void queuePresetChange (std::unique_ptr<juce::XmlElement> xml);
    bool queuePresetFromXmlText (const juce::String& text);
    bool loadPresetFile (const juce::File& archive);

    // Preset files; each returns whether the archive was written.
    // The chooser opens in `start`'s folder with its name suggested (or in `start` when it is a folder).
    std::unique_ptr<juce::FileChooser> showSavePresetChooser (const juce::File& start) const;
    bool savePresetAsFile (const juce::FileChooser& chooser);
    bool savePresetAsFile (const juce::File& chosen);
    bool writePresetArchive (const juce::File& looseFile);
    bool saveCurrentPreset();

    // Set from queuePresetChange until the fade-in is asked for; the editor polls it.
    std::atomic<bool> presetChangePending { false };
    // Set while a state element is applied: its parameter changes do not mark the preset modified.
    std::atomic<bool> applyingPreset { false };

    QvKORVEL_MainEngine& getEngine() noexcept { return *engine; }
    const juce::dsp::ProcessSpec& getPreparedSpec() const noexcept { return preparedSpec; }

    static constexpr int numLevelMeters = 8;
    static constexpr int numModSignals = 10;
    static constexpr int numBands = 3;
    static constexpr int unitsPerBand = 5;

    // Output, low, mid and high band, each left then right.
    std::array<LevelMeterFeed, numLevelMeters> levelMeters;
    WaveformFeed waveformFeed;
    std::array<std::array<int, unitsPerBand>, numBands> fxOrders {{ { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 }, { 0, 1, 2, 3, 4 } }};
    std::array<juce::Value, numModSignals> ModSignalValues;

    // Low units 1-5, mid units 1-5, high units 1-5, then the master FX unit.
    static constexpr int numModSlotTables = 16;
    static constexpr int masterModSlotTable = 15;
    std::array<ModSlotTable, numModSlotTables> modSlotTables;
    juce::Value loadingValue;
    juce::Value refreshValue;

private:
    // Takes the knock-on changes of a mute/solo switch for the message thread.
    struct MuteSoloParameterSetter : BandMuteSolo::ParameterSetter
    {
        explicit MuteSoloParameterSetter (QvkorvelAudioProcessor& p) : owner (p) {}
        void setMuteSoloParameter (int position, float plainValue) override;
        QvkorvelAudioProcessor& owner;
    };

    // The engine's band copies go to level meters 2-7.
    struct BandMeterForwarder : BandMeterSink
    {
        explicit BandMeterForwarder (std::array<LevelMeterFeed, numLevelMeters>& m) : meters (m) {}
        void pushBandMeterSamples (int meter, const float* samples, int numSamples) override
        {
            meters[(size_t) (2 + meter)].pushMonoSamples (samples, numSamples);
        }
        std::array<LevelMeterFeed, numLevelMeters>& meters;
    };

    void setUiStateText (const juce::String& key, const juce::String& text) override;

    int uiStateIndex (const juce::String& key) const;
    std::array<juce::String, QvUiState::numProperties> currentUiStateTexts() const;
    void publishGuiState (const GuiStateHandOff::Snapshot&);
    void publishHandedOverGuiState();
    void startFreshUndoHistory();

    void collectModulationParamIds();
    void buildListenerRoutes();
    void handleBandMuteSolo (int position, bool on);
    void handOnBandMutes();
    void sendMuteSoloKnockOns();
    using SavedParameterValues = std::array<float, QvParamLayout::numParameters>;
    std::unique_ptr<SavedParameterValues> gatherSavedParameterValues (const juce::XmlElement& xml) const;
    std::uint32_t applyMuteSoloCombination (const SavedParameterValues& saved);
    void writeStateHead (juce::XmlElement& xml);
    float savedPlainValue (int index) const;
    void requestPresetModifiedMark();
    void pollParameterHandOffs();

    void processSubBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    void passThrough (juce::AudioBuffer<float>& buffer) const;
    void applyPendingFadeRequest() noexcept;
    void pushOutputMeters();

    juce::dsp::ProcessSpec preparedSpec { 0.0, 10, 0 };
    bool noRateNamed = false;   // the last prepare named no usable rate: the audio passes through
    BandMeterForwarder bandMeterForwarder { levelMeters };
    std::unique_ptr<QvKORVEL_MainEngine> engine;

    juce::AudioBuffer<float> bypassDryBuffer;
    juce::AudioBuffer<float> sidechainCopy;      // sidechain kept aside when a mono main input is spread to both channels
    std::atomic<bool> globalBypass { false };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> presetCrossfadeGain { 1.0f };

    // Fade requests from the message thread: 0 none, 1 fade out, 2 fade in.
    enum FadeRequest { noFadeRequest = 0, fadeOutRequest = 1, fadeInRequest = 2 };
    std::atomic<int> pendingFadeRequest { noFadeRequest };

    // Output meter hand-over: the block entry fills outputMeterBuffer unless
    // timer 4 is reading it; timer 4 polls for a complete copy.
    BlockHandOff outputMeterBusy;
    int outputMeterSampleCount = 0;
    int outputMeterGathered = 0;       // samples folded into the copy since the last poll
    juce::AudioBuffer<float> outputMeterBuffer;

    std::unique_ptr<juce::XmlElement> pendingPresetXml;
    GuiStateHandOff guiStateHandOff { [this] { publishHandedOverGuiState(); } };

    int latencyCheckCountdown = 0;
    // Held by whichever thread is reporting the latency: the block entry's
    // test never waits for it, a report from elsewhere waits for the test.
    std::atomic<bool> latencyReportBusy { false };
    bool firstBlockSeen = false;

    juce::StringArray muteSoloParamIds, modulationParamIds;
    std::array<int, BandMuteSolo::numPositions> muteSoloParamIndexes {};
    ParamRouteMap<ListenerRoute> listenerRoutes;
    BandMuteSolo bandMuteSolo;
    MuteSoloParameterSetter muteSoloSetter { *this };

    // Work the listener hands to the message thread. The knock-on changes of
    // the mute/solo switches are set there, in order: setting a parameter from
    // inside a listener (JUCE still holds the first switch's listener lock) or
    // from the audio thread can deadlock with a host setting the other way.
    struct KnockOnChange
    {
        std::int8_t position = 0;
        bool on = false;
    };

    KnockOnQueue<KnockOnChange, 64> knockOnChanges;
    std::atomic<bool> knockOnOverflow { false };
    std::atomic<bool> presetModifiedRequest { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvkorvelAudioProcessor)
};
