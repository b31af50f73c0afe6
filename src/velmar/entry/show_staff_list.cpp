/*
 * Holds a numbered list of staves as four sub-lists, full and subset for the score and for the
 * parts, and loads, edits, searches and stores it. A list's type selects five record tags, one for
 * the name and one for each sub-list, and tag 0 means there is no such type. Besides staff numbers
 * a sub-list can hold negative members for the top, the bottom or every staff, which are resolved
 * against a staff list and slot only when asked. Changes stay in memory until Save. Enumeration
 * goes by name records, so a list without one is passed over by NextListNum though its sub-lists
 * exist.
 */
#include "velmar/entry/show_staff_list.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/first_staff_slot.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/records/eregion.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr int32_t kStaffListTypeCount = 3;
// Six 16-bit members fill one 12-byte incident.
constexpr int16_t kStaffsPerIncident = 6;
constexpr int32_t kDefaultNameFormatSize = 30;

// Per type: name, score list, part list, score subset, part subset.
constexpr uint16_t kStaffListTags[kStaffListTypeCount][5] = {
    {225, 228, 226, 229, 227},
    {303, 306, 304, 307, 305},
    {308, 311, 309, 312, 310},
};

// A type out of range gives 0, which the callers treat as nothing to read or write. The column is
// not checked and must be 0 to 4.
uint16_t TypeTag(int32_t type, int column)
{
    return type >= 0 && type < kStaffListTypeCount ? kStaffListTags[type][column] : uint16_t(0);
}

void LoadSubList(uint16_t tag, int16_t number, STVLIST<int16_t>& out)
{
    out.SetCount(0);
    const int16_t count = CountOtherIncidents(tag, uint16_t(number));
    for (int16_t incident = 0; incident < count; ++incident) {
        int16_t staves[kStaffsPerIncident] = {};
        if (!LoadOtherRecord(tag, uint16_t(number), incident, staves, nullptr))
            break;
        // A zero ends its own incident only, and reading goes on with the next one. Incidents 3,
        // 5, 0, 0, 0, 0 and 7, 0, 0, 0, 0, 0 give the list 3, 5, 7.
        for (int16_t staff : staves) {
            if (staff == 0)
                break;
            out.Add(staff);
        }
    }
}

void SaveSubList(uint16_t tag, int16_t number, const STVLIST<int16_t>& list)
{
    // The length is in bytes, so seven members are passed as 14.
    SaveOtherArrayData(tag, uint16_t(number), 0, list.GetItems(), list.GetCount() * int32_t(sizeof(int16_t)), true);
}

// Our own format when the resource library has none, or one that is not a
// single integer argument (a resource text is never trusted as a format).
constexpr const char* kFallbackNameFormat = "Staff List %d";
// The text for CollectAll, whose ^1 is replaced by the list number; it never serves as a printf
// format.
constexpr const char* kFallbackDisplayText = "Staff List ^1";

bool IsSingleIntegerFormat(const char* format)
{
    // The first percent sign must be followed directly by d and be the only one, as the caller
    // passes exactly one integer. "List %d" passes; "%s", "%5d" and "100%% %d" do not.
    const char* mark = std::strchr(format, '%');
    if (!mark || mark[1] != 'd')
        return false;
    return std::strchr(mark + 2, '%') == nullptr;
}

// One setting for the whole program, off at the start; ScoreReadsPartLists combines it with the
// state of the current view.
bool ScoreUsesPartListsOption = false;

bool IsRealMember(int16_t member)
{
    // Zero is an unused place in a record and negative values are the special members, so only
    // positive numbers name a staff.
    return member > 0;
}

// The test of ContainsStaff for one member.
bool MemberShowsStaff(int16_t member, int16_t staff, uint16_t listId, int16_t slot)
{
    // Tested first so that an unused place in a record cannot match a staff passed as 0.
    if (member == 0)
        return false;
    if (member == staff || member == kStaffListEveryStaff)
        return true;
    // The special member is decided by the slot alone; the staff number plays no part in it.
    if (member == kStaffListTopStaff)
        return slot == GetFirstStaffSlot(listId);
    if (member == kStaffListBottomStaff)
        return listId != 0xFFFF && slot != -1 && !InstSlotExists(listId, slot);
    return false;
}

