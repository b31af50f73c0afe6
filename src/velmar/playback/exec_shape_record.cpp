/*
 * Keeps the executable shape records in the document's "other" records: one record per id at
 * incident 0, with an optional step list under its own tag and the same id. Id 0 means no shape,
 * so loading, saving and deleting refuse it. Expression definitions refer to these records by id,
 * which is why removing one through DeleteExecShapeAndRenumber also rewrites the definitions and
 * shifts later records down.
 */
#include "velmar/playback/exec_shape_record.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/shapes/shapedef.h"

namespace {

// Every definition that plays through an executable shape above `deleted`
// names it one lower. Only the definition words are saved again, so a text
// definition keeps its description.
void ExecShapeRenumberDefinitions(bool text, uint16_t deleted)
{
    const uint16_t tag = text ? kTextExprDefTag : kShapeExprDefTag;
    // StepExprDefId advances id itself, so the loop has no increment and the continue below cannot
    // stall it.
    for (uint16_t id = 0; StepExprDefId(tag, id, true);) {
        ExprDefWords words;
        if (text) {
            TextExprDef definition(id);
            words = definition.Words();
        } else {
            ShapeExprDef definition(id);
            words = definition.Words();
        }
        const uint16_t named = uint16_t(words.value);
        // With 3 deleted, a definition naming 5 is saved naming 4, while one naming 2 is left
        // unsaved.
        if ((words.flag & kExprRunsExecShape) == 0 || named <= deleted || named > kLastExecShapeId)
            continue;
        words.value = int16_t(named - 1);
        if (text)
            SaveTextExprDefWords(words, id);
        else
            SaveShapeExprDefWords(words, id);
    }
}

}  // namespace

// Start with *id at 0 to get the first record; on false *id keeps its value.
bool ExecShapeRecord::NextId(uint16_t* id)
{
    if (id == nullptr || *id >= kLastExecShapeId)
        return false;
    // The key sits just before the first incident of *id + 1, so Next finds the next stored id
    // even across gaps. It may also run on into another tag, hence the check after it.
    OtherRecKey key(kExecShapeTag, uint16_t(*id + 1), int16_t(CurrentPartID), kIncidentBeforeFirst);
    if (!key.Next(kExecShapeTag) || key.tag != kExecShapeTag || key.cmp1 <= *id)
        return false;
    *id = key.cmp1;
    return true;
}

bool LoadExecShape(ExecShapeRecord* out, uint16_t id)
{
    if (!out)
        return false;
    *out = ExecShapeRecord{};
    return id != 0 && LoadOtherRecord(kExecShapeTag, id, 0, out, nullptr);
}

ExecShapeRecord* LoadExecShapeInto(ExecShapeRecord* out, uint16_t id)
{
    // The result can be ignored because LoadExecShape resets the record first, so an id that is 0
    // or not stored yields the defaults.
    LoadExecShape(out, id);
    return out;
}

bool SaveExecShape(const ExecShapeRecord& record, uint16_t id)
{
    return id != 0 && SaveOtherRecord(kExecShapeTag, id, 0, &record);
}

bool ExecShapeExists(uint16_t id)
{
    return id != 0 && OtherRecordExists(kExecShapeTag, id, 0);
}

bool DeleteExecShapeAll(uint16_t id)
{
    return id != 0 && DeleteOtherRecords(kExecShapeTag, id, 0, kIncidentAfterLast);
}

uint16_t FindFreeExecShapeId()
{
    if (GetOtherClassicMgr(kExecShapeTag) == nullptr)
        return 0;
    const uint16_t id = FindFreeOtherCmper(kExecShapeTag, 1, kLastExecShapeId, true);
    return id != 0 && !ExecShapeExists(id) ? id : 0;
}

uint16_t DuplicateExecShape(uint16_t id)
{
    ExecShapeRecord record;
    if (!LoadExecShape(&record, id))
        return 0;
    const uint16_t target = FindFreeExecShapeId();
    if (target == 0)
        return 0;
    // The duplicate gets its own copy of the shape, so editing one does not alter the other; a
    // shape whose header does not load becomes 0.
    if (record.shape != 0) {
        ShapeHeader header;
        record.shape = LoadShapeHeader(&header, uint16_t(record.shape)) ? int16_t(CopyShape(uint16_t(record.shape), 0))
                                                                        : int16_t(0);
    }
    if (!SaveExecShape(record, target))
        return 0;
    if (record.flags & kExecShapeHasStepList)
        CopyOtherCmper(kExecShapeStepsTag, id, target);
    return target;
}

bool MoveExecShapeData(uint16_t from, uint16_t to)
{
    if (from == 0 || to == 0 || from == to)
        return false;
    // Both moves run before the results are combined; a short-circuiting || would leave the steps
    // behind once the record had moved.
    const bool shape = MoveOtherCmper(kExecShapeTag, from, to);
    const bool steps = MoveOtherCmper(kExecShapeStepsTag, from, to);
    return shape || steps;
}

void DeleteExecShapeAndRenumber(uint16_t id)
{
    if (id == 0 || id > kLastExecShapeId)
        return;
    ExecShapeRenumberDefinitions(true, id);
    ExecShapeRenumberDefinitions(false, id);
    DeleteExecShapeAll(id);
    DeleteOtherRecords(kExecShapeStepsTag, id, 0, kIncidentAfterLast);
    // Ascending order matters: each record moves into the id just vacated. Deleting 3 of 1 to 5
    // moves 4 to 3, then 5 to 4.
    for (uint32_t n = uint32_t(id) + 1; n <= kLastExecShapeId && ExecShapeExists(uint16_t(n)); ++n)
        MoveExecShapeData(uint16_t(n), uint16_t(n - 1));
}

bool ExecShapesEqual(const ExecShapeRecord& a, const ExecShapeRecord& b)
{
    if (a.timeScale != b.timeScale || a.valueScale != b.valueScale || a.defaultStep != b.defaultStep ||
        a.repeatCount != b.repeatCount || a.flags != b.flags)
        return false;
    // Different shape ids can still hold the same drawing, so the contents are compared only when
    // the ids differ.
    if (a.shape == b.shape)
        return true;
    SHAPEDEF first;
    SHAPEDEF second;
    first.Load(uint16_t(a.shape));
    second.Load(uint16_t(b.shape));
    return !first.Differs(second);
}

bool ExecShapesEqual(uint16_t a, uint16_t b)
{
    if (a == b)
        return true;
    ExecShapeRecord first;
    ExecShapeRecord second;
    LoadExecShape(&first, a);
    LoadExecShape(&second, b);
    return ExecShapesEqual(first, second);
}

// Reads the step records by rising incident until a zero word, a missing record or the maximum.
// The list always ends with a 0 that does not count towards the maximum: steps 5, 7, 9, 11 with
// maximum 3 give 5, 7, 9, 0. Without steps it holds just that 0 and the result is false.
bool LoadExecShapeSteps(uint16_t id, STVLIST<int16_t>& out, int32_t maximum)
{
    out.SetCount(0);
    int32_t found = 0;
    bool ended = false;
    for (int16_t incident = 0; id != 0 && !ended && found < maximum && incident < 0x7FFF; ++incident) {
        int16_t words[kExecShapeStepsPerRecord] = {};
        if (!LoadOtherRecord(kExecShapeStepsTag, id, incident, words, nullptr))
            break;
        for (int16_t word : words) {
            if (word == 0 || found >= maximum) {
                ended = true;
                break;
            }
            out.Add(word);
            ++found;
        }
    }
    const int16_t terminator = 0;
    out.Add(terminator);
    return found > 0;
}
