// The VST2 preset-store chunk layout that JUCE's VST3 wrapper writes in front of
// its state so that a VST3 session can replace the VST2 plug-in (and back).
// Fields are big-endian on disk; the wrapper swaps them itself.
// Note: this header is included inside a namespace by JUCE, so it must not
// include anything.
#pragma once

#ifndef QVK_VST2COMPAT_VSTFXSTORE_H
#define QVK_VST2COMPAT_VSTFXSTORE_H

struct fxProgram
{
    int   chunkMagic;   // 'CcnK'
    int   byteSize;     // size of this chunk, excluding chunkMagic and byteSize
    int   fxMagic;      // 'FxCk' or 'FPCh'
    int   version;
    int   fxID;         // the plug-in's unique ID
    int   fxVersion;
    int   numParams;
    char  prgName[28];

    union
    {
        float params[1];
        struct
        {
            int  size;
            char chunk[1];
        } data;
    } content;
};

struct fxBank
{
    int   chunkMagic;   // 'CcnK'
    int   byteSize;     // size of this chunk, excluding chunkMagic and byteSize
    int   fxMagic;      // 'FxBk' or 'FBCh'
    int   version;
    int   fxID;
    int   fxVersion;
    int   numPrograms;
    int   currentProgram;
    char  future[124];

    union
    {
        fxProgram programs[1];
        struct
        {
            int  size;
            char chunk[1];
        } data;
    } content;
};

#endif
