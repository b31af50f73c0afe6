// The analyser kinds by method number. The library's own trackers, its clap
// detector and the outside analysis library's analysers are not built yet:
// every number leaves the host without an analyser, so recognition cannot
// be enabled (the exported ENABLE answers 0).
#include "auvex/pitch_rec_host.h"

zaLib::PitchRecAnalyze* MakePitchRecAnalyser(int32_t, PitchRecHost*)
{
    return nullptr;
}
