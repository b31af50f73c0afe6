// The upgrade steps for text and shape expression definitions and the
// layout of measure expression assignments of the 2003-2009 releases.
#include "velmar/docload/upgrade_expressions.h"

#include <cstring>
#include <vector>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_entry_flags.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr uint16_t kUpgradeMeasExprAssignTag = 177;

// Loads every text (shape) expression definition, lets `change` edit it and
// stores it again.
template <typename Def, typename Change>
void UpgradeChangeEveryExprDef(uint16_t tag, Change change)
{
    // The ids are collected before the first save, so storing definitions during the loop can't
    // disturb the walk. `change` sees just the words both kinds share, which lets one function
    // serve text and shape definitions.
    for (const uint16_t id : CollectUpgradeOtherCmpers(tag)) {
        Def definition(id);
        change(static_cast<ExprDefWords&>(definition));
        if (tag == kTextExprDefTag)
            SaveTextExprDefWords(definition, id);
        else
            SaveShapeExprDefWords(definition, id);
    }
}

// Overwrites both the measure and the note placement whatever they held, but leaves
// noteYadjustEntry alone. The 7 goes into the field that UpgradeExprDefCategories later reads as a
// vertical adjustment and copies to noteYadjustBaseline, so it is not a category id here.
void UpgradeSetPlacementDefaults(ExprDefWords& d)
{
    d.measAlign = 3;
    d.measExprAlign = 0;
    d.measXadjust = 0;
    d.noteAlign = 1;
    d.noteExprAlign = 0;
    d.noteXadjust = 0;
    d.vertMeasAlign = 2;
    d.category = 7;
    d.vertNoteAlign = 3;
    d.noteYadjustBaseline = 0;
}

// Note expressions: entry detail 1059, word 0 the definition id, word 4 the
// flag word (bit 15 a text expression; 0x800 placed with vertical note
// alignment 4 in files of that time).
constexpr uint16_t kUpgradeNoteExprTag = 1059;
constexpr uint16_t kUpgradeNoteExprText = 0x8000;
constexpr uint16_t kUpgradeNoteExprAlign4 = 0x0800;
// The entry's flag that it has note expressions (ENTRYREC flags2).
// The two descriptions a definition split into both vertical placements gets.
constexpr char kUpgradeDescriptionAlign3[] = "Placed above the note";
constexpr char kUpgradeDescriptionAlign4[] = "Placed on the note";

// One note expression record together with the key it was read from. Store writes the words back
// under that same key, so changing word 0 and storing re-points the note expression in place.
struct UpgradeNoteExpr {
    UpgradeDetailKey key;
    int16_t words[5];

    bool IsText() const { return (uint16_t(words[4]) & kUpgradeNoteExprText) != 0; }
    bool Flagged() const { return (uint16_t(words[4]) & kUpgradeNoteExprAlign4) != 0; }
    // The stored word is signed; the cast keeps ids above 32767 from turning negative when they
    // are compared with the unsigned ids of definitions.
    uint16_t DefId() const { return uint16_t(words[0]); }
    void Store() const { SaveDetailRecord(kUpgradeNoteExprTag, key.cmp1, key.cmp2, key.incident, words); }
};

// Returns a snapshot: copies already handed out don't see a later Store, so callers that re-point
// records load the list again when they need the current state. Records that fail to load are left
// out.
std::vector<UpgradeNoteExpr> UpgradeLoadNoteExprs()
{
    std::vector<UpgradeNoteExpr> all;
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kUpgradeNoteExprTag)) {
        UpgradeNoteExpr e{key, {}};
        if (LoadDetailRecord(kUpgradeNoteExprTag, key.cmp1, key.cmp2, key.incident, e.words, nullptr))
            all.push_back(e);
    }
    return all;
}

// Only the shared words come back, not a text's description. Code that duplicates or relabels a
// text definition must handle the description separately, through CopyOtherCmper or
// SaveTextExprDescription.
ExprDefWords UpgradeLoadExprDef(bool text, uint16_t id)
{
    if (text)
        return TextExprDef(id);
    return ShapeExprDef(id);
}

