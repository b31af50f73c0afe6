/*
 * Converts notes to the notation of the staff they stand on, working from source pitch records
 * that tell, per note, the key, the position and the kind of staff it came from. A paste writes
 * those records itself before ChangeNotesForNotationStyles runs; ApplyStaffNotationToRegion first
 * writes them from the notes as they stand, then runs the same conversion and deletes them. The
 * conversion changes stored entries and note codes rather than the walk's frame, so a layer whose
 * notes left a percussion staff is loaded afresh and saved when it ends. AssignTablatureStrings is
 * a separate walk that needs no source records and changes its frame directly.
 */
#include "stv/clip/notation_style_changes.h"

#include <climits>

#include "stv/clip/paste_frame.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/staff_spec.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/playback/staff_playback_value.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/view/busy_progress.h"
#include "velmar/view/cell_redraw.h"

// What one staff measure needs for its conversions. The iterator owns it from constructor to
// destructor, and BeginCell refills it, so the holder is still at hand when EndLayer saves.
struct ChangeNotesForNotationStylesIterator::CellState {
    KeySpec key;
    StaffSpec spec;
    GFHOLD holder;
    int16_t style = kNotationStyleStandard;
};

namespace {

// False when the note has no source record; Entry then leaves that note as it is.
bool LoadSourcePitch(int32_t entryNumber, int16_t noteId, SourcePitchRecord* out)
{
    return FindNoteDetail(kPasteNoteWordsTag, entryNumber, noteId, out, nullptr) >= 0;
}

// A note re-pitched off a percussion staff: the frame works out its
// accidentals again when next loaded, and the notes are no longer in the
// order a percussion staff keeps.
void MarkRepitched(ENTRYREC& record)
{
    record.flags2 = uint16_t((record.flags2 | kEntryFlags2RecalcAccidentals) & ~kEntryFlags2NotesSorted);
}

}  // namespace

ChangeNotesForNotationStylesIterator::ChangeNotesForNotationStylesIterator(const EREGION& region,
                                                                           int16_t entryMode, int16_t exitMode)
    : IterateEntries(region, nullptr), percussionEntryMode(entryMode), pitchedExitMode(exitMode),
      cell(new CellState)
{
}

ChangeNotesForNotationStylesIterator::~ChangeNotesForNotationStylesIterator()
{
    delete cell;
}

void ChangeNotesForNotationStylesIterator::BeginCell()
{
    cell->key.LoadForStaffMeas(staff, measure);
    // Stands for no layer prepared yet. Without the reset, a cell starting on the layer number the
    // last one ended on would keep its frame unprepared.
    preparedLayer = 4;
    // Read before a percussion map is loaded and put back by EndCell, so a change of the mode
    // within this cell does not outlast it.
    savedPercussionMode = IsPercussionStaffMode();
    // The spec is taken at position 0, so one notation style holds for the whole measure in this
    // walk.
    cell->spec = StaffSpec(staff, measure, 0);
    cell->style = NotationStyleOf(cell->spec);
    // NoteTypeAtLevel and FindPercussionNoteIndex take no map argument, so the staff's map has to
    // be loaded before Entry calls them.
    if (cell->style == kNotationStylePercussion)
        LoadPercussionMap(cell->spec);
    cell->holder.Load(uint16_t(staff), uint16_t(measure));
}

void ChangeNotesForNotationStylesIterator::EndCell()
{
    SetPercussionStaffMode(savedPercussionMode);
}

