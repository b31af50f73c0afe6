/*
 * Handles instruments-used lists in two forms: IULIST holds one list in memory for lookups,
 * distance arithmetic and reordering, and the free functions work on the stored slots directly.
 * Methods count slots from 1, storage counts indexes from 0, so slot n is index n - 1. List 0 and
 * reserved list 65400 are partners, and since index 0 of 65400 is a placeholder, index i of list 0
 * normally answers to index i + 1 there. Distances grow more negative down the system. Edits made
 * through SetSlot, the distance methods, InsertStaffAt and Sort stay in memory until Save or
 * SaveAs, while AppendSlot and InsertSlot store at once.
 */
#include "velmar/layout/iulist.h"

#include <climits>
#include <cstring>
#include <vector>

#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/current_document_records.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/util/engine_math.h"

namespace {

// Defaults by index: 0 stands at 0, 1 at 104 - 420 = -316, 2 at 104 - 840 = -736.
constexpr int32_t kSlotDistanceBase = 104;
constexpr int32_t kSlotDistanceStep = 420;

int CompareSlotsTopDown(const void* a, const void* b)
{
    // The higher distance comes first, as distances fall going down. Comparing instead of
    // subtracting avoids overflow with far apart values.
    const int32_t da = static_cast<const INSTUSED*>(a)->separ;
    const int32_t db = static_cast<const INSTUSED*>(b)->separ;
    return da > db ? -1 : (da < db ? 1 : 0);
}

// The companion of a list that has one: the reserved list of 0 and of the
// staff sets, and the way back from a reserved list; the list itself else.
uint16_t CompanionList(uint16_t list)
{
    if (HasReservedInstList(list))
        return SpecialInstListIdFor(list);
    if (IsSpecialInstListId(list))
        return ListIdForReservedList(list);
    return list;
}

// The slots of a stored list from an index on.
std::vector<INSTUSED> LoadSlotsFrom(uint16_t list, int32_t first)
{
    std::vector<INSTUSED> slots;
    // Indexes are contiguous, so the first one that does not load is the end. A start past the end
    // gives an empty vector.
    for (int32_t index = first;; ++index) {
        INSTUSED slot;
        if (!slot.Load(list, index))
            break;
        slots.push_back(slot);
    }
    return slots;
}

// Inserts a slot at an index of a stored list: the new slot is written at
// the index and every old slot from there moves one index on.
bool InsertStoredSlot(uint16_t list, int32_t index, const INSTUSED& slot)
{
    // The old slots are read before anything is written, because the first Save overwrites the one
    // at the index.
    const std::vector<INSTUSED> moved = LoadSlotsFrom(list, index);
    // With nothing to move, the index is at or past the end, and -1 appends there without leaving
    // a gap.
    if (!slot.Save(list, moved.empty() ? -1 : index, false))
        return false;
    for (size_t k = 0; k < moved.size(); ++k) {
        // The last moved slot lands one past the old end and is appended. Inserting at index 1 of
        // three slots writes the new one at 1, old 1 at 2, and appends old 2 as index 3.
        const bool last = k + 1 == moved.size();
        if (!moved[k].Save(list, last ? -1 : index + 1 + int32_t(k), false))
            return false;
    }
    return true;
}

}  // namespace

IULIST::IULIST(uint16_t listId)
{
    Load(listId);
}

IULIST::IULIST(const IULIST& other) : STVLIST<INSTUSED>(), id(other.id)
{
    AppendList(other);
}

IULIST& IULIST::operator=(const IULIST& other)
{
    if (this != &other) {
        SetCount(0);
        AppendList(other);
        id = other.id;
    }
    return *this;
}

int32_t IULIST::Load(uint16_t listId)
{
    // The id is taken even when nothing loads, so an empty list can still be filled and saved
    // under it.
    id = listId;
    SetCount(0);
    OtherRecClassicMgr* mgr = FindCurrentOtherMgr(kInstUsedTag);
    if (!mgr)
        return 0;
    STVLIST<OTHERBLOCK> blocks;
    mgr->LoadAll(listId, GetCurrentRecordPartID(), blocks);
    // Two blocks make a slot; an unpaired last block is dropped, so 5 blocks give 2 slots.
    const int32_t slots = blocks.GetCount() / 2;
    if (slots == 0 || !SetCount(slots, true))
        return 0;
    const OTHERBLOCK* from = blocks.GetItems();
    static_assert(sizeof(INSTUSED) == 2 * sizeof(OTHERBLOCK));
    for (int32_t i = 0; i < slots; ++i)
        std::memcpy(static_cast<void*>(GetItems() + i), from + 2 * i, sizeof(INSTUSED));
    return slots;
}

