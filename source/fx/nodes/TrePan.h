#pragma once

#include "fx/LfoNodeBase.h"

#include <memory>

// Tremolo that turns into an auto-pan as the channels' LFO phases move apart.
// The LFO runs free or tempo-synced, and while the transport plays its phase
// is pulled to the song position.
class QvFxNode_TrePan : public QvLfoNodeBase
{
public:
    QvFxNode_TrePan();

    static std::unique_ptr<QvFxUnitProcBase> makeTrePanNode();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void processWithModulation (const juce::dsp::ProcessContextReplacing<float>& context, const FxModBlock& modBlock,
                                const FxNodeParams* params, const bool* modulatedFlags, int numSamples) override;
    void applyParamsNow (FxNodeParams params) override;

private:
    friend class QvLfoNodeBase;

    void updateParams (const FxModBlock& modBlock, const FxNodeParams& params, const bool* modulatedFlags,
                       int numSamples);
    void renderWet (const juce::dsp::ProcessContextReplacing<float>& context, int numSamples);
    void lockToTransport();
    float rateFromKnob (float v) const;

    BlockRamp rateRamp { 0.5f };
    BlockRamp widthRamp { 0.0f };
    BlockRamp hpRamp { 0.0f };
    BlockRamp lpRamp { 1.0f };
    bool syncOn = false;
    int shapeIndex = 0;
    bool rateModulated = false;
    juce::dsp::LookupTableTransform<float> sinTable;
    juce::dsp::LookupTableTransform<float> triTable;
};
