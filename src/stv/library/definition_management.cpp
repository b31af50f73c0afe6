/*
 * Deletes, duplicates, copies and swaps numbered definitions and keeps the references to them in
 * step. Switches on the tag send kinds with functions of their own there; the other kinds take a
 * general path over all record tags that share the definition's number, as the reference table
 * lists them. A deletion first settles the references, by replacing or removing them, possibly
 * after asking the user, and only then removes the records and moves later definitions down by
 * one. A general swap parks one side under a free number, so it depends on the copying and
 * deleting paths too.
 */
#include "stv/library/definition_management.h"

#include "stv/library/definition_reference_table.h"
#include "stv/library/definition_refs.h"
#include "stv/library/definition_tags.h"

#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/fret_group.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_keys.h"
#include "velmar/expressions/expression_order_list.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/records/articulation_def.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr uint16_t kArtic = 121;
constexpr uint16_t kSuffix = kLibChordSuffixTag;
constexpr uint16_t kPercMap = 131;
constexpr uint16_t kExecShape = kExecShapeTag;
constexpr uint16_t kFretboards = kLibSuffixFretboardTag;
constexpr uint16_t kShape = kShapeHeaderTag;
constexpr uint16_t kLine = kCustomLineTag;
constexpr uint16_t kShapeExpr = kShapeExprDefTag;
constexpr uint16_t kTextExpr = kTextExprDefTag;
constexpr uint16_t kTextRepeat = kTextRepeatDefTag;

// The loops below stop at this number, so the casts of definition numbers to int16_t stay
// positive.
constexpr uint32_t kLastDefinitionNumber = 0x7FFF;

// The records of a kind, in enumeration order; the kind's own tag first.
struct DefinitionRecordTags {
    uint16_t tags[16] = {};
    uint32_t families[16] = {};
    int32_t count = 0;
};

// Collects the tags once so that callers can walk them backwards. The position of -1 makes the
// first call return the kind's own tag, which therefore sits at index 0; the walk ends at tag 0 or
// when the sixteen places are full.
DefinitionRecordTags RecordTagsOf(uint16_t tag)
{
    DefinitionRecordTags out;
    int32_t position = -1;
    uint32_t family = 0;
    for (uint16_t t = NextDefinitionRecordTag(tag, position, family); t != 0 && out.count < 16;
         t = NextDefinitionRecordTag(tag, position, family)) {
        out.tags[out.count] = t;
        out.families[out.count] = family;
        ++out.count;
    }
    return out;
}

bool PercussionMapExists(uint16_t id)
{
    if (id == 0)
        return false;
    // The search looks for the next map after the probe, so it starts one below: for map 5 it
    // starts at 4, and the map exists only if the search lands on 5 and not on a later one.
    uint16_t probe = uint16_t(id - 1);
    return NextPercussionMapId(&probe) && probe == id;
}

// The target's incidences replaced by the source's; an absent source
// empties the target.
void ReplaceOtherCmper(uint16_t tag, uint16_t from, uint16_t to)
{
    if (from == to)
        return;
    // Deleting first keeps surplus incidences of the target from surviving a shorter source. This
    // is also why equal numbers return early: the source itself would be deleted.
    DeleteOtherRecords(tag, to, 0, 0x7FFF);
    if (CountOtherIncidents(tag, from) > 0)
        CopyOtherCmper(tag, from, to);
}

// The cmp2 values of the tag's detail records under cmp1, in key order.
STVLIST<uint16_t> DetailCmp2sOf(uint16_t tag, uint16_t cmp1)
{
    STVLIST<uint16_t> out;
    DetailRecKey key;
    while (key.NextFor(tag, cmp1, 0) && key.tag == tag && key.cmp1 == cmp1) {
        out.Add(key.cmp2);
        // 0xFFFF is the highest cmp2 there can be, so no further pair can follow it.
        if (key.cmp2 == 0xFFFF)
            break;
        // On to the next pair: past every incident of this one.
        key = DetailRecKey(tag, cmp1, key.cmp2, GetCurrentRecordPartID(), 0x7FFF);
    }
    return out;
}

