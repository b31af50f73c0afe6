/*
 * Lets plug-ins load, edit, measure, reduce and save the entries of one staff, measure and layer
 * as flat records in a TGF. Loading turns an engine frame into counted arrays on the low heap,
 * whose 32-bit addresses fit the record. The exports that change or measure such a record check it
 * first; all of them except the insertion, which works on the array itself, then rebuild an engine
 * frame from it. Changed entries go back as new arrays that replace the old ones. Callers of the
 * older interface have a 20-byte record without tuplets, so their header is copied in and, after a
 * change, out again. Each record from SX_LoadTGF is given back through SX_FreeTGF with the same
 * interface version.
 */
#include "stv/plugins/plugin_frames.h"

#include <algorithm>
#include <cstddef>
#include <climits>
#include <cstring>

#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/util/music_point.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/records/layers.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/tablature_alter.h"
#include "win32/low_heap.h"
#include "velmar/records/entry_flags.h"

// The program's own records of the layouts a plug-in sees are the
// plug-in's byte for byte: a region and the menu-item record.
static_assert(sizeof(STVREGION) == sizeof(stvabi::STVREGION));
// Equal sizes would not show two members that changed places, so the offsets are checked as well.
// A change to either layout then stops the build instead of giving plug-ins shifted fields.
static_assert(offsetof(STVREGION, end) == offsetof(stvabi::STVREGION, end));
static_assert(offsetof(STVMUSICPOINT, measure) == offsetof(stvabi::MusicPoint, measure));
static_assert(offsetof(STVMUSICPOINT, position) == offsetof(stvabi::MusicPoint, position));
static_assert(sizeof(StvPlugInMenuItemRecord) == sizeof(stvabi::MenuItemRecord));
static_assert(offsetof(StvPlugInMenuItemRecord, undoText) == offsetof(stvabi::MenuItemRecord, undoText));
static_assert(offsetof(StvPlugInMenuItemRecord, askMenuStatus) == offsetof(stvabi::MenuItemRecord, askMenuStatus));
static_assert(offsetof(StvPlugInMenuItemRecord, itemFlags) == offsetof(stvabi::MenuItemRecord, itemFlags));