void ChangeNotesForNotationStylesIterator::Entry(TENTRY& current)
{
    // Done once per layer, at its first entry. It has to come before the note loop, which reads
    // the clef and the notation mark that are set here on the frame's entries.
    if (preparedLayer != layer) {
        frame.ApplyClef(cell->spec, cell->holder, 0, INT_MAX);
        if (cell->style == kNotationStylePercussion) {
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
                if (TENTRY* each = frame.GetEntry(i))
                    each->notationKind = kEntryNotationMarkPercussion;
        } else if (cell->style == kNotationStyleTablature) {
            frame.PrepareEntriesForLayout(cell->spec, &cell->key, measure, 0, INT_MAX);
        }
        preparedLayer = layer;
    }
    const int32_t entryNumber = current.entryNumber;
    const bool onPercussion = current.notationKind == kEntryNotationMarkPercussion;
    bool codeStored = false;
    bool codeDeleted = false;
    bool lastLeftPercussion = false;

    // Step 5 of a note: a new pitch from its source key or its position.
    auto repitch = [&](int16_t noteId, const SourcePitchRecord& source, bool fromKey, bool leaving) {
        // Loads and saves the stored entry anew on every call and finds the note by its id, so in
        // a chord the save for the second note carries the new pitch of the first. A missing entry
        // or note ends it with nothing changed.
        ENTRYREC record;
        if (!LoadEntry(entryNumber, &record))
            return;
        const int16_t index = record.FindNoteById(noteId);
        if (index < 0)
            return;
        ENOTE& note = record.notes[index];
        if (fromKey) {
            SetNoteFromMidiKey(source.sourceKey, &note, &cell->key);
        } else {
            // The stored position less its offset goes in as the number: a stored 14 is passed as
            // 4. The type only receives a result that is not used.
            uint16_t type = 0;
            SetPitchWordFromMidiKey(&note, int16_t(source.sourcePosition - kSourcePositionOffset), 0, true, &type);
        }
        // Only a note leaving a percussion staff asks for its layer to be saved again in EndLayer;
        // one that stays on percussion has just its entry saved.
        if (leaving) {
            MarkRepitched(record);
            resave = true;
        }
        SaveEntry(&record);
    };

    const int16_t count = current.noteCount < kMaxEntryNotes ? current.noteCount : int16_t(kMaxEntryNotes);
    for (int16_t n = 0; n < count; ++n) {
        const int16_t noteId = GetNoteId(current.notes[n]);
        SourcePitchRecord source;
        if (!LoadSourcePitch(entryNumber, noteId, &source))
            continue;
        // The two flags make four cases. A note that was pitched and still is matches no branch
        // below and stays untouched.
        const bool fromPercussion = source.sourceMark == kEntryNotationMarkPercussion;
        lastLeftPercussion = false;
        if (fromPercussion && !onPercussion) {
            // The code is dropped whichever way the pitch is then found. Whether the entry's
            // detail flag can go too is decided after the loop, when the other notes have been
            // seen.
            if (DeletePercNoteCode(entryNumber, uint16_t(noteId)))
                codeDeleted = true;
            lastLeftPercussion = true;
            if (pitchedExitMode == kPitchedExitFromKey) {
                repitch(noteId, source, true, true);
                continue;
            }
            // The staff position it had, read under the clef it now stands in,
            // spelled in the key in effect: the staff step is counted from the
            // key's tonic and carries no alteration of its own, so the note
            // takes the key signature's sharp or flat for that step.
            ENTRYREC record;
            if (!LoadEntry(entryNumber, &record))
                continue;
            const int16_t index = record.FindNoteById(noteId);
            if (index < 0)
                continue;
            const ClefDef* clef = GetClefDef(current.clef);
            const int16_t adjust = clef ? clef->adjust : 0;
            // With a stored position of 15, a clef adjust of 3 and a key base of 1, the step from
            // C is 15 - 3 - 10 = 2, and the pitch word is made from 2 - 1 = 1. Without a clef
            // definition the adjust counts as 0.
            const int16_t stepFromC = int16_t(source.sourcePosition - adjust - kSourcePositionOffset);
            const int16_t keyBase = int16_t(int16_t(cell->key.tonicStep) + cell->key.keyAttrs.stepOffset);
            record.notes[index].pitchWord = DisplacementToPitchWord(int16_t(stepFromC - keyBase), 0);
            MarkRepitched(record);
            resave = true;
            SaveEntry(&record);
        } else if (!fromPercussion && onPercussion) {
            // 0 means that no note type was found, and sends the note to the re-pitching below.
            uint16_t type = 0;
            if (percussionEntryMode == kPercussionEntryByKey) {
                type = MapPercussionNote(-1, GetStaffPlaybackValue(staff, layer), source.sourceKey);
            } else {
                type = NoteTypeAtLevel(int16_t(source.sourcePosition - kSourcePositionOffset));
            }
            if (type != 0) {
                PercNoteCode code{uint16_t(noteId)};
                code.noteType = type;
                if (SavePercNoteCode(code, entryNumber) >= 0)
                    codeStored = true;
            } else {
                // Only the by-position mode pitches from the position here; the by-key mode and
                // the third mode both fall back to the source key.
                repitch(noteId, source, percussionEntryMode != kPercussionEntryByPosition, false);
            }
        } else if (fromPercussion && onPercussion) {
            const PercNoteCode code(entryNumber, uint16_t(noteId));
            // A code the loaded map knows is still good here and is kept. A missing code, or one
            // whose type the map lacks, is removed and the note pitched from its source key
            // instead.
            if (!code.IsEmpty() && FindPercussionNoteIndex(code.noteType) >= 0)
                continue;
            if (DeletePercNoteCode(entryNumber, uint16_t(noteId)))
                codeDeleted = true;
            repitch(noteId, source, true, false);
        }
    }
    // The detail flag is settled once for the whole chord, from a record loaded after the loop, so
    // the pitches saved there are not overwritten. A stored code outweighs a deleted one, and
    // after deletions alone the flag goes only when no note of the entry has a code left.
    if (codeStored) {
        ENTRYREC record;
        if (LoadEntry(entryNumber, &record)) {
            record.flags |= kEntryHasNoteDetails;
            if (lastLeftPercussion) {
                MarkRepitched(record);
                resave = true;
            }
            SaveEntry(&record);
        }
    } else if (codeDeleted && !PercNoteCodeExists(entryNumber)) {
        ENTRYREC record;
        if (LoadEntry(entryNumber, &record)) {
            record.flags &= ~kEntryHasNoteDetails;
            SaveEntry(&record);
        }
    }
}