void UpgradeStoreExprDef(bool text, const ExprDefWords& d, uint16_t id)
{
    if (text)
        SaveTextExprDefWords(d, id);
    else
        SaveShapeExprDefWords(d, id);
}

// The definitions from `first` on that equal an older one word for word
// (and, for texts, in the description) are dropped and their note
// expressions named by the older one. Only note expressions can name them:
// they were made by the split just before.
void UpgradeMergeSplitExprDefs(bool text, uint16_t first)
{
    // 0 means there was no free id before the split began, so there is no starting point from
    // which to look for definitions it made.
    if (first == 0)
        return;
    const uint16_t tag = text ? kTextExprDefTag : kShapeExprDefTag;
    const std::vector<uint16_t> ids = CollectUpgradeOtherCmpers(tag);
    for (const uint16_t id : ids) {
        if (id < first)
            continue;
        // Both buffers are zeroed and of equal size, so whatever a record doesn't fill compares as
        // zero instead of as leftover memory.
        std::vector<uint8_t> mine(36 + kTextExprDescriptionBytes + 12, 0);
        LoadOtherArrayData(tag, id, 0, mine.data(), int32_t(mine.size()), nullptr);
        for (const uint16_t other : ids) {
            // Stopping here instead of skipping counts on the ids being in ascending order: after
            // the first id that isn't older, no older one may follow.
            if (other >= first)
                break;
            std::vector<uint8_t> theirs(mine.size(), 0);
            LoadOtherArrayData(tag, other, 0, theirs.data(), int32_t(theirs.size()), nullptr);
            // 34 bytes are words 0 to 16. The two bytes after them are left out of the comparison,
            // and a text's description is compared from byte 36 on.
            if (std::memcmp(mine.data(), theirs.data(), 34) != 0 ||
                (text && std::memcmp(mine.data() + 36, theirs.data() + 36, kTextExprDescriptionBytes) != 0))
                continue;
            // The note expressions are moved to the older id before the duplicate is deleted, so
            // none is left naming a missing definition. The kind is checked as well as the id,
            // because a text and a shape definition can have the same number.
            for (UpgradeNoteExpr& e : UpgradeLoadNoteExprs()) {
                if (e.IsText() == text && e.DefId() == id) {
                    e.words[0] = int16_t(other);
                    e.Store();
                }
            }
            DeleteOtherRecords(tag, id, 0, 0x7FFF);
            // The first match in the list is enough; going on would compare and re-point a
            // definition that has just been deleted.
            break;
        }
    }
}

}  // namespace

// Splits old word 5 in two: its low ten bits become word 4 and its high six bits stay in word 5,
// so 0x2405 gives 0x0005 and 0x2400. Old word 4 is not carried over. The result is built in a
// local array, so `out` may be the same array as `oldWords`.
void MeasExprAssignFromOldLayout(const int16_t oldWords[6], int16_t out[6])
{
    StepUpgradeProgress();
    int16_t result[6];
    std::memcpy(result, oldWords, 4 * sizeof(int16_t));
    result[4] = int16_t(uint16_t(oldWords[5]) & 0x03FF);
    result[5] = int16_t(uint16_t(oldWords[5]) & 0xFC00);
    std::memcpy(out, result, sizeof(result));
}

// Joins the two words again, so 0x0005 and 0x2400 give 0x2405. old[4] is not written and keeps
// what the caller had there. Word 5 is worked out before anything is stored, and memmove allows
// the two arrays to overlap.
void MeasExprAssignToOldLayout(const int16_t words[6], int16_t old[6])
{
    StepUpgradeProgress();
    const int16_t word5 = int16_t(uint16_t(words[5]) | (uint16_t(words[4]) & 0x03FF));
    std::memmove(old, words, 4 * sizeof(int16_t));
    old[5] = word5;
}

