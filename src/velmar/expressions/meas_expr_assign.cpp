/*
 * Loads, saves, searches and deletes the expression assignments of measures, and answers questions
 * about them from the text or shape definition they point to. An assignment takes two consecutive
 * incidents under its measure, so index n lives at incidents 2n and 2n + 1. PlaybackDataChanged is
 * called for certain edits when the assigned definition affects playback. Save and
 * DeleteMeasExprAssign leave the measure's expression flag alone, so code that adds or removes
 * assignments with them must run UpdateMeasureExprFlag afterwards, as SaveNew and
 * DeleteMeasExprAssignAndUpdate do.
 */
#include "velmar/records/meas_expr_assign.h"

#include <cstring>

#include "velmar/reports/entry_report.h"
#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"

namespace {

// Words of the record a part unlinks when it moves an assignment.
constexpr int kExprAssignPosLoWord = 1;
constexpr int kExprAssignHorzOffWord = 2;
constexpr int kExprAssignVertOffWord = 3;
constexpr int kExprAssignFlagWord = 5;
constexpr int kExprAssignPosHiWord = 8;

// Answers null when the tag's manager is not a partial sharing one, so callers test the result.
OtherCmperMapPartialSharedMgr* MeasExprAssignPartialMgr()
{
    return dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kMeasExprAssignTag));
}

// The assigned definition's words: the defaults (category 7, horizontal
// mode 3) and whatever is stored. False for id 0 or a missing definition.
bool MeasExprAssignDefinitionWords(const MEASEXPRASSIGN& assign, ExprDefWords& out)
{
    // With no definition id, out is left as the caller made it. Callers here pass a fresh
    // ExprDefWords, so those that ignore the answer still work with the defaults.
    if (assign.dynumber <= 0)
        return false;
    if (assign.flag & kExprAssignShape) {
        ShapeExprDef definition;
        static_cast<ExprDefWords&>(definition) = ExprDefWords();
        const bool loaded = definition.Load(uint16_t(assign.dynumber));
        out = definition.Words();
        return loaded;
    }
    // A definition being loaded starts from the stored defaults, not from
    // the category word of a new expression.
    TextExprDef definition;
    static_cast<ExprDefWords&>(definition) = ExprDefWords();
    const bool loaded = definition.Load(uint16_t(assign.dynumber));
    out = definition.Words();
    return loaded;
}

}  // namespace

bool MEASEXPRASSIGN::Load(int16_t measure, int16_t index, int16_t* count)
{
    // The count is filled in before anything can fail, so a caller gets it even for an index that
    // does not exist.
    if (count)
        *count = CountMeasExprAssigns(measure);
    // The limit keeps the incident number within 16 signed bits: index 0x3FFF gives 0x7FFE, while
    // 0x4000 would give 0x8000. Both incidents must be read, otherwise the object goes back to its
    // defaults.
    if (measure > 0 && index >= 0 && index < 0x4000 &&
        LoadOtherRecords(kMeasExprAssignTag, uint16_t(measure), int16_t(2 * index), 2, this, nullptr) == 2)
        return true;
    *this = MEASEXPRASSIGN();
    return false;
}

// A negative index appends a new assignment, any other overwrites the one at that index. Answers
// the index used, or -1 on failure.
int16_t MEASEXPRASSIGN::Save(int16_t measure, int16_t index, bool keepLinked) const
{
    if (measure <= 0 || index >= 0x4000)
        return -1;
    if (index < 0) {
        const int16_t first = CreateOtherRecords(kMeasExprAssignTag, uint16_t(measure), 2, this);
        if (first < 0)
            return -1;
        if (AffectsPlayback())
            PlaybackDataChanged(0, 0);
        // The answer of CreateOtherRecords is an incident number, so incident 6 is assignment 3.
        return int16_t(first / 2);
    }
    const int16_t part = GetCurrentRecordPartID();
    // In a part, what the part changed has to be marked as its own before the save. This compares
    // with the stored values as the part sees them now, so it cannot be done once SaveOtherRecords
    // has replaced them. keepLinked skips the step.
    if (part != 0 && !keepLinked) {
        OtherCmperMapPartialSharedMgr* mgr = MeasExprAssignPartialMgr();
        MEASEXPRASSIGN seen;
        if (mgr && seen.Load(measure, index)) {
            OTHERBLOCK masks[2] = {};
            // Masks already stored are added to, so words unlinked earlier stay unlinked; if both
            // cannot be read, the work starts from empty masks.
            if (mgr->LoadUnlinkMasks(uint16_t(measure), part, int16_t(2 * index), 2, masks, nullptr) != 2)
                std::memset(masks, 0, sizeof masks);
            int16_t* mask = masks[0].words;
            // A change to any one of the position values unlinks all four words, so a part has
            // either a whole position of its own or the score's, not one half of each.
            if (seen.GetMeasurePos() != GetMeasurePos() || seen.horzVvpuOff != horzVvpuOff || seen.vertOff != vertOff) {
                mask[kExprAssignPosLoWord] = -1;
                mask[kExprAssignPosHiWord] = -1;
                mask[kExprAssignHorzOffWord] = -1;
                mask[kExprAssignVertOffWord] = -1;
            }
            // The exclusive or leaves only the bits that changed, and just the hidden bit is
            // unlinked; the other bits of the flag word keep their earlier link state.
            if ((seen.flag ^ flag) & kExprAssignHidden)
                mask[kExprAssignFlagWord] = int16_t(uint16_t(mask[kExprAssignFlagWord]) | kExprAssignHidden);
            mgr->SaveUnlinkMasks(OtherRecKey(kMeasExprAssignTag, uint16_t(measure), part, int16_t(2 * index)), 2,
                                 masks, mgr->GetUndoList());
        }
    }
    return SaveOtherRecords(kMeasExprAssignTag, uint16_t(measure), int16_t(2 * index), 2, this) ? index
                                                                                                 : int16_t(-1);
}