void ChangeNotesForNotationStylesIterator::EndLayer()
{
    if (!resave)
        return;
    // Frame-level data follows the changed entries.
    TGRAF fresh;
    // The frame is loaded again from the stored entries because the new pitches were written
    // there; the walk's own frame still holds the notes from before.
    if (fresh.LoadLayer(uint16_t(staff), uint16_t(measure), layer))
        SaveTGF(&fresh, staff, measure, layer, &cell->holder, 0, false, false, 0);
    resave = false;
}

namespace {

// Whether any note's source record names a percussion staff: such a note is
// pitched again wherever it now stands.
bool AnySourceOnPercussion()
{
    DetailRecKey key;
    // The tag is checked as well, which ends the loop should the key step on to records of another
    // kind. The entry number is put together from two halves: 1 and 2 give 65538.
    while (key.NextEntryDetail(kPasteNoteWordsTag) && key.tag == kPasteNoteWordsTag) {
        SourcePitchRecord source;
        const int32_t entry = int32_t((uint32_t(key.cmp1) << 16) | key.cmp2);
        if (LoadEntryDetailRecord(kPasteNoteWordsTag, entry, key.incident, &source, nullptr) &&
            source.sourceMark == kEntryNotationMarkPercussion)
            return true;
    }
    return false;
}

// Whether a staff measure of the region, taken as the walk over its entries
// takes them, has the percussion style: its notes take percussion codes.
bool AnyPercussionCell(const EREGION& region)
{
    uint16_t list = 0;
    int16_t top = 0;
    int16_t bottom = 0;
    // The test for a positive measure also ends the loop when the region runs to 32767, where the
    // 16-bit counter would wrap to a negative number and still compare as lower.
    for (int16_t measure = region.GetStartMeas(); measure <= region.GetEndMeas() && measure > 0; ++measure) {
        if (!region.GetSlotRangeWithIUList(&list, &top, &bottom))
            break;
        const IULIST slots(list);
        for (int32_t slot = top; slot <= bottom; ++slot) {
            INSTUSED record;
            const int16_t staff = slots.GetInstFromSlot(slot, kAnySlotKind, &record);
            // Staff 0 marks the end of the list, so the rest of this measure's slots is not looked
            // at; slots that hold something other than a plain staff are merely passed over.
            if (staff == 0)
                break;
            if (record.slotKind != kInstSlotStaff || staff < 0)
                continue;
            if (NotationStyleOf(StaffSpec(staff, measure, 0)) == kNotationStylePercussion)
                return true;
        }
    }
    return false;
}

}  // namespace

