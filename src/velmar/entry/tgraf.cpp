#include "velmar/entry/tgraf.h"

#include "velmar/entry/entryrec.h"
#include "velmar/records/frame_record.h"

void InitEntryFromStored(TENTRY& entry, const ENTRYREC& stored)
{
    entry = TENTRY();
    entry.entryNumber = stored.entryNumber;
    entry.notatedDuration = stored.notatedDuration;
    entry.posOffset = stored.posOffset;
    entry.flags = stored.flags;
    entry.flags2 = stored.flags2;
    int16_t count = stored.noteCount;
    if (count < 0)
        count = 0;
    if (count > kMaxEntryNotes)
        count = kMaxEntryNotes;
    entry.noteCount = count;
    for (int16_t i = 0; i < count; ++i) {
        entry.notes[i] = stored.notes[i];
        entry.refNotes[i] = stored.notes[i];
    }
}

LTGRAF::LTGRAF()
{
    entries.SetCount(1, false);
}

int32_t LTGRAF::GetEntryCount() const
{
    const int32_t n = entries.GetCount();
    return n > 0 ? n - 1 : 0;
}

TENTRY* LTGRAF::GetEntry(int32_t index)
{
    return index >= 0 && index < GetEntryCount() ? entries.GetItems() + index : nullptr;
}

const TENTRY* LTGRAF::GetEntry(int32_t index) const
{
    return index >= 0 && index < GetEntryCount() ? entries.GetItems() + index : nullptr;
}

bool LTGRAF::SetEntryCount(int32_t n)
{
    if (n < 0)
        return false;
    // The end entry is rebuilt fresh after the real ones.
    if (!entries.SetCount(n, false))
        return false;
    return entries.SetCount(n + 1, false);
}

int32_t LTGRAF::AppendEntryCopy(const TENTRY& entry)
{
    const int32_t at = GetEntryCount();
    if (entries.GetCount() == 0 && !entries.SetCount(1, false))
        return -1;
    if (!entries.InsertAt(at, 1, &entry, false))
        return -1;
    return at;
}

void LTGRAF::Empty()
{
    SetEntryCount(0);
}

void LTGRAF::CalcElapsedFromFrameRecord(const FrameRecord& first, bool useHeader)
{
    int32_t position = useHeader && (first.flags & kFrameRecordHeader) ? first.firstEntry : 0;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        entry.elapsed = position;
        entry.actualDuration = entry.notatedDuration;
        position += entry.actualDuration;
    }
}

int32_t LTGRAF::GetDuration() const
{
    int32_t duration = 0;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        const TENTRY& entry = entries.GetItems()[i];
        if (entry.elapsed + entry.actualDuration > duration)
            duration = entry.elapsed + entry.actualDuration;
    }
    return duration;
}

void LTGRAF::CalcAccidentals(const KeySpec*)
{
}

bool LTGRAF::RespellMarkedNotes(const KeySpec*)
{
    return false;
}

int32_t TGRAF::InsertEntries(int32_t n)
{
    if (n <= 0)
        return -1;
    const int32_t at = GetEntryCount();
    if (!entries.InsertAt(at, n, nullptr, false))
        return -1;
    return at;
}
