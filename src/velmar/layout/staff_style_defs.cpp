/*
 * Keeps the stored staff styles consistent with the records and staff assignments that refer to
 * them by id. Id walks, deletion and clean-up all go through record keys built for the current
 * part, so a function that has to reach other parts switches the current part, works there and
 * then switches back. Deleting a style removes its own records but not its assignments; callers
 * that need those gone or moved do it in a separate pass over the score and the parts. The name
 * helpers at the end only fill caller buffers from resource strings.
 */
#include "velmar/layout/staff_style_defs.h"

#include <algorithm>
#include <cstring>

#include "velmar/parts/part_id_walk.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/layout/name_pos.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/records/notehead_shapes.h"
#include "velmar/records/text_block.h"
#include "velmar/util/platform_services.h"
#include "velmar/layout/staff_style_assign.h"

namespace {

// Assignments and name positions hold the id as int16_t, so this is the highest id that stays
// positive there. It also lets the uint16_t loop in NewStaffStyleId end without wrapping.
constexpr uint16_t kHighestStaffStyleId = 0x7FFF;

// The style's name equals the default name, compared byte by byte up to the
// first zero.
bool StaffStyleHasDefaultName(const StaffStyleRecord& style, const char* defaultName)
{
    for (int32_t i = 0; i < kStaffStyleNameBytes; ++i) {
        if (style.name[i] != defaultName[i])
            return false;
        if (style.name[i] == 0)
            return true;
    }
    // Reached only when the name fills its whole field without a zero; the default name must then
    // end at exactly that length. The caller's buffer therefore needs kStaffStyleNameBytes + 1
    // bytes.
    return defaultName[kStaffStyleNameBytes] == 0;
}

// Rewrites every assignment of style `from` to `to` on every staff with
// assignments in the current part; each changed set is stored.
void RewriteStyleAssignsInPart(uint16_t from, uint16_t to)
{
    int16_t staff = 0;
    while (NextStaffWithStyleAssigns(&staff)) {
        StaffStyleAssignList list(staff);
        bool changed = false;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            // The stored id is signed, so it is cast back before being compared with the unsigned
            // one.
            if (uint16_t(list.GetItems()[i].styleId) == from) {
                list.ElementAt(i).styleId = int16_t(to);
                changed = true;
            }
        }
        if (changed)
            list.MergeAdjacent(staff, false);
    }
}

bool StyleAssignedInPart(uint16_t id)
{
    int16_t staff = 0;
    while (NextStaffWithStyleAssigns(&staff)) {
        const StaffStyleAssignList list(staff);
        for (int32_t i = 0; i < list.GetCount(); ++i)
            if (uint16_t(list.GetItems()[i].styleId) == id)
                return true;
    }
    return false;
}

// Removes every assignment of the style from each staff of the current
// part; a list that lost any is merged and saved.
void RemoveStyleAssignsInPart(uint16_t id)
{
    int16_t staff = 0;
    while (NextStaffWithStyleAssigns(&staff)) {
        StaffStyleAssignList list(staff);
        bool removed = false;
        // Runs backwards because RemoveAt closes the gap: taking out item 2 of 4 moves item 3 to
        // index 2, and item 3 has already been checked.
        for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
            if (uint16_t(list.GetItems()[i].styleId) == id) {
                list.RemoveAt(i);
                removed = true;
            }
        }
        if (removed)
            list.MergeAdjacent(staff, false);
    }
}

}  // namespace

bool StaffStyleExists(uint16_t id)
{
    return OtherRecordExists(kStaffStyleRecordTag, id, 0);
}

bool NextStaffStyleId(uint16_t* id)
{
    if (!id)
        return false;
    // Starting after the last incident of *id steps past that style's own record; with *id at 0
    // the walk begins at the first style.
    OtherRecKey key(kStaffStyleRecordTag, *id, GetCurrentRecordPartID(), kIncidentAfterLast);
    // The step may land on a record of another kind, so the tag is checked before cmp1 is taken as
    // a style id.
    if (!key.Next(kStaffStyleRecordTag) || key.tag != kStaffStyleRecordTag) {
        *id = 0;
        return false;
    }
    *id = key.cmp1;
    return true;
}

bool PreviousStaffStyleId(uint16_t* id)
{
    if (!id)
        return false;
    // Mirror of NextStaffStyleId: starting before the first incident keeps the step back from
    // landing on *id itself.
    OtherRecKey key(kStaffStyleRecordTag, *id, GetCurrentRecordPartID(), kIncidentBeforeFirst);
    if (!key.Previous(kStaffStyleRecordTag) || key.tag != kStaffStyleRecordTag) {
        *id = 0;
        return false;
    }
    *id = key.cmp1;
    return true;
}

