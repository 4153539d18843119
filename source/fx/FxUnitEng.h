#pragma once

#include <JuceHeader.h>

#include "fx/FxNodeBuilder.h"
#include "fx/FxUnitProcBase.h"
#include "fx/ProcBase.h"

#include <array>
#include <atomic>
#include <limits>
#include <cstdint>
#include <memory>
#include <unordered_map>

class FxTypeTable;
class ModSlotTable;

// One effect slot of a band or of the master section. Hosts one effect node
// and wraps its output in the dry/wet mix, the empty type's fixed gain, the
// on/off crossfade and the fade that hides a change of FX type.
//
// Type switch, counted in samples on the audio thread: the block that sees
// the change starts a 50 ms fade-out and asks the node builder (a worker
// thread) for the new node; 30 ms after the fade-out has ended the new node
// goes in, at that exact sample, and fades in over 50 ms. In real time a late
// build only lengthens the silence (the swap waits for the next block); when
// the host renders offline the audio thread waits for the build instead, so a
// render does not depend on how fast it runs. The node swapped out goes back
// to the worker to be freed.
class QvKORVEL_FxUnitEng : public QvProcBase, public juce::dsp::ProcessorBase
{
public:
    static constexpr double typeFadeSeconds = 0.05;  // fade-out and fade-in
    static constexpr double typeGapSeconds = 0.03;   // silence between them, at least
    static constexpr float emptyTypeGain = 0.82f;    // brings the empty type's two paths near unity at mix 0.5

    QvKORVEL_FxUnitEng (int bandIndex, int unitIndex, ModSlotTable* modSlotTable,
                        const std::atomic<float>* songPositionPpq);
    ~QvKORVEL_FxUnitEng() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override;

    // Any thread. IDs that are not this unit's are ignored.
    void setFxUnitParam (const juce::String& parameterId, float value);

    // Audio thread.
    void setTempo (float bpm);
    // renderedSources (optional, owned by the caller, read on the audio
    // thread): bit k set when channel k holds this block's signal; a slot
    // selecting a channel that was not rendered counts as inactive.
    void setModSourceBlock (const juce::dsp::AudioBlock<float>& modSignalView,
                            const std::uint32_t* renderedSources = nullptr);
    // The host renders offline: a type switch waits for its node rather than
    // for the clock.
    void setNonRealtime (bool isOffline) noexcept { renderingOffline = isOffline; }

    // Builder thread: builds the node asked for last, retires the node swapped out.
    void serveNodeRequests();

    // A state the host restores plays its FX type from the next block on,
    // however soon that comes and whatever the render mode: no fade, no wait
    // for the builder. Three steps, none on the audio thread:
    // buildRestoredNode builds and prepares the node of the requested type if
    // another one plays; placeRestoredNode, only while no block runs, puts it
    // in at once and ends any switch under way; dropReplacedNode frees the
    // node it replaced.
    void buildRestoredNode();
    void placeRestoredNode();
    void dropReplacedNode();

    // Starts every control where it stands: the mix, the on/off switch and
    // the node's ramps (its knobs and tempo) land on their values instead of
    // gliding there. A type switch asked for goes on as it would. Allocates
    // nothing: the audio thread calls it for the first block after a prepare,
    // which calls it too.
    void landOnControls();

    // FX type of the node that plays (audio thread).
    int getActiveType() const noexcept { return activeType; }

protected:
    // The node constructor used by the builder; allocates.
    virtual std::unique_ptr<QvFxUnitProcBase> buildNode (int fxType);