void DeleteDetailRecordsOfCmp1(uint16_t tag, uint16_t cmp1) { DeleteAllDetailRecordsOfCmp1(tag, cmp1); }

void MoveDetailPairs(uint16_t tag, uint16_t from, uint16_t to)
{
    // The cmp2 values are gathered before anything moves, so the key walk does not run over
    // records that are changing under it.
    STVLIST<uint16_t> cmp2s = DetailCmp2sOf(tag, from);
    for (int32_t i = 0; i < cmp2s.GetCount(); ++i)
        MoveDetailCmperPairReplacing(tag, from, cmp2s[i], to, cmp2s[i]);
}

bool InExpressionList(uint16_t tag) { return tag == kTextExpr || tag == kShapeExpr; }

// A copy goes right after its source in the list, or to its front when the
// source is not listed.
void InsertCopyIntoExpressionList(uint16_t tag, uint16_t source, uint16_t added)
{
    ExpressionOrderList list;
    list.BuildExpressionItems();
    // The list as built already names the copy at its end.
    list.RemoveItem(SelectionDialogItem{added, tag}, false);
    // A source at index 3 puts the copy at index 4; an index of -1, for a source not found, puts
    // it at 0.
    const int32_t at = list.FindItem(SelectionDialogItem{source, tag});
    list.InsertItem(at < 0 ? 0 : at + 1, SelectionDialogItem{added, tag});
    list.SaveExpressionItems(true);
}

HWND MessageOwner(HWND parent) { return parent ? parent : GetFocus(); }

// Kind swaps: the records of both sides exchanged through a number free of
// the kind, then the references b to t, a to b, t to a.
template <typename Move>
bool SwapThroughFreeNumber(uint16_t tag, uint16_t a, uint16_t b, uint16_t t, Move move)
{
    if (a == b)
        return true;
    // A t of 0 means no free number was found, and a t equal to either side would overwrite a
    // definition still needed. Both are refused before anything has moved.
    if (t == 0 || t == a || t == b)
        return false;
    // Each move goes to a number that has just been vacated. With a 2, b 5 and t 9, the records go
    // 2 to 9, 5 to 2 and 9 to 5.
    move(a, t);
    move(b, a);
    move(t, b);
    // The references need the detour through t as well: changing 2 to 5 while others still name 5
    // would merge the two groups, and they could not be told apart again.
    ReplaceDefinitionRefs(tag, b, t, tag);
    ReplaceDefinitionRefs(tag, a, b, tag);
    ReplaceDefinitionRefs(tag, t, a, tag);
    return true;
}

}  // namespace

// Steps through the record tags that share a definition's number. Start with position -1 and pass
// the same position and family back on each call; the first call returns the tag itself, later
// ones the descriptors flagged kRefSameId, and 0 ends the walk. The position already points past
// the returned descriptor, so the next call resumes there.
uint16_t NextDefinitionRecordTag(uint16_t tag, int32_t& position, uint32_t& family)
{
    if (position < 0) {
        position = 0;
        family = kRefKindOther;
        return tag;
    }
    const RefTableEntry* entry = FindRefDescriptor(tag, 0);
    if (!entry)
        return 0;
    while (position < int32_t(entry->count)) {
        const RefDescriptor& d = entry->descriptors[position++];
        if (d.flags & kRefSameId) {
            family = d.referenceKind;
            return d.referencedTag;
        }
    }
    return 0;
}

// Number 0 is never a definition. Kinds without a test of their own exist when their record with
// incidence 0 does.
bool DefinitionExists(uint16_t tag, uint16_t number)
{
    if (number == 0)
        return false;
    switch (tag) {
    case kArtic: return ArticDefExists(number);
    case kLine: return CustomLineExists(number);
    case kTextRepeat: return TextRepeatDefExists(number);
    case kPercMap: return PercussionMapExists(number);
    case kFretboards: return FretboardExists(int16_t(number));
    default: return OtherRecordExists(tag, number, 0);
    }
}