namespace {

constexpr uint32_t kPlugInNoteInUse = 0x80000000;
constexpr uint16_t kPlugInSaveTieOptions = 3;
constexpr int32_t kCountBytes = 4;
// The furthest an entry of a measure may reach (VDU): 4096 whole notes, far
// beyond any real measure, and far enough from the 32-bit limit for the
// engine, which works in 64ths of a VDU and adds positions up.
constexpr int64_t kPlugInLongestSpan = 0x00FFFFFF;

// The block of a counted array: its count sits in front of the address.
void* ArrayBlock(uint32_t address)
{
    return reinterpret_cast<void*>(uintptr_t(address) - kCountBytes);
}

// The key depends on both staff and measure, so the record must name them correctly before any
// pitch is converted in either direction.
KeySpec KeyOf(const TGF& tgf)
{
    return KeySpec(uint16_t(GetKeyAtStaffMeas(tgf.inst, tgf.meas)));
}

// Turns the percussion-staff mode off until the end of the scope.
class PercussionModeOff {
public:
    // The mode is program-wide and changes how pitches are converted. The destructor restores the
    // mode found here, so scopes may be nested and an early return leaves nothing changed.
    PercussionModeOff() : was(IsPercussionStaffMode()) { SetPercussionStaffMode(false); }
    ~PercussionModeOff() { SetPercussionStaffMode(was); }

private:
    bool was;
};

// Notes are matched by id, not by position, since their order in the record may differ from the
// stored order. The search is bounded by both the stored count and the size of the note array.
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
    // A record whose entry is not stored, or whose note id is new to that entry, has nothing to
    // compare with. It counts as changed, and any details under that id are deleted.
    const ENOTE* storedNote = LoadEntry(record.entnum, &stored) ? StoredNoteWithId(stored, slot.noteID) : nullptr;
    bool same = false;
    if (storedNote) {
        int16_t alteration = 0;
        const int16_t displacement = ConvertNoteWithPitchContext(*storedNote, PitchContext(&key, stored), &alteration);
        // Both parts must agree. A stored note that converts to displacement 4 and alteration 1
        // matches a slot holding 4 and 1, but a slot holding 5 and -1 counts as changed.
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
    // Counts are 16-bit words in the plug-in's record, so a larger array could not be described
    // there. A count of 0 gives address 0 and no block, which PlugInArrayCount reads as an empty
    // array.
    if (count <= 0 || elementSize <= 0 || count > INT16_MAX)
        return 0;
    auto* block = static_cast<uint8_t*>(LowHeapAlloc(SIZE_T(kCountBytes) + SIZE_T(count) * SIZE_T(elementSize)));
    if (!block)
        return 0;
    // The block begins with its count and the address handed out lies just behind it. Three
    // elements of 12 bytes take 40 bytes: the count at offset 0 and the elements from offset 4.
    std::memcpy(block, &count, sizeof count);
    return LowHeapAddress(block + kCountBytes);
}

void FreePlugInArray(uint32_t address)
{
    // Address 0 stands for an empty array and is skipped. Values up to 4 are skipped too, because
    // stepping back over the count would reach zero or wrap around.
    if (address > uint32_t(kCountBytes))
        LowHeapFree(ArrayBlock(address));
}

int32_t PlugInArrayCount(uint32_t address, int32_t elementSize)
{
    if (address == 0)
        return 0;
    // Tells a bad address (-1) from an empty array (0), a difference the callers rely on.
    if (address <= uint32_t(kCountBytes) || elementSize <= 0)
        return -1;
    const SIZE_T bytes = LowHeapBlockSize(ArrayBlock(address));
    if (bytes < SIZE_T(kCountBytes))
        return -1;
    int32_t count = 0;
    std::memcpy(&count, ArrayBlock(address), sizeof count);
    // The plug-in can write to the count, so it is measured against the real size of the block.
    // With 40 bytes and 12-byte elements, (40 - 4) / 12 allows 3, and a count of 4 gives -1.
    // Dividing the size instead of multiplying the count avoids an overflow.
    if (count < 0 || SIZE_T(count) > (bytes - kCountBytes) / SIZE_T(elementSize))
        return -1;
    return count;
}

bool PlugInRecordsTrusted(const TGF& tgf, bool withTuplets)
{
    const int32_t stored = PlugInArrayCount(tgf.pent, sizeof(EXENTRY));
    // The record may use fewer entries than its array holds, but not more. This also covers a null
    // address, whose count is 0: then only a record with 0 entries passes and the loop below reads
    // nothing.
    if (tgf.numEntries < 0 || stored < 0 || tgf.numEntries > stored)
        return false;
    if (withTuplets && PlugInArrayCount(tgf.ptp, sizeof(TupletInfo)) < 0)
        return false;
    const auto* records = static_cast<const EXENTRY*>(LowHeapPointer(tgf.pent));
    for (int32_t i = 0; i < tgf.numEntries; ++i) {
        const EXENTRY& record = records[i];
        if (record.numNotes < 0 || record.numNotes > kPlugInNoteSlots)
            return false;
        // The engine adds positions and durations of a measure freely.
        if (record.elldur < 0 || record.actdur < 0 || int64_t(record.elldur) + record.actdur > kPlugInLongestSpan)
            return false;
    }
    return true;
}

void FrameFromPlugInRecords(const TGF& tgf, TGRAF* frame, bool keepStoredSpellings)
{
    // A count beyond the array the host made for it is not trusted.
    const int32_t count =
        std::clamp<int32_t>(tgf.numEntries, 0, std::max(0, PlugInArrayCount(tgf.pent, sizeof(EXENTRY))));
    frame->SetEntryCount(count);
    if (count == 0)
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
            // Covers the conversion to pitch words and the comparison with the stored note, so
            // both work in the same mode. It ends before the notes are sorted.
            const PercussionModeOff percussionOff;
            for (int16_t j = 0; j < kPlugInNoteSlots && j < entry.noteCount; ++j) {
                const EXNOTE& slot = record.notes[j];
                // The first slot without the in-use bit ends the conversion, even when the
                // record's note count is higher.
                if (!(slot.flag & kPlugInNoteInUse))
                    break;
                ENOTE& note = entry.notes[j];
                SetPitchWordFromMidiKey(&note, slot.tcd, slot.alteration, false, nullptr);
                // The id comes from its own field, not from the flag word, whose id bits are
                // cleared first. Five bits are kept: id 3 becomes 0x00030000, and 33 would become
                // the same as 1.
                note.noteWord = (slot.flag & ~uint32_t(kNoteIdMask)) | ((uint32_t(slot.noteID) & 0x1F) << 16);
                // Only an entry that is marked as having note details and has a stored number is
                // looked up. For a new entry, with number 0, there is nothing to compare.
                if ((record.ef & kEntryHasNoteDetails) && record.entnum != 0)
                    CheckNoteAgainstStored(record, slot, &note, key, keepStoredSpellings);
            }
        }
        // Sorting waits until the loop is done, so that it works on the converted notes and not on
        // a mixture.
        entry.SortNotes(PitchContext(&key, entry));
    }
}