// The staff of every notated-staff slot 1 ... N of the score list.
void CollectScoreStaves(STVLIST<int16_t>& out)
{
    // The staves come out in slot order, from the top of the score down. A slot without a staff is
    // left out, so the result can be shorter than the slot count.
    out.SetCount(0);
    const int16_t slots = CountInstSlots(kScoreIUList, kInstSlotStaff);
    for (int16_t slot = 1; slot <= slots; ++slot) {
        const int16_t staff = GetInstFromSlot(kScoreIUList, slot, kInstSlotStaff);
        if (staff != 0)
            out.Add(staff);
    }
}

bool ListsEqual(const STVLIST<int16_t>& a, const STVLIST<int16_t>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    // Order counts: 1, 2 and 2, 1 are different lists.
    for (int32_t i = 0; i < a.GetCount(); ++i) {
        if (a.GetItems()[i] != b.GetItems()[i])
            return false;
    }
    return true;
}

// True when the member occurs anywhere in the list, whatever else is there. Special members are
// compared as plain numbers, so a list holding only the every-staff member does not hold staff 3
// by this test.
bool HoldsExactly(const STVLIST<int16_t>& list, int16_t member)
{
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (list.GetItems()[i] == member)
            return true;
    }
    return false;
}

// The member that sits highest in the list: the smallest slot above 0, the
// earlier member on a tie. -1 and -3 answer the top staff at once (staff 1
// in a linked part's view); -2 stands for the staff of the last slot.
int16_t TopStaffOf(const STVLIST<int16_t>& members, uint16_t listId, bool partView)
{
    int16_t best = 0;
    int16_t bestSlot = 0;
    for (int32_t i = 0; i < members.GetCount(); ++i) {
        int16_t member = members.GetItems()[i];
        // This ends the search even if an earlier member had already been found at some slot.
        if (member == kStaffListTopStaff || member == kStaffListEveryStaff)
            return partView ? int16_t(1) : GetInstFromSlot(listId, GetFirstStaffSlot(listId), kInstSlotStaff);
        if (member == kStaffListBottomStaff)
            member = GetInstFromSlot(listId, CountInstSlots(listId, kAnySlotKind), kInstSlotStaff);
        const int16_t slot = member != 0 ? GetSlotFromInst(listId, member, kInstSlotStaff) : int16_t(0);
        // A member that the staff list lacks has no slot above 0 and is passed over; if that goes
        // for all of them, the answer is 0. With members 5 in slot 4 and 2 in slot 3, staff 2
        // replaces staff 5.
        if (slot > 0 && (bestSlot == 0 || slot < bestSlot)) {
            best = member;
            bestSlot = slot;
        }
    }
    return best;
}

}  // namespace

uint16_t ShowStaffList::NameTag(int32_t type) { return TypeTag(type, 0); }
uint16_t ShowStaffList::ScoreListTag(int32_t type) { return TypeTag(type, 1); }
uint16_t ShowStaffList::PartListTag(int32_t type) { return TypeTag(type, 2); }
uint16_t ShowStaffList::ScoreSubsetTag(int32_t type) { return TypeTag(type, 3); }
uint16_t ShowStaffList::PartSubsetTag(int32_t type) { return TypeTag(type, 4); }

ShowStaffList::ShowStaffList(int32_t type) : type(type) {}

ShowStaffList::ShowStaffList(int32_t type, int16_t number, bool loadName) : type(type)
{
    // The result of the load is dropped here, so a caller that needs to know whether the list was
    // stored has to look at its name or call IsEmpty.
    Load(number, loadName);
}

// The type is kept, so the object can be loaded or filled again as a list of the same type.
void ShowStaffList::Clear()
{
    number = 0;
    std::memset(name, 0, sizeof name);
    scoreList.SetCount(0);
    scoreSubset.SetCount(0);
    partList.SetCount(0);
    partSubset.SetCount(0);
}

