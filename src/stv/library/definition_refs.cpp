/*
 * Finds and rewrites the ids by which document records name a definition, for twelve definition
 * tags. A public call usually packs its request into a RefOp, Dispatch picks the walk for the tag,
 * and the walk loads the records that may hold such an id, hands the field to RefOp::Apply and
 * saves what changed. The RefOp carries its hit and changed flags from walk to walk, so one
 * request can span several. A test answers with hit, the other operations with changed;
 * articulation assignments are the exception, handled by separate calls.
 */
#include "stv/library/definition_refs.h"

#include "stv/library/definition_tags.h"
#include "stv/library/shape_path_words.h"

#include "velmar/chords/chord_assign.h"
#include "velmar/chords/fret_style.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/expressions/entry_expr_assign.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/group_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/options/multi_meas_rest_options.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/artic_assign_refs.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/repeat_records.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/records/text_block.h"
#include "velmar/util/stvlist.h"
#include "velmar/records/staff_style_masks.h"

namespace {

// One reference operation applied field by field: the same walk serves
// replace, shift, test and removal.
struct RefOp {
    // kTest only looks and never writes; kClear sets a field to 0 or, for measure expressions and
    // text repeats, deletes the whole assignment.
    enum Kind { kReplace, kShift, kTest, kClear } kind;
    uint16_t id = 0;       // old id, from id or tested id
    uint16_t newId = 0;
    int32_t delta = 0;
    bool hit = false;      // a field matched
    bool changed = false;  // a field was rewritten