void ChangeNotesForNotationStyles(const EREGION& region, int16_t percussionEntryMode, int16_t pitchedExitMode)
{
    // A note changes only when it stands on a percussion staff or came from
    // one; on other staves the walk reads every frame and changes nothing.
    // The source records are looked through as the score holds them.
    if (GetCurrentRecordPartID() == 0 && !AnySourceOnPercussion() && !AnyPercussionCell(region))
        return;
    // While a part is current the shortcut above is not taken, and the walk runs whatever the two
    // checks would have found. The source records stay in place afterwards; deleting them is up to
    // the caller.
    ChangeNotesForNotationStylesIterator iterator(region, percussionEntryMode, pitchedExitMode);
    iterator.Run();
}

// ---- The staff-notation change ------------------------------------------------

namespace {

constexpr int32_t kDefaultPercussionMidiMap = 0;
// The answer for a note type without a key in the map; the note then keeps the key worked out from
// its own pitch.
constexpr uint8_t kNoKeyForType = 255;
// The source mark of a note that did not stand on a percussion staff.
constexpr int16_t kPitchedSourceMark = 0;

// Notes every note of the region as the paste notes the notes it places:
// where it comes from, here the note as it stands.
class NoteSourcesIterator : public IterateEntries {
public:
    NoteSourcesIterator(const EREGION& region, BUSYPROGRESS* progress) : IterateEntries(region, progress) {}

protected:
    void BeginCell() override
    {
        key.LoadForStaffMeas(staff, measure);
        spec = StaffSpec(staff, measure, 0);
        holder.Load(uint16_t(staff), uint16_t(measure));
        preparedLayer = 4;
    }
    void Entry(TENTRY& current) override
    {
        // The clef has to be applied before the first entry of a layer is read, because the
        // recorded staff position depends on it.
        if (preparedLayer != layer) {
            frame.ApplyClef(spec, holder, 0, INT_MAX);
            preparedLayer = layer;
        }
        const ClefDef* clef = GetClefDef(current.clef);
        const int16_t adjust = clef ? clef->adjust : 0;
        const int16_t count = current.noteCount < kMaxEntryNotes ? current.noteCount : int16_t(kMaxEntryNotes);
        for (int16_t n = 0; n < count; ++n) {
            SourcePitchRecord source;
            source.noteId = GetNoteId(current.notes[n]);
            int16_t alteration = 0;
            const int16_t displacement = PitchWordToDisplacement(current.notes[n].pitchWord, &alteration);
            source.sourceKey = DisplacementToMidiKey(displacement, alteration, &key);
            // A displacement of 4 under a clef adjust of 3 is recorded as 4 + 3 + 10 = 17; the
            // conversion later takes the 10 off again, and the adjust of the clef then in force.
            source.sourcePosition = int16_t(displacement + adjust + kSourcePositionOffset);
            source.sourceMark = kPitchedSourceMark;
            // The note's own code, not the style of its staff, decides whether it counts as
            // percussion. That still holds after the staff has been given another style, when the
            // code is what remains of the old one.
            if (NoteHasPercNoteCode(current.entryNumber, uint16_t(source.noteId))) {
                source.sourceMark = kEntryNotationMarkPercussion;
                const PercNoteCode code(current.entryNumber, uint16_t(source.noteId));
                const uint8_t typeKey = LibraryKeyForType(kDefaultPercussionMidiMap, code.noteType);
                if (typeKey != kNoKeyForType)
                    source.sourceKey = typeKey;
            }
            SaveNoteDetail(kPasteNoteWordsTag, current.entryNumber, source.noteId, &source);
        }
    }

private:
    KeySpec key;
    StaffSpec spec;
    GFHOLD holder;
    int16_t preparedLayer = 4;
};

}  // namespace