// The old arrays are freed before new ones are made, so the addresses in the record must be 0 or
// come from NewPlugInArray, and the frame must no longer depend on them. When an array cannot be
// made, its address and count are left at 0 and the answer is false; the record is still
// consistent.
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
                // Each entry gets its own context, as the displacement of a note is worked out
                // from the entry as well as the key. The caller decides the percussion mode this
                // happens in.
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
    // Without tuplets the function ends here and leaves the tuplet fields alone. Callers of the
    // short record depend on this, since they have no such fields.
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

// The layer counts from 0 and must stay below kLayerCount, while staff and measure start at 1. A
// zeroed record is refused for that reason.
bool NamesAStaffMeasureLayer(const TGF& tgf)
{
    return tgf.inst > 0 && tgf.meas > 0 && tgf.layer >= 0 && tgf.layer < kLayerCount;
}

bool HasTuplets(uint32_t interfaceVersion)
{
    return interfaceVersion >= kPlugInTupletsVersion;
}

constexpr size_t kShortTgfBytes = offsetof(TGF, ptp);
// The size is fixed by plug-ins already built against it. A member added in front of the tuplet
// address would break them, and this stops the build first.
static_assert(kShortTgfBytes == 20);

// The frame record an export works on: the caller's own for current
// callers; for callers of the 20-byte layout a full record holding its
// header and entry array, whose header goes back into the caller's record
// when the export changed the entries. Bytes past the 20 of an old caller's
// record are never read or written.
class WorkingTgf {
public:
    WorkingTgf(TGF* callers, uint32_t interfaceVersion)
        : caller(callers), full(HasTuplets(interfaceVersion))
    {
        // A current caller's record is worked on in place and never copied. For a null caller Get
        // answers null as well, and Trusted refuses it.
        if (full || !caller)
            return;
        std::memcpy(static_cast<void*>(&copy), caller, kShortTgfBytes);
        copy.ptp = 0;
        copy.numTuplets = 0;
    }
    WorkingTgf(const WorkingTgf&) = delete;
    WorkingTgf& operator=(const WorkingTgf&) = delete;

    TGF* Get() { return full ? caller : (caller ? &copy : nullptr); }
    bool WithTuplets() const { return full; }
    // Usable: not null, naming a staff measure layer, arrays the host's.
    bool Trusted()
    {
        // The null test must come first, since the other two read the record. The staff, measure
        // and layer are looked at before the arrays are walked.
        return caller && NamesAStaffMeasureLayer(*Get()) && PlugInRecordsTrusted(*Get(), full);
    }
    void CopyBack()
    {
        // After a change the caller's record still holds the address of the array that was freed.
        // Each export that replaces the array must call this, or an older plug-in would go on
        // using that address.
        if (!full && caller)
            std::memcpy(static_cast<void*>(caller), &copy, kShortTgfBytes);
    }

private:
    TGF* caller;
    bool full;
    TGF copy;
};

}  // namespace