// Answers whether a stored name or any member was found. A default name made up here does not
// count as found, and without loadName the old name stays in the object and only members decide.
bool ShowStaffList::Load(int16_t listNumber, bool loadName)
{
    number = listNumber;
    bool found = false;
    const uint16_t nameTag = NameTag(type);
    if (nameTag == 0)
        return false;
    if (loadName) {
        std::memset(name, 0, sizeof name);
        found = LoadOtherString(nameTag, uint16_t(number), 0, name, kStaffListNameSize, nullptr) > 0;
        // A category list keeps its empty name, which lets CollectAll tell that it has none and
        // build a text from the number.
        if (!found && type != SL_TYPE_CATEGORY)
            MakeDefaultStaffListName(number, name, kStaffListNameSize);
    }
    LoadSubList(ScoreListTag(type), number, scoreList);
    LoadSubList(ScoreSubsetTag(type), number, scoreSubset);
    LoadSubList(PartListTag(type), number, partList);
    LoadSubList(PartSubsetTag(type), number, partSubset);
    return found || !IsEmpty();
}

int16_t ShowStaffList::Save(int16_t listNumber)
{
    const uint16_t nameTag = NameTag(type);
    if (nameTag == 0)
        return 0;
    // Number 0 asks for the list's own number, or for a free one if it has none yet, which the
    // object then remembers. An explicit number is used for this save only and leaves the member
    // `number` alone.
    if (listNumber == 0) {
        if (number == 0)
            number = NewStaffListNumber(type);
        listNumber = number;
    }
    if (listNumber <= 0)
        return 0;
    // The default goes into the object as well as into the record, so the name in memory is
    // changed by saving.
    if (type != SL_TYPE_CATEGORY && name[0] == '\0')
        MakeDefaultStaffListName(listNumber, name, kStaffListNameSize);
    SaveOtherString(nameTag, uint16_t(listNumber), 0, name);
    SaveSubList(ScoreListTag(type), listNumber, scoreList);
    SaveSubList(ScoreSubsetTag(type), listNumber, scoreSubset);
    SaveSubList(PartListTag(type), listNumber, partList);
    SaveSubList(PartSubsetTag(type), listNumber, partSubset);
    return listNumber;
}

int32_t ShowStaffList::SetName(const char* text)
{
    if (!text)
        text = "";
    const size_t length = std::strlen(text);
    // A name that does not fit with its terminator is refused rather than cut, and the old name
    // stays.
    if (length + 1 > sizeof name) {
        ReportStringOverflow();
        return 0;
    }
    // The whole buffer is cleared because IsEqual compares all its bytes; remains of a longer
    // earlier name would make equal names differ.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text, length);
    return 1;
}

STVLIST<int16_t>* ShowStaffList::GetSubList(uint16_t tag)
{
    // Needed before the comparisons: with an unknown type all the sub-list tags are 0 as well, and
    // tag 0 would be answered with the score list.
    if (tag == 0)
        return nullptr;
    if (tag == ScoreListTag(type))
        return &scoreList;
    if (tag == ScoreSubsetTag(type))
        return &scoreSubset;
    if (tag == PartListTag(type))
        return &partList;
    if (tag == PartSubsetTag(type))
        return &partSubset;
    return nullptr;
}

// Adds without looking for duplicates; callers that must avoid them test HasExactMember first. A
// tag that is not a sub-list of this type is ignored.
void ShowStaffList::AddStaffToSubList(uint16_t tag, int16_t staff)
{
    if (STVLIST<int16_t>* list = GetSubList(tag))
        list->Add(staff);
}

bool ShowStaffList::IsEmpty() const
{
    // The name is not considered, so a list with a name but no members is empty.
    return scoreList.IsEmpty() && scoreSubset.IsEmpty() && partList.IsEmpty() && partSubset.IsEmpty();
}

// Start with 0 and pass the answer back in to walk the lists upwards. When there is no further
// list the number is left unchanged.
bool ShowStaffList::NextListNum(int32_t type, int16_t& listNumber)
{
    const uint16_t nameTag = NameTag(type);
    // 0x7FFF is the highest list number, so nothing can follow it, and one more would no longer
    // fit the signed 16-bit number.
    if (nameTag == 0 || listNumber < 0 || listNumber == 0x7FFF)
        return false;
    STVLIST<uint16_t> numbers;
    if (!CollectOtherCmpers(nameTag, uint16_t(listNumber + 1), 0x7FFF, numbers) || numbers.IsEmpty())
        return false;
    listNumber = int16_t(numbers.GetItems()[0]);
    return true;
}

