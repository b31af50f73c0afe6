// The fret groups of a document: counting, deleting with the chords
// repaired, swapping, copying, duplicating, merging, walking.
#include <cstring>

#include "velmar/options/chord_options.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/fret_group.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kFretGroupSuffixBufferSize = 10;

int16_t FretGroupFirstIncidence(int16_t groupNumber)
{
    return int16_t(groupNumber * kFretGroupIncidences);
}

int16_t ChordDiagramNumber(const ChordAssign& chord)
{
    return int16_t(chord.fbData & kChordDiagramMask);
}

// Calls `visit` for every chord of the document with its place; a visit
// answering true has changed the chord, which is then saved.
template <typename Visit>
void ForEachChordOfDocument(Visit visit)
{
    int16_t staff = 0, measure = 0, index = 0;
    while (FindChordAssign(staff, measure, index)) {
        ChordAssign chord;
        if (chord.Load(staff, measure, index) && visit(chord))
            chord.Save(staff, measure, index);
    }
}

bool FretGroupUsedByChords(int16_t diagramGroup, int16_t groupNumber)
{
    bool used = false;
    ForEachChordOfDocument([&](ChordAssign& chord) {
        if (chord.GetDiagramGroup() == diagramGroup && ChordDiagramNumber(chord) == groupNumber)
            used = true;
        // Answering false keeps the chord unsaved; it does not end the walk, which runs on even
        // after a match.
        return false;
    });
    return used;
}

// The group's name cut so that the copy text still fits behind it.
void NameFretGroupCopy(FretGroup& group)
{
    AppendFretCopySuffix(group.rec.name, sizeof group.rec.name);
}

}  // namespace

void AppendFretCopySuffix(char* name, size_t nameSize)
{
    if (!name || nameSize == 0)
        return;
    char suffix[kFretGroupSuffixBufferSize] = {};
    LoadResString(kCopiedFretGroupSuffixId, suffix, int(sizeof suffix));
    const size_t length = std::strlen(suffix);
    const size_t limit = nameSize - 1 < size_t(kFretGroupNameSize - 1) ? nameSize - 1 : size_t(kFretGroupNameSize - 1);
    // With a 48-byte name and a 7-character copy text, limit is 47 and keep is 40: a 45-character
    // name loses its last 5, and the result is 47 long.
    const size_t keep = length < limit ? limit - length : 0;
    name[nameSize - 1] = '\0';
    if (std::strlen(name) > keep)
        std::memset(name + keep, 0, nameSize - keep);
    AppendTextBounded(name, nameSize, suffix);
}

bool FretGroupExists(int16_t diagramGroup, int16_t groupNumber)
{
    // Looks at the first incidence only; Load tells whether all five are there. The range test
    // also bounds the loops that count groups.
    if (groupNumber < 0 || groupNumber > kLastFretGroupNumber)
        return false;
    return OtherRecordExists(kFretGroupTag, uint16_t(diagramGroup), FretGroupFirstIncidence(groupNumber));
}

bool FretboardExists(int16_t diagramGroup)
{
    return FretGroupExists(diagramGroup, 0);
}

int16_t CountFretGroups(int16_t diagramGroup)
{
    int16_t count = 0;
    // The count stops at the first gap: with groups 0, 1 and 3 stored it is 2. It can reach 2048,
    // one past the last number.
    while (FretGroupExists(diagramGroup, count))
        ++count;
    return count;
}

int16_t CountChordFretGroups(const ChordAssign& chord)
{
    return CountFretGroups(chord.GetDiagramGroup());
}

bool ChordHasFretGroup(const ChordAssign& chord)
{
    return FretGroupExists(chord.GetDiagramGroup(), ChordDiagramNumber(chord));
}

uint16_t GetFretGroupInstrument(int16_t diagramGroup, int16_t groupNumber)
{
    // One incidence is 12 bytes and starts with fretInstID, the first field of FretGroupRec, so
    // the rest of the group need not be read.
    uint16_t words[6] = {};
    if (groupNumber >= 0 && groupNumber <= kLastFretGroupNumber &&
        LoadOtherRecord(kFretGroupTag, uint16_t(diagramGroup), FretGroupFirstIncidence(groupNumber), words, nullptr))
        return words[0];
    return GetDefaultFretInstrumentID();
}

