#pragma once

#include <JuceHeader.h>
#include "engine/BandCtrlParamIds.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class QvKORVEL_FxUnitEng;
class QvKORVEL_MainEngine;
class ModSlotTable;

// One band (low, mid or high): input gain, five FX units in the user's order,
// mid/side width, pan, output gain and a mute fade. Bypass passes the band's
// input through (the units keep running) and still obeys the mute.
//
// Switches that would step the signal are faded: bypass crossfades between
// the processed band and its input over 5 ms (and is bit-exact once there);
// a new FX order dips the units' output to silence over 3 ms, swaps the order
// at that sample and fades back in over 3 ms.
class QvKORVEL_BandEngine : public juce::dsp::ProcessorBase
{
public:
    static constexpr int numUnits = 5;
    using UnitOrder = std::array<int, numUnits>;

    QvKORVEL_BandEngine (int bandIndex, const std::array<ModSlotTable*, numUnits>& slotTables,
                         QvKORVEL_MainEngine* mainEngine);
    ~QvKORVEL_BandEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    // Any thread: atomic stores only. Every ID is also offered to the five units.
    void setBandParameter (const juce::String& id, float value);
    // The same store for a band control known by its position (BandCtrlParamIds order).
    void setBandControl (int control, float value) noexcept;
    void setMute (bool shouldBeMuted) noexcept;
    bool isMuted() const noexcept { return muted.load(); }

    // Any thread. Taken over by the audio thread at the start of a block; an
    // order that is not a permutation of 0..4 is ignored there.
    void setPendingOrder (const UnitOrder& order);

    // Starts every control where it stands: gains, width, pan, mute and
    // bypass land on their values, an FX order asked for takes over without
    // its dip, and each unit lands too. Allocates nothing: the audio thread
    // calls it for the first block after a prepare, which calls it too.
    void landOnControls() noexcept;

    void setTempo (float bpm);
    // Audio thread: the host renders offline (FX type switches wait for their node).
    void setNonRealtime (bool isOffline) noexcept;
    // renderedSources (optional, owned by the caller, read on the audio
    // thread): bit k set when channel k holds this block's signal; a slot
    // selecting a channel that was not rendered counts as inactive.
    void setModSourceBlock (const juce::dsp::AudioBlock<float>& modSignalView,
                            const std::uint32_t* renderedSources = nullptr);

    // The order taken from the writer (audio thread's copy); it plays once the
    // dip that hides the change has faded out.
    UnitOrder getUnitOrder() const noexcept { return orderSwapCountdown > 0 ? nextUnitOrder : unitOrder; }
    QvKORVEL_FxUnitEng& getUnit (int index) const noexcept { return *units[(size_t) index]; }
    const juce::CriticalSection& getOrderLock() const noexcept { return orderLock; }

    static constexpr double gainRampSeconds = 0.0015;
    static constexpr double muteFadeSeconds = 0.002;
    static constexpr double widthRampSeconds = 0.001;
    static constexpr double bypassFadeSeconds = 0.005;
    static constexpr double orderFadeSeconds = 0.003;

private:
    void updateBandTargets() noexcept;
    void takePendingOrder() noexcept;
    void processPiece (const juce::dsp::AudioBlock<float>& block) noexcept;
    void mixBypass (const juce::dsp::AudioBlock<float>& block) noexcept;
    void applyWidth (const juce::dsp::AudioBlock<float>& block) noexcept;
    void snapWidthRamps() noexcept;
    void takePendingOrderAtOnce() noexcept;

    juce::SharedResourcePointer<BandCtrlParamIds> bandCtrlIdTable;
    juce::dsp::ProcessSpec spec { 44100.0, 0, 2 };
    int bandIndex;
    juce::StringArray bandCtrlIds;

    juce::LinearSmoothedValue<float> inGainRamp { 1.0f }, outGainRamp { 1.0f },
                                     panLeftRamp { 1.0f }, panRightRamp { 1.0f }, muteFadeRamp { 1.0f };
    std::atomic<float> inValue { 0.5f }, outValue { 0.5f }, widthValue { 0.5f }, panValue { 0.5f };
    std::atomic<bool> muted { false };
    std::atomic<bool> bypassed { false };
    juce::AudioBuffer<float> dryBuffer;

    std::array<std::unique_ptr<QvKORVEL_FxUnitEng>, numUnits> units;

    float currentWidth = 1.0f;
    bool widthActive = false;
    juce::LinearSmoothedValue<float> sideGainRamp { 0.0f }, midGainRamp { 0.0f };
    juce::AudioBuffer<float> workBlock;

    UnitOrder unitOrder { 0, 1, 2, 3, 4 };
    UnitOrder pendingUnitOrder { 0, 1, 2, 3, 4 };
    std::atomic<bool> pendingOrderFlag { false };

    // Bypass crossfade: 0 the processed band, 1 its input.
    juce::LinearSmoothedValue<float> bypassFade { 0.0f };

    // FX-order dip: gain of the units' output; the order in nextUnitOrder
    // takes over when orderSwapCountdown (samples) reaches 0.
    juce::LinearSmoothedValue<float> orderFade { 1.0f };
    UnitOrder nextUnitOrder { 0, 1, 2, 3, 4 };
    int orderSwapCountdown = 0;

    juce::CriticalSection orderLock;
    QvKORVEL_MainEngine* mainEngine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_BandEngine)
};