// A result of true does not prove the definition is gone: it is also returned when the user chose
// to keep it. The answer is both input and output, so a caller deleting several definitions can
// pass the same variable on and the user is not asked again.
bool DeleteDefinition(HWND parent, uint16_t tag, uint16_t number, int32_t selectContext, uint32_t& answer,
                      bool* changed, uint16_t replacement, bool updateList)
{
    if (tag == kFretboards)
        return false;
    // Reports work on the references only: deleting a definition that nothing refers to leaves it
    // false.
    if (changed)
        *changed = false;
    if (!DefinitionExists(tag, number))
        return false;
    // Repeats until no reference is left, because the records may only go once nothing names the
    // number. Each pass must change something or the function gives up.
    while (IsDefinitionReferenced(tag, number)) {
        bool acted = false;
        if (CanRemoveDefinitionRefs(tag, number)) {
            int32_t action = kDefinitionInUseReplace;
            uint16_t replaceTag = tag;
            if (answer == kDefinitionAnswerCancel)
                return false;
            if (answer == kDefinitionAnswerKeep)
                return true;
            if (answer == kDefinitionAnswerAsk && replacement == kDefinitionReplaceAsk) {
                uint16_t chosen = 0;
                action = RunDefinitionInUseDialog(parent, replaceTag, selectContext, chosen);
                replacement = chosen;
                // After a replacement, too, the answer becomes remove, so references still found
                // on a later pass are deleted without showing the dialog again.
                answer = action == kDefinitionInUseCancel ? kDefinitionAnswerCancel : kDefinitionAnswerRemove;
            } else if (answer == kDefinitionAnswerAsk && replacement == kDefinitionReplaceQuestion) {
                const int reply = StvMessageBox(MessageOwner(parent), MB_YESNOCANCEL | MB_ICONQUESTION,
                                                kDefinitionInUseQuestionId);
                if (reply == IDYES) {
                    answer = kDefinitionAnswerRemove;
                    action = kDefinitionInUseRemove;
                } else if (reply == IDNO) {
                    answer = kDefinitionAnswerKeep;
                    return true;
                } else {
                    answer = kDefinitionAnswerCancel;
                    return false;
                }
            } else if (answer != kDefinitionAnswerAsk) {
                // A standing answer to remove wins over any replacement number passed in. Only
                // when the answer is still open and a plain number was given does the action stay
                // at replace.
                action = kDefinitionInUseRemove;
            }
            if (action == kDefinitionInUseReplace) {
                // Replacing a definition by itself would find it referenced
                // again on every pass.
                if (replacement == 0 || (replacement == number && replaceTag == tag))
                    return false;
                acted = ReplaceDefinitionRefs(tag, number, replacement, replaceTag);
            } else if (action == kDefinitionInUseRemove) {
                acted = DeleteDefinitionRefs(tag, number);
            } else {
                return false;
            }
        } else {
            // These references cannot simply be dropped, so a real replacement is required.
            // Without one the user is told why and the definition stays.
            if (replacement == 0) {
                StvMessageBox(MessageOwner(parent), MB_ICONEXCLAMATION | MB_OK, kDefinitionCannotLoseRefsId);
                return false;
            }
            if (!CanReplacePinnedRefs(tag))
                return false;
            if (replacement == kDefinitionReplaceQuestion) {
                StvMessageBox(MessageOwner(parent), MB_ICONEXCLAMATION | MB_OK, kDefinitionCannotLoseRefsId);
                return false;
            }
            if (replacement == number)
                return false;
            acted = ReplaceDefinitionRefs(tag, number, replacement, tag);
        }
        if (changed)
            *changed = true;
        // A pass that changed nothing would be repeated for ever.
        if (!acted)
            return false;
    }
    DeleteDefinitionRecords(tag, number, updateList);
    return true;
}

