// Tuplet definitions for entry tests.
#pragma once

#include "velmar/layout/tuplet_def.h"

// `count` notes of `unit` in the time of `refCount` of `refUnit`.
inline TupletDef MakeTupletDef(int16_t count, int16_t unit, int16_t refCount, int16_t refUnit)
{
    TupletDef def;
    def.tupNum = count;
    def.tupSymDur = unit;
    def.refNum = refCount;
    def.refDur = refUnit;
    return def;
}