// Appends the assignment and then refreshes the measure's flag, in that order because the flag is
// worked out from what is stored.
int16_t MEASEXPRASSIGN::SaveNew(int16_t measure) const
{
    const int16_t index = Save(measure, -1, false);
    if (index < 0)
        return -1;
    UpdateMeasureExprFlag(measure);
    return index;
}

// Despite its name this loads nothing: it tells whether the text or shape definition exists.
bool MEASEXPRASSIGN::LoadDefinition() const
{
    if (dynumber <= 0)
        return false;
    const uint16_t tag = (flag & kExprAssignShape) ? kShapeExprDefTag : kTextExprDefTag;
    return OtherRecordExists(tag, uint16_t(dynumber), 0);
}

// A real staff number is answered before any list is built, and with raw set the special values -1
// and -2 give 0 instead of being resolved.
int16_t MEASEXPRASSIGN::GetStaff(uint16_t list, bool raw) const
{
    if (staffAssign > 0)
        return staffAssign;
    if (raw || (staffAssign != -1 && staffAssign != -2))
        return 0;
    return GetStaffInList(IULIST(list), raw);
}

// For -1 the loop stops at the first real staff, for -2 it runs on and keeps the last. With staves
// 4, 7 and 9 in the list, -1 gives 4 and -2 gives 9. Empty slots and slots that are not staves are
// passed over, and a list without staves gives 0.
int16_t MEASEXPRASSIGN::GetStaffInList(const IULIST& slots, bool raw) const
{
    if (staffAssign > 0)
        return staffAssign;
    if (raw || (staffAssign != -1 && staffAssign != -2))
        return 0;
    const int16_t count = slots.CountSlots();
    int16_t found = 0;
    for (int16_t slot = 1; slot <= count; ++slot) {
        INSTUSED used;
        if (slots.GetInstFromSlot(slot, kAnySlotKind, &used) == 0 || used.IsNonStaffSlot())
            continue;
        found = used.inst;
        if (staffAssign == -1)
            break;
    }
    return found;
}

// An assignment tied to a layer depends on that layer alone. One without a layer is hidden as soon
// as any staff of the region uses, in this measure, a layer that is not shown.
bool MEASEXPRASSIGN::IsHiddenByLayer(const EREGION& region, int16_t measure) const
{
    if (const int16_t layer = int16_t(flag & kExprAssignLayerMask))
        return layer <= kLayerCount && !IsLayerShown(int16_t(layer - 1), nullptr);
    uint16_t list = 0;
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRangeWithIUList(&list, &top, &bottom))
        return false;
    // A range given bottom first is turned round; otherwise the loop below would not run.
    if (top > bottom) {
        const int16_t swap = top;
        top = bottom;
        bottom = swap;
    }
    const IULIST slots(list);
    // The test for a positive slot skips a range that starts at 0 or below, and ends the loop
    // should the 16-bit counter wrap to a negative value after 0x7FFF.
    for (int16_t slot = top; slot > 0 && slot <= bottom; ++slot) {
        const int16_t staff = slots.GetInstFromSlot(slot);
        if (staff <= 0)
            continue;
        const uint16_t used = GetUsedLayerMask(uint16_t(staff), uint16_t(measure), 0);
        for (int16_t l = 0; l < kLayerCount; ++l) {
            if ((used & (1u << l)) && !IsLayerShown(l, nullptr))
                return true;
        }
    }
    return false;
}

