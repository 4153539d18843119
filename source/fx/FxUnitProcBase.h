#pragma once

#include <JuceHeader.h>

#include "dsp/Phasor.h"
#include "dsp/SlewSmoother.h"
#include "fx/ProcBase.h"
#include "dsp/ToneFilter.h"

#include <atomic>
#include <memory>

// The four knobs and four buttons of an FX unit, normalised 0..1 (buttons 0 or 1).
struct FxNodeParams
{
    float knob1 = 0.0f, knob2 = 0.0f, knob3 = 0.0f, knob4 = 0.0f;
    float button1 = 0.0f, button2 = 0.0f, button3 = 0.0f, button4 = 0.0f;
};

// Six lanes of N samples: 0-3 modulate knob1-knob4, 4 the unit's mix (not for
// nodes), 5 is never written by the unit and serves nodes as scratch.
using FxModBlock = juce::dsp::AudioBlock<float>;

enum FxModLane
{
    modLaneKnob1 = 0,
    modLaneKnob2,
    modLaneKnob3,
    modLaneKnob4,
    modLaneMix,
    modLaneScratch,
    numModLanes
};

constexpr int numModulatedControls = 5;

// Base of every effect node. The FX unit drives a node only through
// processWithModulation; the non-virtual services below are what nodes
// prepare and use for their filters, LFO, follower and delay ring.
class QvFxUnitProcBase : public QvProcBase, public juce::dsp::ProcessorBase
{
public:
    QvFxUnitProcBase();
    ~QvFxUnitProcBase() override;

    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}

    // Forgets what audio left behind: here the tone filters' states and the
    // delay ring. A node with states of its own clears those too.
    void reset() override { clearToneAndRingStates(); }

    // Replaces the context's block (numSamples per channel) with the node's
    // output. Lane i of modBlock is valid only while modulatedFlags[i] is set.
    virtual void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context,
                                        const FxModBlock& modBlock,
                                        const FxNodeParams* params,
                                        const bool* modulatedFlags,
                                        int numSamples)
    {
        juce::ignoreUnused (context, modBlock, params, modulatedFlags, numSamples);
    }

    // Sets the node's smoothers straight to the given values, without ramps.
    virtual void applyParamsNow (FxNodeParams params) { juce::ignoreUnused (params); }

    virtual void clearRingBuffer();

    // Runs on the builder thread before prepare and on the audio thread after.
    void setTempo (float bpm);

    // Slots for delays of up to `seconds` at sampleRate plus extraSlots, as
    // trunc (float (fs) x seconds) + extraSlots, with fs held to the top of
    // the processing range: never fewer than a delay loop steps through (a
    // one-sample delay and its neighbour, and the slot past them), never an
    // int overflow, whatever rate the node is handed.
    static int ringLengthFor (double sampleRate, float seconds, int extraSlots) noexcept;
    static constexpr int shortestRing = 3;

    // The host's song position in quarter notes while the transport plays,
    // -1 while it stops; null when no engine feeds one.
    const std::atomic<float>* songPositionPpq = nullptr;

    // Linear read between whole delays D and D + 1 of a ring that wraps every
    // wrapLength samples.
    static float readInterpolatedDelay (const float* writePosition, const float* ringStart,
                                        int wholeDelay, float fraction, int wrapLength)
    {
        // Index arithmetic keeps the pointers inside the ring while wrapping.
        auto p = (writePosition - ringStart) - wholeDelay;
        p += p < 0 ? wrapLength : 0;
        const auto q = p - 1 < 0 ? p + wrapLength - 1 : p - 1;
        const float atP = ringStart[p];
        return (ringStart[q] - atP) * fraction + atP;
    }

protected:
    bool prepareToneFilters (const juce::dsp::ProcessSpec& spec);
    bool prepareLfo (const juce::dsp::ProcessSpec& spec);
    bool prepareFollower (const juce::dsp::ProcessSpec& spec, float riseSeconds, float fallSeconds);
    // A length below two leaves no ring (false): one slot has none in circulation.
    bool prepareRingBuffer (int length);

    // Call at the end of each block. A non-finite output sample means one of
    // the node's states went non-finite (a non-finite input, say) and would
    // stay so: the node starts afresh (reset, base filter, follower and ring
    // states) and the block is silenced.
    void restartIfNonFinite (const juce::dsp::AudioBlock<float>& block, int numSamples);

    void clearToneAndRingStates();

    // Knob value used for this block: the knob plus the block maximum of its
    // lane when modulated, clamped to [lo, hi]; the bare knob otherwise.
    static float modulatedKnob (float knob, int lane, const FxModBlock& modBlock, const bool* modulatedFlags,
                                int numSamples, float lo, float hi);

    juce::dsp::ProcessSpec processSpec { 10000.0, 10, 2 };
    float invSampleRate = 2.268e-5f;
    float tempoBpm = 120.0f;
    bool firstUpdate = true;
    bool auxFlag = false;
    int controlCountdown = 0;
    float modScale = 0.0f;
    float modOffset = 0.0f;

    std::unique_ptr<ToneFilter> lpToneFilter;
    std::unique_ptr<ToneFilter> hpToneFilter;

    juce::HeapBlock<char> lfoWorkData;
    juce::dsp::AudioBlock<float> lfoWork;
    std::unique_ptr<Phasor> FxNodeLfo;

    float lpToneLow = 200.0f, lpToneHigh = 16000.0f;
    float hpToneLow = 20.0f, hpToneHigh = 1500.0f;

    int ringLastIndex = 0;
    juce::HeapBlock<char> ringData;
    juce::dsp::AudioBlock<float> ringBuffer;
    float* ringBegin[2] = { nullptr, nullptr };
    float* ringLast[2] = { nullptr, nullptr };
    float* ringWrite[2] = { nullptr, nullptr };

    juce::HeapBlock<char> followerData;
    juce::dsp::AudioBlock<float> followerWork;
    std::unique_ptr<SlewSmoother> slewFollower;

private:
    JUCE_DECLARE_NON_COPYABLE (QvFxUnitProcBase)
};