int16_t ShowStaffList::NewStaffListNumber(int32_t type)
{
    const uint16_t nameTag = NameTag(type);
    if (nameTag == 0)
        return 0;
    // A list saved with an empty name has no name record but still holds its
    // sub-lists: its number is not free, or a new list would overwrite it.
    for (uint16_t from = 1; from <= 0x7FFF;) {
        const uint16_t candidate = FindFreeOtherCmper(nameTag, from, 0x7FFF, true);
        if (candidate == 0 || candidate > 0x7FFF)
            return 0;
        if (!ExistShowStaffList(type, int16_t(candidate)))
            return int16_t(candidate);
        // If number 4 has no name but still has members, it is rejected and the search resumes at
        // 5. After 0x7FFF the counter becomes 0x8000, which its unsigned type can hold, and the
        // loop ends.
        from = uint16_t(candidate + 1);
    }
    return 0;
}

void ShowStaffList::DeleteShowStaffList(int32_t type, int16_t listNumber)
{
    for (int column = 0; column < 5; ++column) {
        if (const uint16_t tag = TypeTag(type, column))
            DeleteOtherRecords(tag, uint16_t(listNumber), 0, 0x7FFF);
    }
}

// One record under any of the five tags is enough, so a list without a name is found too. Only
// incident 0 is looked at.
bool ShowStaffList::ExistShowStaffList(int32_t type, int16_t listNumber)
{
    for (int column = 0; column < 5; ++column) {
        const uint16_t tag = TypeTag(type, column);
        if (tag != 0 && OtherRecordExists(tag, uint16_t(listNumber), 0))
            return true;
    }
    return false;
}

Tutorix::CharString ShowStaffList::CollectAll(int16_t listNumber)
{
    // Only category lists are read here, so the number must be one of theirs.
    ShowStaffList list(SL_TYPE_CATEGORY, listNumber, true);
    if (list.name[0] != '\0')
        return Tutorix::CharString(list.name);
    Tutorix::CharString text(kStaffListDisplayNameText);
    // A resource text without the marker would show the same words for every list, so the fallback
    // replaces it; list 5 then reads "Staff List 5".
    if (text.Find("^1") < 0)
        text = kFallbackDisplayText;
    text.ReplaceParameter(1, Tutorix::CharString::int_to_String(listNumber), "^");
    return text;
}

int32_t ShowStaffList::GetSubListCount(uint16_t tag) const
{
    // The cast only allows the lookup to be shared with the changing methods; the list is read,
    // not altered.
    const STVLIST<int16_t>* list = const_cast<ShowStaffList*>(this)->GetSubList(tag);
    return list ? list->GetCount() : 0;
}

// Looks for the very number, so it can also be asked for a special member, as the expanding
// methods do with the every-staff one. ContainsStaff is the test that takes special members for
// the staves they stand for.
bool ShowStaffList::HasExactMember(int16_t staff, uint16_t tag) const
{
    if (staff == kPlaceholderStaff)
        return false;
    const STVLIST<int16_t>* list = const_cast<ShowStaffList*>(this)->GetSubList(tag);
    return list && HoldsExactly(*list, staff);
}

// The list and slot describe where the staff stands and matter for the top and bottom members
// only. The first member that shows the staff settles it.
bool ShowStaffList::ContainsStaff(int16_t staff, uint16_t tag, uint16_t listId, int16_t slot) const
{
    if (staff == kPlaceholderStaff)
        return false;
    const STVLIST<int16_t>* list = const_cast<ShowStaffList*>(this)->GetSubList(tag);
    if (!list)
        return false;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        if (MemberShowsStaff(list->GetItems()[i], staff, listId, slot))
            return true;
    }
    return false;
}

bool ShowStaffList::ShowsStaff(int16_t staff, uint16_t scoreTag, uint16_t partTag, uint16_t listId,
                               int16_t slot) const
{
    // The caller passes both tags, and the current view decides which one is read.
    return ContainsStaff(staff, ScoreReadsPartLists() ? partTag : scoreTag, listId, slot);
}

bool ShowStaffList::HasExactMemberForView(int16_t staff, uint16_t scoreTag, uint16_t partTag) const
{
    return HasExactMember(staff, ScoreReadsPartLists() ? partTag : scoreTag);
}

int16_t ShowStaffList::GetTopStaffInScore(uint16_t listId) const
{
    return TopStaffOf(scoreList, listId, false);
}

