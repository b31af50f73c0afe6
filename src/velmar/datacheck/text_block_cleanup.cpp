/*
 * Drops references to text blocks from staff names, staff style names, group names and page and
 * measure texts, under one of two rules: the block prints nothing, or it no longer exists. The
 * same walkers serve both; the rule is passed in as a function, along with a flag telling whether
 * the block itself is deleted. Names have their reference set to 0 and the owner saved, while text
 * assignments are deleted outright. Text expressions are treated apart: only references to missing
 * blocks are cleared there, and the definitions stay.
 */
#include "velmar/datacheck/text_block_cleanup.h"

#include "velmar/datacheck/caret_text_scan.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/group_spec.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/db/current_state.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"

namespace {

constexpr uint16_t kTextBlockTextKind = 2004;

}  // namespace

// Font, size and similar commands add nothing, so a text made of them alone counts 0. A plain
// piece of 5 characters, a doubled caret and one insert give 5 + 1 + 1 = 7.
int32_t CountVisibleCharacters(const char* text)
{
    int32_t count = 0;
    const std::vector<CaretTextPiece> pieces = ScanCaretText(text);
    for (const CaretTextPiece& piece : pieces) {
        if (piece.kind == CaretTextPiece::kPlain)
            count += piece.length;
        else if (piece.length == 2 && text[piece.start + 1] == '^')
            ++count;  // a literal caret
        else if (piece.insertCode != 0)
            ++count;  // an insert (the title, the composer, a page number ...) prints text
    }
    return count;
}

// The first word of the block's record is the number of its text. Block 0, a record that cannot be
// loaded and a missing text all give 0, the same as a text that prints nothing.
int32_t CountTextBlockChars(int16_t blockId)
{
    if (blockId == 0)
        return 0;
    int16_t words[6] = {};
    if (!LoadOtherRecord(kTextBlockTag, uint16_t(blockId), 0, words, nullptr))
        return 0;
    const char* text = GetTextData(kTextBlockTextKind, uint16_t(words[0]));
    return text ? CountVisibleCharacters(text) : 0;
}

namespace {

// A name block reference that the rule drops: the block goes when asked,
// and the reference is cleared. True when it changed.
template <class Id, class Rule>
bool DropNameBlock(Id& id, Rule drops, bool deleteBlock)
{
    // Id 0 means there is no name, which counts as unchanged, so its owner is not saved for it.
    if (id == 0 || !drops(uint16_t(id)))
        return false;
    if (deleteBlock)
        DeleteTextBlock(uint16_t(id));
    id = 0;
    return true;
}

// True for a missing block as well. When two owners share an empty block, the first deletes it and
// the second still has its reference cleared.
bool BlockIsEmpty(uint16_t id)
{
    return CountTextBlockChars(int16_t(id)) == 0;
}

bool BlockIsMissing(uint16_t id)
{
    return !TextBlockExists(id);
}

template <class Rule>
void CleanStaffNames(Rule drops, bool deleteBlocks)
{
    int16_t staff = 0;
    while (NextStaffId(&staff)) {
        StaffSpec spec;
        if (!spec.LoadStaff(staff))
            continue;
        // Both names are handled before the results are combined; calling inside the || would skip
        // the abbreviated name whenever the full one was dropped.
        const bool full = DropNameBlock(spec.record.fullNameId, drops, deleteBlocks);
        const bool abbreviated = DropNameBlock(spec.record.abbrevNameId, drops, deleteBlocks);
        if (full || abbreviated)
            spec.SaveStaff(staff);
    }
}

template <class Rule>
void CleanStaffStyleNames(Rule drops, bool deleteBlocks)
{
    uint16_t style = 0;
    while (NextStaffStyleId(&style)) {
        StaffStyleRecord record;
        if (!record.Load(style))
            continue;
        const bool full = DropNameBlock(record.record.fullNameId, drops, deleteBlocks);
        const bool abbreviated = DropNameBlock(record.record.abbrevNameId, drops, deleteBlocks);
        if (full || abbreviated)
            record.Save(style);
    }
}

bool CleanGroupNames(GroupSpec& group, bool (*drops)(uint16_t), bool deleteBlocks)
{
    const bool full = DropNameBlock(group.fullNameID, drops, deleteBlocks);
    const bool abbreviated = DropNameBlock(group.abrvNameID, drops, deleteBlocks);
    return full || abbreviated;
}

// Page and measure text assignments whose block the rule drops go, the
// block too when asked; an assignment without a block always goes.
void CleanPageAndMeasureTexts(bool (*drops)(uint16_t), bool deleteBlocks)
{
    uint16_t page = 0;
    int16_t index = 0;
    PageTextAssign assign;
    while (assign.FindNext(&page, &index)) {
        const uint16_t block = uint16_t(assign.block);
        // Block 0 passes this test and the assignment is deleted below, without a block to delete.
        if (block != 0 && !drops(block))
            continue;
        if (deleteBlocks && block != 0)
            DeleteTextBlock(block);
        DeletePageTextAssign(page, index);
        // The search continues from one below the deleted index, so that it looks at the same
        // index again in case the next assignment has moved into it. After deleting index 3 it
        // resumes from 2 and can find 3 once more.
        --index;
    }
    uint16_t staff = 0;
    uint16_t measure = 0;
    int16_t incident = 0;
    while (FindMeasTextAssign(&staff, &measure, &incident)) {
        MeasTextAssign text;
        if (!LoadMeasTextAssign(&text, staff, measure, incident, nullptr))
            continue;
        if (text.block != 0 && !drops(text.block))
            continue;
        if (deleteBlocks && text.block != 0)
            DeleteTextBlock(text.block);
        DeleteMeasTextAssigns(staff, measure, incident);
        // Stepped back for the same reason as the page index above.
        --incident;
    }
}

// Run last by both cleanups, so references to blocks deleted in the earlier steps are caught too.
// An empty block that still exists keeps its reference.
void ClearMissingTextExprBlocks()
{
    uint16_t id = 0;
    while (FindTextExprDefID(id)) {
        TextExprDef definition;
        if (!definition.Load(id))
            continue;
        if (definition.textOrShapeId != 0 && !TextBlockExists(definition.textOrShapeId)) {
            definition.textOrShapeId = 0;
            definition.Save(id);
        }
    }
}

}  // namespace