// ---- Setters ----

void MEASEXPRASSIGN::SetExprID(int16_t id)
{
    // AffectsPlayback reads the definition through dynumber, so it has to be asked once before and
    // once after the id changes.
    const bool before = AffectsPlayback();
    dynumber = id;
    if (before != AffectsPlayback())
        PlaybackDataChanged(0, 0);
}

void MEASEXPRASSIGN::SetMeasurePos(int32_t position)
{
    // A negative position is stored as a horizontal offset from the measure's start: -36 sets
    // horzVvpuOff to -36 and both position halves to 0. Only the low 16 bits are kept.
    if (position < 0) {
        horzVvpuOff = int16_t(uint16_t(uint32_t(position) & 0xFFFF));
        horzVduOffLo = 0;
        horzVduOffHi = 0;
        return;
    }
    // This test must come before the assignments below, since it compares with the old position.
    if (GetPlaybackKind() != 0 && position != GetMeasurePos() && AffectsPlayback())
        PlaybackDataChanged(0, 0);
    // The position is split into two words: 70000 is 0x11170, so the low word becomes 0x1170 and
    // the high word 1. horzVvpuOff is not touched on this path.
    horzVduOffLo = uint16_t(uint32_t(position) & 0xFFFF);
    horzVduOffHi = int16_t(uint16_t(uint32_t(position) >> 16));
}

void MEASEXPRASSIGN::SetHorzOffset(int16_t offset)
{
    // A change of offset is reported for playback kind 2 only, and it is compared before the new
    // value is stored.
    if (GetPlaybackKind() == 2 && offset != horzVvpuOff && AffectsPlayback())
        PlaybackDataChanged(0, 0);
    horzVvpuOff = offset;
}

// Kind 1 wins should both bits be set.
int16_t MEASEXPRASSIGN::GetPlaybackKind() const
{
    if (flag & kExprAssignPlaybackKind1)
        return 1;
    if (flag & kExprAssignPlaybackKind2)
        return 2;
    return 0;
}

// Both bits are cleared first, so at most one is set afterwards; any kind other than 1 or 2 leaves
// kind 0.
void MEASEXPRASSIGN::SetPlaybackKind(int16_t kind)
{
    const int16_t before = GetPlaybackKind();
    flag = uint16_t(flag & ~(kExprAssignPlaybackKind1 | kExprAssignPlaybackKind2));
    if (kind == 1)
        flag |= kExprAssignPlaybackKind1;
    else if (kind == 2)
        flag |= kExprAssignPlaybackKind2;
    if (before != GetPlaybackKind() && AffectsPlayback())
        PlaybackDataChanged(0, 0);
}

// Without a staff list the bits that hide the assignment in parts or in the score are dropped as
// well.
void MEASEXPRASSIGN::SetStaffList(int16_t list)
{
    staffList = list;
    if (list == 0)
        flag = uint16_t(flag & ~(kExprAssignHiddenInParts | kExprAssignHiddenInScore));
}

// Turning this on clears the opposite bit, so the assignment cannot end up hidden in both score
// and parts. Turning it off leaves the opposite bit as it is.
void MEASEXPRASSIGN::SetScoreOnly(bool on)
{
    if (on)
        flag = uint16_t((flag | kExprAssignHiddenInParts) & ~kExprAssignHiddenInScore);
    else
        flag = uint16_t(flag & ~kExprAssignHiddenInParts);
}

void MEASEXPRASSIGN::SetPartsOnly(bool on)
{
    if (on)
        flag = uint16_t((flag | kExprAssignHiddenInScore) & ~kExprAssignHiddenInParts);
    else
        flag = uint16_t(flag & ~kExprAssignHiddenInScore);
}

// ---- Queries ----

bool MEASEXPRASSIGN::AffectsPlayback() const
{
    ExprDefWords words;
    return MeasExprAssignDefinitionWords(*this, words) && ExprDefAffectsPlayback(words);
}

bool MEASEXPRASSIGN::AffectsPlaybackAt(int16_t measure, int16_t index)
{
    MEASEXPRASSIGN assign;
    return measure > 0 && assign.Load(measure, index) && assign.AffectsPlayback();
}

void MEASEXPRASSIGN::GetPlacement(ExprPlacement& out) const
{
    ExprDefWords words;
    // The answer can be ignored: without a usable id the words keep their defaults and a placement
    // still comes out.
    MeasExprAssignDefinitionWords(*this, words);
    out = ::GetPlacement(words);
}

