/*
 * Moves frame holders between their stored bytes and the fields of GFHOLD, and finds, steps
 * through, moves and deletes them by staff and measure. Loading and saving pass through a packed
 * struct that fixes the field order, while the byte functions in gfhold_blocks handle the two
 * incidences. The clef field has two meanings, so code that uses a clef list must test the list
 * bit in the flags before reading it as an id. A failed load leaves a cleared holder, not the
 * previous values. Stepping works on record keys alone and loads no holder.
 */
#include "velmar/layout/gfhold.h"

#include <cstring>

#include "velmar/options/clef_and_tab_options.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_keys.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold_blocks.h"

namespace {

// The stored field order of the current layout.
#pragma pack(push, 2)
struct StoredFrameHolder {
    int16_t clef;
    uint16_t flag;
    int16_t clefPercent;
    int16_t frames[kFrameHolderLayers];
};
#pragma pack(pop)
// The loads copy kFrameHolderSize raw bytes into this struct, so padding or an added field would
// shift or overrun the data.
static_assert(sizeof(StoredFrameHolder) == kFrameHolderSize);

constexpr uint16_t kFrameHolderShowModeBits = kFrameHolderClefHidden | kFrameHolderClefAlways;

}  // namespace

GFHOLD::GFHOLD() : clefPercent(ClefChangePercent) {}

GFHOLD::GFHOLD(uint16_t staff, uint16_t measure) : GFHOLD()
{
    // Named with its class because a virtual call in a constructor cannot reach a derived layout
    // anyway; derived classes load again in their own constructors.
    GFHOLD::Load(staff, measure);
}

void GFHOLD::TakeClefPercent(int16_t stored)
{
    clefPercent = stored != 0 ? stored : ClefChangePercent;
}

bool GFHOLD::LoadForPart(uint16_t staff, uint16_t measure, DetailRecMgr* manager)
{
    DETAILBLOCK blocks[2] = {};
    int16_t total = 0;
    if (!manager ||
        manager->LoadMultiple(staff, measure, GetCurrentRecordPartID(), 0, 2, blocks, &total) != 2) {
        Clear();
        return false;
    }
    StoredFrameHolder stored;
    std::memcpy(&stored, blocks, kFrameHolderSize);
    clef = stored.clef;
    flag = stored.flag;
    TakeClefPercent(stored.clefPercent);
    std::memcpy(frames, stored.frames, sizeof(frames));
    return true;
}

bool GFHOLD::Load(uint16_t staff, uint16_t measure)
{
    StoredFrameHolder stored;
    if (!LoadFrameHolderBytes(staff, measure, &stored)) {
        Clear();
        return false;
    }
    clef = stored.clef;
    flag = stored.flag;
    TakeClefPercent(stored.clefPercent);
    std::memcpy(frames, stored.frames, sizeof(frames));
    return true;
}

bool GFHOLD::Save(uint16_t staff, uint16_t measure) const
{
    const StoredFrameHolder stored{clef, flag, clefPercent, {frames[0], frames[1], frames[2], frames[3]}};
    return SaveFrameHolderBytes(staff, measure, &stored);
}

bool GFHOLD::SaveReplacing(uint16_t staff, uint16_t measure) const
{
    return SaveReplacingInLayout(*this, staff, measure);
}

void GFHOLD::Clear()
{
    clef = 0;
    flag = 0;
    // The document's size and not 0, matching what a load makes of a stored 0. Otherwise two
    // holders that mean the same would compare as different.
    clefPercent = ClefChangePercent;
    std::memset(frames, 0, sizeof(frames));
}

int16_t GFHOLD::CountFrames() const
{
    int16_t n = 0;
    for (int16_t frame : frames)
        if (frame != 0)
            ++n;
    return n;
}

bool GFHOLD::IsEqual(const GFHOLD& other) const
{
    return this == &other || (clef == other.clef && flag == other.flag && clefPercent == other.clefPercent &&
                              std::memcmp(frames, other.frames, sizeof(frames)) == 0);
}

bool GFHOLD::HasClefList() const
{
    // The bit is tested first because without it `clef` is a clef index, which could match the id
    // of an unrelated list.
    return (flag & kFrameHolderHasClefList) && ClefListExists(uint16_t(clef));
}

bool GFHOLD::DeleteClefList()
{
    if (!(flag & kFrameHolderHasClefList))
        return false;
    // The list's record goes at once, but the bit and the clef change only in this object. The
    // stored holder names the deleted list until this one is saved.
    DeleteStoredClefList(uint16_t(clef));
    flag &= uint16_t(~kFrameHolderHasClefList);
    clef = 0;
    return true;
}

