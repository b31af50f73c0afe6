// The upgrade steps for text and shape expression definitions and the
// layout of measure expression assignments of the 2003-2009 releases.
#include "velmar/docfile/upgrade_expressions.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/docfile/upgrade_notice.h"
#include "velmar/docfile/upgrade_step_records.h"
#include "velmar/docfile/upgrade_steps.h"
#include "velmar/expressions/expression_def_store.h"
#include "velmar/expressions/expression_defs.h"

namespace {

// Rewrites stored expression definitions and measure expression assignments from older word
// layouts into later ones. Each upgrade step reports progress, collects the keys stored under a
// tag, then loads, edits and saves the records one at a time. Text and shape definitions share one
// load-edit-save template, except where the shape record is still in its six-word form and has to
// be read raw. The steps keep no mark of having run, and those that move bits or words between
// fields read the old meaning of a word before overwriting it.
constexpr uint16_t kUpgradeMeasExprAssignTag = 177;

// Loads every text (shape) expression definition, lets `change` edit it and
// stores it again.
template <typename Def, typename Change>
void UpgradeChangeEveryExprDef(uint16_t tag, Change change)
{
    for (const uint16_t id : CollectUpgradeOtherCmpers(tag)) {
        Def definition(id);
        change(static_cast<ExprDefWords&>(definition));
        // The tag picks the save function while `Def` picks what is loaded, so a caller must pass
        // a matching pair. Both branches compile for either type because this is a plain `if`.
        if (tag == kTextExprDefTag)
            SaveTextExprDef(definition, id);
        else
            SaveShapeExprDef(definition, id);
    }
}

void UpgradeSetPlacementDefaults(ExprDefWords& d)
{
    d.measAlign = 3;
    d.measExprAlign = 0;
    d.measXadjust = 0;
    d.noteAlign = 1;
    d.noteExprAlign = 0;
    d.noteXadjust = 0;
    d.vertMeasAlign = 2;
    // At this stage the word still holds a vertical adjustment; UpgradeExprDefCategories later
    // moves the 7 to `noteYadjustBaseline` and puts a real category here.
    d.category = 7;
    d.vertNoteAlign = 3;
    d.noteYadjustBaseline = 0;
}

}  // namespace

// Splits old word 5 into its low ten bits (new word 4) and its high six bits (new word 5); old
// word 4 is dropped. For example 0x0C05 becomes 0x0005 and 0x0C00.
void MeasExprAssignFromOldLayout(const int16_t oldWords[6], int16_t out[6])
{
    StepUpgradeProgress();
    // Building the result in a local array lets `out` be the same array as `oldWords`, as
    // UpgradeMeasExprAssignLayout passes it.
    int16_t result[6];
    std::memcpy(result, oldWords, 4 * sizeof(int16_t));
    result[4] = int16_t(uint16_t(oldWords[5]) & 0x03FF);
    result[5] = int16_t(uint16_t(oldWords[5]) & 0xFC00);
    std::memcpy(out, result, sizeof(result));
}

void MeasExprAssignToOldLayout(const int16_t words[6], int16_t old[6])
{
    StepUpgradeProgress();
    // Joins the two parts again: 0x0C00 and 0x0005 give 0x0C05. Bits of word 4 above the low ten
    // are cut off.
    const int16_t word5 = int16_t(uint16_t(words[5]) | (uint16_t(words[4]) & 0x03FF));
    std::memmove(old, words, 4 * sizeof(int16_t));
    old[5] = word5;
}

void ShapeExprDefFromPre2K4(const int16_t old[6], ExprDefWords* out)
{
    ExprDefWords d;
    d.textOrShapeId = uint16_t(old[0]);
    d.categorySpecific = 0;
    d.value = old[2];
    d.auxdata1 = old[3];
    d.playPass = old[4];
    d.flag = uint16_t(old[5]);
    UpgradeSetPlacementDefaults(d);
    // The shared defaults leave this word alone, so it must be set here or `d` would be copied out
    // with it unset.
    d.noteYadjustEntry = 0;
    *out = d;
}

void SetTextExprDefPlacementDefaults()
{
    StepUpgradeProgress();
    UpgradeChangeEveryExprDef<TextExprDef>(kTextExprDefTag, UpgradeSetPlacementDefaults);
}

void UpgradeShapeExprDefsPre2K4()
{
    StepUpgradeProgress();
    for (const uint16_t id : CollectUpgradeOtherCmpers(kShapeExprDefTag)) {
        int16_t old[6] = {};
        if (!LoadOtherRecord(kShapeExprDefTag, id, 0, old, nullptr))
            continue;
        ExprDefWords current;
        ShapeExprDefFromPre2K4(old, &current);
        SaveShapeExprDef(current, id);
    }
}

void ClearExprDefWord16()
{
    StepUpgradeProgress();
    auto clear = [](ExprDefWords& d) { d.noteYadjustEntry = 0; };
    UpgradeChangeEveryExprDef<TextExprDef>(kTextExprDefTag, clear);
    UpgradeChangeEveryExprDef<ShapeExprDef>(kShapeExprDefTag, clear);
}

void UpgradeMeasExprAssignLayout()
{
    StepUpgradeProgress();
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kUpgradeMeasExprAssignTag)) {
        int16_t words[6] = {};
        if (!LoadOtherRecord(kUpgradeMeasExprAssignTag, key.cmper, key.incident, words, nullptr) || words[0] == 0)
            continue;
        // Must run only once per record: a second pass would find the low ten bits of word 5
        // already zero and overwrite word 4 with 0.
        MeasExprAssignFromOldLayout(words, words);
        SaveOtherRecord(kUpgradeMeasExprAssignTag, key.cmper, key.incident, words);
    }
}

void UpgradeExprDefCategories()
{
    StepUpgradeProgress();
    // Word 13 held the vertical measure adjustment; it moves to word 15 unless
    // a converted note expression already placed the definition.
    UpgradeChangeEveryExprDef<TextExprDef>(kTextExprDefTag, [](ExprDefWords& d) {
        // The test and the copy both need the old `category` value, so they come before the
        // assignment that replaces it.
        if (GetExprCategoryID(d) != kConvertedNoteExprCategory)
            d.noteYadjustBaseline = int16_t(d.category);
        d.category = kExprMiscCategory;
    });
    UpgradeChangeEveryExprDef<ShapeExprDef>(kShapeExprDefTag, [](ExprDefWords& d) {
        if (GetExprCategoryID(d) != kConvertedNoteExprCategory)
            d.noteYadjustBaseline = int16_t(d.category);
        SetExprCategory(d, kExprMiscCategory, false);
        // Keeps only the id bits, dropping whatever else the word carries after the category is
        // set.
        d.category = uint16_t(d.category & kExprCategoryIdMask);
    });
}