bool IULIST::Save() const
{
    return SaveAs(id, true);
}

bool IULIST::SaveAs(uint16_t listId, bool sync) const
{
    // Clearing first keeps a list that has become shorter from leaving its old last slots behind.
    // The companion is not touched by this call.
    DeleteInstList(listId, false);
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (!GetItems()[i].Save(listId, i, false))
            return false;
    }
    // Only list 0 is carried into its companion: 65400's slot i pairs with
    // list 0's slot i - 1, so the same index rule the other way would write
    // the placeholder into list 0 as a staff.
    if (!sync || listId != kScoreIUList)
        return true;
    const uint16_t partner = kFirstReservedIUList;
    // Counts the partner's non-staff slots passed so far, which shift every later staff. If 65400
    // holds a placeholder, a staff, a non-staff slot and a staff, slot 0 of this list goes to
    // index 1, slot 1 finds index 2 taken and goes to 3, and slot 2 starts at 4.
    int32_t skipped = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        int32_t index = i + 1 + skipped;
        for (INSTUSED there; there.Load(partner, index) && there.IsNonStaffSlot(); ++index)
            ++skipped;
        if (!GetItems()[i].Save(partner, index, false))
            return false;
    }
    return true;
}

bool IULIST::IsEqual(const IULIST& other) const
{
    if (id != other.id || GetCount() != other.GetCount())
        return false;
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (!GetItems()[i].IsEqual(other.GetItems()[i]))
            return false;
    }
    return true;
}

int16_t IULIST::GetInstFromSlot(int32_t slot, int16_t kind, INSTUSED* out) const
{
    // Slots run from 1 to the count; 0 is both the miss result and the staff number that ends a
    // list.
    if (slot <= 0 || slot > GetCount())
        return 0;
    const INSTUSED& item = GetItems()[slot - 1];
    // Filled before the kind is tested, so a slot of the wrong kind returns 0 but still reaches
    // the caller.
    if (out)
        *out = item;
    if (kind >= 0 && item.slotKind != kind)
        return 0;
    return item.inst;
}

int16_t IULIST::GetSlotFromInst(int16_t staff, int16_t kind, INSTUSED* out) const
{
    // Slot numbers are returned in 16 bits, so the search goes no further than slot 32767.
    for (int32_t slot = 1; slot <= GetCount() && slot <= INT16_MAX; ++slot) {
        const INSTUSED& item = GetItems()[slot - 1];
        // Staff 0 ends the list: slots behind it are not found, and asking for staff 0 gives 0.
        if (item.inst == 0)
            break;
        if (item.inst == staff && (kind < 0 || item.slotKind == kind)) {
            if (out)
                *out = item;
            return int16_t(slot);
        }
    }
    return 0;
}

int16_t IULIST::CountSlots(int16_t kind) const
{
    int16_t counted = 0;
    for (int32_t slot = 1; slot <= GetCount() && slot <= INT16_MAX; ++slot) {
        const INSTUSED& item = GetItems()[slot - 1];
        if (item.inst == 0)
            break;
        if (kind < 0 || item.slotKind == kind)
            ++counted;
    }
    return counted;
}

bool IULIST::SetSlot(int32_t slot, const INSTUSED& value)
{
    if (slot <= 0 || slot > GetCount())
        return false;
    GetItems()[slot - 1] = value;
    return true;
}

bool IULIST::AppendSlot(const INSTUSED& value)
{
    // Stored first, partner included, so a failed save leaves the list in memory unchanged.
    if (!value.Save(id, -1, true))
        return false;
    return Add(value) >= 0;
}

