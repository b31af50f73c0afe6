/*
 * Finds the frame of a staff measure's layer through its frame holder, loads that frame's entries
 * into a TGRAF and answers which layers are in use. The layer loaders settle the frame id and
 * position, then pass through LoadFrameEntries, which copies the stored entries, puts their notes
 * in order and, when asked to finish, computes accidentals and elapsed positions. The queries read
 * the holder afresh or take one from the caller, and layer masks gather their answers over
 * measures and staves. A frame id of 0 stands for no frame throughout.
 */
#include "velmar/entry/layer_frame.h"

#include "velmar/db/edoc_list.h"
#include "velmar/db/edoc_rec.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/record_access.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/stored_frame_walk.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"

namespace {

bool ValidLayer(int16_t layer)
{
    return layer >= 0 && layer < kFrameHolderLayers;
}


// Whether the staff uses percussion notation at the start of the measure.
bool StaffIsPercussionAtStart(uint16_t staff, uint16_t measure);

// Puts the entry's notes into pitch order for loading. Percussion staves
// always sort; other staves keep the stored order when the entry asks to.
void PrepareEntryPitches(TENTRY& entry, uint16_t staff, uint16_t measure, bool percussion)
{
    // The stored order is kept just when both conditions hold; on a percussion staff the flag is
    // ignored.
    if (!percussion && (entry.flags2 & kEntryFlags2NotesSorted))
        return;
    PitchContext context(nullptr, percussion, false, entry.entryNumber);
    context.staff = int16_t(staff);
    context.measure = int16_t(measure);
    SortNoteSlots(entry.notes, entry.noteCount, context);
    // refNotes runs parallel to notes by slot, so after a sort it is copied again; otherwise a
    // slot would pair a note with another note's reference.
    for (int16_t i = 0; i < entry.noteCount; ++i)
        entry.refNotes[i] = entry.notes[i];
}

}  // namespace

// ---- Loading a frame -------------------------------------------------------------

bool TGRAF::LoadFrameEntries(uint16_t frameId, bool percussion, bool finish, bool respell, const KeySpec* keySpec)
{
    Empty();
    FrameRecord head;
    int16_t incidences = 0;
    bool recalcAccidentals = false;
    const StoredFrameWalk walk =
        WalkStoredFrameEntries(frameId, StoredFrameWalkSteps(), head, incidences,
                               [&](int32_t, const ENTRYREC& stored) {
                                   TENTRY entry;
                                   entry.InitFromStored(stored);
                                   // The mark is taken off the loaded copy and gathered into one
                                   // flag, so any number of marked entries leads to a single
                                   // recalculation of the frame after the walk.
                                   if (entry.flags2 & kEntryFlags2RecalcAccidentals) {
                                       recalcAccidentals = true;
                                       entry.flags2 = uint16_t(entry.flags2 & ~kEntryFlags2RecalcAccidentals);
                                   }
                                   PrepareEntryPitches(entry, staff, measure, percussion);
                                   // A negative index means the entry could not be added; the walk
                                   // is told by false.
                                   return AppendEntryCopy(entry) >= 0;
                               });
    if (walk == StoredFrameWalk::kNoFrame)
        return true;  // no record: an empty frame
    // A walk that did not complete leaves no partial frame behind: the entries gathered so far are
    // dropped.
    if (walk != StoredFrameWalk::kWalked) {
        Empty();
        return false;
    }
    // Without finish the caller gets the copied entries with their notes in order, but no
    // accidentals, elapsed positions or respelling are worked out here.
    if (!finish)
        return true;
    // Until key signatures are held the key given is the one used; none
    // stands for the key without sharps or flats.
    if (recalcAccidentals)
        CalcAccidentals(keySpec);
    // This needs the frame record that the walk put into head, so it cannot move ahead of the
    // walk.
    CalcElapsedFromFrameRecord(head, true);
    if (respell)
        RespellMarkedNotes(keySpec);
    return true;
}