// For a single deletion: the answer starts open and is discarded afterwards, so it does not carry
// over to another definition.
bool DeleteSingleDefinition(HWND parent, uint16_t tag, uint16_t number, int32_t selectContext, bool* changed,
                            uint16_t replacement, bool updateList)
{
    uint32_t answer = kDefinitionAnswerAsk;
    return DeleteDefinition(parent, tag, number, selectContext, answer, changed, replacement, updateList);
}

// Removes the records without looking at references to the number itself; DeleteDefinition settles
// those first. On the general path the numbers after it close up, so numbers a caller holds for
// later definitions are out of date afterwards.
void DeleteDefinitionRecords(uint16_t tag, uint16_t number, bool updateList)
{
    // The list is built while the definition still exists: built afterwards
    // it would have dropped the moved definitions' places.
    ExpressionOrderList list;
    const bool keepList = updateList && InExpressionList(tag);
    if (keepList)
        list.BuildExpressionItems();
    switch (tag) {
    case kArtic: DeleteArticDefAndCompact(number); break;
    case kPercMap:
        // The maps' own compaction leaves the staves naming later maps.
        if (PercussionMapExists(number)) {
            // Only an existing map may be removed this way; otherwise the shift would renumber
            // references although no map had moved. After deleting map 3, a reference to 4 becomes
            // 3.
            DeletePercussionMapAndCompact(number);
            ShiftDefinitionRefs(kPercMap, uint16_t(number + 1), -1);
        }
        break;
    case kExecShape: DeleteExecShapeAndRenumber(number); break;
    case kShapeExpr: DeleteShapeExpressionAndCompact(number); break;
    case kTextExpr: DeleteTextExpressionAndRenumber(number); break;
    case kTextRepeat: DeleteTextRepeatDefAndCompact(number); break;
    case kFretboards: break;
    default: {
        if (!DefinitionExists(tag, number))
            break;
        // References to later definitions go down by one to match the records moved below: after
        // deleting 3, those naming 4 name 3 and those naming 5 name 4.
        ShiftDefinitionRefs(tag, uint16_t(number + 1), -1);
        // What the definition owns beyond its own records goes first, so
        // that nothing is left without an owner.
        if (tag == kShape) {
            // The header is read before DeleteShape and written back after it, so the shape's own
            // record is still there for the common loop below to replace or delete.
            ShapeHeader header;
            if (LoadShapeHeader(&header, number)) {
                DeleteShape(number);
                SaveShapeHeader(header, number);
            }
        }
        if (tag == kLine) {
            // As with the shape header, the line's own records are kept aside and created again
            // for the common loop. The count is checked first because an empty list has no element
            // 0 to point at.
            STVLIST<OTHERBLOCK> records;
            LoadAllOtherRecords(kLine, number, records);
            DeleteCustomLine(number);
            if (records.GetCount() > 0)
                CreateOtherRecords(kLine, number, int16_t(records.GetCount()), &records[0]);
        }
        const DefinitionRecordTags kinds = RecordTagsOf(tag);
        // Runs backwards so that the kind's own tag comes last. DefinitionExists looks at those
        // own records to find where the run of definitions ends, so they must stay in place until
        // the dependent records have moved.
        for (int32_t k = kinds.count - 1; k >= 0; --k) {
            const uint16_t recordTag = kinds.tags[k];
            uint32_t r = number;
            if (recordTag == kFretboards) {
                for (; r < kLastDefinitionNumber && DefinitionExists(tag, uint16_t(r + 1)); ++r)
                    CopyFretGroups(int16_t(r + 1), int16_t(r));
                DeleteAllFretGroups(int16_t(r));
            } else if (kinds.families[k] == kRefKindOther) {
                // Each definition is copied over the one before it and the last, now doubled, is
                // deleted. Deleting 3 of 5 copies 4 to 3 and 5 to 4, then stops with r at 5 and
                // deletes 5.
                for (; r < kLastDefinitionNumber && DefinitionExists(tag, uint16_t(r + 1)); ++r)
                    ReplaceOtherCmper(recordTag, uint16_t(r + 1), uint16_t(r));
                DeleteOtherRecords(recordTag, uint16_t(r), 0, 0x7FFF);
            } else {
                // Detail records are moved, not copied, so the deleted number is cleared first and
                // no doubled last definition remains to be removed.
                DeleteDetailRecordsOfCmp1(recordTag, number);
                for (; r < kLastDefinitionNumber && DefinitionExists(tag, uint16_t(r + 1)); ++r)
                    MoveDetailRecordsOfCmp1(recordTag, uint16_t(r + 1), -1);
            }
        }
        break;
    }
    }
    if (keepList) {
        list.RemoveItem(SelectionDialogItem{number, tag}, true);
        list.SaveExpressionItems(true);
    }
}

