#include "fx/NodeFactory.h"

#include "fx/FxTypeTable.h"
#include "fx/nodes/Chorus.h"
#include "fx/nodes/Clipper.h"
#include "fx/nodes/Comb.h"
#include "fx/nodes/Comp.h"
#include "fx/nodes/Drive.h"
#include "fx/nodes/EnvShape.h"
#include "fx/nodes/Flanger.h"
#include "fx/nodes/Formant2.h"
#include "fx/nodes/FreqShifter.h"
#include "fx/nodes/Gate.h"
#include "fx/nodes/Haas.h"
#include "fx/nodes/HpLp.h"
#include "fx/nodes/Lofi.h"
#include "fx/nodes/MTapDelay.h"
#include "fx/nodes/None.h"
#include "fx/nodes/Phaser.h"
#include "fx/nodes/PingPongDelay.h"
#include "fx/nodes/PitchShifter.h"
#include "fx/nodes/RevDelay.h"
#include "fx/nodes/Reverb.h"
#include "fx/nodes/SVF.h"
#include "fx/nodes/SimpleDelay.h"
#include "fx/nodes/TrePan.h"

namespace
{
using NodeMaker = std::unique_ptr<QvFxUnitProcBase> (*)();

template <typename Node>
std::unique_ptr<QvFxUnitProcBase> make()
{
    return std::make_unique<Node>();
}

// Indexed by FX type, in the order of the type table and the type menu.
constexpr NodeMaker nodeMakers[numFxTypes] = {
    /*  0 none             */ make<QvFxNode_None>,
    /*  1 simple delay     */ make<QvFxNode_SimpleDelay>,
    /*  2 ping-pong delay  */ make<QvFxNode_PingPongDelay>,
    /*  3 reverse delay    */ make<QvFxNode_RevDelay>,
    /*  4 multi-tap delay  */ make<QvFxNode_MTapDelay>,
    /*  5 haas             */ make<QvFxNode_Haas>,
    /*  6 svf              */ make<QvFxNode_SVF>,
    /*  7 hp/lp            */ make<QvFxNode_HpLp>,
    /*  8 formant          */ QvFxNode_Formant2::makeFormant2Node,
    /*  9 comb             */ make<QvFxNode_Comb>,
    /* 10 chorus           */ make<QvFxNode_Chorus>,
    /* 11 flanger          */ make<QvFxNode_Flanger>,
    /* 12 phaser           */ make<QvFxNode_Phaser>,
    /* 13 tremolo/pan      */ QvFxNode_TrePan::makeTrePanNode,
    /* 14 pitch shifter    */ make<QvFxNode_PitchShifter>,
    /* 15 freq shifter     */ make<QvFxNode_FreqShifter>,
    /* 16 lo-fi            */ make<QvFxNode_Lofi>,
    /* 17 drive            */ make<QvFxNode_Drive>,
    /* 18 clipper          */ make<QvFxNode_Clipper>,
    /* 19 compressor       */ make<QvFxNode_Comp>,
    /* 20 gate             */ make<QvFxNode_Gate>,
    /* 21 envelope shaper  */ make<QvFxNode_EnvShape>,
    /* 22 plate reverb     */ make<QvFxNode_Reverb>,
};
} // namespace

std::unique_ptr<QvFxUnitProcBase> makeFxNode (int fxType)
{
    if (fxType < 0 || fxType >= numFxTypes)
        return make<QvFxNode_None>();

    return nodeMakers[fxType]();
}