extern "C" {

STVHOST_API TGF* SX_LoadTGF(int16_t iuList, int16_t slot, int16_t measure, int16_t layer, int16_t includeFlagged,
                            uint32_t interfaceVersion)
{
    PlugInApiGuard guard(true);
    if (measure <= 0 || layer < 0 || layer >= kLayerCount)
        return nullptr;
    const int16_t staff = GetInstFromSlot(uint16_t(iuList), slot);
    GFHOLD holder;
    // A slot without a staff does not end the call. The caller gets a record with no entries,
    // which keeps the staff value found here.
    const bool hasHolder = staff > 0 && holder.Load(uint16_t(staff), uint16_t(measure));
    TGRAF frame;
    uint16_t frameId = 0;
    if (staff > 0) {
        frameId = frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, includeFlagged != 0, nullptr,
                                       GetStaffNotationKind(staff, measure, 0), true, nullptr);
        if (frameId == 0)
            frame.Empty();
    }
    if (frame.GetEntryCount() > 0) {
        const StaffSpec spec(staff, measure, 0);
        // A measure without a frame holder has no clef of its own, so the clef in force at its
        // start is put into the holder before it is applied.
        if (!hasHolder)
            holder.clef = GetClefAtPosition(staff, measure, 0, &spec);
        frame.ApplyClef(spec, holder, 0, INT32_MAX);
    }
    // Starts after the frame is loaded and lasts to the end of the function, so the pitches
    // written to the plug-in's records are converted with the mode off.
    const PercussionModeOff percussionOff;
    const bool withTuplets = HasTuplets(interfaceVersion);
    auto* tgf = static_cast<TGF*>(LowHeapAlloc(withTuplets ? sizeof(TGF) : kShortTgfBytes));
    if (!tgf)
        return nullptr;
    // Built in a full record so that a 20-byte one is written only in its 20 bytes.
    TGF built;
    built.iuList = iuList;
    built.staffSlot = slot;
    built.inst = staff;
    built.meas = measure;
    built.layer = layer;
    built.isMirror = int16_t(hasHolder && (holder.flag & kFrameHolderFramesShared) ? 1 : 0);
    built.frame = int16_t(frameId);
    if (!PlugInRecordsFromFrame(frame, &built, withTuplets)) {
        // Entries may have been made before the tuplet array failed, so both arrays are given back
        // along with the record. The plug-in gets a whole record or null.
        FreePlugInArray(built.pent);
        FreePlugInArray(built.ptp);
        LowHeapFree(tgf);
        return nullptr;
    }
    // The addresses of the arrays pass to the returned record with this copy, and the caller owns
    // them until SX_FreeTGF.
    std::memcpy(tgf, &built, withTuplets ? sizeof(TGF) : kShortTgfBytes);
    return tgf;
}

STVHOST_API int16_t SX_FreeTGF(TGF* tgf, uint32_t interfaceVersion)
{
    if (!tgf)
        return 0;
    // Only what the host made is freed; anything else is left alone.
    FreePlugInArray(tgf->pent);
    // In a short record the tuplet address would lie past the end of its 20 bytes, so the version
    // must be the one the record was loaded with.
    if (HasTuplets(interfaceVersion))
        FreePlugInArray(tgf->ptp);
    LowHeapFree(tgf);
    return 0;
}

STVHOST_API int16_t SX_InsertEXENTRY(TGF* tgf, int16_t position, int16_t count, uint32_t interfaceVersion)
{
    PlugInApiGuard guard(false);
    WorkingTgf work(tgf, interfaceVersion);
    if (!work.Trusted())
        return 0;
    TGF& record = *work.Get();
    const int32_t entries = record.numEntries;
    if (position < 0 || position > entries || count < 0)
        return 0;
    if (count == 0)
        return 1;
    // The count is a 16-bit word on the interface.
    if (entries + count > INT16_MAX)
        return 0;
    const uint32_t grown = NewPlugInArray(entries + count, sizeof(EXENTRY));
    if (grown == 0)
        return 0;
    auto* to = static_cast<EXENTRY*>(LowHeapPointer(grown));
    if (entries > 0) {
        const auto* from = static_cast<const EXENTRY*>(LowHeapPointer(record.pent));
        std::copy(from, from + position, to);
        // Leaves a gap for the new entries. With 5 entries, 3 inserted at position 2 keep entries
        // 0 and 1 in place and move 2 to 4 up to 5 to 7, so the plug-in fills 2 to 4.
        std::copy(from + position, from + entries, to + position + count);
    }
    // Freed only after its entries were copied. If the new array could not be made, the function
    // has already returned and the old one is still in use.
    FreePlugInArray(record.pent);
    record.pent = grown;
    record.numEntries = int16_t(entries + count);
    work.CopyBack();
    return 1;
}