void DeleteEmptyTextBlocks(bool includeTextExprs)
{
    CleanStaffNames(BlockIsEmpty, true);
    // Groups of every staff list, in the score and in each linked part: a
    // part keeps groups of its own whose names are score text blocks too.
    const uint16_t shown = CurrentPartID;
    // Starting at -1 lets the first step reach the score, whose part number is 0. Groups are
    // loaded and saved for the current part, so it is switched for each round.
    int16_t part = -1;
    while (StepToNextPartIncludingScore(part)) {
        CurrentPartID = uint16_t(part);
        uint16_t list = 0;
        int16_t group = 0;
        while (NextGroupKey(&list, &group, true)) {
            GroupSpec spec;
            if (spec.Load(group, list) && CleanGroupNames(spec, BlockIsEmpty, true))
                spec.Save(group, list);
        }
    }
    // The part shown before has to be back before the remaining steps and the caller go on.
    CurrentPartID = shown;
    CleanStaffStyleNames(BlockIsEmpty, true);
    CleanPageAndMeasureTexts(BlockIsEmpty, true);
    if (includeTextExprs)
        ClearMissingTextExprBlocks();
}

// Deletes no text block: it clears links that lead nowhere, and removes page and measure
// assignments left without a block.
void ClearMissingTextBlockRefs(bool includeTextExprs)
{
    // Block 0 is never a real block, so it serves both as the start of the search and as its end.
    for (uint16_t block = FindTextBlock(0); block != 0; block = FindTextBlock(block)) {
        TEXTBLOCK record;
        if (!record.Load(block))
            continue;
        if (record.textID != 0 && !GetTextData(kTextBlockTextKind, record.textID)) {
            // The block stays, now without a text. It still exists for the steps below, so names
            // that point to it are kept.
            record.textID = 0;
            record.Save(block);
        }
    }
    CleanStaffNames(BlockIsMissing, false);
    CleanStaffStyleNames(BlockIsMissing, false);
    // Only the score's own list: groups of other lists keep their names.
    int16_t group = 0;
    while (NextGroupId(&group)) {
        GroupSpec spec;
        if (spec.Load(group, 0) && CleanGroupNames(spec, BlockIsMissing, false))
            spec.Save(group, 0);
    }
    // With the flag false only the assignments go, as the blocks they name are already missing.
    CleanPageAndMeasureTexts(BlockIsMissing, false);
    if (includeTextExprs)
        ClearMissingTextExprBlocks();
}

void CleanUpTextBlocks(bool deleteEmpty, bool includeTextExprs)
{
    if (deleteEmpty)
        DeleteEmptyTextBlocks(includeTextExprs);
    else
        ClearMissingTextBlockRefs(includeTextExprs);
}
