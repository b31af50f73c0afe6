/*
 * Keeps a text repeat definition together with the pass list, text and enclosure stored under its
 * id: copying, moving and deleting run over all three record kinds, and comparison reads them all.
 * New ids come from the bottom of the id range, and DeleteTextRepeatDefAndCompact closes the gap a
 * deletion leaves by renumbering references and then moving the definitions above it. Whether a
 * definition exists is decided by incidence 0 alone.
 */
#include "velmar/records/text_repeat_def.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/enclosure.h"
#include "velmar/records/text_repeat_def_refs.h"

bool TextRepeatDef::Load(uint16_t id)
{
    Clear();
    return LoadOtherRecord(kTextRepeatDefTag, id, 0, this, nullptr);
}

bool TextRepeatDef::Save(uint16_t id) const
{
    return SaveOtherRecord(kTextRepeatDefTag, id, 0, this);
}

int32_t TextRepeatDef::GetInsertMode() const
{
    // Both bits set match neither case and read as the pass mode; a flag of 0x0840 masks to 0x0040
    // and gives the target text.
    switch (flag & 0x00C0) {
    case 0x0040:
        return kTextRepeatInsertTargetText;
    case 0x0080:
        return kTextRepeatInsertMeasure;
    default:
        return kTextRepeatInsertPass;
    }
}

void TextRepeatDef::SetInsertMode(int32_t mode)
{
    // Both bits go first, because adding 0x0040 to a leftover 0x0080 would read back as the pass
    // mode. The other flags survive: 0x0880 set to target text becomes 0x0840.
    flag = uint16_t(flag & ~0x00C0);
    if (mode == kTextRepeatInsertTargetText)
        flag = uint16_t(flag | 0x0040);
    else if (mode == kTextRepeatInsertMeasure)
        flag = uint16_t(flag | 0x0080);
}

bool TextRepeatDefExists(uint16_t id)
{
    return OtherRecordExists(kTextRepeatDefTag, id, 0);
}

uint16_t FindFreeTextRepeatDefId()
{
    return FindFreeTypedOtherId(kTextRepeatDefTag, kLastTextRepeatDefId);
}

uint16_t LastTextRepeatDefId()
{
    // With ids 1, 2 and 5 in use the first free id is 3 and the answer is 2, so this is the end of
    // the unbroken run and not the highest id in use.
    const uint16_t free = FindFreeTextRepeatDefId();
    return free == 0 ? uint16_t(0) : uint16_t(free - 1);
}

bool NextTextRepeatDef(uint16_t& id)
{
    // The pass list shares the record's key: step until a definition proper.
    OtherRecKey key(kTextRepeatDefTag, id, GetCurrentRecordPartID(), kNextIdProbeIncident);
    while (key.Next(kTextRepeatDefTag) && key.tag == kTextRepeatDefTag) {
        // Incidences above 0 belong to a pass list, and the id test keeps the starting definition
        // from being answered again. The caller's id changes only on success.
        if (key.incident == 0 && key.cmp1 != id) {
            id = key.cmp1;
            return true;
        }
    }
    return false;
}

bool DeleteTextRepeatDefRecord(uint16_t id)
{
    return DeleteOtherRecords(kTextRepeatDefTag, id, 0, kIncidentAfterLast);
}

bool DeleteTextRepeatDef(uint16_t id)
{
    // The text and enclosure are deleted whatever this answers, so leftovers under an id without a
    // record go too.
    const bool deleted = DeleteTextRepeatDefRecord(id);
    DeleteOtherRecords(kTextRepeatTextTag, id, 0, kIncidentAfterLast);
    Enclosure::Delete(kTextRepeatEnclosureTag, id);
    return deleted;
}

bool CopyTextRepeatDef(uint16_t from, uint16_t to)
{
    // Each result is held in a variable because calling the three inside the || would stop at the
    // first success and leave the others uncopied.
    const bool record = CopyOtherCmper(kTextRepeatDefTag, from, to);
    const bool enclosure = Enclosure::CopyCmper(kTextRepeatEnclosureTag, from, to);
    const bool text = CopyOtherCmper(kTextRepeatTextTag, from, to);
    return record || enclosure || text;
}

