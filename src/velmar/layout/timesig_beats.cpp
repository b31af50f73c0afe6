#include "velmar/layout/timesig_beats.h"

#include "velmar/layout/timesig.h"

int32_t GetTimeSigVduOfBeat(const TIMESIG& timeSig, int32_t beat)
{
    if (beat <= 0)
        return 0;
    return beat * int32_t(timeSig.beatDuration);
}