    // An id of 0 means no reference, so it never matches, not even when a request asks for 0. A
    // shift takes every id from the given one up, the other operations one exact id.
    bool Matches(uint16_t value) const
    {
        if (value == 0)
            return false;
        return kind == kShift ? value >= id : value == id;
    }
    // Rewrites the field when it matches; whether it changed.
    bool Apply(uint16_t& value)
    {
        if (!Matches(value))
            return false;
        // Set even when the value then stays the same, since a test needs the hit without a write.
        hit = true;
        uint16_t next = value;
        switch (kind) {
        case kReplace: next = newId; break;
        // A shift from 5 by -1 turns 5 into 4 and 9 into 8, while 4 is below the start and stays.
        case kShift: next = uint16_t(int32_t(value) + delta); break;
        case kClear: next = 0; break;
        case kTest: return false;
        }
        if (next == value)
            return false;
        value = next;
        changed = true;
        return true;
    }
    // Ids are unsigned: a stored -1 must compare as 65535, or a shift would take it for a value
    // below its start.
    bool Apply(int16_t& value)
    {
        uint16_t v = uint16_t(value);
        const bool c = Apply(v);
        value = int16_t(v);
        return c;
    }
    // A font number held in the low byte of a word; the high byte (its size)
    // stays.
    bool ApplyLowByte(uint16_t& word)
    {
        // With 5 replaced by 9, 0x0C05 becomes 0x0C09. A low byte of 0 is no font and is left
        // alone.
        uint16_t low = word & 0x00FF;
        if (!Apply(low))
            return false;
        word = uint16_t((word & 0xFF00) | (low & 0x00FF));
        return true;
    }
    bool ApplyLowByte(int16_t& word)
    {
        uint16_t v = uint16_t(word);
        const bool c = ApplyLowByte(v);
        word = int16_t(v);
        return c;
    }
    // Only a test may stop at its first match; the rewriting operations have to reach the
    // remaining records too.
    bool Done() const { return kind == kTest && hit; }
    // Nothing to do: a shift by 0, a replace by itself.
    bool Idle() const { return (kind == kShift && delta == 0) || (kind == kReplace && id == newId); }
};

// The braces fill kind, id, newId and delta by position, so reordering the members of RefOp would
// silently change what these makers build.
RefOp MakeReplace(uint16_t oldId, uint16_t newId) { return RefOp{RefOp::kReplace, oldId, newId, 0}; }
RefOp MakeShift(uint16_t from, int32_t delta) { return RefOp{RefOp::kShift, from, 0, delta}; }
RefOp MakeTest(uint16_t id) { return RefOp{RefOp::kTest, id, 0, 0}; }
RefOp MakeClear(uint16_t id) { return RefOp{RefOp::kClear, id, 0, 0}; }

// Every cmper of a tag in key order.
STVLIST<uint16_t> CmpersOf(uint16_t tag)
{
    STVLIST<uint16_t> cmpers;
    CollectOtherCmpers(tag, 0, 0xFFFF, cmpers);
    return cmpers;
}

// A word of every incident (or of the listed incident only) of a tag's raw
// 12-byte records, the font in its low byte or the whole word.
void WalkRawWord(RefOp& op, uint16_t tag, int32_t word, int16_t onlyIncident, bool lowByte)
{
    // The keys are gathered before any record is saved, so saving cannot disturb the iteration.
    // The idle check is left to the caller.
    STVLIST<uint16_t> cmpers = CmpersOf(tag);
    for (int32_t c = 0; c < cmpers.GetCount() && !op.Done(); ++c) {
        const uint16_t cmper = cmpers[c];
        const int16_t count = CountOtherIncidents(tag, cmper);
        for (int16_t i = 0; i < count && !op.Done(); ++i) {
            // A negative onlyIncident takes every incident; 0 or above limits the walk to that
            // one.
            if (onlyIncident >= 0 && i != onlyIncident)
                continue;
            int16_t words[6] = {};
            if (!LoadOtherRecord(tag, cmper, i, words, nullptr))
                continue;
            // Only a changed record is written back, and all six words go with it, which is why
            // the full record was loaded.
            const bool c2 = lowByte ? op.ApplyLowByte(words[word]) : op.Apply(words[word]);
            if (c2)
                SaveOtherRecord(tag, cmper, i, words);
        }
    }
}

// ---- Expressions in measure assignments ----

// The assignments of one kind (shape expressions or text expressions).
bool WalkMeasExprAssigns(RefOp& op, bool shapeKind, uint16_t newTag)
{
    if (op.Idle())
        return false;
    int16_t measure = 0;
    int16_t index = 0;
    bool have = FindMeasExprAssign(measure, index);
    while (have && !op.Done()) {
        MEASEXPRASSIGN assign;
        // Shape and text expressions number their definitions separately, so the flag must agree
        // with shapeKind before the id means anything.
        if (assign.Load(measure, index) && ((assign.flag & kExprAssignShape) != 0) == shapeKind &&
            op.Matches(uint16_t(assign.dynumber))) {
            if (op.kind == RefOp::kClear) {
                op.hit = op.changed = true;
                // Deleting closes the gap, so the next assignment takes over this index, and the
                // count after the deletion decides how to go on. With three assignments and index
                // 1 deleted, left is 2 and index 1 is loaded again.
                DeleteMeasExprAssign(measure, index);
                const int16_t left = CountMeasExprAssigns(measure);
                // The measure's flag says it has expressions, so it has to go with the last of
                // them.
                if (left == 0) {
                    MeasSpecData spec;
                    if (spec.Load(measure)) {
                        spec.meflag = uint16_t(spec.meflag & ~kMeflagExpressions);
                        spec.Save(measure);
                    }
                }
                // The assignment that moved into its place comes next.
                if (index < left)
                    continue;
                // The deleted one was last: stepping back to left - 1 lets the search move on from
                // the last remaining assignment; with none left that is -1.
                index = int16_t(left - 1);
                have = FindMeasExprAssign(measure, index);
                continue;
            }
            uint16_t id = uint16_t(assign.dynumber);
            if (op.Apply(id) || op.kind == RefOp::kReplace) {
                if (op.kind != RefOp::kTest) {
                    assign.SetExprID(int16_t(id));
                    // A replacement may also turn a shape expression into a text expression or the
                    // reverse; the flag must follow, or the new id would be looked up among the
                    // wrong definitions.
                    if (op.kind == RefOp::kReplace) {
                        if (shapeKind && newTag == kTextExprDefTag)
                            assign.flag = uint16_t(assign.flag & ~kExprAssignShape);
                        if (!shapeKind && newTag == kShapeExprDefTag)
                            assign.flag = uint16_t(assign.flag | kExprAssignShape);
                    }
                    assign.Save(measure, index);
                    op.changed = true;
                }
            }
        }
        have = FindMeasExprAssign(measure, index);
    }
    return op.kind == RefOp::kTest ? op.hit : op.changed;
}

// Handles replacement only, over the assignments attached to entries. The flag has to agree with
// textKind and the id with oldId before anything is saved.
bool ReplaceEntryExprRefs(bool textKind, uint16_t oldId, uint16_t newId)
{
    if (oldId == newId)
        return false;
    bool changed = false;
    int32_t entry = 0;
    int16_t inci = 0;
    while (FindEntryExprAssign(entry, inci)) {
        if (entry == 0)
            continue;
        ENTRYEXPRASSIGN assign;
        if (!LoadEntryExprAssign(&assign, entry, inci))
            continue;
        if (((assign.flag & kEntryExprText) != 0) != textKind || uint16_t(assign.dynumber) != oldId)
            continue;
        assign.SetExprID(int16_t(newId));
        SaveEntryExprAssign(assign, entry, inci, true, false);
        changed = true;
    }
    return changed;
}

// ---- Text repeats ----

bool WalkTextRepeatAssigns(RefOp& op)
{
    if (op.Idle())
        return false;
    uint16_t measure = 0;
    int16_t index = 0;
    bool have = NextTextRepeatAssign(measure, index);
    while (have && !op.Done()) {
        TextRepeatAssign assign;
        if (assign.Load(measure, index) && op.Matches(uint16_t(assign.GetRepnum()))) {
            // As with measure expressions, a clear deletes the assignment rather than leaving it
            // with id 0.
            if (op.kind == RefOp::kClear) {
                op.hit = op.changed = true;
                DeleteTextRepeatAssign(measure, index);
                const int16_t left = CountTextRepeatAssigns(measure);
                // Index 0 missing means the measure has no text repeats left, so its flag goes as
                // well.
                if (!TextRepeatAssignExists(measure, 0)) {
                    MeasSpecData spec;
                    if (spec.Load(measure)) {
                        spec.meflag = uint16_t(spec.meflag & ~kMeflagTextRepeats);
                        spec.Save(measure);
                    }
                }
                if (index < left)
                    continue;
                if (index == 0) {
                    have = NextTextRepeatAssign(measure, index);
                    continue;
                }
                index = int16_t(index - 1);
                have = NextTextRepeatAssign(measure, index);
                continue;
            }
            uint16_t id = uint16_t(assign.GetRepnum());
            if (op.Apply(id)) {
                assign.SetRepnum(int16_t(id));
                assign.Save(measure, index);
            }
        }
        have = NextTextRepeatAssign(measure, index);
    }
    return op.kind == RefOp::kTest ? op.hit : op.changed;
}

// ---- Chord assignments: the suffix or the fretboard style ----

bool WalkChordAssigns(RefOp& op, bool fretStyle)
{
    if (op.Idle())
        return false;
    int16_t staff = 0, measure = 0, index = 0;
    // The search moves staff, measure and index on together, so a failed load can just continue
    // with the next assignment.
    while (!op.Done() && FindChordAssign(staff, measure, index)) {
        ChordAssign chord;
        if (!chord.Load(staff, measure, index))
            continue;
        // One assignment names two kinds of definition; only the field asked for is touched, as
        // suffix 3 and style 3 are unrelated.
        const bool c = fretStyle ? op.Apply(chord.fbStyleID) : op.Apply(chord.suffix);
        if (c)
            chord.Save(staff, measure, index);
    }
    return op.kind == RefOp::kTest ? op.hit : op.changed;
}

// ---- Executable shapes in expression definitions ----

bool WalkExecShapeRefs(RefOp& op)
{
    if (op.Idle())
        return false;
    // Returns whether the definition must be saved. The value word names an executable shape only
    // while the flag is set; otherwise an equal number there must not be taken for an id.
    const auto visit = [&](ExprDefWords& def) {
        if (!(def.flag & kExprRunsExecShape))
            return false;
        uint16_t value = uint16_t(def.value);
        if (!op.Apply(value))
            return false;
        def.value = int16_t(value);
        // A cleared id of 0 names no shape, so the flag that asks to run one goes with it.
        if (op.kind == RefOp::kClear)
            def.flag = uint16_t(def.flag & ~kExprRunsExecShape);
        return true;
    };
    uint16_t id = 0;
    while (!op.Done() && FindTextExprDefID(id)) {
        TextExprDef def(id);
        if (visit(def))
            def.Save(id);
    }
    // Text and shape expression definitions are two separate id ranges, so the search starts over
    // from 0 for the second.
    id = 0;
    while (!op.Done() && FindShapeExprDefID(id)) {
        ShapeExprDef def(id);
        if (visit(def))
            def.Save(id);
    }
    return op.kind == RefOp::kTest ? op.hit : op.changed;
}

// ---- Shape paths ----

// The shapes from 1 up to and including the number a new shape would get.
template <typename Visit>
void ForEachShapePath(Visit visit)
{
    const uint16_t last = NewShapeNumber();
    // The counter is wider than the id, so a last number of 65535 still ends the loop instead of
    // wrapping to 0.
    for (uint32_t n = 1; n <= last; ++n) {
        SHAPEDEF shape;
        if (!shape.Load(uint16_t(n)))
            continue;
        bool changed = false;
        bool stop = false;
        const ShapePathWords path(shape);
        const int32_t count = path.Count();
        for (int32_t i = 0; i < count && !stop; ++i) {
            // An instruction with tag 0 ends the path; whatever follows is not visited.
            if (path.Instruction(i).tag == 0)
                break;
            visit(path, i, changed, stop);
        }
        // One save covers every change in the shape, and it comes before the stop check so that no
        // change is lost.
        if (changed)
            shape.Save(uint16_t(n));
        if (stop)
            return;
    }
}

// The arrowhead kind whose id word names a shape; with another kind the id word is not treated as
// a reference.
constexpr int32_t kCustomArrowhead = 2;

bool WalkShapeFonts(RefOp& op)
{
    if (op.Idle())
        return false;
    ForEachShapePath([&](const ShapePathWords& path, int32_t i, bool& changed, bool& stop) {
        // A font instruction without its first operand is skipped.
        PATHDATA* data = path.Instruction(i).tag == kSetFontOpcode ? path.Word(i, 0) : nullptr;
        if (!data)
            return;
        uint16_t font = uint16_t(data->l);
        if (op.Apply(font)) {
            SetIntegerWord(*data, font);
            changed = true;
        }
        stop = op.Done();
    });
    return op.kind == RefOp::kTest ? op.hit : op.changed;
}

bool WalkArrowheads(RefOp& op)
{
    if (op.Idle())
        return false;
    ForEachShapePath([&](const ShapePathWords& path, int32_t i, bool& changed, bool& stop) {
        // Three operands are needed: the pair of kinds, the start id and the end id. Asking for
        // the last one checks that all are there before data[1] and data[2] are read.
        if (path.Instruction(i).tag != kArrowheadOpcode || !path.Word(i, 2))
            return;
        PATHDATA* data = path.Word(i, 0);
        // Both kinds share one word: 0x00020001 means start kind 1 and end kind 2, so only the end
        // id can be a shape here.
        const uint32_t kinds = uint32_t(data[0].l);
        const int32_t startKind = int32_t(kinds & 0xFFFF);
        const int32_t endKind = int32_t(kinds >> 16);
        uint16_t startId = uint16_t(data[1].l & 0xFFFF);
        uint16_t endId = uint16_t(data[2].l & 0xFFFF);
        bool any = false;
        if (startKind == kCustomArrowhead)
            any = op.Apply(startId) || any;
        // Apply stands before the or, so the end is rewritten even when the start already was.
        if (endKind == kCustomArrowhead)
            any = op.Apply(endId) || any;
        if (any) {
            // Only custom-shape ids are kept when the pair is written back.
            SetIntegerWord(data[1], startKind == kCustomArrowhead ? startId : 0);
            SetIntegerWord(data[2], endKind == kCustomArrowhead ? endId : 0);
            changed = true;
        }
        stop = op.Done();
    });
    return op.kind == RefOp::kTest ? op.hit : op.changed;
}

// ---- Shapes in records ----

// The first word of every detail record of the tag in the current part.
void WalkDetailFirstWord(RefOp& op, uint16_t tag)
{
    // Next moves on from the key it has, so the record at 0, 0, 0 has to be tried on its own
    // first.
    DetailRecKey key(tag, 0, 0, GetCurrentRecordPartID(), 0);
    bool have = DetailRecordExists(tag, 0, 0, 0) || key.Next(tag);
    while (have && key.tag == tag && !op.Done()) {
        uint16_t words[5] = {};
        if (LoadDetailRecord(tag, key.cmp1, key.cmp2, key.incident, words, nullptr) && op.Apply(words[0]))
            SaveDetailRecord(tag, key.cmp1, key.cmp2, key.incident, words);
        have = key.Next(tag);
    }
}

// Covers the records that name a shape directly; arrowheads inside shape paths are left to
// WalkArrowheads. It does not test Idle, so Dispatch does that first. Every loop checks Done, so
// after a test's first hit the remaining loops end at once.
bool WalkShapeRecordRefs(RefOp& op)
{
    // 1. Measure specs, from measure 1 until one has no spec.
    for (int32_t m = 1; m <= 0x7FFF && !op.Done(); ++m) {
        MeasSpecData spec;
        if (!spec.Load(m))
            break;
        // Two statements, not one expression: a short-circuited or would leave the left barline
        // untouched once the first had changed.
        const bool a = op.Apply(spec.customBarShape);
        const bool b = op.Apply(spec.customLeftBarShape);
        if (a || b)
            spec.Save(m);
    }
    // 2. Clef definitions: an entry matches on its shape word whatever its
    // flags say, for every operation; a cleared entry is no longer drawn
    // with its shape.
    for (int32_t clef = 0; clef < kClefDefinitionCount && !op.Done(); ++clef) {
        // The shape word is tried on a copy; the table entry is fetched for writing only once it
        // is known to change.
        int16_t shape = ClefDefData[clef].shapeID;
        if (!op.Apply(shape))
            continue;
        if (ClefDef* changed = GetClefDefToChange(clef)) {
            changed->shapeID = shape;
            // A test never gets here because its Apply returns false, so this is the clear.
            if (op.kind != RefOp::kReplace && op.kind != RefOp::kShift)
                changed->flag = uint16_t(changed->flag & ~kClefDefShape);
        }
    }
    // 3. The multimeasure-rest options (in memory; they reach their record
    // with the next save of the document options).
    op.Apply(DefaultMultiMeasRest.shapeId);
    // 4. Multimeasure rests of the current part, by start measure.
    int16_t start = 0;
    while (!op.Done() && MultiMeasRest::NextStart(&start)) {
        MultiMeasRest rest;
        if (rest.Load(start) && op.Apply(rest.shapeId))
            rest.Save(start);
    }
    // 6. Staff groups of the current part: the group's shape word.
    {
        DetailRecKey key(kGroupSpecTag, 0, 0, GetCurrentRecordPartID(), 0);
        bool have = DetailRecordExists(kGroupSpecTag, 0, 0, 0) || key.Next(kGroupSpecTag);
        while (have && key.tag == kGroupSpecTag && !op.Done()) {
            // The key moves past all incidents of this group before the group is loaded, since
            // Load and Save take the group as a whole and a second incident would only repeat it.
            const uint16_t list = key.cmp1, id = key.cmp2;
            have = key.Next(kGroupSpecTag);
            while (have && key.tag == kGroupSpecTag && key.cmp1 == list && key.cmp2 == id)
                have = key.Next(kGroupSpecTag);
            GroupSpec group;
            if (group.Load(int16_t(id), list) && op.Apply(group.customBarShape))
                group.Save(int16_t(id), list);
        }
    }
    // 7, 8. Entry details 1067 and 1068: their first word.
    WalkDetailFirstWord(op, 1067);
    WalkDetailFirstWord(op, 1068);
    // 9. Articulation definitions.
    {
        uint16_t id = 0;
        while (!op.Done() && NextArticDefId(id)) {
            ArticDef def;
            if (!def.Load(id))
                continue;
            const bool a = op.Apply(def.mainShape);
            const bool b = op.Apply(def.flipShape);
            if (a || b)
                def.Save(id);
        }
    }
    // 5. Custom lines: an end drawn with a custom shape.
    uint16_t line = 0;
    while (!op.Done() && FindCustomLine(&line)) {
        CustomLine custom;
        if (!custom.Load(line))
            continue;
        bool changed = false;
        // The data words hold a shape id only for this end style. The id fits the low word, so the
        // high word is zeroed to leave exactly the new id.
        if (custom.endPointStyleStart == kCustomLineEndShapeArrow && op.Apply(custom.startArrowDataLo)) {
            custom.startArrowDataHi = 0;
            changed = true;
        }
        if (custom.endPointStyleEnd == kCustomLineEndShapeArrow && op.Apply(custom.endArrowDataLo)) {
            custom.endArrowDataHi = 0;
            changed = true;
        }
        if (changed)
            custom.Save(line);
    }
    // 10. Executable shapes.
    uint16_t exec = 0;
    while (!op.Done() && ExecShapeRecord::NextId(&exec)) {
        ExecShapeRecord record;
        if (LoadExecShape(&record, exec) && op.Apply(record.shape))
            SaveExecShape(record, exec);
    }
    // 11. Fretboard styles.
    uint16_t style = 0;
    while (!op.Done() && FindFretStyle(style)) {
        FretStyle fret;
        if (!fret.Load(style))
            continue;
        FretStyleRec& rec = fret.rec;
        bool changed = false;
        // Apply comes first in the or, so all five fields are tried even after one has changed.
        for (uint16_t* field : {&rec.fingStrShapeID, &rec.openStrShapeID, &rec.muteStrShapeID, &rec.barreShapeID,
                                &rec.customShapeID})
            changed = op.Apply(*field) || changed;
        if (changed)
            fret.SaveAs(style, false);
    }
    // 12. Text blocks.
    STVLIST<uint16_t> blocks = CmpersOf(kTextBlockTag);
    for (int32_t i = 0; i < blocks.GetCount() && !op.Done(); ++i) {
        TEXTBLOCK block;
        if (block.Load(blocks[i]) && op.Apply(block.shapeID))
            block.Save(blocks[i]);
    }
    // 13. Shape expression definitions.
    uint16_t expr = 0;
    while (!op.Done() && FindShapeExprDefID(expr)) {
        ShapeExprDef def(expr);
        if (op.Apply(def.textOrShapeId))
            def.Save(expr);
    }
    return op.kind == RefOp::kTest ? op.hit : op.changed;
}

// ---- Fonts in records ----

bool WalkFontRecordRefs(RefOp& op)
{
    if (op.Idle())
        return false;
    // 1. Text repeat definitions: word 2.
    WalkRawWord(op, 244, 2, 0, false);
    // 2. Articulation definitions: the low bytes of word 1 of incidents 0, 1.
    WalkRawWord(op, kArticDefTag, 1, 0, true);
    // Each of the two incidents has its own font, so one call per incident is needed; -1 would
    // also touch later incidents, where word 1 is not taken for a font.
    WalkRawWord(op, kArticDefTag, 1, 1, true);
    // 3. Chord suffix records, every incident: low byte of word 3.
    WalkRawWord(op, 125, 3, -1, true);
    // 4. Staves: the music font.
    int16_t staff = 0;
    while (!op.Done() && NextStaffId(&staff)) {
        StaffRecord record;
        if (record.Load(staff) && op.Apply(record.fontId))
            record.Save(staff);
    }
    // 6. Staff styles: the music font.
    uint16_t styleId = 0;
    while (!op.Done() && NextStaffStyleId(&styleId)) {
        StaffStyleRecord style;
        if (style.Load(styleId) && op.Apply(style.record.fontId))
            style.Save(styleId);
    }
    // 7. Record 162, every number and incident: word 2.
    WalkRawWord(op, 162, 2, -1, false);
    // 8. Chord suffixes of the other form: low byte of word 3.
    WalkRawWord(op, 140, 3, -1, true);
    // 9. Fretboard styles.
    uint16_t style = 0;
    while (!op.Done() && FindFretStyle(style)) {
        FretStyle fret;
        if (!fret.Load(style))
            continue;
        const bool a = op.Apply(fret.rec.fretNumFontID);
        const bool b = op.Apply(fret.rec.fingNumFontID);
        if (a || b)
            fret.SaveAs(style, false);
    }
    // 5. Measure-number regions: the font numbers of their six fonts.
    for (int32_t index = 0; !op.Done(); ++index) {
        MeasNumbRegion region;
        // Regions are read as numbered without gaps from 0, so the first failed load ends the
        // walk.
        if (!region.Load(index))
            break;
        bool changed = false;
        // Two halves with three fonts each; Apply again comes before the or so that one change
        // does not skip the rest.
        for (MeasNumbRegionHalf* half : {&region.scoreData, &region.partData})
            for (FONTSPEC* font : {&half->startFont, &half->multipleFont, &half->mmRestFont})
                changed = op.Apply(font->fontId) || changed;
        if (changed)
            region.Save(index);
    }
    // 11. Marking categories: their three fonts, set through the setters.
    int16_t category = 0;
    while (!op.Done() && FindMarkingCategory(category)) {
        MarkingCategory loaded;
        if (!loaded.Load(category))
            continue;
        bool changed = false;
        for (int16_t kind = 1; kind <= 3; ++kind) {
            // This is a copy, so a changed font has to go back through SetFont before the save.
            FONTSPEC font = loaded.GetFont(kind);
            if (op.Apply(font.fontId)) {
                loaded.SetFont(font, kind);
                changed = true;
            }
        }
        if (changed)
            loaded.Save(category);
    }
    // 10. Custom lines drawn with a character.
    uint16_t line = 0;
    while (!op.Done() && FindCustomLine(&line)) {
        CustomLine custom;
        if (custom.Load(line) && custom.lineType == kCustomLineCharacter && op.Apply(custom.fontIDLength))
            custom.Save(line);
    }
    return op.kind == RefOp::kTest ? op.hit : op.changed;
}

// ---- Fret instruments ----

bool WalkFretInstrumentRefs(RefOp& op)
{
    if (op.Idle())
        return false;
    // Diagrams: word 0 of incident 0 and of every fifth incident after it.
    STVLIST<uint16_t> diagrams = CmpersOf(kLibSuffixFretboardTag);
    for (int32_t c = 0; c < diagrams.GetCount() && !op.Done(); ++c) {
        const int16_t count = CountOtherIncidents(kLibSuffixFretboardTag, diagrams[c]);
        // With 12 incidents this reads 0, 5 and 10, the same spacing the reference table gives for
        // tag 148; the ones between are not read for an instrument id.
        for (int16_t i = 0; i < count && !op.Done(); i = int16_t(i + 5)) {
            int16_t words[6] = {};
            if (LoadOtherRecord(kLibSuffixFretboardTag, diagrams[c], i, words, nullptr) && op.Apply(words[0]))
                SaveOtherRecord(kLibSuffixFretboardTag, diagrams[c], i, words);
        }
    }
    // Staff styles count only when they set tablature through their
    // override mask; staves on their notation style alone.
    uint16_t styleId = 0;
    while (!op.Done() && NextStaffStyleId(&styleId)) {
        StaffStyleRecord style;
        if (!style.Load(styleId) || !(style.record.flagsA & kStaffFlagTablature) ||
            !(style.maskA & kStyleANotationStyle))
            continue;
        if (op.Apply(style.record.fretInstId))
            style.Save(styleId);
    }
    int16_t staff = 0;
    while (!op.Done() && NextStaffId(&staff)) {
        StaffRecord record;
        // On a staff without tablature the instrument id is passed over: it neither counts as a
        // use nor is rewritten, even by a shift.
        if (record.Load(staff) && (record.flagsA & kStaffFlagTablature) && op.Apply(record.fretInstId))
            record.Save(staff);
    }
    return op.kind == RefOp::kTest ? op.hit : op.changed;
}

// ---- Percussion maps and custom lines in smart shapes ----

bool WalkDrumStaffMaps(RefOp& op)
{
    if (op.Idle())
        return false;
    // The two kinds of record are searched separately, so the second pass starts again from 0.
    for (const bool styleKind : {false, true}) {
        uint16_t id = 0;
        while (!op.Done() && NextDrumStaffRec(styleKind, &id)) {
            DrumStaffRec record(styleKind, id);
            if (op.Apply(record.whichDrumLib))
                record.Save(styleKind, id);
        }
    }
    return op.kind == RefOp::kTest ? op.hit : op.changed;
}

bool WalkSmartShapeLines(RefOp& op)
{
    if (op.Idle())
        return false;
    uint16_t id = 0;
    while (!op.Done() && FindSmartShape(&id)) {
        SMARTSHAPE shape;
        if (shape.Load(id) && op.Apply(shape.ssLineStyleID))
            shape.Save(id, false, 0);
    }
    return op.kind == RefOp::kTest ? op.hit : op.changed;
}

bool ArticAssignsUseDef(uint16_t id)
{
    int32_t entry = 0;
    int16_t index = -1;
    while (NextArticAssign(entry, index)) {
        ArticAssign assign;
        // An id of 0 never counts as used, in line with RefOp::Matches.
        if (assign.Load(entry, index) && id != 0 && uint16_t(assign.imrkdef) == id)
            return true;
    }
    return false;
}

bool WalkArticAssigns(RefOp& op)
{
    // These helpers do their own search, so hit and changed in op stay unset and only the return
    // value tells the outcome. The shift amount is narrowed to 16 bits on the way.
    switch (op.kind) {
    case RefOp::kReplace: return RemapArticAssignDefs(op.id, op.newId);
    case RefOp::kShift: return ShiftArticAssignDefs(op.id, int16_t(op.delta));
    case RefOp::kClear: return DeleteArticAssignsOfDef(op.id);
    case RefOp::kTest: return ArticAssignsUseDef(op.id);
    }
    return false;
}

// The walk of a kind; false for a tag outside the twelve.
bool Dispatch(uint16_t tag, RefOp& op, uint16_t newTag, bool* known)
{
    *known = true;
    // The tag is that of the definition being referred to, not of the records walked. An unlisted
    // tag gives false, the same answer as when nothing matched.
    switch (tag) {
    case 121: return WalkArticAssigns(op);
    case 125: return WalkChordAssigns(op, false);
    case 131: return WalkDrumStaffMaps(op);
    case 136: return WalkExecShapeRefs(op);
    case 144: {
        // Fonts are named in records and inside shape paths, and both walks add to the same op.
        const bool records = WalkFontRecordRefs(op);
        if (op.kind == RefOp::kTest)
            return records || WalkShapeFonts(op);
        // A clear leaves the shapes' font instructions as they are, so CanRemoveDefinitionRefs has
        // to be asked first: it refuses while a shape still uses the font.
        if (op.kind != RefOp::kClear)
            WalkShapeFonts(op);
        return op.changed;
    }
    case 149: return WalkFretInstrumentRefs(op);
    case 151: return WalkChordAssigns(op, true);
    case 214: {
        // WalkShapeRecordRefs has no idle check of its own; without this one a shift by 0 would
        // load every record for nothing.
        if (op.Idle())
            return false;
        const bool records = WalkShapeRecordRefs(op);
        if (op.kind == RefOp::kTest)
            return records || WalkArrowheads(op);
        // A clear skips arrowheads too; CanRemoveShapeRefs tells beforehand whether an arrowhead
        // still names the shape.
        if (op.kind != RefOp::kClear)
            WalkArrowheads(op);
        return op.changed;
    }
    case 222: return WalkSmartShapeLines(op);
    case 235: return WalkMeasExprAssigns(op, true, newTag);
    case 241: return WalkMeasExprAssigns(op, false, newTag);
    case 244: return WalkTextRepeatAssigns(op);
    default: *known = false; return false;
    }
}

}  // namespace

