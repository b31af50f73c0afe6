// Whole-measure and single-assignment copies of measure expression
// assignments, for the measure moves and the paste of measure items, and the
// older one-incidence layout the document upgrade reads and writes.
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/playback/playback_data_change.h"

namespace {

// Older layout: word 1 the position, word 2 the offset, word 5 the flag.
constexpr int kOldExprAssignPosWord = 1;
constexpr int kOldExprAssignOffWord = 2;
constexpr int kOldExprAssignFlagWord = 5;
// A change to this flag bit, to the position or to the offset makes SaveOldMeasExprAssign unlink
// all three together.
constexpr uint16_t kOldExprAssignOffsetKind = 0x0800;

OtherCmperMapPartialSharedMgr* OldExprAssignPartialMgr()
{
    // Null when the manager registered for this record is of another kind; SaveOldMeasExprAssign
    // then stores the record and leaves the unlink masks alone.
    return dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kMeasExprAssignTag));
}

// Both incidences of an assignment appended to `to`; the new first
// incidence, -1 when either copy failed (a half copy is taken back).
int16_t CopyMeasExprAssignIncidents(int16_t measure, int16_t index, int16_t to)
{
    if (measure == to) {
        // The manager copies between measures only: within one the pair is
        // appended as the current part sees it.
        OTHERBLOCK pair[2] = {};
        // Assignment n owns incidences 2n and 2n + 1, so index 3 reads 6 and 7. Unless both halves
        // load, nothing is appended.
        if (LoadOtherRecords(kMeasExprAssignTag, uint16_t(measure), int16_t(2 * index), 2, pair, nullptr) != 2)
            return -1;
        return CreateOtherRecords(kMeasExprAssignTag, uint16_t(to), 2, pair);
    }
    const int16_t first = CopyOtherIncident(kMeasExprAssignTag, uint16_t(measure), int16_t(2 * index), uint16_t(to));
    if (first < 0)
        return -1;
    const int16_t second =
        CopyOtherIncident(kMeasExprAssignTag, uint16_t(measure), int16_t(2 * index + 1), uint16_t(to));
    // An assignment's index is half its first incidence, so the halves must be neighbours: after
    // first = 6 only 7 is accepted. When the second copy failed outright, just the one incidence
    // already added is deleted.
    if (second != first + 1) {
        DeleteOtherRecords(kMeasExprAssignTag, uint16_t(to), first, second < 0 ? int16_t(1) : int16_t(2));
        return -1;
    }
    return first;
}

}  // namespace

int16_t MEASEXPRASSIGN::GetPlacementStaff(int16_t system, bool raw) const
{
    uint16_t list = 0;
    // The system's own list is looked up only when a negative staff has to be resolved; a named
    // staff or a raw query goes on with list 0.
    if (system > 0 && staffAssign < 0 && !raw)
        list = StaffSystemSpec(system).GetInstListId();
    return GetStaff(list, raw);
}

bool DeleteMeasExprAssigns(int16_t measure)
{
    // Counting first means playback is not told about a measure that had nothing to delete. 0x7FFF
    // is the largest int16_t, so a delete from incidence 0 covers the whole measure.
    if (measure <= 0 || CountOtherIncidents(kMeasExprAssignTag, uint16_t(measure)) <= 0 ||
        !DeleteOtherRecords(kMeasExprAssignTag, uint16_t(measure), 0, 0x7FFF))
        return false;
    PlaybackDataChanged(0, 0);
    return true;
}

bool CopyMeasExprAssigns(int16_t from, int16_t to)
{
    if (from <= 0 || to <= 0 || !CopyOtherCmper(kMeasExprAssignTag, uint16_t(from), uint16_t(to)))
        return false;
    PlaybackDataChanged(0, 0);
    return true;
}

bool MoveMeasExprAssigns(int16_t from, int16_t to)
{
    if (from <= 0 || to <= 0 || !MoveOtherCmper(kMeasExprAssignTag, uint16_t(from), uint16_t(to)))
        return false;
    PlaybackDataChanged(0, 0);
    return true;
}

int16_t CopyMeasExprAssign(int16_t measure, int16_t index, int16_t to)
{
    // Both halves must exist before anything is appended, so a source with half a pair is refused
    // without touching the destination.
    if (to <= 0 || !MeasExprAssignExists(measure, index) ||
        !OtherRecordExists(kMeasExprAssignTag, uint16_t(measure), int16_t(2 * index + 1)))
        return -1;
    const int16_t first = CopyMeasExprAssignIncidents(measure, index, to);
    if (first < 0)
        return -1;
    // The question is put to the new copy, not to the source. Its index is half the first
    // incidence: 6 gives assignment 3.
    if (MEASEXPRASSIGN::AffectsPlaybackAt(to, int16_t(first / 2)))
        PlaybackDataChanged(0, 0);
    return int16_t(first / 2);
}