int16_t ShowStaffList::GetTopStaffInPart(uint16_t listId) const
{
    return TopStaffOf(partList, listId, true);
}

// Members that are missing here are appended in the other list's order, sub-list by sub-list. The
// name, number and type of this list stay as they are.
void ShowStaffList::MergeFrom(const ShowStaffList& other)
{
    STVLIST<int16_t>* mine[4] = {&scoreList, &scoreSubset, &partList, &partSubset};
    const STVLIST<int16_t>* theirs[4] = {&other.scoreList, &other.scoreSubset, &other.partList,
                                         &other.partSubset};
    for (int k = 0; k < 4; ++k) {
        for (int32_t i = 0; i < theirs[k]->GetCount(); ++i) {
            const int16_t member = theirs[k]->GetItems()[i];
            if (!HoldsExactly(*mine[k], member))
                mine[k]->Add(member);
        }
    }
}

// Writes out the staves the score has now instead of the every-staff member, so a staff added
// later is not included by itself; AddStaffToCategoryLists takes care of that for category lists.
// Both subsets end up empty.
void ShowStaffList::SetAllStaves()
{
    scoreList.SetCount(0);
    scoreSubset.SetCount(0);
    partList.SetCount(0);
    partSubset.SetCount(0);
    STVLIST<int16_t> staves;
    CollectScoreStaves(staves);
    for (int32_t i = 0; i < staves.GetCount(); ++i) {
        scoreList.Add(staves.GetItems()[i]);
        partList.Add(staves.GetItems()[i]);
    }
}

void ShowStaffList::ExpandEveryStaff(uint16_t tag)
{
    STVLIST<int16_t>* selected = GetSubList(tag);
    if (!selected)
        return;
    // All former members of the chosen sub-list go, not just the every-staff one.
    selected->SetCount(0);
    const bool scoreSide = tag == ScoreListTag(type) || tag == ScoreSubsetTag(type);
    // Expanding a subset also appends the staves to the full list of the same side, which is not
    // cleared for it. The callers' order of expansion therefore affects the result.
    STVLIST<int16_t>* full = scoreSide ? &scoreList : &partList;
    STVLIST<int16_t>* subset = nullptr;
    if (tag == ScoreSubsetTag(type))
        subset = &scoreSubset;
    else if (tag == PartSubsetTag(type))
        subset = &partSubset;
    STVLIST<int16_t> staves;
    CollectScoreStaves(staves);
    for (int32_t i = 0; i < staves.GetCount(); ++i) {
        full->Add(staves.GetItems()[i]);
        if (subset)
            subset->Add(staves.GetItems()[i]);
    }
}

void ShowStaffList::ExpandAllEveryStaff()
{
    const uint16_t tags[4] = {ScoreListTag(type), ScoreSubsetTag(type), PartListTag(type), PartSubsetTag(type)};
    for (uint16_t tag : tags) {
        // Sub-lists without the every-staff member are left alone, since expanding would replace
        // their chosen staves by the whole score.
        if (HasExactMember(kStaffListEveryStaff, tag))
            ExpandEveryStaff(tag);
    }
}

void ShowStaffList::RestrictToRegion(const EREGION& region, bool keepInside)
{
    // Each subset goes before its full list. Its expansion appends to the full list, and if that
    // holds the every-staff member too, it is then cleared and filled afresh instead of receiving
    // the staves twice.
    const uint16_t expandOrder[4] = {ScoreSubsetTag(type), ScoreListTag(type), PartSubsetTag(type),
                                     PartListTag(type)};
    for (uint16_t tag : expandOrder) {
        // The every-staff member has no slot of its own and would count as outside any region, so
        // it must be turned into single staves before the test below.
        if (HasExactMember(kStaffListEveryStaff, tag))
            ExpandEveryStaff(tag);
    }
    const uint16_t listId = region.GetIUList();
    const int16_t startSlot = region.GetStartSlot();
    const int16_t endSlot = region.GetEndSlot();
    STVLIST<int16_t>* lists[4] = {&scoreList, &scoreSubset, &partList, &partSubset};
    for (STVLIST<int16_t>* list : lists) {
        // Running backwards keeps the places of the members still to be visited when one is
        // removed.
        for (int32_t i = list->GetCount() - 1; i >= 0; --i) {
            const int16_t member = list->GetItems()[i];
            bool inside = false;
            if (member == kStaffListTopStaff) {
                inside = startSlot == GetFirstStaffSlot(listId);
            } else if (member == kStaffListBottomStaff) {
                inside = !InstSlotExists(listId, endSlot);
            } else if (IsRealMember(member)) {
                const int16_t slot = GetSlotFromInst(listId, member, kInstSlotStaff);
                // Both ends of the region belong to it. A staff that is not in the region's staff
                // list has no slot above 0 and counts as outside.
                inside = slot > 0 && slot >= startSlot && slot <= endSlot;
            }
            // With a region of slots 2 to 4, a staff in slot 5 is removed when keepInside is true
            // and kept when it is false.
            if (inside != keepInside)
                list->RemoveAt(i);
        }
    }
}