// The old six words are interpreted by a temporary ShapeExprDef, and all of *out is then replaced
// by its words, so nothing the caller had in *out survives.
void ShapeExprDefFromPre2K4(const int16_t old[6], ExprDefWords* out)
{
    ShapeExprDef d;
    d.FromPre2K4(old);
    *out = d.Words();
}

void SetTextExprDefPlacementDefaults()
{
    StepUpgradeProgress();
    UpgradeChangeEveryExprDef<TextExprDef>(kTextExprDefTag, UpgradeSetPlacementDefaults);
}

void UpgradeShapeExprDefsPre2K4()
{
    StepUpgradeProgress();
    // The record is read raw because its six words are still in the old layout. It is saved under
    // the same id, so whatever names the definition stays valid. One that can't be read is skipped
    // unchanged.
    for (const uint16_t id : CollectUpgradeOtherCmpers(kShapeExprDefTag)) {
        int16_t old[6] = {};
        if (!LoadOtherRecord(kShapeExprDefTag, id, 0, old, nullptr))
            continue;
        ExprDefWords current;
        ShapeExprDefFromPre2K4(old, &current);
        SaveShapeExprDefWords(current, id);
    }
}

void ClearExprDefWord16()
{
    StepUpgradeProgress();
    auto clear = [](ExprDefWords& d) { d.noteYadjustEntry = 0; };
    UpgradeChangeEveryExprDef<TextExprDef>(kTextExprDefTag, clear);
    UpgradeChangeEveryExprDef<ShapeExprDef>(kShapeExprDefTag, clear);
}

// Meant to run once per document: on a converted record the low ten bits of word 5 are already
// clear, so a second pass would set word 4 to 0.
void UpgradeMeasExprAssignLayout()
{
    StepUpgradeProgress();
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kUpgradeMeasExprAssignTag)) {
        int16_t words[6] = {};
        // A record whose first word is 0 is left exactly as it was, as is one that can't be
        // loaded.
        if (!LoadOtherRecord(kUpgradeMeasExprAssignTag, key.cmper, key.incident, words, nullptr) || words[0] == 0)
            continue;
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
        // The old adjustment has to be read before the category is written below, since both use
        // the same field. The cast restores the sign: a stored 0xFFE8 is copied as -24.
        if (GetExprCategoryID(d) != kConvertedNoteExprCategory)
            d.noteYadjustBaseline = int16_t(d.category);
        d.category = kExprMiscCategory;
    });
    UpgradeChangeEveryExprDef<ShapeExprDef>(kShapeExprDefTag, [](ExprDefWords& d) {
        if (GetExprCategoryID(d) != kConvertedNoteExprCategory)
            d.noteYadjustBaseline = int16_t(d.category);
        SetExprCategory(d, kExprMiscCategory, false);
        // Keeps only the id bits, so nothing of the old adjustment outside the mask can remain in
        // the word.
        d.category = uint16_t(d.category & kExprCategoryIdMask);
    });
}