// ---- The dispatch ----

bool ShiftDefinitionRefs(uint16_t tag, uint16_t from, int32_t delta)
{
    RefOp op = MakeShift(from, delta);
    bool known = false;
    return Dispatch(tag, op, tag, &known);
}

bool ReplaceDefinitionRefs(uint16_t tag, uint16_t oldId, uint16_t newId, uint16_t newTag)
{
    RefOp op = MakeReplace(oldId, newId);
    bool known = false;
    // A change of kind is a change even under the same id.
    if (oldId == newId && (tag == 235 || tag == 241) && newTag != tag)
        op.newId = newId;
    return Dispatch(tag, op, newTag, &known);
}

bool IsDefinitionReferenced(uint16_t tag, uint16_t id)
{
    RefOp op = MakeTest(id);
    bool known = false;
    return Dispatch(tag, op, tag, &known);
}

bool CanRemoveDefinitionRefs(uint16_t tag, uint16_t id)
{
    // Asks only about uses a clear would leave behind: fonts set in shapes and shapes used as
    // arrowheads. The other ten tags are granted outright, and an unknown tag is refused.
    switch (tag) {
    case 144: return NoShapeUsesFont(id);
    case 214: return CanRemoveShapeRefs(id);
    case 121: case 125: case 131: case 136: case 149: case 151: case 222: case 235: case 241: case 244:
        return true;
    default: return false;
    }
}