bool ApplyStaffNotationToRegion(const EREGION& region)
{
    StartUndoEdit(kUndoStaffNotationChange, 0, 0, nullptr, 0, nullptr);
    // Records left by an interrupted paste must not speak for these notes.
    DeleteAllDetailRecordsOfTag(kPasteNoteWordsTag);
    BUSYPROGRESS progress;
    // The whole region is noted before any note is changed, since the conversion alters the very
    // pitches and codes these records are made from.
    NoteSourcesIterator sources(region, &progress);
    if (!sources.Run()) {
        // Broken off while the notes were being noted: nothing changed yet.
        CancelUndoEdit();
        return true;
    }
    ChangeNotesForNotationStyles(region, int16_t(GetPercussionEntryMode()), int16_t(GetPitchedExitMode()));
    DeleteAllDetailRecordsOfTag(kPasteNoteWordsTag);
    // EndUndoEdit tells whether an edit was kept; without one there is nothing to redraw.
    if (EndUndoEdit(0, 0))
        RedrawRegionCells(region);
    return true;
}

// ---- Strings and frets ----------------------------------------------------------

namespace {

// Looks the staff up at the position of every entry, so a notation style that starts or ends
// inside a measure is followed, unlike in the conversion walk above.
class TablatureStringsIterator : public IterateEntries {
public:
    TablatureStringsIterator(const EREGION& region, int16_t lowestFret) : IterateEntries(region), lowest(lowestFret) {}

protected:
    void BeginCell() override
    {
        key.LoadForStaffMeas(staff, measure);
        holder.Load(uint16_t(staff), uint16_t(measure));
    }
    void Entry(TENTRY& current) override
    {
        const StaffSpec at(staff, measure, current.elapsed);
        if (NotationStyleOf(at) != kNotationStyleTablature)
            return;
        // The instrument is kept from entry to entry and across cells, and loaded again only when
        // its id changes. The flag covers the first entry, when the id held does not come from a
        // load.
        if (!instrumentLoaded || instrument.id != at.record.fretInstId) {
            instrument.Load(at.record.fretInstId);
            instrumentLoaded = true;
        }
        // The staff's word: its lowest fret (high byte) and the further
        // setting passed on (low byte).
        const uint16_t staffLowest = uint16_t(at.record.tabBytes >> 8);
        // A staff word of 0x0205 has lowest fret 2 and further setting 5. A requested -1 then
        // gives fret 2, a requested 7 gives 7, and 0 counts as a real request.
        const uint16_t fret = lowest < 0 ? staffLowest : uint16_t(lowest);
        current.EnsureTabNotes();
        if (instrument.AssignStringsAndFrets(current, &key, fret, true, uint16_t(at.record.tabBytes & 0xFF)))
            changed = true;
    }
    void EndLayer() override
    {
        // The strings were assigned on the entries of the walk's own frame, so that frame is what
        // gets saved here.
        if (changed)
            SaveTGF(&frame, staff, measure, layer, &holder, 0, false, false, 0);
        changed = false;
    }

private:
    int16_t lowest;
    KeySpec key;
    GFHOLD holder;
    FretInstrument instrument;
    bool instrumentLoaded = false;
    bool changed = false;
};

}  // namespace

void AssignTablatureStrings(const EREGION& region, int16_t lowestFret, bool redraw)
{
    StartUndoEdit(kUndoAssignTablatureStrings, 0, 0, nullptr, 0, nullptr);
    TablatureStringsIterator iterator(region, lowestFret);
    iterator.Run();
    // The edit is closed whether or not a redraw is wanted, and before the cells are drawn.
    const bool recorded = EndUndoEdit(0, 0);
    if (redraw && recorded)
        RedrawRegionCells(region);
}