// A flagged note expression needs a definition with vertical alignment 4, a plain one keeps the
// alignment it had. Where both kinds share a definition it is split in two, otherwise the
// definition itself is changed. The flags are cleared afterwards and duplicates among the new
// definitions merged.
void SplitMixedNoteExprDefs()
{
    StepUpgradeProgress();
    // Both ids are taken before the loop creates any definition, so the merge at the end can tell
    // the new ones from the older ones.
    const uint16_t firstText = FreeUpgradeOtherCmper(kTextExprDefTag);
    const uint16_t firstShape = FreeUpgradeOtherCmper(kShapeExprDefTag);
    const std::vector<UpgradeNoteExpr> keys = UpgradeLoadNoteExprs();
    for (const UpgradeNoteExpr& listed : keys) {
        // Read again: an earlier pass may have re-pointed it.
        UpgradeNoteExpr e = listed;
        if (!LoadDetailRecord(kUpgradeNoteExprTag, e.key.cmp1, e.key.cmp2, e.key.incident, e.words, nullptr) ||
            !e.Flagged())
            continue;
        const bool text = e.IsText();
        const uint16_t oldId = e.DefId();
        // Loaded afresh for each flagged note expression, because earlier passes may have moved
        // others to a new definition and the answer to who still shares this one changes with
        // them.
        std::vector<UpgradeNoteExpr> all = UpgradeLoadNoteExprs();
        bool usedPlain = false;
        for (const UpgradeNoteExpr& f : all) {
            const bool same = f.key.cmp1 == e.key.cmp1 && f.key.cmp2 == e.key.cmp2 && f.key.incident == e.key.incident;
            if (!same && f.IsText() == text && f.DefId() == oldId && !f.Flagged())
                usedPlain = true;
        }
        if (usedPlain) {
            const uint16_t tag = text ? kTextExprDefTag : kShapeExprDefTag;
            const uint16_t newId = FreeUpgradeOtherCmper(tag);
            // Without a free id the definition stays shared.
            if (newId != 0) {
                ExprDefWords d = UpgradeLoadExprDef(text, oldId);
                ExprDefWords working = d;
                uint16_t k3 = 0;
                uint16_t k4 = 0;
                // k3 and k4 are the ids that end up with alignment 3 and 4. If definition 5 has
                // alignment 3 and the free id is 9, the copy 9 keeps 3 and 5 becomes 4, so k3 is 9
                // and k4 is 5: plain note expressions move to 9 and flagged ones stay with 5.
                if (d.vertNoteAlign == 4) {
                    working.vertNoteAlign = 3;
                    k3 = oldId;
                    k4 = newId;
                } else if (d.vertNoteAlign == 3) {
                    working.vertNoteAlign = 4;
                    k3 = newId;
                    k4 = oldId;
                }
                UpgradeStoreExprDef(text, d, oldId);
                if (text && d.vertNoteAlign == 4)
                    SaveTextExprDescription(oldId, kUpgradeDescriptionAlign4);
                else if (text && d.vertNoteAlign == 3)
                    SaveTextExprDescription(oldId, kUpgradeDescriptionAlign3);
                // The copy must come between the two stores: it takes the old placement and the
                // description just written for it, and only then does the old id receive the other
                // placement.
                CopyOtherCmper(tag, oldId, newId);
                UpgradeStoreExprDef(text, working, oldId);
                if (text)
                    SaveTextExprDescription(oldId, k3 == oldId ? kUpgradeDescriptionAlign3 : kUpgradeDescriptionAlign4);
                if (k3 != 0 && k4 != 0) {
                    for (UpgradeNoteExpr& f : all) {
                        if (f.IsText() != text || f.DefId() != oldId)
                            continue;
                        f.words[0] = int16_t(f.Flagged() ? k4 : k3);
                        f.Store();
                    }
                    // `e` is a separate copy from its twin in `all`. Without this the Store at the
                    // end of the pass would write the former id back over the new one.
                    e.words[0] = int16_t(k4);
                }
            }
        } else {
            // No plain note expression uses this definition, so it can take alignment 4 in place
            // without moving anyone else.
            ExprDefWords d = UpgradeLoadExprDef(text, oldId);
            if (d.vertNoteAlign != 4) {
                d.vertNoteAlign = 4;
                UpgradeStoreExprDef(text, d, oldId);
            }
        }
        e.Store();
    }
    // The flags are cleared only once every note expression is handled. Cleared inside the loop, a
    // finished one would look plain to the later passes and cause needless splits.
    for (UpgradeNoteExpr& e : UpgradeLoadNoteExprs()) {
        if (e.Flagged()) {
            e.words[4] = int16_t(uint16_t(e.words[4]) & ~kUpgradeNoteExprAlign4);
            e.Store();
        }
    }
    UpgradeMergeSplitExprDefs(true, firstText);
    UpgradeMergeSplitExprDefs(false, firstShape);
}