bool IULIST::InsertSlot(int32_t slot, const INSTUSED& value)
{
    // A slot outside the list, 0 included, means append rather than failure.
    if (slot <= 0 || slot > GetCount())
        return AppendSlot(value);
    const uint16_t companion = CompanionList(id);
    int16_t companionSlot = 0;
    // Looked up before the insertion, while this slot still holds the staff that the new one is to
    // precede. The result stays 0, and the companion untouched, when that staff is missing there
    // or the new slot is a non-staff slot.
    if (companion != id && !value.IsNonStaffSlot())
        companionSlot = TranslateSlot(slot, id, companion);
    if (!InsertStoredSlot(id, slot - 1, value))
        return false;
    if (companionSlot > 0 && !InsertStoredSlot(companion, companionSlot - 1, value))
        return false;
    return InsertAt(slot - 1, 1, &value);
}

int32_t IULIST::GetSlotDistance(int32_t slot) const
{
    return slot >= 1 && slot <= GetCount() ? GetItems()[slot - 1].separ : 0;
}

int32_t IULIST::GetSlotGap(int32_t slot) const
{
    if (slot < 1 || slot > GetCount())
        return 0;
    // The first slot has nothing above it, so its gap is its own distance. With slots at 0, -300
    // and -650, slot 3 has a gap of -650 + 300 = -350.
    return slot == 1 ? GetSlotDistance(1) : GetSlotDistance(slot) - GetSlotDistance(slot - 1);
}

void IULIST::SetSlotGap(int32_t slot, int32_t gap)
{
    if (slot < 1 || slot > GetCount())
        return;
    // Moves this slot only. The slots below keep their distances, so the gap to the next one
    // changes by the opposite amount.
    GetItems()[slot - 1].separ = slot == 1 ? gap : GetSlotDistance(slot - 1) + gap;
}

int32_t IULIST::GetGapBelow(int32_t slot) const
{
    // The last slot has nothing below and gives 0, the same as a slot outside the list.
    if (slot <= 0 || slot >= GetCount())
        return 0;
    return GetSlotDistance(slot + 1) - GetSlotDistance(slot);
}

int32_t IULIST::SetSlotDistanceClamped(int32_t slot, int32_t distance)
{
    if (slot < 1 || slot > GetCount())
        return 0;
    // The slot may not pass its neighbours, and slot 1 may not rise above 0. Between neighbours at
    // -300 and -700, a request for -100 gives -300 and one for -900 gives -700. The limits make
    // sense only for a list in top-down order.
    const int32_t highest = slot == 1 ? 0 : GetSlotDistance(slot - 1);
    if (distance > highest)
        distance = highest;
    if (slot < GetCount() && distance < GetSlotDistance(slot + 1))
        distance = GetSlotDistance(slot + 1);
    GetItems()[slot - 1].separ = distance;
    return distance;
}

void IULIST::OffsetSlotDistances(int32_t delta, int32_t from, int32_t to)
{
    if (from < 1)
        from = 1;
    // The end is cut to the list, so a caller may pass a larger one; a range that starts behind
    // its end changes nothing.
    for (int32_t slot = from; slot <= to && slot <= GetCount(); ++slot)
        GetItems()[slot - 1].separ += delta;
}

int32_t IULIST::GetTopDistance() const
{
    // An empty list returns this INT32_MIN, which callers must tell from a real distance.
    int32_t top = INT32_MIN;
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (GetItems()[i].separ > top)
            top = GetItems()[i].separ;
    }
    return top;
}

int32_t IULIST::NormalizeDistances(int32_t offset)
{
    const int32_t top = GetTopDistance();
    // A list whose top is already 0 is left alone, whatever the offset; an empty one returns
    // INT32_MIN.
    if (top == 0 || GetCount() == 0)
        return top;
    for (int32_t i = 0; i < GetCount(); ++i) {
        INSTUSED& slot = GetItems()[i];
        // Slots at the top go to 0 and the offset opens extra room under them: with distances 50
        // and -250 and offset 20, they become 0 and -250 - 70 = -320.
        slot.separ = slot.separ == top ? 0 : slot.separ - (top + offset);
    }
    return top;
}

