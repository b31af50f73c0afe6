// Rebarring: for every staff and layer of a region, the entries of the
// measures are poured into one continuous pool and cut again into measures
// by each measure's time signature; entries crossing a barline are split
// and tied, and measures are added at the end when the music overflows.
// Entry deletions are deferred to the end and beat-attached items can be
// carried along (rebar bookkeeping). Runs inside the caller's edit pair.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/util/stvlist.h"

class LTGRAF;
class TGRAF;
struct EREGION;

// A measure duration a caller saved before changing time signatures.
struct SaveMeasDur {
    int16_t staff = 0;  // 0 = all staves
    int16_t measure = 0;
    int32_t duration = 0;  // VDU
};
static_assert(sizeof(SaveMeasDur) == 8);

// Stop flags of the rebar: where the region ends.
enum : uint16_t {
    kRebarStopAtKeyChange = 0x1,
    kRebarStopAtTimeChange = 0x2,
    kRebarStopAtRegionEnd = 0x4,
    kRebarStopAtBarlineOrRepeat = 0x8,
    kRebarStopAtEmptyMeasure = 0x20 | 0x40,
};

struct RebarOptions {
    uint16_t stopFlags = 0;
    bool rebeam = false;
    bool fillEmptyMeasures = false;
    bool reduceOption1 = false;
    bool reduceOption2 = false;
    bool recalculateAccidentals = false;
    bool trackClefs = false;
    const STVLIST<SaveMeasDur>* savedDurations = nullptr;
    bool keepOverfullMeasures = false;
    bool wholeRestRule = false;
    int32_t keepBeatItems = 0;  // 1 = carried along
    bool reduceOption3 = false;

    // The options measure deletion rebars with.
    static RebarOptions ForMeasureDeletion();
};

// Rebars the region (widened by ExtendRegionForRebar). False when the region
// has no slot range, when the user broke off between staves, when shared
// frames could not be made the measures' own, or when a layer could not be
// cut (a time signature without duration). The region then covers the
// measures actually rebarred (its end may grow).
bool RebarRegion(EREGION& region, const RebarOptions& options);
// Whole measures from the start measure to the region's end (stop flag 4)
// or the last measure, cut at the first stop the flags name.
void ExtendRegionForRebar(EREGION& region, uint16_t stopFlags);
// Rebars one layer of one staff over first .. last; the last measure
// written (at least `last`), or -1 when the music could not be cut or no
// measure could be added for it (what is left then stays, overfull, in the
// last measure written). A caller that rebars layer after layer may lend
// the pool and the frame the call works in (both or neither, as new when
// lent): they are renewed on the way out, where frames of the call's own
// would have been destroyed, and keep their blocks.
// With `beamedBeforeSave`, each measure written is beamed to its time
// signature before its one save and listed there, unless something changed
// its frame after that save (the last measure's padding, what is left kept
// in place): those measures are left for a rebeam of their own.
int16_t RebarLayer(const EREGION& callerRegion, int16_t staff, int16_t first, int16_t last, int16_t layer,
                   const RebarOptions& options, TGRAF* reusedPool = nullptr, TGRAF* reusedFrame = nullptr,
                   std::vector<int16_t>* beamedBeforeSave = nullptr);
// Writes full measures from the pool from `output` on while they are not
// past `input` (all that is left with `flushAll`); the next output measure
// (32768 after the last measure a score can have). With `beamedBeforeSave`
// each frame is beamed to its measure's time signature before it is saved,
// and its measure added to the list.
int32_t FlushMeasures(int16_t staff, int16_t input, int32_t output, int16_t layer, TGRAF& pool, TGRAF& frame,
                      bool flushAll, const RebarOptions& options, int32_t minimumFirstCapacity,
                      std::vector<int16_t>* beamedBeforeSave = nullptr);
// Beam breaks from the time signature (or the pattern's three words) on
// the layers of the region's staff measures that `layers` names (bit n for
// layer n, every layer by default); whether any frame changed.
bool RebeamRegion(const EREGION& region, const int16_t* pattern, uint16_t layers = 0xFFFF);
