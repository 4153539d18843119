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
}