int32_t IULIST::GetLowestDistance(bool includeHidden) const
{
    // Starting at 0 keeps the result from being positive, and gives 0 for an empty list.
    int32_t lowest = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const INSTUSED& slot = GetItems()[i];
        // Tested first, so that a staff spec is loaded only for a slot that could lower the
        // result.
        if (slot.separ >= lowest)
            continue;
        if (!includeHidden) {
            StaffSpec spec;
            // A staff without a loadable spec counts as visible here, while GetBottomOfStaves
            // skips it.
            if (spec.LoadStaff(slot.inst) && spec.IsStaffHidden())
                continue;
        }
        lowest = slot.separ;
    }
    return lowest;
}

int32_t IULIST::GetBottomOfStaves(int16_t system, bool includeHidden) const
{
    const StaffSystemSpec systemSpec(system);
    // Kept in 64ths of a VVPU and rounded once at the end, so the staves are compared at full
    // precision: -96 stands for -1.5.
    int32_t bottom64 = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const INSTUSED& slot = GetItems()[i];
        StaffSpec spec;
        if (!spec.LoadStaff(slot.inst) || (!includeHidden && spec.IsStaffHidden()))
            continue;
        const int32_t line = spec.BottomLinePosVvpu64(slot.separ, systemSpec.GetStaffPercent(slot.inst));
        if (line < bottom64)
            bottom64 = line;
    }
    return RoundHalfAwayToInt32(double(bottom64) / 64.0);
}

int16_t IULIST::GetInstAtDistance(int32_t distance, int16_t* kind) const
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        const INSTUSED& slot = GetItems()[i];
        // Takes the first slot at or below the distance, in list order, so the list must be sorted
        // top-down. With slots at 0, -300 and -600, a distance of -100 gives the slot at -300. The
        // kind is written only on a hit.
        if (slot.separ <= distance) {
            if (kind)
                *kind = slot.slotKind;
            return slot.inst;
        }
    }
    return 0;
}

int16_t IULIST::GetBottomInst() const
{
    if (GetCount() == 0)
        return 0;
    const INSTUSED* bottom = GetItems();
    for (int32_t i = 1; i < GetCount(); ++i) {
        // Compares every slot, so the order of the list does not matter; of equal distances the
        // first wins.
        if (GetItems()[i].separ < bottom->separ)
            bottom = GetItems() + i;
    }
    return bottom->inst;
}

int16_t IULIST::FindPrecedingSlot(int16_t staff, const IULIST& other) const
{
    // Walks up the other list from the staff, nearest first. If the other list holds 1, 2, 3, 4
    // and this one 1 and 4, staff 3 tries 2, then finds 1 and returns slot 1. A staff the other
    // list lacks starts at -1, so the loop does not run.
    for (int32_t slot = other.GetSlotFromInst(staff) - 1; slot >= 1; --slot) {
        if (const int16_t found = GetSlotFromInst(other.GetInstFromSlot(slot)))
            return found;
    }
    return 0;
}

int16_t IULIST::FindFollowingSlot(int16_t staff, const IULIST& other) const
{
    const int32_t start = other.GetSlotFromInst(staff);
    // Without this test a staff missing from the other list would start the walk at its first slot
    // and find an unrelated staff.
    if (start == 0)
        return 0;
    for (int32_t slot = start + 1; slot <= other.GetCount(); ++slot) {
        if (const int16_t found = GetSlotFromInst(other.GetInstFromSlot(slot)))
            return found;
    }
    return 0;
}

int16_t IULIST::TranslateSlotTo(int32_t slot, const IULIST* other) const
{
    const int16_t staff = GetInstFromSlot(slot);
    if (staff == 0)
        return 0;
    if (other)
        return other->GetSlotFromInst(staff);
    // Without another list, the stored list 0 is loaded for each call. The slot's kind plays no
    // part, unlike in TranslateSlot.
    return IULIST(kScoreIUList).GetSlotFromInst(staff);
}

bool IULIST::InsertStaffAt(int16_t staff, int32_t slot)
{
    // Checked before list 0 is loaded, so a refusal costs no reading; the overload below checks
    // again because it can be called directly.
    if (!TakesInsertedStaff(staff))
        return false;
    return InsertStaffAt(staff, slot, IULIST(kScoreIUList));
}