    // Takes the unit off the builder, waiting for a build of it to end. The
    // destructor does it; a derived unit whose buildNode uses its own members
    // must do it first.
    void stopBuilding();

private:
    std::unique_ptr<QvFxUnitProcBase> makePreparedNode (int fxType, const juce::dsp::ProcessSpec& spec);
    void settleActiveNode (const FxNodeParams& params);
    FxNodeParams currentNodeParams() const noexcept;
    void updateType();
    void requestBuild (int fxType) noexcept;
    bool swapInPendingNode();
    bool waitForBuild (uint32_t serial) noexcept;
    void retireSwappedOutNode();
    void processChunk (juce::dsp::AudioBlock<float>& block, size_t modOffset, bool runNode);
    void runNodePath (juce::dsp::AudioBlock<float>& block, size_t modOffset);
    void runNode (juce::dsp::AudioBlock<float>& block, const juce::dsp::AudioBlock<float>& modView, int numSamples);
    static void mixSettled (juce::dsp::AudioBlock<float>& block, const juce::dsp::AudioBlock<float>& dry,
                            float wet, float dryLevel, float extraGain) noexcept;
    void updateMix (int numSamples);
    void sumControlModulation (const juce::dsp::AudioBlock<float>& modView, size_t modOffset, int numSamples);
    void allocateBuffers (int maximumBlockSize);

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
    const juce::String bandNames[3] { "low", "mid", "high" };
    std::array<std::atomic<float>, 8> nodeParams {};
    std::atomic<int> requestedType { 0 };

    juce::HeapBlock<char> dryData;
    juce::dsp::AudioBlock<float> dryBuffer;
    juce::LinearSmoothedValue<float> dryGain;
    juce::LinearSmoothedValue<float> wetGain;
    float mixOfGainTargets = std::numeric_limits<float>::quiet_NaN();   // the mix the two targets were computed for
    juce::LinearSmoothedValue<float> onGain;
    juce::LinearSmoothedValue<float> offGain;
    juce::LinearSmoothedValue<float> outputFade { 1.0f };

    std::unordered_map<juce::String, int> paramIdMap;
    juce::dsp::AudioBlock<float> modSourceView;
    const std::uint32_t* renderedModSources = nullptr;
    ModSlotTable* modSlotTable = nullptr;
    juce::HeapBlock<char> modData;
    juce::dsp::AudioBlock<float> modBlock;
    bool modulatedFlags[numModulatedControls] {};
    const std::atomic<float>* songPositionPpq = nullptr;
    juce::CriticalSection nodeLock;

    // FX type each node slot was built for (guarded by nodeLock; the audio
    // thread reads activeType only after a swap).
    int activeType = 0;
    int pendingType = 0;
    bool activeNodeIsNone = true;   // the empty node, which leaves the block as it is

    // Type switch clock (audio thread): samples since prepare, and the sample
    // at which the pending node goes in (-1: no switch running).
    juce::int64 sampleClock = 0;
    juce::int64 swapDueAt = -1;
    int fadeSamples = 50;
    int gapSamples = 30;
    bool renderingOffline = false;

    // Hand-over with the builder. The audio thread asks for a node by storing
    // buildType, then a new buildSerial, and wakes the worker; the worker
    // stores the node in pendingNode with pendingSerial = the serial it was
    // built for. A node is ready when pendingSerial equals buildSerial.
    std::atomic<int> buildType { 0 };
    std::atomic<uint32_t> buildSerial { 0 };
    std::atomic<uint32_t> pendingSerial { 0 };    // written under nodeLock; 0 after a swap
    std::atomic<bool> retireRequested { false }; // pendingNode holds the node that played before
    uint32_t servedSerial = 0;                   // builder thread only
    int specGeneration = 0;                      // guarded by nodeLock
    WakeSemaphore buildDone;                     // posted after every build, for offline waits
    juce::SharedResourcePointer<FxNodeBuilder> builder;
    bool registeredWithBuilder = false;

    // A restored state's node between its steps (the restoring thread, and
    // placeRestoredNode while no block runs); after the swap, the node it replaced.
    std::unique_ptr<QvFxUnitProcBase> restoredNode;
    int restoredType = 0;
    int restoredSpecGeneration = 0;
    FxNodeParams restoredParams;
    float restoredTempo = 0.0f;

    // The knobs and tempo the active node's ramps stand on, when it was last
    // settled at the spec it plays (audio thread, and while no block runs).
    bool activeNodeSettled = false;
    FxNodeParams settledParams;
    float settledTempo = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvKORVEL_FxUnitEng)
};
