# Fixes to JUCE 7.0.5's VST2 wrapper (VST/juce_VST_Wrapper.cpp).
#
# A VST2 host's numbers reach the wrapper unchecked:
#
# 1. Block sizes. internalProcessReplacing gives outputs that share a buffer
#    (or are missing) temporary channels of `blockSize * 2` samples and copies
#    the whole host block into them: a host that announces 16 and sends 4096
#    frames writes 16 kB into 128 bytes. effSetBlockSize may also come at any
#    time, even while resumed, and 0, negative or 2^31-1 sized the channels as
#    they came. Now resume() fixes one block size for everything until the
#    next resume, bounded as the processor bounds its own
#    (dsp/ProcessingRange.h, 1..65536): the processor is prepared with it, the
#    temporary channels are sized from it, and a longer host block is worked
#    through in pieces of at most that size, as if the host had sent them.
#    The piece pointers are allocated at resume, so the audio thread allocates
#    nothing JUCE did not. Each piece sees the transport at its own first
#    sample: the host is asked for its time info once per block, and a copy
#    of it is moved on for each piece as a host moves it (the sample and
#    quarter-note positions and the last bar start while the transport plays:
#    dsp/TransportAdvance.h, one rule with VST3). Every piece was handed the
#    block's start, so a tempo-synced LFO started again in each. A block
#    within the size takes the path it took before.
# 2. Counts of zero or less. processReplacing's sampleFrames went into
#    `(size_t) numSamples` copies: -1 copied the whole address space. A count
#    below zero is now an empty block.
# 3. Processing while suspended. suspend() frees the channel pointer array
#    that the next process call writes into: a host that calls
#    processReplacing after effMainsChanged 0 crashed. It now gets silence.
# 4. Figures sent while resumed. effSetSampleRate and effSetBlockSize only
#    stored their figure, so a host that sends them while resumed (an audio
#    editor announces its project's rate after resuming) had its audio played
#    at the resumed rate's coefficients. A figure other than the resumed one
#    now suspends and resumes the plug-in on the spot, under the callback
#    lock, which every process call now holds throughout: the next block plays
#    at the new figures, exactly as after a resume at them.
# 5. Speaker arrangements. handleSetSpeakerConfiguration builds
#    AudioChannelSet::discreteChannels (numChannels) for a type it does not
#    know before it checks the count: 2^31-1 channels took seconds and
#    hundreds of megabytes to be refused. A count beyond the pins the effect
#    reports is refused first; no pointer array from a host holds more.

qvk_juce_patch(VST/juce_VST_Wrapper.cpp
[==[
#include <juce_audio_processors/format_types/juce_VSTCommon.h>
]==]
[==[
#include <juce_audio_processors/format_types/juce_VSTCommon.h>

// Patched (cmake/juce-patches/juce_audio_plugin_client/vst2_wrapper.cmake).
#include "dsp/ProcessingRange.h"
#include "dsp/TransportAdvance.h"
]==])

qvk_juce_patch(VST/juce_VST_Wrapper.cpp
[==[
        HeapBlock<FloatType*> channels;
        Array<FloatType*> tempChannels;  // see note in processReplacing()
]==]
[==[
        HeapBlock<FloatType*> channels;
        Array<FloatType*> tempChannels;  // see note in processReplacing()
        // Patched: the host's input and output pointers moved on to the current piece.
        HeapBlock<FloatType*> pieceChannels;
]==])

qvk_juce_patch(VST/juce_VST_Wrapper.cpp
[==[
                                   int32 numSamples, VstTempBuffers<FloatType>& tmpBuffers)
    {
        const bool isMidiEffect = processor->isMidiEffect();

        if (firstProcessCallback)
]==]
[==[
                                   int32 numSamples, VstTempBuffers<FloatType>& tmpBuffers)
    {
        // Patched: a count below zero is an empty block.
        numSamples = jmax ((int32) 0, numSamples);

        // Patched: the whole call holds the callback lock, the temporary
        // channels and the resumed block size included, which a rate or block
        // size sent while resumed takes to prepare again.
        const ScopedLock sl (processor->getCallbackLock());

        if (firstProcessCallback)
]==])

qvk_juce_patch(VST/juce_VST_Wrapper.cpp
[==[
            const ScopedLock sl (processor->getCallbackLock());

            if (processor->isSuspended())
]==]
[==[
            // Patched: internalProcessReplacing holds the callback lock.
            if (processor->isSuspended())
]==])

