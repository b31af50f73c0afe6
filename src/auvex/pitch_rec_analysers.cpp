// The analyser kinds by method number. The outside analysis library's
// analysers are not built yet: their numbers (2, 3, 4, 7) leave the host
// without an analyser, as 6 does, and recognition then cannot be enabled
// (the exported ENABLE answers 0).
#include "auvex/pitch_rec_host.h"
#include "auvex/pitch_rec_wave_in.h"
#include "auvex/pitch_rec_wave_in2.h"

zaLib::PitchRecAnalyze* MakePitchRecAnalyser(int32_t method, PitchRecHost* host)
{
    switch (method) {
    case PitchRecMethods::kWaveIn:
        return new zaLib::PitchRecWaveIn(host);
    case PitchRecMethods::kWaveIn2:
        return new zaLib::PitchRecWaveIn2(host);
    case PitchRecMethods::kClap:
        return new zaLib::PitchRecWaveIn_Clap(host);
    default:
        return nullptr;
    }
}
