#pragma once

#include "fx/FxUnitProcBase.h"

#include <memory>

// Builds the node of an FX type, unprepared. Types outside 0..22 and types
// whose effect is not available get the empty node. Allocates: never call it
// on the audio thread.
std::unique_ptr<QvFxUnitProcBase> makeFxNode (int fxType);
