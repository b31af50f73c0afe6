// The analyser kinds by method number. Methods 2, 3, 4 and 7 analyse through
// the outside analysis library; without it they are made but do not start,
// so recognition then cannot be enabled (the exported ENABLE answers 0), as
// for 6, which has no analyser.
#include "auvex/pitch_rec_analysis.h"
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
    case PitchRecMethods::kPitchF0:
        return new zaLib::PitchRecWaveIn_PitchF0(host);
    case PitchRecMethods::kPitchPerc2:
        return new zaLib::PitchRecWaveIn_PitchPerc2(host);
    case PitchRecMethods::kTransDetect:
        return new zaLib::PitchRecWaveIn_TransDetect(host);
    case PitchRecMethods::kClap:
        return new zaLib::PitchRecWaveIn_Clap(host);
    case PitchRecMethods::kWaveInF0:
        return new zaLib::PitchRecWaveInf0(host);
    default:
        return nullptr;
    }
}
