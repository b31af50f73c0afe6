#include "stv/plugins/plugin_frames.h"

#include <algorithm>
#include <cstddef>
#include <climits>
#include <cstring>

#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/util/music_point.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/entry/entryrec.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entrydraw/key_spec.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/layout/timesig.h"
#include "velmar/records/loaded_percussion_map.h"
#include "velmar/records/pitch_context.h"
#include "velmar/records/pitch_words.h"
#include "velmar/records/tablature_alter.h"
#include "win32/low_heap.h"

// The program's own records of the layouts a plug-in sees are the
// plug-in's byte for byte: a region and the menu-item record.
static_assert(sizeof(STVREGION) == sizeof(stvabi::STVREGION));
static_assert(offsetof(STVREGION, end) == offsetof(stvabi::STVREGION, end));
static_assert(offsetof(STVMUSICPOINT, measure) == offsetof(stvabi::MusicPoint, measure));
static_assert(offsetof(STVMUSICPOINT, position) == offsetof(stvabi::MusicPoint, position));
static_assert(sizeof(StvPlugInMenuItemRecord) == sizeof(stvabi::MenuItemRecord));
static_assert(offsetof(StvPlugInMenuItemRecord, undoText) == offsetof(stvabi::MenuItemRecord, undoText));
static_assert(offsetof(StvPlugInMenuItemRecord, askMenuStatus) == offsetof(stvabi::MenuItemRecord, askMenuStatus));
static_assert(offsetof(StvPlugInMenuItemRecord, itemFlags) == offsetof(stvabi::MenuItemRecord, itemFlags));

namespace {

constexpr uint32_t kPlugInNoteInUse = 0x80000000;
constexpr uint32_t kClearedForOldPlugIns = 0x04000000;
constexpr uint16_t kPlugInSaveTieOptions = 3;
constexpr int32_t kCountBytes = 4;
constexpr int32_t kLayerCount = 4;

// The element count a counted array holds (0 for none).
int32_t PlugInArrayCount(uint32_t address)
{
    if (address == 0)
        return 0;
    int32_t count = 0;
    std::memcpy(&count, static_cast<const uint8_t*>(LowHeapPointer(address)) - kCountBytes, sizeof count);
    return count;
}

KeySpec KeyOf(const TGF& tgf)
{
    return KeySpec(uint16_t(GetKeyAtStaffMeas(tgf.inst, tgf.meas)));
}

// Turns the percussion-staff mode off until the end of the scope.
class PercussionModeOff {
public:
    PercussionModeOff() : was(IsPercussionStaffMode()) { SetPercussionStaffMode(false); }
    ~PercussionModeOff() { SetPercussionStaffMode(was); }

private:
    bool was;
};

const ENOTE* StoredNoteWithId(const ENTRYREC& stored, int16_t noteId)
{
    for (int16_t n = 0; n < stored.noteCount && n < kMaxEntryNotes; ++n)
        if (GetNoteId(stored.notes[n]) == noteId)
            return &stored.notes[n];
    return nullptr;
}

// A note that carries details keeps them only while its pitch is that of
// its stored note; saving keeps the stored spelling of an unchanged pitch.
void CheckNoteAgainstStored(const EXENTRY& record, const EXNOTE& slot, ENOTE* note, const KeySpec& key,
                            bool keepStoredSpelling)
{
    ENTRYREC stored;
    const ENOTE* storedNote = LoadEntry(record.entnum, &stored) ? StoredNoteWithId(stored, slot.noteID) : nullptr;
    bool same = false;
    if (storedNote) {
        int16_t alteration = 0;
        const int16_t displacement = ConvertNoteWithPitchContext(*storedNote, PitchContext(&key, stored), &alteration);
        same = displacement == slot.tcd && alteration == slot.alteration;
    }
    if (!same)
        DeleteNoteDetailsByFlags(record.entnum, slot.noteID, record.ef, record.xef, nullptr, nullptr);
    else if (keepStoredSpelling)
        note->pitchWord = storedNote->pitchWord;
}

}  // namespace

uint32_t NewPlugInArray(int32_t count, int32_t elementSize)
{
    if (count <= 0 || elementSize <= 0 || count > INT16_MAX)
        return 0;
    auto* block = static_cast<uint8_t*>(LowHeapAlloc(SIZE_T(kCountBytes) + SIZE_T(count) * SIZE_T(elementSize)));
    if (!block)
        return 0;
    std::memcpy(block, &count, sizeof count);
    return LowHeapAddress(block + kCountBytes);
}

void FreePlugInArray(uint32_t address)
{
    if (address != 0)
        LowHeapFree(static_cast<uint8_t*>(LowHeapPointer(address)) - kCountBytes);
}

void FrameFromPlugInRecords(const TGF& tgf, TGRAF* frame, bool keepStoredSpellings)
{
    // A count beyond the array the host made for it is not trusted.
    const int32_t count = std::clamp<int32_t>(tgf.numEntries, 0, PlugInArrayCount(tgf.pent));
    frame->SetEntryCount(count);
    if (tgf.pent == 0)
        return;
    const auto* records = static_cast<const EXENTRY*>(LowHeapPointer(tgf.pent));
    const KeySpec key = KeyOf(tgf);
    for (int32_t i = 0; i < count; ++i) {
        const EXENTRY& record = records[i];
        TENTRY& entry = *frame->GetEntry(i);
        entry.entryNumber = record.entnum;
        entry.SetElapsed(record.elldur);
        entry.actualDuration = record.actdur;
        entry.posOffset = record.orgposi;
        entry.notatedDuration = record.dura;
        entry.xPos = 0;
        entry.flags = record.ef;
        entry.flags2 = record.xef;
        entry.SetNoteCount(int16_t(std::clamp<int32_t>(record.numNotes, 0, kPlugInNoteSlots)));
        {
            const PercussionModeOff percussionOff;
            for (int16_t j = 0; j < kPlugInNoteSlots && j < entry.noteCount; ++j) {
                const EXNOTE& slot = record.notes[j];
                if (!(slot.flag & kPlugInNoteInUse))
                    break;
                ENOTE& note = entry.notes[j];
                SetPitchWordFromMidiKey(&note, slot.tcd, slot.alteration, false, nullptr);
                note.noteWord = (slot.flag & ~uint32_t(kNoteIdMask)) | ((uint32_t(slot.noteID) & 0x1F) << 16);
                if ((record.ef & kEntryHasNoteDetails) && record.entnum != 0)
                    CheckNoteAgainstStored(record, slot, &note, key, keepStoredSpellings);
            }
        }
        entry.SortNotes(PitchContext(&key, entry));
    }
}