bool DeleteDefinitionRefs(uint16_t tag, uint16_t id)
{
    // Does not ask CanRemoveDefinitionRefs itself; that is up to the caller. Depending on the tag,
    // references are zeroed or the assignments holding them are deleted.
    RefOp op = MakeClear(id);
    bool known = false;
    return Dispatch(tag, op, tag, &known);
}

bool CanReplacePinnedRefs(uint16_t tag) { return tag == 214; }

// ---- The members by kind ----

bool ReplaceChordSuffixRefs(uint16_t oldId, uint16_t newId) { return ReplaceDefinitionRefs(125, oldId, newId, 125); }
bool ShiftChordSuffixRefs(uint16_t from, int32_t delta) { return ShiftDefinitionRefs(125, from, delta); }
bool IsChordSuffixUsed(uint16_t id) { return IsDefinitionReferenced(125, id); }
bool ClearChordSuffixRefs(uint16_t id) { return DeleteDefinitionRefs(125, id); }

bool ReplaceExecShapeRefs(uint16_t oldId, uint16_t newId) { return ReplaceDefinitionRefs(136, oldId, newId, 136); }
bool ShiftExecShapeRefs(uint16_t from, int32_t delta) { return ShiftDefinitionRefs(136, from, delta); }
bool IsExecShapeUsed(uint16_t id) { return IsDefinitionReferenced(136, id); }
bool ClearExecShapeRefs(uint16_t id) { return DeleteDefinitionRefs(136, id); }