bool IULIST::TakesInsertedStaff(int16_t staff) const
{
    // List 0 and 65400 are refused, and a staff is taken only once.
    return id != kScoreIUList && id != kFirstReservedIUList && GetSlotFromInst(staff) == 0;
}

bool IULIST::InsertStaffAt(int16_t staff, int32_t slot, const IULIST& score)
{
    if (!TakesInsertedStaff(staff))
        return false;
    const int16_t scoreSlot = score.GetSlotFromInst(staff);
    if (slot == 0) {
        // Slot 0 asks for the place the score suggests: just after the nearest staff above it that
        // this list also holds, or the top when there is none.
        const int16_t above = FindPrecedingSlot(staff, score);
        slot = above == 0 ? 1 : above + 1;
    }
    // One past the last slot is allowed and appends.
    if (slot < 1 || slot > GetCount() + 1)
        return false;
    INSTUSED added;
    added.inst = staff;
    // At the top the new staff takes the score's first distance; elsewhere it takes its own gap
    // from the score, or 0 when the score lacks it.
    const int32_t gap = score.GetSlotGap(slot == 1 ? 1 : scoreSlot);
    added.separ = slot == 1 ? gap : GetSlotDistance(slot - 1) + gap;
    if (!STVLIST<INSTUSED>::InsertAt(slot - 1, 1, &added))
        return false;
    if (slot < GetCount()) {
        // The staves below move down so that the new staff keeps its gap
        // below as in the score.
        const int32_t delta = added.separ + score.GetGapBelow(scoreSlot) - GetSlotDistance(slot + 1);
        // With score distances 0, -300, -700, -1000 and a list of staves 1 and 4 at 0 and -300,
        // staff 3 goes to slot 2 at -400. The gap below it in the score is -300, so delta is -400
        // - 300 + 300 = -400 and staff 4 moves to -700.
        OffsetSlotDistances(delta, slot + 1, GetCount());
    }
    return true;
}

void IULIST::GetSlotGaps(int32_t first, int32_t last, int32_t* gapAbove, int32_t* gapBelow, bool withTop) const
{
    const int32_t count = GetCount();
    if (gapAbove && first == 1) {
        *gapAbove = INT32_MAX;
        // A list id from 1 to 32767 is also tried as a staff system number; only when that system
        // loads does its margin replace the INT32_MAX.
        StaffSystemSpec spec;
        if (id >= 1 && id <= INT16_MAX && spec.Load(int16_t(id))) {
            const int32_t margin = withTop ? spec.top : spec.betweenSystems;
            *gapAbove = -margin - GetSlotDistance(1);
        }
    } else if (gapAbove && first > 1 && first <= count) {
        *gapAbove = -GetSlotGap(first);
    }
    // The signs differ: the gap above is negated and so positive in a top-down list, while the gap
    // below stays negative, with INT32_MIN under the last slot. A last of 0 leaves the output as
    // it was.
    if (gapBelow && last != 0)
        *gapBelow = last >= count ? INT32_MIN : GetGapBelow(last);
}

bool IULIST::Sort()
{
    return SortRangeIfNeeded(&CompareSlotsTopDown);
}

bool IsSpecialInstListId(uint16_t listId)
{
    return listId >= kFirstReservedIUList && listId <= kLastReservedIUList;
}

uint16_t SpecialInstListIdFor(uint16_t listId)
{
    if (listId == kScoreIUList)
        return kFirstReservedIUList;
    if (listId >= kFirstStaffSetIUList && listId <= kLastStaffSetIUList)
        return uint16_t(kFirstReservedIUList + 1 + (listId - kFirstStaffSetIUList));
    // The first reserved id belongs to list 0, so the first staff set maps to the one after it. An
    // id without a reserved list comes back unchanged, which callers use as the sign that there is
    // none.
    return listId;
}

uint16_t ListIdForReservedList(uint16_t listId)
{
    if (listId == kFirstReservedIUList)
        return kScoreIUList;
    // Undoes the mapping of SpecialInstListIdFor, taking off the one place held by list 0.
    if (listId > kFirstReservedIUList && listId <= kLastReservedIUList)
        return uint16_t(kFirstStaffSetIUList + (listId - kFirstReservedIUList - 1));
    return listId;
}