qvk_juce_patch(VST/juce_VST_Wrapper.cpp
[==[
       #if JUCE_DEBUG && ! (JucePlugin_ProducesMidiOutput || JucePlugin_IsMidiEffect)
        const int numMidiEventsComingIn = midiEvents.getNumEvents();
       #endif
]==]
[==[
        // Patched: after a suspend the temporary channels are gone and the
        // processor has released its resources: a host that goes on
        // processing hears silence until it resumes.
        if (! isProcessing)
        {
            for (int i = 0; i < vstEffect.numOutputs; ++i)
                if (outputs[i] != nullptr)
                    FloatVectorOperations::clear (outputs[i], numSamples);

            return;
        }

        // Patched: no piece is longer than the block size fixed at resume (the
        // first process call resumes a host that did not).
        if (numSamples > resumedBlockSize)
            processInPieces (inputs, outputs, numSamples, tmpBuffers);
        else
            processPiece (inputs, outputs, numSamples, tmpBuffers);
    }

    template <typename FloatType>
    void processInPieces (FloatType** inputs, FloatType** outputs,
                          int32 numSamples, VstTempBuffers<FloatType>& tmpBuffers)
    {
       #if JucePlugin_WantsMidiInput || JucePlugin_ProducesMidiOutput || JucePlugin_IsMidiEffect
        #error "the pieces of a block would need its MIDI events shared out among them"
       #endif

        auto** pieceInputs  = tmpBuffers.pieceChannels.get();
        auto** pieceOutputs = pieceInputs + vstEffect.numInputs;

        // The host's time info at the block's first sample, asked for once and
        // copied: each piece sees the copy moved on to its own first sample.
        // The host's struct is only read.
        const auto* hostTime = askHostForTime();
        Vst2::VstTimeInfo blockTime {};

        if (hostTime != nullptr)
            blockTime = *hostTime;

        for (int32 done = 0; done < numSamples;)
        {
            for (int i = 0; i < vstEffect.numInputs; ++i)
                pieceInputs[i] = inputs[i] != nullptr ? inputs[i] + done : nullptr;

            for (int i = 0; i < vstEffect.numOutputs; ++i)
                pieceOutputs[i] = outputs[i] != nullptr ? outputs[i] + done : nullptr;

            const auto length = jmin (resumedBlockSize, numSamples - done);
            const auto pieceTime = timeInfoAtOffset (blockTime, done);
            processPiece (pieceInputs, pieceOutputs, length, tmpBuffers,
                          Optional<const Vst2::VstTimeInfo*> (hostTime != nullptr ? &pieceTime : nullptr));
            done += length;
        }
    }

    // The host's time info `offset` samples into its block, as the host would
    // give it there: the first piece has the host's own, a stopped transport
    // stays where it is (JUCE takes recording for playing too), the quarter
    // notes move with a tempo, the bar start with a time signature.
    static Vst2::VstTimeInfo timeInfoAtOffset (Vst2::VstTimeInfo info, int32 offset)
    {
        if (offset == 0 || (info.flags & (Vst2::kVstTransportPlaying | Vst2::kVstTransportRecording)) == 0)
            return info;

        info.samplePos = transportadvance::samplesAfter (info.samplePos, offset);

        constexpr auto musicalFlags = Vst2::kVstPpqPosValid | Vst2::kVstTempoValid;

        if ((info.flags & musicalFlags) != musicalFlags || ! (info.sampleRate > 0.0))
            return info;

        info.ppqPos = transportadvance::ppqAfter (info.ppqPos, offset, info.tempo, info.sampleRate);

        constexpr auto barFlags = Vst2::kVstBarsValid | Vst2::kVstTimeSigValid;

        if ((info.flags & barFlags) == barFlags)
            info.barStartPos = transportadvance::barStartAt (info.barStartPos, info.ppqPos,
                                                             info.timeSigNumerator, info.timeSigDenominator);

        return info;
    }

    // `pieceTime`: none for a block the host sent, whose position the host is
    // asked for; for a piece of a longer one, its time info (null: the host
    // gave none).
    template <typename FloatType>
    void processPiece (FloatType** inputs, FloatType** outputs,
                       int32 numSamples, VstTempBuffers<FloatType>& tmpBuffers,
                       Optional<const Vst2::VstTimeInfo*> pieceTime = nullopt)
    {
        const bool isMidiEffect = processor->isMidiEffect();

       #if JUCE_DEBUG && ! (JucePlugin_ProducesMidiOutput || JucePlugin_IsMidiEffect)
        const int numMidiEventsComingIn = midiEvents.getNumEvents();
       #endif
]==])

qvk_juce_patch(VST/juce_VST_Wrapper.cpp
[==[
                updateCallbackContextInfo();

                int i;
]==]
[==[
                // Patched: a piece of a longer block comes with its position.
                if (pieceTime.hasValue())
                    updatePosition (*pieceTime);
                else
                    updateCallbackContextInfo();

                int i;
]==])