bool TGRAF::LoadFrameById(uint16_t staffNumber, uint16_t measureNumber, int16_t layerIndex, uint16_t frameId,
                          bool percussion, bool respell, const KeySpec* keySpec)
{
    Empty();
    // The position must be set before the entries load, because LoadFrameEntries passes staff and
    // measure on to the pitch sorting.
    staff = staffNumber;
    measure = measureNumber;
    layer = layerIndex;
    // Id 0 is reported as false, whereas an id whose record is missing gives true and an empty
    // frame. Callers that must tell these apart cannot go by the entry count alone.
    if (frameId == 0)
        return false;
    return LoadFrameEntries(frameId, percussion, true, respell, keySpec);
}

bool TGRAF::LoadLayer(uint16_t staffNumber, uint16_t measureNumber, int16_t layerIndex)
{
    // Hidden holders are included, and with no key given the respelling falls back on the key
    // without sharps or flats.
    const uint16_t frameId = GetLayerFrameId(staffNumber, measureNumber, layerIndex, true);
    return LoadFrameById(staffNumber, measureNumber, layerIndex, frameId,
                         StaffIsPercussionAtStart(staffNumber, measureNumber), true, nullptr);
}

bool TGRAF::LoadLayerEntries(uint16_t staffNumber, uint16_t measureNumber, int16_t layerIndex)
{
    Empty();
    staff = staffNumber;
    measure = measureNumber;
    layer = layerIndex;
    const uint16_t frameId = GetLayerFrameId(staffNumber, measureNumber, layerIndex, true);
    // LoadFrameEntries is called directly here, bypassing LoadFrameById, so the test for id 0 is
    // repeated.
    if (frameId == 0)
        return false;
    return LoadFrameEntries(frameId, StaffIsPercussionAtStart(staffNumber, measureNumber), false, false, nullptr);
}

uint16_t TGRAF::LoadLayerFrame(uint16_t staffNumber, uint16_t measureNumber, int16_t layerIndex, bool includeHidden,
                               GFHOLD* holderOut, bool percussion, bool respell, const KeySpec* keySpec)
{
    GFHOLD holder;
    const bool loaded = holder.Load(staffNumber, measureNumber);
    // The holder is handed out before any test, so the caller receives it even when the layer is
    // invalid or hidden and the result is 0.
    if (holderOut)
        *holderOut = holder;
    if (!loaded || !ValidLayer(layerIndex)) {
        // On this way out and the next, the frame is emptied but staff, measure and layer are not
        // set to the requested position.
        Empty();
        return 0;
    }
    if ((holder.flag & kFrameHolderHidden) && !includeHidden) {
        Empty();
        return 0;
    }
    const uint16_t frameId = uint16_t(holder.frames[layerIndex]);
    if (!LoadFrameById(staffNumber, measureNumber, layerIndex, frameId, percussion, respell, keySpec))
        return 0;
    // A nonzero answer names the frame but does not promise entries: an id without a record loads
    // as an empty frame.
    return frameId;
}

// ---- Layer queries ---------------------------------------------------------------

uint16_t GetLayerFrameId(uint16_t staff, uint16_t measure, int16_t layer, bool includeHidden)
{
    // The layer is used as an index into the holder's frames, so it is checked first.
    if (!ValidLayer(layer))
        return 0;
    GFHOLD holder;
    if (!holder.Load(staff, measure))
        return 0;
    if ((holder.flag & kFrameHolderHidden) && !includeHidden)
        return 0;
    // Ids are held as signed 16-bit values; the cast restores large ones, for example -25536 to
    // 40000.
    return uint16_t(holder.frames[layer]);
}

bool LayerHasFrame(uint16_t staff, uint16_t measure, int16_t layer)
{
    const uint16_t frameId = GetLayerFrameId(staff, measure, layer, false);
    // A holder can name a frame that has no record, so the id alone is not enough.
    return frameId != 0 && FrameRecordExists(frameId);
}

int16_t CountLayerFrames(uint16_t staff, uint16_t measure)
{
    GFHOLD holder;
    // The hidden flag is not tested here, unlike in LayerHasFrame.
    return holder.Load(staff, measure) ? holder.CountFrames() : 0;
}