bool HasReservedInstList(uint16_t listId)
{
    return listId == kScoreIUList || (listId >= kFirstStaffSetIUList && listId <= kLastStaffSetIUList);
}

int32_t DefaultSlotDistance(int32_t slotIndex)
{
    return slotIndex == 0 ? 0 : kSlotDistanceBase - kSlotDistanceStep * slotIndex;
}

int16_t GetInstFromSlot(uint16_t listId, int32_t slot, int16_t kind, INSTUSED* out)
{
    if (slot <= 0)
        return 0;
    INSTUSED item;
    // Reads just this slot from storage, without loading the list. As in the IULIST method, the
    // out slot is filled even when the kind then fails.
    if (!item.Load(listId, slot - 1))
        return 0;
    if (out)
        *out = item;
    if (kind >= 0 && item.slotKind != kind)
        return 0;
    return item.inst;
}

int16_t GetSlotFromInst(uint16_t listId, int16_t staff, int16_t kind, INSTUSED* out)
{
    // Loads the whole list on each call; a loop over many staves does better with one IULIST.
    return IULIST(listId).GetSlotFromInst(staff, kind, out);
}

int16_t CountInstSlots(uint16_t listId, int16_t kind)
{
    return IULIST(listId).CountSlots(kind);
}

int16_t TranslateSlot(int32_t slot, uint16_t listA, uint16_t listB)
{
    // Within one list the slot is returned as given, without a check that it exists.
    if (listA == listB)
        return int16_t(slot);
    INSTUSED found;
    const int16_t staff = GetInstFromSlot(listA, slot, kAnySlotKind, &found);
    if (staff == 0)
        return 0;
    // The kind must match too, so a staff slot is not paired with a non-staff slot of the same
    // number.
    return GetSlotFromInst(listB, staff, found.slotKind);
}

bool DeleteInstSlot(uint16_t list, int32_t slotIndex, bool keepPair)
{
    if (!InstSlotExists(list, slotIndex))
        return false;
    const bool paired = keepPair && (list == kScoreIUList || list == kFirstReservedIUList);
    const uint16_t partner = list == kScoreIUList ? kFirstReservedIUList : kScoreIUList;
    int16_t partnerSlot = 0;
    if (paired) {
        // The staff is read before the deletion, after which this index no longer holds it.
        const int16_t staff = GetInstFromSlot(list, slotIndex + 1);
        partnerSlot = staff == 0 ? int16_t(0) : GetSlotFromInst(partner, staff);
    }
    if (!DeleteOtherRecords(kInstUsedTag, list, int16_t(slotIndex * 2), 2))
        return false;
    // A reserved list left with its placeholder alone goes whole.
    if (IsSpecialInstListId(list) && !InstSlotExists(list, 1))
        DeleteInstList(list, false);
    // The result tells about the list asked for; a failure in the partner is not reported.
    if (partnerSlot > 0) {
        DeleteOtherRecords(kInstUsedTag, partner, int16_t((partnerSlot - 1) * 2), 2);
        if (partner == kFirstReservedIUList && !InstSlotExists(partner, 1))
            DeleteInstList(partner, false);
    }
    return true;
}

bool DeleteInstList(uint16_t list, bool pairFlag)
{
    const bool deleted = DeleteOtherRecords(kInstUsedTag, list, 0, kIncidentAfterLast);
    // Pairing runs one way: a list takes its reserved list with it, but deleting a reserved list
    // leaves the list it belongs to.
    if (pairFlag && HasReservedInstList(list))
        DeleteOtherRecords(kInstUsedTag, SpecialInstListIdFor(list), 0, kIncidentAfterLast);
    return deleted;
}

bool DeleteInstListAndPair(uint16_t list)
{
    return DeleteInstList(list, true);
}

void DeleteInstListRange(uint16_t first, uint16_t last, bool pairFlag)
{
    STVLIST<uint16_t> lists;
    // The ids are collected before the first deletion, so the walk does not depend on records that
    // are disappearing.
    CollectOtherCmpers(kInstUsedTag, first, last, lists);
    for (int32_t i = 0; i < lists.GetCount(); ++i)
        DeleteInstList(lists.GetItems()[i], pairFlag);
}

