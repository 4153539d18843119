// VST2 effect record and opcodes, taken from Debian's fst headers.
// fst declares VstSpeakerArrangement with a flexible array; JUCE's hosting code
// allocates the struct as if it held eight speakers, so we rename fst's type out
// of the way and declare the eight-speaker layout ourselves.
//
// fst also marks a few constants of the VST 2.4 interface as unknown and gives
// them placeholder values (100000 + its line number, or 0 for the pin flags),
// which the plug-in would then send to hosts: a latency change would reach no
// VST2 host, and every pin would read as inactive. They are renamed out of the
// way here and declared with their public values.
//
// fst's time info is 96 bytes, with two made-up fields where VST 2.4 keeps the
// SMPTE offset and frame rate and those two after the flags, past the 88 bytes
// a host hands over: a host that sets the SMPTE flag had the plug-in read 8
// bytes beyond its struct. Its frame-rate constants and the two automation
// flags are placeholders too. All of them are declared here as VST 2.4 has
// them; fst's other time-info flags already have their public values.
#pragma once

#ifndef QVK_VST2COMPAT_AEFFECT_H
#define QVK_VST2COMPAT_AEFFECT_H

#define FST2VST 1
#define VstSpeakerArrangement fstFlexibleSpeakerArrangement
#define audioMasterIOChanged fstPlaceholder_audioMasterIOChanged
#define audioMasterUpdateDisplay fstPlaceholder_audioMasterUpdateDisplay
#define effSetBypass fstPlaceholder_effSetBypass
#define effGetTailSize fstPlaceholder_effGetTailSize
#define effKeysRequired fstPlaceholder_effKeysRequired
#define kVstPinIsActive fstPlaceholder_kVstPinIsActive
#define kVstPinIsStereo fstPlaceholder_kVstPinIsStereo
#define kVstPinUseSpeaker fstPlaceholder_kVstPinUseSpeaker
#define VstTimeInfo fstPlaceholder_VstTimeInfo
#define VstSmpteFrameRate fstPlaceholder_VstSmpteFrameRate
#define kVstAutomationWriting fstPlaceholder_kVstAutomationWriting
#define kVstAutomationReading fstPlaceholder_kVstAutomationReading
#define kVstSmpte24fps fstPlaceholder_kVstSmpte24fps
#define kVstSmpte25fps fstPlaceholder_kVstSmpte25fps
#define kVstSmpte2997fps fstPlaceholder_kVstSmpte2997fps
#define kVstSmpte30fps fstPlaceholder_kVstSmpte30fps
#define kVstSmpte2997dfps fstPlaceholder_kVstSmpte2997dfps
#define kVstSmpte30dfps fstPlaceholder_kVstSmpte30dfps
#define kVstSmpteFilm16mm fstPlaceholder_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm fstPlaceholder_kVstSmpteFilm35mm
#define kVstSmpte239fps fstPlaceholder_kVstSmpte239fps
#define kVstSmpte249fps fstPlaceholder_kVstSmpte249fps
#define kVstSmpte599fps fstPlaceholder_kVstSmpte599fps
#define kVstSmpte60fps fstPlaceholder_kVstSmpte60fps
#include <pluginterfaces/fst/fst.h>
#undef VstSpeakerArrangement
#undef audioMasterIOChanged
#undef audioMasterUpdateDisplay
#undef effSetBypass
#undef effGetTailSize
#undef effKeysRequired
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef VstTimeInfo
#undef VstSmpteFrameRate
#undef kVstAutomationWriting
#undef kVstAutomationReading
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps

struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};

// Host opcodes keep fst's enum type: JUCE stores them in AudioMasterOpcodesX.
static constexpr AudioMasterOpcodesX audioMasterIOChanged     = static_cast<AudioMasterOpcodesX> (13);
static constexpr AudioMasterOpcodesX audioMasterUpdateDisplay = static_cast<AudioMasterOpcodesX> (42);

static constexpr int effSetBypass    = 44;
static constexpr int effGetTailSize  = 52;
static constexpr int effKeysRequired = 57;

// VstPinProperties::flags
static constexpr int kVstPinIsActive   = 1 << 0;
static constexpr int kVstPinIsStereo   = 1 << 1;
static constexpr int kVstPinUseSpeaker = 1 << 2;

// What audioMasterGetTime returns: 88 bytes, eight doubles then six 32-bit ints.
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;     // a VstSmpteFrameRate
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

static_assert (sizeof (VstTimeInfo) == 88, "the VST 2.4 time info is 88 bytes");

// VstTimeInfo::smpteFrameRate
enum VstSmpteFrameRate
{
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

// VstTimeInfo::flags that fst leaves at 0
static constexpr int kVstAutomationWriting = 1 << 6;
static constexpr int kVstAutomationReading = 1 << 7;

#endif