qvk_juce_patch(VST/juce_VST_Wrapper.cpp
[==[
    void updateCallbackContextInfo()
    {
        const Vst2::VstTimeInfo* ti = nullptr;

        if (hostCallback != nullptr)
        {
            int32 flags = Vst2::kVstPpqPosValid  | Vst2::kVstTempoValid
                          | Vst2::kVstBarsValid    | Vst2::kVstCyclePosValid
                          | Vst2::kVstTimeSigValid | Vst2::kVstSmpteValid
                          | Vst2::kVstClockValid   | Vst2::kVstNanosValid;

            auto result = hostCallback (&vstEffect, Vst2::audioMasterGetTime, 0, flags, nullptr, 0);
            ti = reinterpret_cast<Vst2::VstTimeInfo*> (result);
        }

        if (ti == nullptr || ti->sampleRate <= 0)
]==]
[==[
    // Patched: asking the host and taking its answer are two steps, so that
    // the pieces of a longer block can take a time info of their own.
    void updateCallbackContextInfo()
    {
        updatePosition (askHostForTime());
    }

    // The host's time info for the current block (null: it gave none).
    const Vst2::VstTimeInfo* askHostForTime()
    {
        const Vst2::VstTimeInfo* ti = nullptr;

        if (hostCallback != nullptr)
        {
            int32 flags = Vst2::kVstPpqPosValid  | Vst2::kVstTempoValid
                          | Vst2::kVstBarsValid    | Vst2::kVstCyclePosValid
                          | Vst2::kVstTimeSigValid | Vst2::kVstSmpteValid
                          | Vst2::kVstClockValid   | Vst2::kVstNanosValid;

            auto result = hostCallback (&vstEffect, Vst2::audioMasterGetTime, 0, flags, nullptr, 0);
            ti = reinterpret_cast<Vst2::VstTimeInfo*> (result);
        }

        return ti;
    }

    // The position the play head reports, from `ti`.
    void updatePosition (const Vst2::VstTimeInfo* ti)
    {
        if (ti == nullptr || ti->sampleRate <= 0)
]==])

qvk_juce_patch(VST/juce_VST_Wrapper.cpp
[==[
                            chan = new FloatType [(size_t) blockSize * 2];
]==]
[==[
                            // Patched: sized from the block size fixed at resume; no piece is longer.
                            chan = new FloatType [(size_t) resumedBlockSize];
]==])

qvk_juce_patch(VST/juce_VST_Wrapper.cpp
[==[
            doubleTempBuffers.channels.calloc (numInAndOutChannels);

            auto currentRate = sampleRate;
            auto currentBlockSize = blockSize;
]==]
[==[
            doubleTempBuffers.channels.calloc (numInAndOutChannels);

            // Patched: one block size, within the processor's range, sizes
            // everything until the next resume, whatever effSetBlockSize says
            // meanwhile.
            floatTempBuffers .pieceChannels.calloc (numInAndOutChannels);
            doubleTempBuffers.pieceChannels.calloc (numInAndOutChannels);

            auto currentRate = sampleRate;
            auto currentBlockSize = (int32) processingrange::usableBlockSize (blockSize);
            resumedBlockSize = currentBlockSize;
            resumedSampleRate = currentRate;
]==])

qvk_juce_patch(VST/juce_VST_Wrapper.cpp
[==[
    pointer_sized_int handleSetSampleRate (VstOpCodeArguments args)
    {
        sampleRate = args.opt;
        return 0;
    }

    pointer_sized_int handleSetBlockSize (VstOpCodeArguments args)
    {
        blockSize = (int32) args.value;
        return 0;
    }
]==]
[==[
    pointer_sized_int handleSetSampleRate (VstOpCodeArguments args)
    {
        sampleRate = args.opt;
        prepareAgainForNewFigures();   // Patched
        return 0;
    }

    pointer_sized_int handleSetBlockSize (VstOpCodeArguments args)
    {
        blockSize = (int32) args.value;
        prepareAgainForNewFigures();   // Patched
        return 0;
    }

    // Patched: a rate or block size that differs from the resumed one, sent
    // while resumed, prepares the plug-in again before the next block, as a
    // suspend and resume around it would; the same figures again change
    // nothing. Figures are compared as the processor takes them
    // (dsp/ProcessingRange.h). No block runs meanwhile: each holds the
    // callback lock throughout. The prepare calls nothing of the host's but
    // its process level; a new latency reaches the host later, from the
    // message thread.
    void prepareAgainForNewFigures()
    {
        if (processor == nullptr)
            return;

        const ScopedLock sl (processor->getCallbackLock());

        if (! isProcessing || processingrange::isPreparedFor (sampleRate, blockSize, resumedSampleRate, resumedBlockSize))
            return;

        suspend();
        resume();
    }
]==])

qvk_juce_patch(VST/juce_VST_Wrapper.cpp
[==[
    int32 blockSize = 1024;
]==]
[==[
    int32 blockSize = 1024;
    int32 resumedBlockSize = 1024;   // Patched: the block size fixed at resume
    double resumedSampleRate = 0.0;  // Patched: the rate at resume
]==])

qvk_juce_patch(VST/juce_VST_Wrapper.cpp
[==[
        if (processor->isMidiEffect())
            return 0;

        auto numIns  = processor->getBusCount (true);
        auto numOuts = processor->getBusCount (false);
]==]
[==[
        if (processor->isMidiEffect())
            return 0;

        // Patched: a count beyond the effect's pins is refused before a channel
        // set is built from it.
        if ((pluginInput  != nullptr && pluginInput->numChannels  > vstEffect.numInputs)
         || (pluginOutput != nullptr && pluginOutput->numChannels > vstEffect.numOutputs))
            return 0;

        auto numIns  = processor->getBusCount (true);
        auto numOuts = processor->getBusCount (false);
]==])