bool ReplaceShapeRefs(uint16_t oldId, uint16_t newId) { return ReplaceDefinitionRefs(214, oldId, newId, 214); }
bool ShiftShapeRefs(uint16_t from, int32_t delta) { return ShiftDefinitionRefs(214, from, delta); }
bool IsShapeUsed(uint16_t id) { return IsDefinitionReferenced(214, id); }
// Only arrowheads stand in the way; uses in records are cleared by ClearShapeRefs.
bool CanRemoveShapeRefs(uint16_t id) { return NoShapeUsesAsArrowhead(id); }
bool ClearShapeRefs(uint16_t id) { return DeleteDefinitionRefs(214, id); }

bool ReplaceShapeExprRefs(uint16_t oldId, uint16_t newId, uint16_t newTag)
{
    // Calls the walk directly, which comes to the same as the dispatch for tag 235. Assignments on
    // entries are not included and need ReplaceShapeExprRefsInEntryAssigns.
    RefOp op = MakeReplace(oldId, newId);
    return WalkMeasExprAssigns(op, true, newTag);
}
bool ShiftShapeExprRefs(uint16_t from, int32_t delta) { return ShiftDefinitionRefs(235, from, delta); }
// Looks at measure assignments only; a false says nothing of expressions assigned to entries.
bool IsShapeExprUsed(uint16_t id) { return IsDefinitionReferenced(235, id); }
bool DeleteShapeExprRefs(uint16_t id) { return DeleteDefinitionRefs(235, id); }
bool ReplaceTextExprRefs(uint16_t oldId, uint16_t newId, uint16_t newTag)
{
    RefOp op = MakeReplace(oldId, newId);
    return WalkMeasExprAssigns(op, false, newTag);
}
bool ShiftTextExprRefs(uint16_t from, int32_t delta) { return ShiftDefinitionRefs(241, from, delta); }
bool IsTextExprUsed(uint16_t id) { return IsDefinitionReferenced(241, id); }
bool DeleteTextExprRefs(uint16_t id) { return DeleteDefinitionRefs(241, id); }
bool ReplaceShapeExprRefsInEntryAssigns(uint16_t oldId, uint16_t newId)
{
    return ReplaceEntryExprRefs(false, oldId, newId);
}
bool ReplaceTextExprRefsInEntryAssigns(uint16_t oldId, uint16_t newId)
{
    return ReplaceEntryExprRefs(true, oldId, newId);
}