void DeleteAllFretGroups(int16_t diagramGroup)
{
    // Counted before the records go; afterwards no group would be found and the loop at the end
    // would delete no diagrams.
    const int16_t count = CountFretGroups(diagramGroup);
    DeleteOtherRecords(kFretGroupTag, uint16_t(diagramGroup), 0, kIncidentAfterLast);
    if (diagramGroup != 0) {
        DeleteAllDetailRecordsOfCmp1(kFretboardTag, uint16_t(diagramGroup));
        return;
    }
    // A cmp1 filter of 0 means every diagram group, so group 0's diagrams
    // are deleted one key at a time.
    for (int16_t g = 0; g < count; ++g)
        for (int32_t s = 0; s < kFretGroupSlots; ++s)
            DeleteFretboardDiagram(0, FretGroupSlotKey(s, g));
}

bool DeleteFretGroup(int16_t diagramGroup, int16_t groupNumber, bool confirm)
{
    if (!FretGroupExists(diagramGroup, groupNumber))
        return false;
    if (confirm && FretGroupUsedByChords(diagramGroup, groupNumber) &&
        StvMessageBox(nullptr, MB_YESNO | MB_ICONEXCLAMATION, kDeleteUsedFretGroupQuestionId) == IDNO)
        return false;
    // Deleting group 2 of 0 to 4 sends chords on 2 to 0, those on 3 to 2 and those on 4 to 3;
    // chords on 0 and 1 are not saved.
    ForEachChordOfDocument([&](ChordAssign& chord) {
        if (chord.GetDiagramGroup() != diagramGroup)
            return false;
        const int16_t number = ChordDiagramNumber(chord);
        if (number > groupNumber)
            chord.SetDiagramNumber(number - 1);
        else if (number == groupNumber)
            chord.SetDiagramNumber(0);
        else
            return false;
        return true;
    });
    const int16_t last = int16_t(CountFretGroups(diagramGroup) - 1);
    // Going upwards, each group is read before its place is overwritten: 3 goes to 2, then 4 to 3.
    // They are loaded with their diagrams, so that SaveAs carries all twelve slots along. For the
    // last group the loop does nothing.
    for (int16_t i = groupNumber; i < last; ++i) {
        FretGroup later;
        later.Load(diagramGroup, int16_t(i + 1), true);
        later.SaveAs(diagramGroup, i);
    }
    // After the moves the highest number holds only a duplicate, or the deleted group itself. A
    // false from here on comes after the chords have been repaired and the groups moved.
    for (int16_t d = 0; d < kFretGroupIncidences; ++d)
        if (!DeleteOtherRecord(kFretGroupTag, uint16_t(diagramGroup), FretGroupFirstIncidence(last)))
            return false;
    for (int32_t s = 0; s < kFretGroupSlots; ++s) {
        const int16_t key = FretGroupSlotKey(s, last);
        // A slot that was never stored has nothing to delete.
        if (FretboardDiagramExists(diagramGroup, key) && !DeleteFretboardDiagram(diagramGroup, key))
            return false;
    }
    return true;
}

bool DeleteChordFretGroup(const ChordAssign& chord, int16_t groupNumber, bool confirm)
{
    return DeleteFretGroup(chord.GetDiagramGroup(), groupNumber, confirm);
}

void SwapFretGroups(const ChordAssign& chord, int16_t a, int16_t b)
{
    const int16_t diagramGroup = chord.GetDiagramGroup();
    // Both must exist, because Load would fill a missing one with defaults and SaveAs would store
    // them.
    if (!FretGroupExists(diagramGroup, a) || !FretGroupExists(diagramGroup, b))
        return;
    ForEachChordOfDocument([&](ChordAssign& each) {
        if (each.GetDiagramGroup() != diagramGroup)
            return false;
        const int16_t number = ChordDiagramNumber(each);
        if (number == a)
            each.SetDiagramNumber(b);
        else if (number == b)
            each.SetDiagramNumber(a);
        else
            return false;
        return true;
    });
    FretGroup first;
    FretGroup second;
    // Both groups are in memory with their diagrams before either is saved, since the first save
    // overwrites the records of b.
    first.Load(diagramGroup, a, true);
    second.Load(diagramGroup, b, true);
    first.SaveAs(diagramGroup, b);
    second.SaveAs(diagramGroup, a);
}

