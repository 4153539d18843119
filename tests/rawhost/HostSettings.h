#pragma once

#include <utility>
#include <vector>

// Parameter settings both raw hosts send, by parameter title (the name a VST2
// host reads, the title a VST3 host reads) and normalised value.
namespace rawhost
{
    using Setting = std::vector<std::pair<const char*, double>>;

    // The master unit's low-pass swept by LFO 1, which follows the transport:
    // its output shows which transport position each block (or piece of one)
    // was handed.
    inline const Setting tempoSyncedLfo {
        { "Master FX FxType", 7.0 / 22.0 }, { "Master FX ModSrc21", 0.1 }, { "Master FX ModDep21", 0.0 },
        { "LFO Unit1 Sync", 1.0 }, { "LFO Unit1 Rate", 1.0 }
    };

    // The mid band alone into the master limiter: the crossover's corners and
    // the limiter's look-ahead both follow the sample rate.
    inline const Setting rateDependentSound {
        { "LowBand Mute", 1.0 }, { "HighBand Mute", 1.0 }, { "Master Limit", 1.0 }
    };

    // The crossover's corners moved: the sound follows the sample rate, and
    // nothing of it glides in over the first block after a restore (the band
    // mutes and the limiter do, where a prepare starts them as they stand).
    inline const Setting crossoverCorners { { "Xover Low/Mid", 0.3 }, { "Xover Mid/High", 0.7 } };

    inline const Setting limiterOn { { "Master Limit", 1.0 } };
    inline const Setting limiterOff { { "Master Limit", 0.0 } };

    // The master unit's FX types at its default mix (the type selector's
    // normalised value is type / 22).
    inline const Setting masterOverdrive { { "Master FX FxType", 17.0 / 22.0 } };
    inline const Setting masterPingPong { { "Master FX FxType", 2.0 / 22.0 } };
}