bool MoveTextRepeatDef(uint16_t from, uint16_t to)
{
    // As in the copy, all three moves must run before their results are combined.
    const bool record = MoveOtherCmper(kTextRepeatDefTag, from, to);
    const bool enclosure = Enclosure::MoveCmper(kTextRepeatEnclosureTag, from, to);
    const bool text = MoveOtherCmper(kTextRepeatTextTag, from, to);
    return record || enclosure || text;
}

uint16_t DuplicateTextRepeatDef(uint16_t id)
{
    if (!TextRepeatDefExists(id))
        return 0;
    const uint16_t copy = FindFreeTextRepeatDefId();
    // Without a free id nothing is copied and the answer is 0, as for a missing definition.
    if (copy == 0)
        return 0;
    CopyTextRepeatDef(id, copy);
    return copy;
}

bool DeleteTextRepeatDefAndCompact(uint16_t id)
{
    // The upper bound also keeps id + 1 within the int16_t passed below.
    if (id == 0 || id >= kLastTextRepeatDefId)
        return false;
    // Deleting 3 of 1 to 5 turns references to 4 and 5 into 3 and 4, and the loop then moves
    // definitions 4 to 3 and 5 to 4. It must run upward, so that each definition lands on the id
    // just vacated.
    ShiftTextRepeatDefReferences(int16_t(id + 1), -1);
    const bool deleted = DeleteTextRepeatDef(id);
    for (uint32_t b = uint32_t(id) + 1; b <= kLastTextRepeatDefId && TextRepeatDefExists(uint16_t(b)); ++b)
        MoveTextRepeatDef(uint16_t(b), uint16_t(b - 1));
    return deleted;
}

int32_t LoadTextRepeatPasses(uint16_t id, int16_t* out, int32_t maximum)
{
    // Reading starts at incidence 1 because incidence 0 is the definition record itself.
    return LoadOtherShortArray(kTextRepeatDefTag, id, 1, out, maximum);
}

uint32_t LoadTextRepeatText(uint16_t id, char* out, uint32_t size)
{
    return LoadOtherString(kTextRepeatTextTag, id, 0, out, size, nullptr);
}

bool TextRepeatDefsEqual(uint16_t idA, const TextRepeatDef& a, uint16_t idB, const TextRepeatDef& b)
{
    if (&a == &b)
        return true;
    if (a.font != b.font || a.size != b.size || a.efx != b.efx || a.flag != b.flag)
        return false;
    // The flags are already known to be equal, so testing one side is enough. A missing enclosure
    // is compared as a freshly initialised one.
    if (a.TestFlag0x800()) {
        Enclosure encA;
        Enclosure encB;
        if (!encA.LoadForTextRepeat(idA))
            encA.Init();
        if (!encB.LoadForTextRepeat(idB))
            encB.Init();
        if (!(encA == encB))
            return false;
    }
    int16_t passesA[kTextRepeatPassesMax] = {};
    int16_t passesB[kTextRepeatPassesMax] = {};
    const int32_t countA = LoadTextRepeatPasses(idA, passesA, kTextRepeatPassesMax);
    const int32_t countB = LoadTextRepeatPasses(idB, passesB, kTextRepeatPassesMax);
    // The counts are compared first, so the one length fits both lists; two empty lists are equal.
    if (countA != countB || std::memcmp(passesA, passesB, size_t(countA) * sizeof(int16_t)) != 0)
        return false;
    char textA[kTextRepeatTextBytes] = {};
    char textB[kTextRepeatTextBytes] = {};
    const uint32_t lengthA = LoadTextRepeatText(idA, textA, sizeof(textA));
    const uint32_t lengthB = LoadTextRepeatText(idB, textB, sizeof(textB));
    return lengthA == lengthB && std::strcmp(textA, textB) == 0;
}
