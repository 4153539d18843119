// Extended VST2 declarations: everything lives in aeffect.h of this layer.
#pragma once
#include "aeffect.h"
