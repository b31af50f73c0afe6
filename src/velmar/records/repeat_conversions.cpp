/*
 * Rewrites repeat records of older layouts in the current form, one function per record kind and
 * age of coding. The older codings reuse the same flag bits with different meanings, so each step
 * reads the old word whole before writing the new fields, and belongs to one age only. Text repeat
 * assignments are walked by measure and incidence; the offset step has to come before the rebuild,
 * because afterwards an assignment fills two incidences and the older walk would take each for an
 * assignment of its own.
 */
#include "velmar/records/repeat_conversions.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/records/typed_record.h"

namespace {

// Flag bits of the older codings.
constexpr uint16_t kOldOrdinaryTarget = 0x1000;  // oldest coding: an ordinary measure; later: relative
constexpr uint16_t kOldNoJump = 0x0400;
constexpr uint16_t kOldRelativeJump = 0x0100;
// Bits 8, 10 and 11. The last two are also where the later coding keeps its trigger code, so a
// word cleared with this mask reads back as code 0.
constexpr uint16_t kOldJumpBits = 0x0D00;
constexpr uint16_t kOldResetCounter = 0x0040;
constexpr uint16_t kOldDefinitionTarget = 0x0200;
constexpr uint16_t kOldTextRepeatClears = 0x5E00 | 0x0080;
constexpr int32_t kOldStopCode = 3;

// The highest assignment index that still has two incidences to itself.
constexpr int16_t kLastAssignIndex = 0x3FFF;

int32_t OldTriggerCode(uint16_t flag)
{
    return (flag >> 10) & 3;
}

// The action kind of the oldest coding; `target` is the jump word, cleared
// when it held the "by definition" mark.
int32_t Pre500ActionKind(uint16_t flag, int16_t& target)
{
    // The order of the tests decides. The definition mark wins over the jump bits, and no jump
    // wins over relative, so 0x0500 gives no action. The target changes only in this first case;
    // an ordinary measure mark leaves a target of -1 alone.
    if (!(flag & kOldOrdinaryTarget) && target == -1) {
        target = 0;
        return kRepeatActionTextRepeat;
    }
    if (flag & kOldNoJump)
        return kRepeatActionNone;
    if (flag & kOldRelativeJump)
        return kRepeatActionRelative;
    return kRepeatActionAbsolute;
}

// Loads incidences 0 and 1 one by one (a missing second one reads as zero);
// false when the first is absent.
bool LoadIncidencesOneByOne(uint16_t tag, uint16_t measure, int16_t* words)
{
    if (!LoadOtherRecord(tag, measure, 0, words, nullptr))
        return false;
    // The result is ignored because the second incidence may be missing. It then reads as zero
    // only because the callers pass a freshly reset record.
    LoadOtherRecord(tag, measure, 1, words + kSeparateUserWords / 2, nullptr);
    return true;
}

// Rebuilds one measure's gathered older assignments as current ones and
// empties the list; the number stored.
int32_t FlushMeasure(uint16_t measure, TextRepeatAssignPre2K5a10List& list)
{
    // The old incidences go first, since the rebuilt assignments are stored under the same measure
    // and take twice as many. The list holds copies, so nothing is lost by deleting here.
    DeleteAllTextRepeatAssigns(measure);
    int32_t stored = 0;
    const int32_t count = list.GetCount();
    // With two incidences each, index 0x3FFF takes 32766 and 32767, the last that a signed 16-bit
    // incidence can hold.
    for (int32_t i = 0; i < count && i <= kLastAssignIndex; ++i) {
        const TextRepeatAssignPre2K5a10& old = list.GetItems()[i];
        TextRepeatAssign assign = MakeTextRepeatAssign(old);
        assign.SetFlag4((old.flag & kOldResetCounter) != 0);
        assign.SetFlag2(false);
        assign.SetStaffList(0);
        if (assign.Save(measure, int16_t(i), false) >= 0)
            ++stored;
    }
    list.SetCount(0);
    return stored;
}

}  // namespace

// ---- The older text repeat assignment -----------------------------------------------

bool LoadTextRepeatAssignPre2K5a10(TextRepeatAssignPre2K5a10& record, uint16_t measure, int16_t incidence)
{
    record = TextRepeatAssignPre2K5a10();
    // The walk's starting value is negative and names no record; the caller gets the zeroed record
    // with the false answer.
    if (incidence < 0)
        return false;
    return LoadOtherRecord(kTextRepeatAssignTag, measure, incidence, &record, nullptr);
}