uint16_t NewStaffStyleId()
{
    // Gaps are filled first: with styles 1, 2 and 4 stored, the result is 3.
    for (uint16_t id = 1; id <= kHighestStaffStyleId; ++id)
        if (!StaffStyleExists(id))
            return id;
    return 0;
}

bool DeleteStaffStyle(uint16_t id)
{
    // The text block ids are stored only in the style record, so it is read before anything is
    // deleted. For a missing style both ids read as 0 and no text is touched.
    const StaffStyleRecord style(id);
    if (style.record.fullNameId != 0)
        DeleteTextBlock(style.record.fullNameId);
    if (style.record.abbrevNameId != 0)
        DeleteTextBlock(style.record.abbrevNameId);
    DeleteNoteShapes(kStyleNoteShapeTag, id);
    DeleteDrumStaffRec(true, id);
    DeleteNamePos(int16_t(kStyleFullNamePosTag), int16_t(id));
    DeleteNamePos(int16_t(kStyleAbbrevNamePosTag), int16_t(id));
    return DeleteOtherRecords(kStaffStyleRecordTag, id, 0, kIncidentAfterLast);
}

bool DeleteUnusedDefaultStaffStyles()
{
    char defaultName[kStaffStyleNameBytes + 1] = {};
    LoadDefaultStaffStyleName(defaultName, sizeof defaultName);
    bool deleted = false;
    uint16_t id = 0;
    bool more = NextStaffStyleId(&id);
    while (more) {
        const uint16_t current = id;
        // The walk moves on before the delete, so it never has to step from a record that is gone.
        // At the end id becomes 0, which is why the style in hand is kept in current.
        more = NextStaffStyleId(&id);
        const StaffStyleRecord style(current);
        if (style.maskA == 0 && style.maskB == 0 && StaffStyleHasDefaultName(style, defaultName)) {
            DeleteStaffStyle(current);
            deleted = true;
        }
    }
    return deleted;
}

bool MergeDuplicateStaffStyles()
{
    bool merged = false;
    uint16_t a = 0;
    while (NextStaffStyleId(&a)) {
        // Only later styles are deleted in this pass, so a stays a valid place for the outer walk
        // to continue from.
        const StaffStyleRecord first(a);
        uint16_t b = a;
        bool more = NextStaffStyleId(&b);
        while (more) {
            const uint16_t later = b;
            more = NextStaffStyleId(&b);
            const StaffStyleRecord second(later);
            if (first.DiffersFrom(a, later, second))
                continue;
            // Every set names styles by id: the score's and each part's
            // assignments of the later style all move over, so that none is
            // left naming a deleted style.
            const int16_t part = GetCurrentRecordPartID();
            int16_t walk = -1;
            while (StepToNextPartIncludingScore(walk)) {
                SetCurrentPartID(walk, false);
                RewriteStyleAssignsInPart(later, a);
            }
            // The id walks build their keys from the current part, so it must be back before the
            // delete and the next step.
            SetCurrentPartID(part, false);
            DeleteStaffStyle(later);
            merged = true;
        }
    }
    return merged;
}

bool DeleteStaffStyleEverywhere(uint16_t id)
{
    const bool deleted = DeleteStaffStyle(id);
    const int16_t current = GetCurrentRecordPartID();
    int16_t part = -1;
    while (StepToNextPartIncludingScore(part)) {
        // The assignment helpers see only the current part, hence the switch for each stop of the
        // walk.
        SetCurrentPartID(part, false);
        RemoveStyleAssignsInPart(id);
    }
    SetCurrentPartID(current, false);
    return deleted;
}

bool IsStaffStyleUsed(uint16_t id)
{
    const int16_t current = GetCurrentRecordPartID();
    bool used = false;
    int16_t part = -1;
    // The flag is tested before the step, so the walk ends at the first part with a hit; the part
    // is restored either way.
    while (!used && StepToNextPartIncludingScore(part)) {
        SetCurrentPartID(part, false);
        used = StyleAssignedInPart(id);
    }
    SetCurrentPartID(current, false);
    return used;
}

void LoadDefaultStaffStyleName(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    // The loader takes an int, so a larger size is capped to keep it from turning negative.
    LoadResString(kDefaultStaffStyleNameString, buffer, int(std::min<size_t>(size, 0x7FFFFFFF)));
}

void FormatNumberedStaffStyleName(char* buffer, size_t size, int32_t n)
{
    if (!buffer || size == 0)
        return;
    char format[256] = {};
    LoadResString(kNumberedStaffStyleNameString, format, int(sizeof format));
    char formatted[kNumberedStaffStyleNameBytes] = {};
    // The format is the resource library's own and takes one integer.
    SafeSprintf(formatted, sizeof formatted, format, int(n));
    // A name too long for the buffer is cut: with size 10, a name of 14 characters keeps 9 and
    // then the zero.
    const size_t length = std::min(std::strlen(formatted), size - 1);
    std::memcpy(buffer, formatted, length);
    buffer[length] = 0;
}
