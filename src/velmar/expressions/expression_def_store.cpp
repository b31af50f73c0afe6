/*
 * Stores expression definitions and keeps the measure assignments that refer to them in step when
 * ids or placement change. Text and shape definitions share their word layout but have separate
 * record types and id ranges, so the public functions come in pairs that pass the kind to common
 * helpers. Renumbering and resetting both go through one walk over the assignments, which saves
 * just the ones an edit function reports as changed. The rest loads and compares playback lists,
 * steps through definition ids, and changes a definition's category in memory.
 */
#include "velmar/records/expression_def_store.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/util/stvlist.h"

namespace {

bool ExprDefStoreBytes(uint16_t tag, const ExprDefWords& definition, uint16_t id)
{
    if (id == 0)
        return false;
    return SaveOtherArrayData(tag, id, 0, &definition, sizeof(definition), false) > 0;
}

// Walks every assignment of one kind in every measure; `change` edits one
// and answers whether it is to be saved.
template <typename Change>
void ForEachExprAssignOfKind(bool shape, Change change)
{
    STVLIST<uint16_t> measures;
    CollectOtherCmpers(kMeasExprAssignTag, 1, 0x7FFF, measures);
    for (int32_t m = 0; m < measures.GetCount(); ++m) {
        const int16_t measure = int16_t(measures.GetItems()[m]);
        // The count is read once per measure, so the edit function must not add or delete
        // assignments. It works on a loaded copy, which is written back only when it answers true.
        const int16_t count = CountMeasExprAssigns(measure);
        for (int16_t i = 0; i < count; ++i) {
            MEASEXPRASSIGN assign;
            if (!assign.Load(measure, i))
                continue;
            if (((assign.flag & kExprAssignShape) != 0) != shape)
                continue;
            if (change(assign))
                assign.Save(measure, i);
        }
    }
}

void RenumberExprAssignsOfKind(bool shape, uint16_t from, int32_t delta)
{
    ForEachExprAssignOfKind(shape, [&](MEASEXPRASSIGN& assign) {
        // Ids are compared unsigned, so those above 32767 are not taken for negative numbers. With
        // from 5 and delta 1, id 4 stays and 7 becomes 8.
        if (uint16_t(assign.dynumber) < from)
            return false;
        assign.dynumber = int16_t(assign.dynumber + delta);
        return true;
    });
}

void ResetAssignsOfKind(bool shape, const ExprDefWords& before, const ExprDefWords& after, uint16_t id)
{
    const ExprPlacement a = GetPlacement(before);
    const ExprPlacement b = GetPlacement(after);
    // The measure position survives only when the old and the new mode are both beat-positioned.
    // It is therefore cleared even if the mode did not change but is not beat-positioned, while
    // the offsets are cleared only when their own mode changed.
    const bool position = !(ExprModeIsBeatPositioned(a.horizontalMode) && ExprModeIsBeatPositioned(b.horizontalMode));
    const bool horizontal = a.horizontalMode != b.horizontalMode;
    const bool vertical = a.verticalMode != b.verticalMode;
    if (!position && !horizontal && !vertical)
        return;
    ForEachExprAssignOfKind(shape, [&](MEASEXPRASSIGN& assign) {
        if (uint16_t(assign.dynumber) != id)
            return false;
        if (position)
            assign.SetMeasurePos(0);
        if (horizontal)
            assign.SetHorzOffset(0);
        if (vertical)
            assign.vertOff = 0;
        return true;
    });
}

}  // namespace

bool ExprPlaybackList::Load(uint16_t tag, uint16_t id)
{
    *this = ExprPlaybackList{};
    if (id == 0 || !LoadOtherRecord(tag, id, 0, this, nullptr))
        return false;
    // The stored count is limited to 0 through 5, the range that operator== also uses when it
    // reads values.
    if (count > 5)
        count = 5;
    if (count < 0)
        count = 0;
    return true;
}