int16_t SaveTextRepeatAssignPre2K5a10(const TextRepeatAssignPre2K5a10& record, uint16_t measure, int16_t incidence)
{
    if (IsAppendIncident(incidence))
        return CreateOtherRecord(kTextRepeatAssignTag, measure, &record);
    return SaveOtherRecord(kTextRepeatAssignTag, measure, incidence, &record) ? incidence : int16_t(-1);
}

bool NextTextRepeatAssignPre2K5a10(uint16_t& measure, int16_t& incidence)
{
    // The key is rebuilt from the caller's position at each call, so the walk keeps no state of
    // its own and records behind it may be rewritten between steps. At the end the position is
    // left unchanged.
    OtherRecKey key(kTextRepeatAssignTag, measure, GetCurrentRecordPartID(), incidence);
    if (!key.Next(kTextRepeatAssignTag) || key.tag != kTextRepeatAssignTag)
        return false;
    measure = key.cmp1;
    incidence = key.incident;
    return true;
}

TextRepeatAssign MakeTextRepeatAssign(const TextRepeatAssignPre2K5a10& old)
{
    TextRepeatAssign assign;
    // Fills only the first six words; the second incidence keeps what the constructor gave it. The
    // copy relies on the older struct being exactly 12 bytes in the same word order.
    std::memcpy(assign.words, &old, sizeof(old));
    return assign;
}

// ---- Flag codings older than 0x05000104 ---------------------------------------------

bool LoadOldLayout(RepeatBack& record, uint16_t measure)
{
    record = RepeatBack();
    if (!LoadIncidencesOneByOne(kRepeatBackTag, measure, record.words)) {
        record = RepeatBack();
        return false;
    }
    const uint16_t flag = record.GetFlag();
    // A local copy, because the action kind may zero the target; it has to be written back to the
    // record.
    int16_t target = record.GetTarget();
    const int32_t kind = Pre500ActionKind(flag, target);
    record.SetTarget(target);
    record.SetFlag(uint16_t(flag & ~kOldJumpBits));
    record.SetFlagField4to6(kind);
    return true;
}

bool LoadOldLayout(RepeatEndingStart& record, uint16_t measure)
{
    record = RepeatEndingStart();
    if (!LoadIncidencesOneByOne(kRepeatEndingStartTag, measure, record.words)) {
        record = RepeatEndingStart();
        return false;
    }
    int32_t kind = kRepeatActionAbsolute;
    // With 0x1000 clear and a next ending of -1, the ending jumps by text repeat and the -1
    // becomes 0. With 0x1000 set the value is kept and the kind stays absolute.
    if (!(record.GetFlag() & kOldOrdinaryTarget) && record.GetNextEnd() == -1) {
        record.SetNextEnd(0);
        kind = kRepeatActionTextRepeat;
    }
    record.SetFlagField4to6(kind);
    record.SetEndLine(record.GetLine2());
    return true;
}

void ConvertTextRepeatAssignFlagsPre500(TextRepeatAssignPre2K5a10& record)
{
    const int32_t kind = Pre500ActionKind(record.flag, record.target);
    record.flag = uint16_t(record.flag & ~kOldJumpBits);
    record.SetFlagField4to6(kind);
}

// ---- Trigger codings older than 0x0A000109 ------------------------------------------

bool ConvertOldFlags(RepeatBack& record)
{
    // Kept to answer whether anything changed. A flag of 0x1800 has code 2 and the relative mark,
    // so it becomes trigger 2 with a relative jump; 0x0C00 is code 3 and becomes a stop on pass.
    const RepeatBack before = record;
    const uint16_t flag = record.GetFlag();
    const int32_t code = OldTriggerCode(flag);
    int32_t trigger = code;
    int32_t kind = (flag & kOldOrdinaryTarget) ? kRepeatActionRelative : kRepeatActionAbsolute;
    if (code == kOldStopCode) {
        trigger = kRepeatTriggerOnPass;
        kind = kRepeatActionStop;
        record.SetWord2(-1);
    }
    // The relative mark is used up here, so the conversion must run once per record: a second run
    // would find it clear and make a relative jump absolute.
    record.SetFlag(uint16_t(flag & ~kOldOrdinaryTarget));
    record.SetFlagField10to11(trigger);
    record.SetFlagField4to6(kind);
    // Tested on the copy taken at the start, as the record's own flags have been rewritten by now.
    record.SetFlag4((flag & kOldResetCounter) != 0);
    record.SetFlag2(false);
    record.SetStaffList(0);
    return !record.Equals(before);
}