// Clears the flag on whichever entries still have it, including those ConvertNoteExpressions
// doesn't reach through a staff's frames, then deletes the detail records as a whole, whether or
// not their entry had the flag.
void ClearNoteExpressionRemnants()
{
    StepUpgradeProgress();
    ForEachUpgradeEntry([](int32_t entry, const UpgradeEntryView& view) {
        if (!(view.flags2 & kEntryFlags2HasNoteExpressions))
            return;
        ENTRYREC record;
        if (!LoadEntry(entry, &record))
            return;
        record.flags2 = uint16_t(record.flags2 & ~kEntryFlags2HasNoteExpressions);
        SaveEntry(&record);
    });
    DeleteAllDetailRecordsOfTag(kUpgradeNoteExprTag);
}

namespace {

// These bits belong to the flag word of a measure assignment, not of a note expression. The sense
// is reversed between the two: a note expression sets a bit for text, an assignment sets one for
// shape.
constexpr uint16_t kUpgradeAssignShape = 0x2000;
constexpr uint16_t kUpgradeAssignHidden = 0x4000;

// The measure placement a definition gets from its note placement; words 15
// and 16 stay.
ExprDefWords UpgradeMeasurePlacementFromNote(const ExprDefWords& d)
{
    ExprDefWords out = d;
    // Indexed by the note alignment: noteAlign 3 gives measAlign 11, and vertNoteAlign 4 gives
    // vertMeasAlign 5. A value outside the tables leaves the measure alignment as it was.
    static const int16_t kHorizontal[7] = {13, 13, 10, 11, 12, 14, 13};
    static const int16_t kVertical[9] = {2, 0, 1, 4, 5, 6, 7, 8, 9};
    if (d.noteAlign >= 0 && d.noteAlign <= 6)
        out.measAlign = kHorizontal[d.noteAlign];
    out.measExprAlign = d.noteExprAlign;
    out.measXadjust = d.noteXadjust;
    if (d.vertNoteAlign >= 0 && d.vertNoteAlign <= 8)
        out.vertMeasAlign = kVertical[d.vertNoteAlign];
    return out;
}

// Compares only what decides the measure position. The last two fields are not changed by
// UpgradeMeasurePlacementFromNote, so between a definition and its converted form the first four
// decide.
bool UpgradeMeasurePlacementDiffers(const ExprDefWords& a, const ExprDefWords& b)
{
    return a.measAlign != b.measAlign || a.measExprAlign != b.measExprAlign || a.measXadjust != b.measXadjust ||
           a.vertMeasAlign != b.vertMeasAlign || a.noteYadjustBaseline != b.noteYadjustBaseline ||
           a.noteYadjustEntry != b.noteYadjustEntry;
}

// Some measure expression assignment of the kind names the definition.
bool UpgradeExprDefUsedByMeasure(bool text, uint16_t id)
{
    for (const uint16_t measure : CollectUpgradeOtherCmpers(177)) {
        const int16_t count = CountMeasExprAssigns(int16_t(measure));
        for (int16_t i = 0; i < count; ++i) {
            MEASEXPRASSIGN a;
            if (!a.Load(int16_t(measure), i))
                continue;
            const bool shape = (a.flag & kUpgradeAssignShape) != 0;
            // Text and shape ids are numbered separately, so the id counts only when the
            // assignment is of the wanted kind; `shape != text` is true exactly then.
            if (shape != text && uint16_t(a.dynumber) == id)
                return true;
        }
    }
    return false;
}

// Adapts the definition a converted note expression names to measure
// placement and marks it; answers the id the assignment is to name.
uint16_t UpgradeConvertNoteExprDef(bool text, uint16_t id)
{
    const uint16_t tag = text ? kTextExprDefTag : kShapeExprDefTag;
    // An id of 0 or one without a definition is handed back as it is, and the assignment will
    // carry it unchanged.
    if (id == 0 || !OtherRecordExists(tag, id, 0))
        return id;
    const ExprDefWords d = UpgradeLoadExprDef(text, id);
    ExprDefWords placed = UpgradeMeasurePlacementFromNote(d);
    // This is also the path for a definition converted through an earlier note expression: its
    // note fields are unchanged, so the same placement results and no further copy is made.
    if (!UpgradeMeasurePlacementDiffers(d, placed)) {
        ExprDefWords marked = d;
        SetExprCategory(marked, kConvertedNoteExprCategory, false);
        UpgradeStoreExprDef(text, marked, id);
        return id;
    }
    SetExprCategory(placed, kConvertedNoteExprCategory, false);
    // Measure assignments already using the definition rely on its present measure placement, so
    // the new placement goes to a copy and theirs stays untouched.
    if (UpgradeExprDefUsedByMeasure(text, id)) {
        const uint16_t copyId = FreeUpgradeOtherCmper(tag);
        if (copyId == 0) {
            // No free id: the definition stays shared and keeps its
            // measure placement for the assignments that already use it.
            ExprDefWords marked = d;
            SetExprCategory(marked, kConvertedNoteExprCategory, false);
            UpgradeStoreExprDef(text, marked, id);
            return id;
        }
        CopyOtherCmper(tag, id, copyId);
        UpgradeStoreExprDef(text, placed, copyId);
        // The remaining note expressions of this definition move to the copy too. When their turn
        // comes they find it already placed, so they share it instead of each making another.
        for (UpgradeNoteExpr& e : UpgradeLoadNoteExprs()) {
            if (e.IsText() == text && e.DefId() == id) {
                e.words[0] = int16_t(copyId);
                e.Store();
            }
        }
        return copyId;
    }
    UpgradeStoreExprDef(text, placed, id);
    return id;
}

MEASEXPRASSIGN UpgradeAssignFromNoteExpr(const int16_t note[5], uint16_t defId, const TENTRY& e, int16_t staff,
                                        int16_t measure, int16_t layer, int16_t graceIndex)
{
    MEASEXPRASSIGN a;
    const uint16_t noteFlags = uint16_t(note[4]);
    a.dynumber = int16_t(defId);
    // The 32-bit position is stored as two halves: an elapsed value of 70000 gives 4464 in the low
    // word and 1 in the high word.
    a.horzVduOffLo = uint16_t(uint32_t(e.elapsed) & 0xFFFF);
    a.horzVduOffHi = int16_t(uint32_t(e.elapsed) >> 16);
    // Only the horizontal offset is scaled by the staff's percentage; the vertical one is taken
    // over as it is.
    a.horzVvpuOff = ScaleByStaffPercent(note[1], measure, staff);
    a.vertOff = note[2];
    a.staffAssign = staff;
    // The zero-based layer is stored from 1 up in the low three bits. For example, a text in layer
    // 1 with note flags 0x8100, on a visible entry outside voice 2, ends up with 0x0402.
    uint16_t flag = uint16_t((layer + 1) & 7);
    if (e.flags & kEntryInVoice2)
        flag |= 0x0008;
    flag |= uint16_t(noteFlags & 0x00F0);
    flag |= (noteFlags & 0x0100) ? 0x0400 : 0x0200;
    if (!(noteFlags & kUpgradeNoteExprText))
        flag |= kUpgradeAssignShape;
    // Hiding either the note expression or its entry hides the assignment, because the assignment
    // no longer depends on the entry to be shown.
    if ((noteFlags & 0x0001) || (e.flags2 & kEntryFlags2Hidden))
        flag |= kUpgradeAssignHidden;
    a.flag = flag;
    a.graceNoteIndex = (e.flags & kEntryGraceNote) ? graceIndex : 0;
    return a;
}

// Moves the note expressions of one frame entry to assignments of the
// measure; false when the entry had none.
bool UpgradeConvertEntryNoteExprs(TENTRY& e, int16_t staff, int16_t measure, int16_t layer, int16_t graceIndex)
{
    int16_t note[5] = {};
    // Incident 0 is read each time: the record is deleted at the end of the pass, and the next one
    // is expected in its place.
    while (LoadEntryDetailRecord(kUpgradeNoteExprTag, e.entryNumber, 0, note, nullptr)) {
        const bool text = (uint16_t(note[4]) & kUpgradeNoteExprText) != 0;
        const uint16_t defId = UpgradeConvertNoteExprDef(text, uint16_t(note[0]));
        const MEASEXPRASSIGN scoreAssign = UpgradeAssignFromNoteExpr(note, defId, e, staff, measure, layer, graceIndex);
        const int16_t at = scoreAssign.Save(measure, -1);
        // A part that sees the note expression otherwise keeps its own
        // version of the assignment at the same place.
        for (int16_t part = 0; at >= 0 && GetNextPartID(part);) {
            // Loads and saves now work on this part's version of the data. The score must be
            // current again before the note expression is counted and deleted, hence the reset
            // after the loop.
            SetCurrentPartID(part, false);
            int16_t own[5] = {};
            if (LoadEntryDetailRecord(kUpgradeNoteExprTag, e.entryNumber, 0, own, nullptr) &&
                std::memcmp(own, note, sizeof(own)) != 0) {
                // note[0] still has the id from before the conversion, so a part naming that same
                // definition is directed to the converted one.
                const uint16_t ownId = own[0] == note[0] ? defId : uint16_t(own[0]);
                UpgradeAssignFromNoteExpr(own, ownId, e, staff, measure, layer, graceIndex).Save(measure, at);
            }
        }
        SetCurrentPartID(0, false);
        const int16_t before = CountEntryDetailIncidents(kUpgradeNoteExprTag, e.entryNumber);
        DeleteEntryDetailRecord(kUpgradeNoteExprTag, e.entryNumber, 0);
        // If the delete didn't lower the count, incident 0 would be read and converted again
        // without end, so the loop gives up.
        if (CountEntryDetailIncidents(kUpgradeNoteExprTag, e.entryNumber) >= before)
            break;
    }
    return true;
}

}  // namespace