bool DeleteInstSlotClosingGap(uint16_t list, int32_t slot, bool closeGap)
{
    uint16_t workList = list;
    int32_t index = slot - 1;
    bool nonStaff = false;
    if (list == kFirstReservedIUList) {
        const INSTUSED removed(list, index);
        if (removed.inst == 0)
            return false;
        if (removed.IsNonStaffSlot()) {
            nonStaff = true;
            // A non-staff slot has no counterpart to move in list 0, so no distance is closed up
            // for it.
            closeGap = false;
        } else {
            // Staves of 65400 are removed through list 0, which keeps the two
            // in step.
            workList = kScoreIUList;
            // The slot number becomes an index; a staff missing from list 0 gives -1 and ends the
            // call with nothing deleted.
            index = GetSlotFromInst(kScoreIUList, removed.inst) - 1;
            if (index < 0)
                return false;
        }
    } else if (IsSpecialInstListId(list)) {
        closeGap = true;
    }
    int32_t gap = 0;
    if (closeGap) {
        INSTUSED removed;
        if (!removed.Load(workList, index))
            return false;
        // Read before the deletion. Past the end this is a new slot at distance 0, but then no
        // slot follows for the gap to move.
        const INSTUSED below(workList, index + 1);
        gap = removed.separ - below.separ;
    }
    if (!DeleteInstSlot(workList, index, true))
        return false;
    if (gap != 0 && !nonStaff) {
        // Starts at the removed index, which the slot below has taken over. Removing -300 above
        // -700 gives a gap of 400, and -700 rises to -300. In a reserved list Save ignores the sum
        // and writes the default distance of the new index.
        for (int32_t j = index;; ++j) {
            INSTUSED moved;
            if (!moved.Load(workList, j))
                break;
            moved.separ += gap;
            moved.Save(workList, j, true);
        }
    }
    // The remaining slots of 65400 now have other indexes, and their default distances depend on
    // the index.
    if (workList == kScoreIUList || nonStaff)
        ResetInstListDistances(kFirstReservedIUList);
    return true;
}

bool NextInstListId(uint16_t* listId)
{
    if (!listId)
        return false;
    STVLIST<uint16_t> lists;
    const uint16_t from = *listId == kBeforeFirstIUList ? uint16_t(0) : uint16_t(*listId + 1);
    // The last id searched is 65534, so nothing can follow it. On failure the caller's id stays as
    // it was.
    if (*listId != kBeforeFirstIUList && *listId == UINT16_MAX - 1)
        return false;
    if (!CollectOtherCmpers(kInstUsedTag, from, UINT16_MAX - 1, lists) || lists.GetCount() == 0)
        return false;
    *listId = lists.GetItems()[0];
    return true;
}

bool PrevInstListId(uint16_t* listId)
{
    // Nothing precedes list 0, and subtracting 1 from it would wrap round to 65535.
    if (!listId || *listId == 0)
        return false;
    STVLIST<uint16_t> lists;
    if (!CollectOtherCmpers(kInstUsedTag, 0, uint16_t(*listId - 1), lists) || lists.GetCount() == 0)
        return false;
    *listId = lists.GetItems()[lists.GetCount() - 1];
    return true;
}

void ResetInstListDistances(uint16_t list)
{
    // Index 0, the placeholder of a reserved list, is left alone. Saving without the pair keeps
    // the partner's distances out of it.
    for (int32_t index = 1;; ++index) {
        INSTUSED slot;
        if (!slot.Load(list, index))
            break;
        slot.separ = DefaultSlotDistance(index);
        slot.Save(list, index, false);
    }
}

bool CopyInstListToReservedList(uint16_t list)
{
    const uint16_t reserved = SpecialInstListIdFor(list);
    if (reserved == list)
        return false;
    DeleteInstList(reserved, false);
    const IULIST source(list);
    for (int32_t i = 0; i < source.GetCount(); ++i) {
        // One index on, since Save puts the placeholder at index 0 of the emptied list before the
        // first slot. Save also replaces the distances with defaults.
        if (!source.GetItems()[i].Save(reserved, i + 1, false))
            return false;
    }
    return true;
}