bool ConvertOldFlags(RepeatEndingStart& record)
{
    const RepeatEndingStart before = record;
    const uint16_t flag = record.GetFlag();
    int32_t kind = kRepeatActionAbsolute;
    // In an ending the old code tells how to jump, not when to act, so the kind comes from it and
    // the trigger mode is the same for all codes. Only code 1 looks at 0x1000: 0x1400 is relative,
    // 0x0400 absolute. The default case is code 3.
    switch (OldTriggerCode(flag)) {
    case 0:
        kind = kRepeatActionRelative;
        break;
    case 1:
        kind = (flag & kOldOrdinaryTarget) ? kRepeatActionRelative : kRepeatActionAbsolute;
        break;
    case 2:
        kind = kRepeatActionAbsolute;
        break;
    default:
        kind = kRepeatActionStop;
        record.SetWord1(-1);
        break;
    }
    record.SetFlag(uint16_t(flag & ~(kOldOrdinaryTarget | kSeparateUserPassList)));
    record.SetFlagField10to11(kRepeatTriggerOnPass);
    record.SetFlagField4to6(kind);
    record.SetFlag2(false);
    record.SetStaffList(0);
    return !record.Equals(before);
}

bool ConvertTextRepeatAssignFlagsPre2K5(TextRepeatAssignPre2K5a10& record)
{
    const uint16_t flag = record.flag;
    const int32_t code = OldTriggerCode(flag);
    int32_t trigger = code;
    int32_t kind = (flag & kOldOrdinaryTarget) ? kRepeatActionRelative : kRepeatActionAbsolute;
    if (code == kOldStopCode) {
        trigger = kRepeatTriggerOnPass;
        kind = kRepeatActionStop;
        record.target = -1;
    }
    // Tested last, so a definition target overrides the kind chosen above, a stop included.
    if (flag & kOldDefinitionTarget)
        kind = kRepeatActionTextRepeat;
    // The mask also covers bits 10 and 11, so the clearing has to come before the new trigger is
    // written there.
    record.flag = uint16_t(flag & ~kOldTextRepeatClears);
    record.SetFlagField10to11(trigger);
    record.SetFlagField4to6(kind);
    return true;
}

// ---- One incidence per assignment, older than 0x0A00010A ------------------------------

int32_t ConvertTextRepeatAssignsPre2K5a10()
{
    TextRepeatAssignPre2K5a10List list;
    int32_t rebuilt = 0;
    bool gathering = false;
    uint16_t current = 0;
    uint16_t measure = 0;
    int16_t incidence = kIncidentBeforeFirst;
    // Suppose measure 3 has two older assignments and measure 5 one. Both of measure 3 are
    // gathered, and reaching measure 5 rewrites them as four incidences. Rewriting earlier would
    // let the walk meet the new second incidences and read them as older assignments.
    while (NextTextRepeatAssignPre2K5a10(measure, incidence)) {
        TextRepeatAssignPre2K5a10 old;
        if (!LoadTextRepeatAssignPre2K5a10(old, measure, incidence))
            continue;
        // The walk has left the gathered measure behind: nothing it rewrites
        // lies ahead of the walk.
        if (gathering && measure != current)
            rebuilt += FlushMeasure(current, list);
        current = measure;
        gathering = true;
        list.Add(old);
    }
    // The last measure has no successor to trigger its rebuild. Without any assignment nothing was
    // gathered and the answer is 0.
    if (gathering)
        rebuilt += FlushMeasure(current, list);
    return rebuilt;
}

// ---- Default offsets of a definition, older than 0x0A000003 -----------------------------

int32_t PushOffsetsToAssignments(TextRepeatDef& definition, uint16_t definitionId)
{
    // Read before the definition is zeroed, as the loop below still needs both values.
    const int16_t posadd = definition.posadd;
    const int16_t lineadd = definition.lineadd;
    definition.posadd = 0;
    definition.lineadd = 0;
    int32_t stored = 0;
    uint16_t measure = 0;
    int16_t incidence = kIncidentBeforeFirst;
    while (NextTextRepeatAssignPre2K5a10(measure, incidence)) {
        TextRepeatAssignPre2K5a10 old;
        // The stored number is signed, so the id is cast to match; id 0x8001 is compared as
        // -32767.
        if (!LoadTextRepeatAssignPre2K5a10(old, measure, incidence) || old.repnum != int16_t(definitionId))
            continue;
        // The offsets replace the assignment's own position and are not added to it. Saving at the
        // same incidence leaves the walk's order as it was.
        old.horzPos = posadd;
        old.vertPos = lineadd;
        if (SaveTextRepeatAssignPre2K5a10(old, measure, incidence) >= 0)
            ++stored;
    }
    return stored;
}