int16_t CountVisibleLayerFrames(int16_t layer, const GFHOLD& holder, const LayerPrefs prefs[4])
{
    int16_t n = 0;
    for (int16_t l = 0; l < kFrameHolderLayers; ++l) {
        if (holder.frames[l] == 0)
            continue;
        // Without prefs no layer counts as hidden. With frames in layers 0, 1 and 2, where 1 and 2
        // hide when not current, asking for layer 1 gives 2: layers 0 and 1.
        const bool hiddenWhenNotCurrent = prefs && (prefs[l].flag & kLayerHiddenWhenNotCurrent);
        if (l == layer || !hiddenWhenNotCurrent)
            ++n;
    }
    return n;
}

uint16_t GetUsedLayerMask(uint16_t staff, uint16_t measure, uint16_t mask)
{
    GFHOLD holder;
    if (!holder.Load(staff, measure))
        return mask;
    // A hidden holder still adds its layer bits. Starting from 0, one with frames in layers 0 and
    // 2 gives 0x8005.
    if (holder.flag & kFrameHolderHidden)
        mask = uint16_t(mask | kLayerMaskHidden);
    for (int16_t l = 0; l < kFrameHolderLayers; ++l)
        if (holder.frames[l] != 0)
            mask = uint16_t(mask | (1u << l));
    return mask;
}

bool IsLayerInMask(int16_t layer, uint16_t mask)
{
    // The layer check keeps the shift in range and stops layer 15 from matching the hidden bit.
    return ValidLayer(layer) && (mask & (1u << layer)) != 0;
}

int16_t CountLayersInMask(uint16_t mask)
{
    int16_t n = 0;
    // The loop covers the four layer bits, so the hidden bit is not counted: 0x8005 gives 2.
    for (int16_t l = 0; l < kFrameHolderLayers; ++l)
        if (mask & (1u << l))
            ++n;
    return n;
}

uint16_t GetUsedLayersInRegion(const EREGION& region)
{
    uint16_t mask = 0;
    const uint16_t list = region.GetIUList();
    // Both ends are inclusive, and the 32-bit counters can step past an end of 32767 where a
    // 16-bit one would wrap.
    for (int32_t slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
        INSTUSED used;
        const int16_t staff = GetInstFromSlot(list, slot, kAnySlotKind, &used);
        if (staff == 0)
            break;
        // Unlike a slot with staff 0, which ends the walk, a non-staff slot is skipped and later
        // slots still count.
        if (used.IsNonStaffSlot())
            continue;
        // The mask is passed in and taken back, so bits found in earlier measures and staves are
        // kept.
        for (int32_t measure = region.GetStartMeas(); measure <= region.GetEndMeas(); ++measure)
            mask = GetUsedLayerMask(uint16_t(staff), uint16_t(measure), mask);
    }
    return mask;
}

namespace {

bool EntryHasPitch(const TENTRY& entry, uint16_t pitchWord)
{
    // Whole pitch words are compared, so pitchWord must be in the same form as the words in the
    // frame.
    if (!(entry.flags & kEntryIsNote))
        return false;
    for (int16_t i = 0; i < entry.noteCount && i < kMaxEntryNotes; ++i)
        if (entry.notes[i].pitchWord == pitchWord)
            return true;
    return false;
}

}  // namespace

bool FrameEntryHasNote(const LTGRAF& frame, int32_t index, uint16_t pitchWord)
{
    const TENTRY* entry = frame.GetEntry(index);
    if (!entry)
        return false;
    if (EntryHasPitch(*entry, pitchWord))
        return true;
    // The bound is checked against the entry count before the following entry is fetched.
    if (!(entry->flags & kEntryLaunchesVoice2) || index + 1 >= frame.GetEntryCount())
        return false;
    const TENTRY* next = frame.GetEntry(index + 1);
    constexpr uint32_t kVoice2Note = uint32_t(kEntryValid) | kEntryIsNote | kEntryInVoice2;
    // Comparing with the full mask demands the valid, note and voice-2 bits together; a plain
    // nonzero test would accept any one of them.
    return next && (next->flags & kVoice2Note) == kVoice2Note && EntryHasPitch(*next, pitchWord);
}

namespace {

// Staff specs are not yet built per position, so no staff answers as a
// percussion staff here; the percussion maps' query takes this over.
bool StaffIsPercussionAtStart(uint16_t staff, uint16_t measure)
{
    (void)staff;
    (void)measure;
    return false;
}

}  // namespace