// The new number stays 0 when the copy fails or the kind has no case here; the caller then
// receives 0 together with false.
bool DuplicateDefinition(uint16_t tag, uint16_t number, uint16_t* newNumber, bool updateList)
{
    uint16_t made = 0;
    switch (tag) {
    case kArtic: made = DuplicateArticDef(number); break;
    case kPercMap: made = DuplicatePercussionMap(number); break;
    case kExecShape: made = DuplicateExecShape(number); break;
    case kTextRepeat: made = DuplicateTextRepeatDef(number); break;
    case kShape: made = CopyShape(number, 0); break;
    case kLine: {
        uint16_t to = 0;
        if (CopyCustomLine(number, &to))
            made = to;
        break;
    }
    case kShapeExpr: made = CopyShapeExpression(number, 0); break;
    case kTextExpr: made = DuplicateTextExpression(number, 0); break;
    case kSuffix:
        if (DefinitionExists(tag, number)) {
            // A suffix has no duplicating function of its own here, so a new number is taken and
            // all its record kinds are copied to it.
            made = NewChordSuffixID();
            if (made != 0)
                CopyDefinitionRecords(tag, number, made);
        }
        break;
    default: break;
    }
    if (newNumber)
        *newNumber = made;
    // The copy must exist before it is listed; without the check a failed copy would put an item
    // numbered 0 into the list.
    if (updateList && made != 0 && InExpressionList(tag))
        InsertCopyIntoExpressionList(tag, number, made);
    return made != 0;
}

bool DuplicateDefinitionToFreeNumber(uint16_t tag, uint16_t number, uint16_t* newNumber)
{
    if (newNumber)
        *newNumber = 0;
    if (tag == kFretboards || !DefinitionExists(tag, number))
        return false;
    const uint16_t free = FindFreeOtherCmper(tag, number, uint16_t(kLastDefinitionNumber), true);
    // The number found is tested again with the kind's own existence check, so that the copy
    // cannot overwrite a definition.
    if (free == 0 || free == number || DefinitionExists(tag, free))
        return false;
    CopyDefinitionRecords(tag, number, free);
    if (newNumber)
        *newNumber = free;
    return true;
}

// Makes the target a full copy and drops what it held before. Equal numbers must return early,
// since clearing the target would destroy the source.
void CopyDefinitionRecords(uint16_t tag, uint16_t from, uint16_t to)
{
    if (tag == kFretboards || from == to)
        return;
    const DefinitionRecordTags kinds = RecordTagsOf(tag);
    for (int32_t k = kinds.count - 1; k >= 0; --k) {
        const uint16_t recordTag = kinds.tags[k];
        if (recordTag == kFretboards) {
            CopyFretGroups(int16_t(from), int16_t(to));
        } else if (kinds.families[k] == kRefKindOther) {
            ReplaceOtherCmper(recordTag, from, to);
        } else {
            // Clearing the target first removes pairs the source does not have: with cmp2 values 1
            // and 2 in the source, an old pair 7 of the target would otherwise remain.
            DeleteDetailRecordsOfCmp1(recordTag, to);
            STVLIST<uint16_t> cmp2s = DetailCmp2sOf(recordTag, from);
            for (int32_t i = 0; i < cmp2s.GetCount(); ++i)
                CopyDetailCmperPair(recordTag, from, cmp2s[i], to, cmp2s[i]);
        }
    }
}