bool ReplaceTextRepeatRefs(uint16_t oldId, uint16_t newId) { return ReplaceDefinitionRefs(244, oldId, newId, 244); }
bool ShiftTextRepeatRefs(uint16_t from, int32_t delta) { return ShiftDefinitionRefs(244, from, delta); }
bool IsTextRepeatUsed(uint16_t id) { return IsDefinitionReferenced(244, id); }
bool DeleteTextRepeatRefs(uint16_t id) { return DeleteDefinitionRefs(244, id); }

// Tag 144 covers more than records: this also rewrites the fonts set inside shape paths.
bool ReplaceFontInRecords(uint16_t oldId, uint16_t newId) { return ReplaceDefinitionRefs(144, oldId, newId, 144); }
bool ShiftFontsInRecords(uint16_t from, int32_t delta) { return ShiftDefinitionRefs(144, from, delta); }
// Also true when only a shape path uses the font.
bool IsFontUsedInRecords(uint16_t id) { return IsDefinitionReferenced(144, id); }
// Shape paths keep the font, unlike with the replace and shift above.
bool ClearFontRefs(uint16_t id) { return DeleteDefinitionRefs(144, id); }

bool ReplaceFontInShapes(uint16_t oldId, uint16_t newId)
{
    RefOp op = MakeReplace(oldId, newId);
    return WalkShapeFonts(op);
}
bool ShiftFontsInShapes(uint16_t from, int32_t delta)
{
    RefOp op = MakeShift(from, delta);
    return WalkShapeFonts(op);
}
bool IsFontUsedByShapes(uint16_t id)
{
    // Stops at the first shape that sets the font; for id 0 it walks them all and gives false.
    RefOp op = MakeTest(id);
    return WalkShapeFonts(op);
}
bool NoShapeUsesFont(uint16_t id) { return !IsFontUsedByShapes(id); }
bool ReplaceArrowheadShape(uint16_t oldId, uint16_t newId)
{
    RefOp op = MakeReplace(oldId, newId);
    return WalkArrowheads(op);
}
bool ShiftArrowheadShapes(uint16_t from, int32_t delta)
{
    RefOp op = MakeShift(from, delta);
    return WalkArrowheads(op);
}
bool IsShapeUsedAsArrowhead(uint16_t id)
{
    RefOp op = MakeTest(id);
    return WalkArrowheads(op);
}
bool NoShapeUsesAsArrowhead(uint16_t id) { return !IsShapeUsedAsArrowhead(id); }