// Copies first and deletes afterwards, so a failed copy leaves the source in place. Moving index 1
// within a measure of four appends the copy at 4; deleting the source shifts it to 3, which is
// returned.
int16_t MoveMeasExprAssign(int16_t measure, int16_t index, int16_t to)
{
    int16_t moved = CopyMeasExprAssign(measure, index, to);
    if (moved < 0)
        return -1;
    DeleteMeasExprAssign(measure, index);
    // Within one measure the copy moves down with the source gone.
    if (to == measure && moved > index)
        --moved;
    return moved;
}

// The buffer must hold six words. On failure they are zeroed, so the caller never reads stale
// values; a null buffer is simply refused.
bool LoadOldMeasExprAssign(int16_t* buffer, int16_t measure, int16_t incident)
{
    if (!buffer)
        return false;
    if (measure > 0 && incident >= 0 && LoadOtherRecord(kMeasExprAssignTag, uint16_t(measure), incident, buffer, nullptr))
        return true;
    std::memset(buffer, 0, 6 * sizeof(int16_t));
    return false;
}

int16_t SaveOldMeasExprAssign(const int16_t* buffer, int16_t measure, int16_t incident, bool keepLinked)
{
    if (!buffer || measure <= 0)
        return -1;
    if (incident < 0)
        return CreateOtherRecord(kMeasExprAssignTag, uint16_t(measure), buffer);
    OtherCmperMapPartialSharedMgr* mgr = OldExprAssignPartialMgr();
    const int16_t part = GetCurrentRecordPartID();
    if (mgr && part != 0 && !keepLinked) {
        // What the part sees now has to be read before the save below replaces it, as the
        // comparison decides which words the part keeps for itself.
        int16_t seen[6] = {};
        if (LoadOtherRecord(kMeasExprAssignTag, uint16_t(measure), incident, seen, nullptr)) {
            OTHERBLOCK mask = {};
            // No stored mask means nothing is unlinked yet, so start from all zeros. Bits are only
            // added from here on: words unlinked earlier stay so.
            if (!mgr->LoadUnlinkMask(uint16_t(measure), part, incident, &mask, nullptr))
                std::memset(&mask, 0, sizeof mask);
            const uint16_t changedFlags = uint16_t(seen[kOldExprAssignFlagWord] ^ buffer[kOldExprAssignFlagWord]);
            if (seen[kOldExprAssignPosWord] != buffer[kOldExprAssignPosWord] ||
                seen[kOldExprAssignOffWord] != buffer[kOldExprAssignOffWord] ||
                (changedFlags & kOldExprAssignOffsetKind)) {
                mask.words[kOldExprAssignPosWord] = -1;
                mask.words[kOldExprAssignOffWord] = -1;
                mask.words[kOldExprAssignFlagWord] =
                    int16_t(uint16_t(mask.words[kOldExprAssignFlagWord]) | kOldExprAssignOffsetKind);
            }
            // Visibility is unlinked by its own bit, so hiding an item in a part leaves its
            // position following the score.
            if (changedFlags & kExprAssignHidden)
                mask.words[kOldExprAssignFlagWord] =
                    int16_t(uint16_t(mask.words[kOldExprAssignFlagWord]) | kExprAssignHidden);
            mgr->SaveUnlinkMask(OtherRecKey(kMeasExprAssignTag, uint16_t(measure), part, incident), &mask,
                                mgr->GetUndoList());
        }
    }
    if (!SaveOtherRecord(kMeasExprAssignTag, uint16_t(measure), incident, buffer))
        return -1;
    if (mgr && part == 0 && keepLinked) {
        // The score's values become every part's again.
        const OTHERBLOCK linked = {};
        const OtherPartialSharedList* parts = mgr->FindPartialSharedList(uint16_t(measure));
        const int32_t partCount = parts ? parts->CountParts() : 0;
        // Part 0 is the score itself, so clearing starts at 1; a count of 3 resets parts 1 and 2.
        // Without a shared list the count is 0 and the loop does not run.
        for (int16_t other = 1; other < partCount; ++other)
            mgr->SaveUnlinkMask(OtherRecKey(kMeasExprAssignTag, uint16_t(measure), other, incident), &linked,
                                mgr->GetUndoList());
    }
    return incident;
}