bool CopyFretGroups(int16_t from, int16_t to)
{
    int16_t i = 0;
    for (; i <= kLastFretGroupNumber; ++i) {
        FretGroup group;
        if (!group.Load(from, i, true))
            break;
        group.SaveAs(to, i);
    }
    // i is now the number of groups copied. Each deletion moves the next surplus group down to i,
    // so the same number is deleted until none is there: with 3 copied over 5, group 3 goes twice.
    while (DeleteFretGroup(to, i, false)) {
    }
    return true;
}

int16_t DuplicateFretGroup(const ChordAssign& chord, int16_t groupNumber)
{
    const int16_t diagramGroup = chord.GetDiagramGroup();
    const int16_t count = CountFretGroups(diagramGroup);
    // The count doubles as the new group's number, so 2048 means that no number is left.
    if (count > kLastFretGroupNumber)
        return -1;
    FretGroup group;
    group.Load(diagramGroup, groupNumber, true);
    NameFretGroupCopy(group);
    return group.SaveAs(diagramGroup, count) ? count : int16_t(-1);
}

void AppendFretGroupsFrom(const ChordAssign& chord, int16_t from)
{
    const int16_t diagramGroup = chord.GetDiagramGroup();
    StartUndoEdit(kAppendFretGroupsUndoId, 0, 0, nullptr, 0, nullptr);
    // Fixed before the loop: when from is the chord's own diagram group, each copy would otherwise
    // lengthen the list being copied.
    const int16_t fromCount = CountFretGroups(from);
    for (int16_t i = 0; i < fromCount; ++i) {
        FretGroup group;
        if (!group.Load(from, i, true))
            break;
        NameFretGroupCopy(group);
        // The count is taken anew because the previous copy has used a number. Both breaks leave
        // only the loop, so the undo edit is still ended.
        if (!group.SaveAs(diagramGroup, CountFretGroups(diagramGroup)))
            break;
    }
    EndUndoEdit(0, 0);
}

void MergeFretGroups(int16_t to, int16_t from, bool repoint)
{
    // A diagram group merged into itself would find its groups equal to themselves and then delete
    // them.
    if (to == from)
        return;
    // Only groups present before the merge are compared, so equal groups within from are not
    // folded into one another.
    const int16_t startCount = CountFretGroups(to);
    int16_t fromCount = 0;
    for (int16_t i = 0; i <= kLastFretGroupNumber; ++i) {
        FretGroup group;
        if (!group.Load(from, i, true))
            break;
        fromCount = int16_t(i + 1);
        int16_t target = -1;
        for (int16_t j = 0; j < startCount && target < 0; ++j) {
            FretGroup existing;
            if (existing.Load(to, j, true) && existing == group)
                target = j;
        }
        if (target < 0) {
            target = CountFretGroups(to);
            if (!group.SaveAs(to, target))
                continue;
        }
        if (!repoint)
            continue;
        // The two special ids name diagram groups, not suffixes; a chord without suffix stores 0.
        const int16_t suffix = (to == kChordGroupUpperNoSuffix || to == kChordGroupLowerNoSuffix) ? int16_t(0) : to;
        ForEachChordOfDocument([&](ChordAssign& chord) {
            if (chord.suffix != from || ChordDiagramNumber(chord) != i)
                return false;
            chord.suffix = suffix;
            chord.SetDiagramNumber(target);
            return true;
        });
    }
    // Going down from the highest number spares moving groups that are about to be deleted as
    // well.
    for (int16_t i = int16_t(fromCount - 1); i >= 0; --i)
        DeleteFretGroup(from, i, false);
}

bool FindNextFretGroup(int16_t& diagramGroup, int16_t& groupNumber)
{
    const int16_t given = diagramGroup;
    // The key starts at the given group's last incidence, so the next record belongs to a later
    // group: group 0 starts at 4, and group -1 at -1, ahead of incidence 0.
    OtherRecKey key(kFretGroupTag, uint16_t(diagramGroup), int16_t(GetCurrentRecordPartID()),
                    int16_t(groupNumber * kFretGroupIncidences + kFretGroupIncidences - 1));
    if (!key.Next(kFretGroupTag) || key.tag != kFretGroupTag)
        return false;
    // Both are written before the final test, so a false from that test leaves them at the group
    // found.
    diagramGroup = int16_t(key.cmp1);
    groupNumber = int16_t(key.incident / kFretGroupIncidences);
    return !(given == kChordGroupUpperNoSuffix && diagramGroup != given);
}
