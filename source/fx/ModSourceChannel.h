#pragma once

// Channel order of the modulation-source buffer. A "modsrc" parameter value
// (source index) selects channel index - 1; source index 0 means none.
enum ModSourceChannel
{
    modSourceLfo1 = 0,
    modSourceLfo2,
    modSourceLfo3,
    modSourceLfo4,
    modSourceEnv1,
    modSourceEnv2,
    modSourceMacro1,
    modSourceMacro2,
    modSourceMacro3,
    modSourceMacro4,
    modSourceChannelCount
};

constexpr int modSourceLfoCount = 4;
constexpr int modSourceEnvCount = 2;
constexpr int modSourceMacroCount = 4;