bool ExprPlaybackList::Save(uint16_t tag, uint16_t id) const
{
    return id != 0 && SaveOtherRecord(tag, id, 0, this);
}

bool ExprPlaybackList::operator==(const ExprPlaybackList& other) const
{
    if (count != other.count)
        return false;
    // Only the values in use are compared, so two lists with count 2 are equal whatever their
    // third value holds. The limit is repeated here because count can be set without going through
    // Load.
    const int16_t n = count < 0 ? 0 : (count > 5 ? 5 : count);
    for (int16_t i = 0; i < n; ++i)
        if (values[i] != other.values[i])
            return false;
    return true;
}

bool StepExprDefId(uint16_t tag, uint16_t& id, bool forward)
{
    // Going forward, the key starts after the last incidence of the id, so further records of the
    // same definition are skipped. Going backward it starts at incidence 0, and id 0 means
    // starting from the end.
    OtherRecKey key(tag, forward ? id : (id == 0 ? kCmperAfterLast : id), int16_t(GetCurrentRecordPartID()),
                    forward ? kIncidentAfterLast : 0);
    const bool found = forward ? key.Next(tag) : key.Previous(tag);
    // A step that leaves the record type or lands on id 0 ends the walk, and the caller's id is
    // then left unchanged.
    if (!found || key.tag != tag || key.cmp1 == 0)
        return false;
    id = key.cmp1;
    return true;
}

void RenumberTextExprAssigns(uint16_t from, int32_t delta)
{
    RenumberExprAssignsOfKind(false, from, delta);
}

void RenumberShapeExprAssigns(uint16_t from, int32_t delta)
{
    RenumberExprAssignsOfKind(true, from, delta);
}

void ResetAssignmentsOfChangedDefinition(const ExprDefWords& before, const ExprDefWords& after, uint16_t id)
{
    ResetAssignsOfKind(false, before, after, id);
}

void ResetAssignmentsOfChangedShapeDefinition(const ExprDefWords& before, const ExprDefWords& after, uint16_t id)
{
    ResetAssignsOfKind(true, before, after, id);
}

bool SaveTextExprDefWords(const ExprDefWords& definition, uint16_t id)
{
    return ExprDefStoreBytes(kTextExprDefTag, definition, id);
}

bool SaveShapeExprDefWords(const ExprDefWords& definition, uint16_t id)
{
    return ExprDefStoreBytes(kShapeExprDefTag, definition, id);
}

bool SaveTextExprDescription(uint16_t id, const char* description)
{
    // A description is stored as a further incidence of the definition's id, so the definition
    // itself must exist first.
    if (id == 0 || !OtherRecordExists(kTextExprDefTag, id, 0))
        return false;
    // The buffer starts zeroed and one byte is held back from the copy, so a long text is cut but
    // still ends in a zero. A null description stores an empty one.
    char bytes[kTextExprDescriptionBytes] = {};
    if (description)
        std::strncpy(bytes, description, sizeof(bytes) - 1);
    return SaveOtherArrayData(kTextExprDefTag, id, kTextExprDescriptionIncident, bytes, sizeof(bytes), true) > 0;
}

void SetExprCategory(ExprDefWords& definition, uint16_t category, bool quick)
{
    const int16_t before = GetExprCategoryID(definition);
    // Only the id bits are replaced; the other bits of the category word are kept, and stray bits
    // in the argument are masked off.
    definition.category = uint16_t((definition.category & ~kExprCategoryIdMask) | (category & kExprCategoryIdMask));
    if (quick)
        return;
    // A category word without an id counts as the miscellaneous category on
    // either side.
    const int16_t after = GetExprCategoryID(definition);
    if (after == before)
        return;
    // The category-specific word is cleared only when the category type changes. Moving between
    // two categories of the same type keeps it, and a quick change skips this check.
    if (MarkingCategory(before).GetCategoryType() != MarkingCategory(after).GetCategoryType())
        definition.categorySpecific = 0;
}