// Goes through the frames by measure, staff and layer, since an assignment needs an entry's staff,
// layer, position and grace note index. The 0x0800 flag is not looked at here, so
// SplitMixedNoteExprDefs has to have moved it into the definitions beforehand.
void ConvertNoteExpressions()
{
    StepUpgradeProgress();
    const int16_t measures = GetMeasSpecCount();
    IULIST list(kScoreIUList);
    list.Load(kScoreIUList);
    // Counted in 32 bits, so that a document of 32767 measures ends.
    for (int32_t at = 1; at <= measures; ++at) {
        const int16_t measure = int16_t(at);
        for (int32_t slot = 1; slot <= list.GetCount(); ++slot) {
            INSTUSED used;
            const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &used);
            if (staff == 0)
                break;
            if (used.slotKind != 0)
                continue;
            for (int16_t layer = 0; layer < 4; ++layer) {
                TGRAF frame;
                if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, nullptr,
                                         IsPercussionStaffAt(staff, measure), false, nullptr) == 0)
                    continue;
                bool changed = false;
                int16_t graces = 0;
                for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                    TENTRY* e = frame.GetEntry(i);
                    if (!e || e->entryNumber == 0)
                        break;
                    // Counts the grace notes in a row and returns to 0 at a normal entry: grace,
                    // grace, normal, grace gives 1, 2, 0, 1. It comes before the flag test so that
                    // grace notes without expressions are counted as well.
                    graces = (e->flags & kEntryGraceNote) ? int16_t(graces + 1) : int16_t(0);
                    if (!(e->flags2 & kEntryFlags2HasNoteExpressions))
                        continue;
                    UpgradeConvertEntryNoteExprs(*e, staff, measure, layer, graces);
                    e->flags2 = uint16_t(e->flags2 & ~kEntryFlags2HasNoteExpressions);
                    changed = true;
                }
                // The flags were cleared only in the loaded frame; saving it brings the change to
                // the stored entries. Frames without a converted entry are not rewritten.
                if (changed)
                    SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
            }
        }
    }
}