// Moves up for a positive direction and down for any other value, 0 included. With -1, records of
// 5 go to 4, while those of 0 stay because the target would be below the range.
void MoveDetailRecordsOfCmp1(uint16_t detailTag, uint16_t cmp1, int32_t direction)
{
    const int32_t target = int32_t(cmp1) + (direction > 0 ? 1 : -1);
    if (target < 0 || target > 0xFFFF)
        return;
    MoveDetailPairs(detailTag, cmp1, uint16_t(target));
}

bool SwapDefinitions(uint16_t tag, uint16_t a, uint16_t b)
{
    switch (tag) {
    case kArtic: return SwapArticDefs(a, b);
    case kPercMap: return SwapPercussionMaps(a, b);
    case kShape: SwapShapes(a, b); return true;
    case kLine: SwapCustomLines(a, b); return true;
    case kFretboards: return false;
    case kExecShape:
        // No free number is looked for when both sides are equal; the 0 passed instead does no
        // harm, because the helper returns true for equal numbers before it checks t.
        return SwapThroughFreeNumber(tag, a, b, a == b ? 0 : FindFreeExecShapeId(),
                                     [](uint16_t f, uint16_t t) { MoveExecShapeData(f, t); });
    case kTextRepeat:
        return SwapThroughFreeNumber(tag, a, b, a == b ? 0 : FindFreeTextRepeatDefId(),
                                     [](uint16_t f, uint16_t t) { MoveTextRepeatDef(f, t); });
    case kTextExpr:
        return SwapThroughFreeNumber(tag, a, b, a == b ? 0 : NewTextExprDefID(),
                                     [](uint16_t f, uint16_t t) { MoveTextExpressionRecords(f, t); });
    case kShapeExpr:
        return SwapThroughFreeNumber(tag, a, b, a == b ? 0 : NewShapeExprDefID(),
                                     [](uint16_t f, uint16_t t) { MoveShapeExpression(f, t); });
    default: break;
    }
    if (a == b)
        return true;
    // Without b there is no temporary copy: its number would be 0, which in
    // every referring record means no definition at all.
    uint16_t t = 0;
    if (!DefinitionExists(tag, b) || !DuplicateDefinitionToFreeNumber(tag, b, &t) || t == 0)
        return false;
    // At this point t holds a full copy of b, so references can name it in the meantime. With a 2,
    // b 5 and t 9 they go 5 to 9, 2 to 5 and 9 to 2.
    ReplaceDefinitionRefs(tag, b, t, tag);
    ReplaceDefinitionRefs(tag, a, b, tag);
    ReplaceDefinitionRefs(tag, t, a, tag);
    const DefinitionRecordTags kinds = RecordTagsOf(tag);
    for (int32_t k = kinds.count - 1; k >= 0; --k) {
        const uint16_t recordTag = kinds.tags[k];
        if (recordTag == kFretboards) {
            if (FretboardExists(int16_t(a)) || FretboardExists(int16_t(b))) {
                CopyFretGroups(int16_t(a), int16_t(b));
                CopyFretGroups(int16_t(t), int16_t(a));
            }
        } else if (kinds.families[k] == kRefKindOther) {
            // a must be copied to b before t overwrites a. The old contents of b are not lost,
            // since t has held them since the duplication.
            ReplaceOtherCmper(recordTag, a, b);
            ReplaceOtherCmper(recordTag, t, a);
        } else {
            DeleteDetailRecordsOfCmp1(recordTag, b);
            MoveDetailPairs(recordTag, a, b);
            DeleteDetailRecordsOfCmp1(recordTag, a);
            MoveDetailPairs(recordTag, t, a);
        }
    }
    // Any reference that still names t is turned to a, which by now holds the same records.
    // Deleting t afterwards removes the temporary copy, which must not outlast the swap.
    DeleteSingleDefinition(nullptr, tag, t, 0, nullptr, a, true);
    return true;
}
