#pragma once

#include <JuceHeader.h>

#include "fx/FxTypeChangeSignal.h"
#include "fx/FxUnitProcBase.h"
#include "fx/ProcBase.h"

#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>

class FxTypeTable;
class QvKORVEL_MainEngine;
class ModSlotTable;

// One effect slot of a band or of the master section. Hosts one effect node
// and wraps its output in the dry/wet mix, the empty type's fixed gain, the
// on/off crossfade and the fade that hides a change of FX type.
//
// Type switch: the audio thread fades out and signals; a message-thread timer
// builds and prepares the new node on a worker thread 50 ms after the change,
// 30 ms later the node is marked ready and the next block swaps it in under
// nodeLock (try-lock only) and fades back in. The replaced node is freed by
// the next build, never on the audio thread.
class QvKORVEL_FxUnitEng : public QvProcBase, public juce::dsp::ProcessorBase, public juce::MultiTimer
{
public:
    enum TimerIds
    {
        NodeFactoryTimer = 0,
        SwapReadyTimer = 1,
        TypeChangeWatchTimer = 2
    };

    static constexpr int typeFadeMs = 50;        // fade-out and fade-in; the build starts once faded out
    static constexpr int swapDelayMs = 30;       // from the build to the swap
    static constexpr int typeChangeWatchMs = 10; // how often the message thread looks for a type change
    static constexpr float emptyTypeGain = 0.82f; // brings the empty type's two paths near unity at mix 0.5

    QvKORVEL_FxUnitEng (int bandIndex, int unitIndex, ModSlotTable* modSlotTable, QvKORVEL_MainEngine* mainEngine);
    ~QvKORVEL_FxUnitEng() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    void timerCallback (int timerId) override;

    // Any thread. IDs that are not this unit's are ignored.
    void setFxUnitParam (const juce::String& parameterId, float value);

    // Audio thread.
    void setTempo (float bpm);
    void setModSourceBlock (const juce::dsp::AudioBlock<float>& modSignalView);

    // Builder thread: builds and prepares the node of fxType into the pending slot.
    void createFxNode (int fxType);

protected:
    // The node constructor used by createFxNode; allocates.
    virtual std::unique_ptr<QvFxUnitProcBase> buildNode (int fxType);

private:
    void swapInPendingNode();
    void processChunk (juce::dsp::AudioBlock<float>& block, size_t modOffset, bool on);
    void runNodePath (juce::dsp::AudioBlock<float>& block, size_t modOffset);
    void updateType();
    void updateMix (int numSamples);
    void sumControlModulation (const juce::dsp::AudioBlock<float>& modView, size_t modOffset, int numSamples);
    void allocateBuffers (int maximumBlockSize);

    static void applyRamp (juce::LinearSmoothedValue<float>& ramp, juce::dsp::AudioBlock<float>& block);
    static void runFxNodeFactoryThread (QvKORVEL_FxUnitEng* unit);

    juce::dsp::ProcessSpec processSpec { 1000.0, 10, 1 };
    std::unique_ptr<QvFxUnitProcBase> activeNode;
    std::unique_ptr<QvFxUnitProcBase> pendingNode;
    FxTypeTable& fxTypeTableRef;
    std::atomic<float> tempoBpm { 0.0f };
    bool tempoChanged = false;
    std::atomic<int> currentType { 0 };
    std::atomic<bool> isOn { true };
    std::atomic<float> mix { 0.5f };
    int bandIndex = 0;
    int unitIndex = 0;
    std::atomic<bool> swapReady { false };
    const juce::String bandNames[3] { "low", "mid", "high" };
    std::array<std::atomic<float>, 8> nodeParams {};
    std::atomic<int> requestedType { 0 };

    juce::HeapBlock<char> dryData;
    juce::dsp::AudioBlock<float> dryBuffer;
    juce::LinearSmoothedValue<float> dryGain;
    juce::LinearSmoothedValue<float> wetGain;
    juce::LinearSmoothedValue<float> onGain;
    juce::LinearSmoothedValue<float> offGain;
    juce::LinearSmoothedValue<float> outputFade { 1.0f };

    std::unordered_map<juce::String, int> paramIdMap;
    juce::dsp::AudioBlock<float> modSourceView;
    ModSlotTable* modSlotTable = nullptr;
    juce::HeapBlock<char> modData;
    juce::dsp::AudioBlock<float> modBlock;
    bool modulatedFlags[numModulatedControls] {};
    QvKORVEL_MainEngine* mainEngine = nullptr;
    juce::CriticalSection nodeLock;

    // FX type each node slot was built for (guarded by nodeLock; the audio
    // thread reads activeType only after a swap).
    int activeType = 0;
    int pendingType = 0;

    FxTypeChangeSignal typeChangeSignal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_FxUnitEng)
};