// Replaces each staff by the one at the corresponding slot of another staff list. The answer tells
// the caller whether the list now differs from what is stored; nothing is saved here.
bool ShowStaffList::RemapStaves(uint16_t sourceList, uint16_t targetList, int16_t slotOffset)
{
    bool changed = false;
    STVLIST<int16_t>* lists[4] = {&scoreList, &scoreSubset, &partList, &partSubset};
    for (STVLIST<int16_t>* list : lists) {
        for (int32_t i = list->GetCount() - 1; i >= 0; --i) {
            const int16_t member = list->GetItems()[i];
            // Special members name a position rather than a staff, so they hold for the target
            // list unchanged.
            if (!IsRealMember(member))
                continue;
            const int16_t slot = GetSlotFromInst(sourceList, member, kInstSlotStaff);
            const int16_t staff =
                slot > 0 ? GetInstFromSlot(targetList, int32_t(slot) + slotOffset - 1, kAnySlotKind) : int16_t(0);
            // A staff missing from the source list, or without a counterpart in the target, is
            // dropped.
            if (staff == 0) {
                list->RemoveAt(i);
                changed = true;
            } else if (staff != member) {
                list->GetItems()[i] = staff;
                changed = true;
            }
        }
    }
    return changed;
}

void ShowStaffList::CopyPartListsToScore()
{
    // The former score lists are lost; the part lists and the name are not touched.
    scoreList = partList;
    scoreSubset = partSubset;
}

// Tells whether the list was meant for the whole score apart from one staff. The members must be
// listed singly, as the every-staff member does not count here, and a list that already holds the
// excepted staff passes too.
bool ShowStaffList::ListsAllStavesExcept(uint16_t tag, int16_t staff) const
{
    STVLIST<int16_t> staves;
    CollectScoreStaves(staves);
    if (staves.IsEmpty())
        return false;
    for (int32_t i = 0; i < staves.GetCount(); ++i) {
        const int16_t member = staves.GetItems()[i];
        if (HasExactMember(member, tag))
            continue;
        // In a score of one staff that staff is not excused, or an empty list would pass as
        // holding all the others.
        if (member == staff && staves.GetCount() != 1)
            continue;
        return false;
    }
    return true;
}

// The members must agree in order as well as in number, and the name is left out, which lets
// FindOrStore recognise a list stored under another name.
bool ShowStaffList::SubListsEqual(const ShowStaffList& other) const
{
    return ListsEqual(scoreList, other.scoreList) && ListsEqual(scoreSubset, other.scoreSubset) &&
           ListsEqual(partList, other.partList) && ListsEqual(partSubset, other.partSubset);
}

bool ShowStaffList::IsEqual(const ShowStaffList& other) const
{
    return SubListsEqual(other) && std::memcmp(name, other.name, sizeof name) == 0;
}

// Answers a staff only if score and parts both list just that one and neither has a subset; 0
// covers every other case, including a single special member.
int16_t ShowStaffList::GetSingleStaff() const
{
    if (scoreList.GetCount() != 1 || partList.GetCount() != 1 || !scoreSubset.IsEmpty() || !partSubset.IsEmpty())
        return 0;
    const int16_t staff = scoreList.GetItems()[0];
    return staff == partList.GetItems()[0] && staff > 0 ? staff : int16_t(0);
}