bool CopyInstListEx(uint16_t source, uint16_t destination, bool deleteSource)
{
    // Copying onto itself would delete the list first, so this case only tells whether it exists.
    if (source == destination)
        return InstListExists(source);
    // Must be in memory before the destination goes: copying 65400 to list 0 deletes 65400 as the
    // pair of list 0.
    const IULIST slots(source);
    DeleteInstListAndPair(destination);
    bool saved = true;
    for (int32_t i = 0; i < slots.GetCount() && saved; ++i)
        saved = slots.GetItems()[i].Save(destination, i, true);
    if (deleteSource)
        DeleteInstListAndPair(source);
    return saved;
}

bool CopyInstList(uint16_t source, uint16_t destination)
{
    return CopyInstListEx(source, destination, false);
}

bool MoveInstList(uint16_t source, uint16_t destination)
{
    return CopyInstListEx(source, destination, true);
}

bool SortInstListsByDistance(uint16_t first, uint16_t last)
{
    STVLIST<uint16_t> lists;
    CollectOtherCmpers(kInstUsedTag, first, last, lists);
    bool changed = false;
    for (int32_t i = 0; i < lists.GetCount(); ++i) {
        IULIST list(lists.GetItems()[i]);
        if (list.Sort()) {
            // Only lists whose order changed are written back; for list 0 this also carries the
            // new order into 65400.
            list.SaveAs(list.GetID(), true);
            changed = true;
        }
    }
    return changed;
}

bool ReorderSystemStavesToScore(bool apply)
{
    // Runs and stores its result even when apply is false, since the comparison below expects
    // slots in top-down order. A list changed only by this sort does not count in the return
    // value.
    SortInstListsByDistance(0, UINT16_MAX - 1);
    const IULIST score(kScoreIUList);
    STVLIST<uint16_t> lists;
    CollectOtherCmpers(kInstUsedTag, 0, UINT16_MAX - 1, lists);
    bool differs = false;
    for (int32_t i = 0; i < lists.GetCount(); ++i) {
        const uint16_t id = lists.GetItems()[i];
        // List 0 is the measure of order itself, and 65400 follows it through the pairing.
        if (id == kScoreIUList || id == kFirstReservedIUList)
            continue;
        IULIST list(id);
        // The staves in score order: each goes after the last one collected
        // whose score slot is smaller.
        std::vector<int16_t> ordered;
        // Remembers which indexes the staves came from; it grows together with the ordered staves,
        // so entry k of one belongs to entry k of the other.
        std::vector<int32_t> staffSlots;
        bool outOfOrder = false;
        for (int32_t j = 0; j < list.GetCount(); ++j) {
            const INSTUSED& slot = list.GetItems()[j];
            if (slot.slotKind != kInstSlotStaff || slot.inst == 0 || slot.inst == kInstSlotPlaceholder)
                continue;
            staffSlots.push_back(j);
            const int16_t scoreSlot = score.GetSlotFromInst(slot.inst);
            size_t at = 0;
            for (size_t k = ordered.size(); k > 0; --k) {
                if (score.GetSlotFromInst(ordered[k - 1]) < scoreSlot) {
                    at = k;
                    break;
                }
            }
            // A staff that does not go to the end belongs before one already collected. Score
            // slots 1, 3, 2 place the third staff at position 1 of 2, so the order becomes 1, 2, 3
            // and the list counts as out of order.
            if (at != ordered.size())
                outOfOrder = true;
            ordered.insert(ordered.begin() + std::ptrdiff_t(at), slot.inst);
        }
        if (!outOfOrder)
            continue;
        differs = true;
        // A caller that only asks gets the answer at the first list that differs, with no staves
        // exchanged.
        if (!apply)
            return true;
        // The staff slots take the staves in order, keeping their other fields
        // (so the distances stay with the positions); a reserved list's
        // placeholder and any non-staff slot stay where they are.
        for (size_t k = 0; k < ordered.size(); ++k)
            list.GetItems()[staffSlots[k]].inst = ordered[k];
        list.SaveAs(id, true);
    }
    return differs;
}