bool MEASEXPRASSIGN::IsBeatPositioned() const
{
    if (dynumber == 0)
        return false;
    ExprPlacement placement;
    GetPlacement(placement);
    return ExprModeIsBeatPositioned(placement.horizontalMode);
}

bool MEASEXPRASSIGN::ShowOnCurrentLayer(int16_t) const
{
    // No layer bits means the assignment shows whatever layer is current. With only the active
    // layer shown its layer must be the current one, otherwise the layer's own visibility decides.
    const int16_t bits = int16_t(flag & kExprAssignLayerMask);
    if (bits == 0)
        return true;
    const int16_t layer = int16_t(bits - 1);
    if (GetShowActiveLayerOnly())
        return layer == GetCurrentLayer();
    return IsLayerShown(layer, nullptr);
}

// Counts the grace notes at the assignment's position until the chosen one, then measures from it
// to the main entry. With graceNoteIndex 2, graces whose left extents are 10 and 14 and a main
// entry at 30, the answer is 30 - 14 = 16. The graces must come before their main entry in the
// list; with fewer graces than the index asks for, the answer is 0.
int32_t MEASEXPRASSIGN::GetGraceNoteShift(const std::vector<ENTREPORT>& entries) const
{
    if (graceNoteIndex <= 0 || !IsBeatPositioned())
        return 0;
    const int32_t position = GetMeasurePos();
    int32_t graces = 0;
    int32_t graceLeft = 0;
    for (const ENTREPORT& entry : entries) {
        if (entry.elapsed != position)
            continue;
        if (entry.entryFlags & kEntryGraceNote) {
            if (++graces == graceNoteIndex)
                graceLeft = entry.leftExtent;
            continue;
        }
        // The main entry after the run of graces.
        if (graces >= graceNoteIndex)
            return entry.leftExtent - graceLeft;
        return 0;
    }
    return 0;
}

int16_t MEASEXPRASSIGN::GetCategoryID() const
{
    ExprDefWords words;
    MeasExprAssignDefinitionWords(*this, words);
    return GetExprCategoryID(words);
}

int16_t MEASEXPRASSIGN::GetExprCategoryType() const
{
    ExprDefWords words;
    MeasExprAssignDefinitionWords(*this, words);
    return ::GetExprCategoryType(words);
}

int32_t MEASEXPRASSIGN::ComparePartCopy(int16_t measure, int16_t index)
{
    OtherCmperMapPartialSharedMgr* mgr = MeasExprAssignPartialMgr();
    if (!mgr || measure <= 0 || index < 0 || index >= 0x4000)
        return kExprAssignPartCopyNotApplicable;
    const int32_t answer = mgr->CompareWithPartsMultiple(uint16_t(measure), GetCurrentRecordPartID(),
                                                         int16_t(2 * index), 2, nullptr, nullptr);
    // A mixed result counts as different, so one unlinked word is enough for the part's copy to
    // stop counting as linked.
    switch (answer) {
    case kMasksAllAgree:
        return kExprAssignPartCopyLinked;
    case kMasksAllDiffer:
    case kMasksMixed:
        return kExprAssignPartCopyDiffers;
    default:
        return kExprAssignPartCopyNotApplicable;
    }
}

void MEASEXPRASSIGN::SwapBytes()
{
    auto* words = reinterpret_cast<uint16_t*>(this);
    for (int w = 0; w < 11; ++w)
        words[w] = uint16_t((words[w] >> 8) | (words[w] << 8));
}

// ---- Per measure ----

bool MeasExprAssignExists(int16_t measure, int16_t index)
{
    return measure > 0 && index >= 0 && index < 0x4000 &&
           OtherRecordExists(kMeasExprAssignTag, uint16_t(measure), int16_t(2 * index));
}

bool MeasHasExprAssigns(int16_t measure)
{
    // Looking at incident 0 is enough, because later assignments move down when one is deleted.
    return measure > 0 && OtherRecordExists(kMeasExprAssignTag, uint16_t(measure), 0);
}

int16_t CountMeasExprAssigns(int16_t measure)
{
    return measure > 0 ? int16_t(CountOtherIncidents(kMeasExprAssignTag, uint16_t(measure)) / 2) : int16_t(0);
}

bool DeleteMeasExprAssign(int16_t measure, int16_t index)
{
    if (measure <= 0 || index < 0 || index >= 0x4000)
        return false;
    // Has to be asked before the deletion; afterwards the next assignment may already sit at this
    // index.
    const bool plays = MEASEXPRASSIGN::AffectsPlaybackAt(measure, index);
    if (!DeleteOtherRecords(kMeasExprAssignTag, uint16_t(measure), int16_t(2 * index), 2))
        return false;
    if (plays)
        PlaybackDataChanged(0, 0);
    return true;
}

