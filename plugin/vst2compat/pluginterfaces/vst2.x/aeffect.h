// VST2 effect record and opcodes, taken from Debian's fst headers.
// fst declares VstSpeakerArrangement with a flexible array; JUCE's hosting code
// allocates the struct as if it held eight speakers, so we rename fst's type out
// of the way and declare the eight-speaker layout ourselves.
#pragma once

#ifndef QVK_VST2COMPAT_AEFFECT_H
#define QVK_VST2COMPAT_AEFFECT_H

#define FST2VST 1
#define VstSpeakerArrangement fstFlexibleSpeakerArrangement
#include <pluginterfaces/fst/fst.h>
#undef VstSpeakerArrangement

struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};

#endif