// Answers the number of a stored list with the same sub-lists, or stores this one under a free
// number. With `store` false a missing list gives 0, but the object has by then taken the name it
// would have been stored under.
int16_t ShowStaffList::FindOrStore(bool store, bool* created)
{
    if (created)
        *created = false;
    int16_t stored = 0;
    while (NextListNum(type, stored)) {
        const ShowStaffList other(type, stored, true);
        if (SubListsEqual(other))
            return stored;
    }
    const int16_t newNumber = NewStaffListNumber(type);
    if (name[0] == '\0')
        MakeDefaultStaffListName(newNumber, name, kStaffListNameSize);
    if (newNumber == 0)
        return 0;

    // The suffix is printed into 24 bytes; the base is shortened so that the
    // suffixed name always fits, or a long name would clash for ever.
    constexpr size_t kSuffixSize = 24;
    char working[kStaffListNameSize] = {};
    // The suffixed names are built in a copy, while `name` keeps the base they all start from.
    std::memcpy(working, name, sizeof working);
    int32_t counter = 1;
    // After a clash all the lists are searched again from the first, because the new name may
    // equal one already passed.
    for (bool clash = true; clash;) {
        clash = false;
        int16_t listNumber = 0;
        while (NextListNum(type, listNumber)) {
            const ShowStaffList other(type, listNumber, true);
            if (strcasecmp(other.name, working) != 0)
                continue;
            // The counter is raised before it is printed, so the first suffix is -2: with
            // "Strings" and "Strings-2" taken, in any mix of capitals, the result is "Strings-3".
            ++counter;
            char suffix[kSuffixSize] = {};
            std::snprintf(suffix, sizeof suffix, "-%d", int(counter));
            const size_t room = sizeof working - 1 - std::strlen(suffix);
            const size_t base = std::min(std::strlen(name), room);
            std::memset(working, 0, sizeof working);
            // The copy is taken from the base name again, so suffixes do not pile up to
            // "Strings-2-3".
            std::memcpy(working, name, base);
            AppendTextNBounded(working, sizeof working, suffix, std::strlen(suffix));
            clash = true;
            break;
        }
    }
    SetName(working);
    if (!store)
        return 0;
    if (Save(newNumber) == 0)
        return 0;
    if (created)
        *created = true;
    return newNumber;
}

void MakeDefaultStaffListName(int16_t listNumber, char* out, int32_t size)
{
    if (!out || size <= 0)
        return;
    // The buffer starts as an empty string, which fails the format test, so the fallback is used
    // if the resource call leaves it untouched.
    char format[kDefaultNameFormatSize] = {};
    LoadResString(kDefaultStaffListNameText, format, kDefaultNameFormatSize);
    std::snprintf(out, size_t(size), IsSingleIntegerFormat(format) ? format : kFallbackNameFormat, int(listNumber));
}

int16_t CreateStaffListFromStaves(int32_t type, const STVLIST<int16_t>& staves, const char* name)
{
    const int16_t number = ShowStaffList::NewStaffListNumber(type);
    if (number <= 0)
        return 0;
    ShowStaffList list(type);
    for (int32_t i = 0; i < staves.GetCount(); ++i) {
        // The same staves go to the score and the part list, so the new list shows alike in both
        // views.
        list.AddStaffToSubList(ShowStaffList::ScoreListTag(type), staves.GetItems()[i]);
        list.AddStaffToSubList(ShowStaffList::PartListTag(type), staves.GetItems()[i]);
    }
    char fallback[kStaffListNameSize] = {};
    if (!name || !*name) {
        MakeDefaultStaffListName(number, fallback, int32_t(sizeof fallback));
        name = fallback;
    }
    list.SetName(name);
    // The number was found free by looking at incident 0 alone, so records left at later incidents
    // are removed before the new ones are written.
    ShowStaffList::DeleteShowStaffList(type, number);
    return list.Save(number);
}

// The one member is the top-staff marker and not a staff number, so the list follows whichever
// staff is at the top.
int16_t CreateDefaultStaffList(int32_t type)
{
    STVLIST<int16_t> top;
    const int16_t topStaff = kStaffListTopStaff;
    top.Append(1, &topStaff);
    return CreateStaffListFromStaves(type, top, nullptr);
}