bool DeleteMeasExprAssignAndUpdate(int16_t measure, int16_t index)
{
    const bool deleted = DeleteMeasExprAssign(measure, index);
    // Runs even when nothing was deleted, which is harmless as the flag is worked out afresh.
    UpdateMeasureExprFlag(measure);
    return deleted;
}

// Sets or clears the flag from what is stored now, so it must run after the change, not before. A
// measure without a stored MSPEC is left alone.
void UpdateMeasureExprFlag(int16_t measure)
{
    MSPEC spec;
    if (measure <= 0 || !spec.Load(measure))
        return;
    if (MeasHasExprAssigns(measure))
        spec.record.meflag = uint16_t(spec.record.meflag | kMeflagExpressions);
    else
        spec.record.meflag = uint16_t(spec.record.meflag & ~kMeflagExpressions);
    spec.Save();
}

// Reads on until an index fails to load. Groups 2 and 5 give 6, and a measure without assignments
// gives 1.
int16_t GetNextGroupNumber(int16_t measure)
{
    int16_t largest = 0;
    MEASEXPRASSIGN assign;
    for (int16_t index = 0; assign.Load(measure, index); ++index) {
        if (assign.staffGroup > largest)
            largest = assign.staffGroup;
    }
    return int16_t(largest + 1);
}

// Without remove it stops at the first assignment whose dynumber is 0, and count stays 0. With
// remove it deletes every such assignment it can and counts the deletions.
bool RemoveEmptyMeasExprAssigns(bool remove, int32_t* count)
{
    if (count)
        *count = 0;
    bool found = false;
    int16_t measure = 0;
    int16_t index = 0;
    MEASEXPRASSIGN assign;
    // The first step of a search from (0, 0) lands on the first assignment.
    bool more = FindMeasExprAssign(measure, index);
    while (more) {
        if (assign.Load(measure, index) && assign.dynumber == 0) {
            found = true;
            if (!remove)
                return true;
            if (DeleteMeasExprAssign(measure, index)) {
                if (count)
                    ++*count;
                // The next assignment moved into this index.
                if (MeasExprAssignExists(measure, index))
                    continue;
                // Resume after the measure's last remaining assignment.
                index = int16_t(CountMeasExprAssigns(measure) - 1);
                // The measure is now empty. An index of 0x3FFF fails the count test in
                // FindMeasExprAssign, so the search goes on with the next measure.
                if (index < 0)
                    index = 0x3FFF;
            }
        }
        more = FindMeasExprAssign(measure, index);
    }
    return found;
}

// Steps to the next assignment in the measure, and after its last one to index 0 of the next
// measure that has any. When it answers false, measure and index are unchanged.
bool FindMeasExprAssign(int16_t& measure, int16_t& index)
{
    if (measure > 0 && index >= 0 && index + 1 < CountMeasExprAssigns(measure)) {
        index = int16_t(index + 1);
        return true;
    }
    uint16_t last = 0;
    if (!GetLastOtherCmper(kMeasExprAssignTag, &last))
        return false;
    // The 32-bit counter lets the loop pass 0x7FFF and end instead of wrapping.
    for (int32_t m = measure < 0 ? 1 : measure + 1; m <= int32_t(last) && m <= 0x7FFF; ++m) {
        if (CountMeasExprAssigns(int16_t(m)) > 0) {
            measure = int16_t(m);
            index = 0;
            return true;
        }
    }
    return false;
}

bool FindPrevMeasExprAssign(int16_t& measure, int16_t& index)
{
    int32_t m = measure;
    if (m <= 0) {
        // From the start of a search: the document's last assignment.
        uint16_t last = 0;
        if (!GetLastOtherCmper(kMeasExprAssignTag, &last))
            return false;
        // One past the last measure, because the loop below lowers m before it looks.
        m = (last > 0x7FFF ? 0x7FFF : int32_t(last)) + 1;
    } else if (index > 0) {
        const int16_t count = CountMeasExprAssigns(int16_t(m));
        if (count > 0) {
            measure = int16_t(m);
            // An index beyond the end is first pulled back to the count: with 3 assignments, index
            // 9 leads to 2, just as index 3 does, and index 2 leads to 1.
            index = int16_t((index <= count ? index : count) - 1);
            return true;
        }
    }
    for (--m; m >= 1; --m) {
        const int16_t count = CountMeasExprAssigns(int16_t(m));
        if (count > 0) {
            measure = int16_t(m);
            index = int16_t(count - 1);
            return true;
        }
    }
    return false;
}