bool GFHOLD::GetClefListEntry(int16_t index, CLEFENUM* out) const
{
    if (!(flag & kFrameHolderHasClefList) || index < 0)
        return false;
    // Takes the entry when the caller passes null and only wants to know whether it exists.
    CLEFENUM scratch;
    return LoadOtherRecord(kClefListTag, uint16_t(clef), index, out ? out : &scratch, nullptr);
}

int16_t GFHOLD::GetClefShowMode() const
{
    // Both bits together (0x0030) match neither case and count as shown when changed.
    switch (flag & kFrameHolderShowModeBits) {
    case kFrameHolderClefHidden:
        return kClefHidden;
    case kFrameHolderClefAlways:
        return kClefAlwaysShown;
    default:
        return kClefShownWhenChanged;
    }
}

void GFHOLD::SetClefShowMode(int16_t mode)
{
    // Both bits are cleared first, so a change from hidden to always shown cannot leave the two
    // set together.
    flag &= uint16_t(~kFrameHolderShowModeBits);
    if (mode == kClefHidden)
        flag |= kFrameHolderClefHidden;
    else if (mode == kClefAlwaysShown)
        flag |= kFrameHolderClefAlways;
}

bool GFHOLDExists(uint16_t staff, uint16_t measure)
{
    return DetailRecordExists(kFrameHolderTag, staff, measure, 0);
}

bool DeleteGFHOLD(uint16_t staff, uint16_t measure)
{
    return DeleteDetailRecords(kFrameHolderTag, staff, measure, 0, kIncidentAfterLast);
}

DetailRecMgr* GetFrameHolderMgr()
{
    return GetDetailRecMgr(kFrameHolderTag);
}

namespace {

// Steps a key from (staff, measure) to the neighbouring stored holder; past
// every incidence of the key's own pair when going forward, before them when
// going back.
bool StepFrameHolder(uint16_t* staff, uint16_t* measure, bool forward)
{
    DetailRecMgr* mgr = GetFrameHolderMgr();
    if (!mgr || !staff || !measure)
        return false;
    const int16_t part = GetCurrentRecordPartID();
    // A holder fills incidences 0 and 1. Starting beyond them keeps the step from stopping at the
    // same holder again. The caller's staff and measure are written only when a neighbour is
    // found.
    DetailRecKey key(kFrameHolderTag, *staff, *measure, part, forward ? kIncidentAfterLast : kIncidentBeforeFirst);
    if (!(forward ? mgr->NextFor(0, 0, part, key) : mgr->PreviousFor(0, 0, part, key)))
        return false;
    *staff = key.cmp1;
    *measure = key.cmp2;
    return true;
}

// The neighbouring holder when it belongs to the same staff.
bool StepFrameHolderOfStaff(uint16_t staff, uint16_t* measure, bool forward)
{
    // The step runs on copies, so the caller's measure survives a false answer. If staff 3 has its
    // last holder in measure 8 and the next one belongs to staff 4, the result is false and the
    // measure stays 8.
    uint16_t s = staff;
    uint16_t m = measure ? *measure : 0;
    if (!measure || !StepFrameHolder(&s, &m, forward) || s != staff)
        return false;
    *measure = m;
    return true;
}

}  // namespace

bool NextGFHOLD(uint16_t* staff, uint16_t* measure)
{
    return StepFrameHolder(staff, measure, true);
}

bool PrevGFHOLD(uint16_t* staff, uint16_t* measure)
{
    return StepFrameHolder(staff, measure, false);
}

bool NextFrameHolderOfStaff(uint16_t staff, uint16_t* measure)
{
    return StepFrameHolderOfStaff(staff, measure, true);
}

bool PrevFrameHolderOfStaff(uint16_t staff, uint16_t* measure)
{
    return StepFrameHolderOfStaff(staff, measure, false);
}

// Saves before deleting, so equal keys would delete the holder just written. A holder already at
// the new key is overwritten. A clef list keeps its id and record, since only frame holder records
// are deleted here.
bool MoveGFHOLD(uint16_t staff, uint16_t measure, uint16_t newStaff, uint16_t newMeasure)
{
    GFHOLD holder;
    if (!holder.Load(staff, measure))
        return false;
    holder.Save(newStaff, newMeasure);
    DeleteGFHOLD(staff, measure);
    return true;
}