void DeleteAllStaffListsOfType(int32_t type)
{
    for (uint16_t tag : {ShowStaffList::NameTag(type), ShowStaffList::ScoreListTag(type), ShowStaffList::PartListTag(type),
                         ShowStaffList::ScoreSubsetTag(type), ShowStaffList::PartSubsetTag(type)}) {
        // An unknown type gives tag 0 five times and nothing is deleted.
        if (tag != 0)
            DeleteAllOtherRecordsOfTag(tag);
    }
}

// The one place that decides which side is read: a linked part, a set special staff flag or the
// option each suffice to choose the part lists.
bool ScoreReadsPartLists()
{
    return GetCurrentRecordPartID() != 0 || GetScoreSpecialStaffFlag() != 0 || ScoreUsesPartListsOption;
}

bool GetScoreUsesPartStaffLists()
{
    return ScoreUsesPartListsOption;
}

void SetScoreUsesPartStaffLists(bool on)
{
    ScoreUsesPartListsOption = on;
}

// Searches the stored records directly, without building a ShowStaffList, by the same member test
// as ContainsStaff.
bool StaffListRecordHasStaff(int16_t staff, int16_t listNumber, uint16_t tag, uint16_t listId, int16_t slot,
                             int16_t* position)
{
    if (staff == kPlaceholderStaff)
        return false;
    int16_t count = 0;
    // The number of incidents comes with the first load, hence the separate condition for incident
    // 0.
    for (int16_t incident = 0; incident == 0 || incident < count; ++incident) {
        int16_t words[kStaffsPerIncident] = {};
        if (!LoadOtherRecord(tag, uint16_t(listNumber), incident, words, &count))
            return false;
        for (int16_t k = 0; k < kStaffsPerIncident; ++k) {
            if (!MemberShowsStaff(words[k], staff, listId, slot))
                continue;
            // The position counts within the incident, from 0 to 5, not through the whole list. It
            // is written only if the staff itself is the member found; a match by a special member
            // leaves it alone, so the caller must set it beforehand.
            if (position && words[k] == staff)
                *position = k;
            return true;
        }
    }
    return false;
}

bool StaffListRecordShowsStaff(int16_t staff, int16_t listNumber, uint16_t scoreTag, uint16_t partTag,
                               uint16_t listId, int16_t slot)
{
    return StaffListRecordHasStaff(staff, listNumber, ScoreReadsPartLists() ? partTag : scoreTag, listId, slot,
                                   nullptr);
}

// Brings a staff into the category lists that already name all the others. In a score of staves 1,
// 2 and 3, adding 3 turns the list 1, 2 into 1, 2, 3 and leaves the list 1 alone.
void AddStaffToCategoryLists(int16_t staff)
{
    bool anyChanged = false;
    int16_t listNumber = 0;
    while (ShowStaffList::NextListNum(SL_TYPE_CATEGORY, listNumber)) {
        // Loaded with its name: saving writes the name record back, and a
        // list saved without it would drop out of the enumeration.
        ShowStaffList list(SL_TYPE_CATEGORY, listNumber, true);
        bool changed = false;
        const uint16_t tags[2] = {ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY),
                                  ShowStaffList::PartListTag(SL_TYPE_CATEGORY)};
        for (uint16_t tag : tags) {
            // The score and part lists are judged separately, so one may gain the staff without
            // the other.
            if (!list.HasExactMember(staff, tag) && list.ListsAllStavesExcept(tag, staff)) {
                list.AddStaffToSubList(tag, staff);
                changed = true;
            }
        }
        if (changed) {
            list.Save(listNumber);
            anyChanged = true;
        }
    }
    // Done once after all the lists are stored, and not at all if none changed.
    if (anyChanged)
        UpdateExpressionCopiesForStaffLists();
}

void EnsureDefaultStaffList(int16_t listNumber)
{
    ShowStaffList list(SL_TYPE_CATEGORY, listNumber, false);
    // A list with any member is left as it is, so calling this repeatedly does not undo a user's
    // choice.
    if (!list.IsEmpty())
        return;
    list.SetName("");
    list.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), kStaffListTopStaff);
    list.AddStaffToSubList(ShowStaffList::PartListTag(SL_TYPE_CATEGORY), kStaffListTopStaff);
    list.Save(listNumber);
}

void EnsureDefaultStaffLists()
{
    for (int16_t listNumber = 1; listNumber <= kDefaultStaffListCount; ++listNumber)
        EnsureDefaultStaffList(listNumber);
}
