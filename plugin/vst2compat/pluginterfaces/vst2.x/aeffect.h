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

#endif