bool PlugInRecordsFromFrame(const TGRAF& frame, TGF* tgf, bool withTuplets)
{
    FreePlugInArray(tgf->pent);
    tgf->pent = 0;
    const int32_t count = frame.GetEntryCount();
    tgf->numEntries = int16_t(count);
    bool complete = true;
    if (count > 0) {
        tgf->pent = NewPlugInArray(count, sizeof(EXENTRY));
        if (tgf->pent == 0) {
            tgf->numEntries = 0;
            complete = false;
        } else {
            auto* records = static_cast<EXENTRY*>(LowHeapPointer(tgf->pent));
            const KeySpec key = KeyOf(*tgf);
            for (int32_t i = 0; i < count; ++i) {
                const TENTRY& entry = *frame.GetEntry(i);
                EXENTRY& record = records[i];
                record.entnum = entry.entryNumber;
                record.dura = entry.notatedDuration;
                record.orgposi = entry.posOffset;
                record.ef = entry.flags;
                record.xef = entry.flags2;
                record.numNotes = entry.noteCount;
                record.elldur = entry.elapsed;
                record.actdur = entry.actualDuration;
                record.clef = entry.clef;
                const PitchContext context(&key, entry);
                for (int16_t j = 0; j < entry.noteCount && j < kPlugInNoteSlots; ++j) {
                    EXNOTE& slot = record.notes[j];
                    slot.tcd = ConvertNoteWithPitchContext(entry.notes[j], context, &slot.alteration);
                    slot.noteID = GetNoteId(entry.notes[j]);
                    slot.flag = entry.notes[j].noteWord;
                }
            }
        }
    }
    if (!withTuplets)
        return complete;
    FreePlugInArray(tgf->ptp);
    tgf->ptp = 0;
    const int32_t tuplets = frame.GetTupletCount();
    tgf->numTuplets = int16_t(tuplets);
    if (tuplets > 0) {
        tgf->ptp = NewPlugInArray(tuplets, sizeof(TupletInfo));
        if (tgf->ptp == 0) {
            tgf->numTuplets = 0;
            return false;
        }
        auto* infos = static_cast<TupletInfo*>(LowHeapPointer(tgf->ptp));
        for (int32_t t = 0; t < tuplets; ++t) {
            TupletRec tuplet;
            if (!frame.GetTuplet(t, &tuplet))
                continue;
            infos[t].stoff = tuplet.firstEntry;
            infos[t].enoff = tuplet.lastEntry;
            infos[t].logInci = tuplet.tupletNumber;
            infos[t].tupPeriod = tuplet.actualSpan;
            std::memcpy(infos[t].tpDef, &tuplet.def, sizeof infos[t].tpDef);
        }
    }
    return complete;
}

namespace {

bool NamesAStaffMeasureLayer(const TGF& tgf)
{
    return tgf.inst > 0 && tgf.meas > 0 && tgf.layer >= 0 && tgf.layer < kLayerCount;
}

}  // namespace

extern "C" {

STVHOST_API int16_t SX_SaveTGF(TGF* tgf, uint32_t interfaceVersion)
{
    PlugInApiGuard guard(true);
    if (!tgf || !NamesAStaffMeasureLayer(*tgf))
        return 0;
    // The staff's percussion map is current for the save; the mode the
    // caller had comes back afterwards.
    const bool percussionMode = IsPercussionStaffMode();
    PreparePercussionMap(StaffSpec(tgf->inst, tgf->meas, 0));
    TGRAF frame;
    FrameFromPlugInRecords(*tgf, &frame, true);
    if (interfaceVersion < kPlugInKeepsFlag04Version)
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            frame.GetEntry(i)->flags &= ~kClearedForOldPlugIns;
    SaveTGF(&frame, tgf->inst, tgf->meas, tgf->layer, nullptr, kPlugInSaveTieOptions, false, false, 1);
    SetPercussionStaffMode(percussionMode);
    return 1;
}

STVHOST_API void SX_ReduceEntries(TGF* tgf, uint32_t interfaceVersion)
{
    PlugInApiGuard guard(true);
    if (!tgf || !NamesAStaffMeasureLayer(*tgf))
        return;
    TGRAF frame;
    FrameFromPlugInRecords(*tgf, &frame, false);
    MSPEC spec;
    spec.Load(std::min<int16_t>(tgf->meas, GetMeasureCount()));
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(tgf->inst, tgf->meas, spec);
    frame.ReduceEntries(true, uint16_t(tgf->frame), timeSig, true, true, true, nullptr, tgf->inst, tgf->meas, 0,
                        INT_MAX, true, false);
    PlugInRecordsFromFrame(frame, tgf, interfaceVersion >= kPlugInTupletsVersion);
}

}  // extern "C"