STVHOST_API int16_t SX_DeleteEXENTRY(TGF* tgf, int16_t first, int16_t count, uint32_t interfaceVersion)
{
    PlugInApiGuard guard(true);
    WorkingTgf work(tgf, interfaceVersion);
    if (!work.Trusted())
        return 0;
    TGF& record = *work.Get();
    if (first < 0 || first >= record.numEntries)
        return 0;
    // Cuts the range to the entries present and adds in 32 bits. With 6 entries, first 2 and count
    // 10 give an end of 6, thus four passes. A negative count gives an empty range.
    const int32_t end = std::min<int32_t>(int32_t(first) + std::max<int16_t>(count, 0), record.numEntries);
    TGRAF frame;
    FrameFromPlugInRecords(record, &frame, false);
    bool deletedStored = false;
    for (int32_t i = first; i < end; ++i) {
        // Always works on the same index, because the later entries move down after each removal.
        // An entry with a number is stored and must be deleted as such; one the plug-in added is
        // only taken out of the frame.
        if (frame.GetEntry(first)->entryNumber != 0) {
            frame.DeleteEntry(first, true, true, true);
            deletedStored = true;
        } else {
            frame.RemoveEntries(first, 1);
        }
    }
    PlugInRecordsFromFrame(frame, &record, work.WithTuplets());
    work.CopyBack();
    // Done once after the loop, and only when a stored entry went, rather than after each
    // deletion.
    if (deletedStored)
        UpdateLyricSmartShapes(true, true, 0, false, false);
    return 1;
}

STVHOST_API int32_t SX_GetTGFDuration(TGF* tgf, uint32_t interfaceVersion)
{
    PlugInApiGuard guard(false);
    WorkingTgf work(tgf, interfaceVersion);
    if (!work.Trusted())
        return 0;
    TGRAF frame;
    // The frame is a working copy for the measurement, and the plug-in's record is not written
    // back.
    FrameFromPlugInRecords(*work.Get(), &frame, false);
    return frame.GetDuration();
}

STVHOST_API int16_t SX_SaveTGF(TGF* tgf, uint32_t interfaceVersion)
{
    PlugInApiGuard guard(true);
    WorkingTgf work(tgf, interfaceVersion);
    if (!work.Trusted())
        return 0;
    const TGF& record = *work.Get();
    // The staff's percussion map is current for the save; the mode the
    // caller had comes back afterwards.
    const bool percussionMode = IsPercussionStaffMode();
    PreparePercussionMap(StaffSpec(record.inst, record.meas, 0));
    TGRAF frame;
    // The only export that asks for stored spellings to be kept, so that saving a note whose pitch
    // is unchanged does not respell it.
    FrameFromPlugInRecords(record, &frame, true);
    // Where each entry starts follows from the durations before the ties
    // are matched: entries a plug-in added carry no times of their own, and
    // at a shared time of 0 a tie's start would find itself as its end.
    frame.CalcElapsedAndDurations(0);
    // For callers below this version the chord flag is cleared in each entry, whatever the record
    // holds. This changes the working frame only, not the plug-in's records.
    if (interfaceVersion < kPlugInKeepsFlag04Version)
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            frame.GetEntry(i)->flags &= ~kEntryHasChord;
    SaveTGF(&frame, record.inst, record.meas, record.layer, nullptr, kPlugInSaveTieOptions, false, false, 1);
    SetPercussionStaffMode(percussionMode);
    return 1;
}

STVHOST_API void SX_ReduceEntries(TGF* tgf, uint32_t interfaceVersion)
{
    PlugInApiGuard guard(true);
    WorkingTgf work(tgf, interfaceVersion);
    if (!work.Trusted())
        return;
    TGF& record = *work.Get();
    TGRAF frame;
    FrameFromPlugInRecords(record, &frame, false);
    MSPEC spec;
    // A measure past the end takes the settings of the last one: measure 12 in a piece of 10 loads
    // the record of measure 10. The staff's time signature is still asked for with the record's
    // own measure.
    spec.Load(std::min<int16_t>(int16_t(record.meas), GetMeasureCount()));
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(record.inst, record.meas, spec);
    frame.ReduceEntries(true, uint16_t(record.frame), timeSig, true, true, true, nullptr, record.inst, record.meas,
                        0, INT_MAX, true, false);
    // The reduction may leave a different number of entries, so the arrays are made anew instead
    // of being written over. A plug-in must read the address and count from its record again after
    // this call.
    PlugInRecordsFromFrame(frame, &record, work.WithTuplets());
    work.CopyBack();
}

}  // extern "C"
