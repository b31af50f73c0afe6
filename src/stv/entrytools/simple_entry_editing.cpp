/*
 * Turns caret commands into edits of the current layer: a duration is placed at the caret,
 * overwrites the entries it covers and runs on over barlines, or a pitch joins the selected chord.
 * SimpleCaretCommand picks the action. EnterAtCaret loads the measure into a frame, finds the run
 * of entries the duration covers and passes it to PlaceDurationAtEntries, which works through
 * InsertFrameEntry and RewriteEntryContent. These change the frame in memory and leave the entry's
 * index in SePendingCurrent; once the frame is saved, SeMakePendingCurrent turns the index into
 * the selection. Entering, repitching and filling pass their transaction to
 * SaveCaretStateAfterEdit before the undo step closes.
 */
#include "stv/entrytools/simple_entry_editing.h"

#include <algorithm>
#include <vector>

#include "stv/entrytools/sc_simple_tuplet_dialog.h"
#include "velmar/playback/entry_midi_input.h"
#include "stv/entrytools/simple_entry_caret.h"
#include "stv/entrytools/simple_entry_state.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/measure_staff_info.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measures/frame_filling.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/services/view_services.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/options/music_spacer.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/records/legaldur.h"
#include "stv/measuretools/place_articulation.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/playback/staff_playback_value.h"
#include "velmar/playback/velmar_midi_player.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/records/layers.h"
#include "velmar/view/staff_measure_redraw.h"
#include "win32/windows.h"
#include "resources/resource_ids.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr int32_t kSeFillRestsUndoId = IDS_SE_FILL_RESTS_UNDO;
// Tie bits of a note's noteWord. They belong to the note, not the entry, so a chord can be tied in
// part.
constexpr uint32_t kSeNoteTieForward = 0x40000000;
constexpr uint32_t kSeNoteTieBack = 0x20000000;
constexpr uint8_t kSeDefaultKeyVelocity = 64;
constexpr int32_t kSeArticulationUndoId = IDS_SE_ARTICULATION_UNDO;
constexpr uint32_t kSeRelayoutViewsHint = 4104;
constexpr uint32_t kSeNudgeViewsHint = 16;

// Stands in for the tuplet dialog when set. The pointer is stored and not copied, so the caller
// keeps the answer alive until it sets another one or null.
const SimpleTupletDialogAnswer* SeTupletAnswer = nullptr;

// The entry the last placement made current, by index in the frame being
// edited: its number is known only once the frame is saved.
int32_t SePendingCurrent = -1;

// The end is exclusive: an entry covers positions from elapsed up to, but not including, this
// value. The tests for the entry under the caret rely on it, so a position on the border of two
// entries belongs to the later one.
int32_t SeEntryEnd(const TENTRY& e)
{
    return e.elapsed + e.actualDuration;
}

bool SeIsNote(const TENTRY& e)
{
    return (e.flags & kEntryIsNote) != 0;
}

// Elapsed positions and actual durations are derived values. This has to run after an insertion, a
// deletion or a changed notated duration, before a later step reads positions or the frame's total
// length.
void SeRecalc(TGRAF& frame)
{
    frame.CalcElapsedAndDurations(0);
}

// The layer is the current one at the moment of saving, as it is when the frames here are loaded,
// so the current layer must not change between the load and the save of an edit.
void SeSaveFrame(TGRAF& frame, int16_t staff, int16_t measure)
{
    SaveTGF(&frame, staff, measure, GetCurrentLayer(), nullptr, 0, false, false, 0);
}

// The ties of every note of an entry.
void SeApplyTies(TENTRY& e, bool tieForward, bool tieBack)
{
    // The tie tool adds a forward tie to whatever is placed, on top of the ties the caller asks
    // for. Bits are set here and not cleared, so a false argument leaves an existing tie alone. A
    // rest has no notes and passes through unchanged.
    const bool forward = tieForward || GetSimpleEntryState().TestFlags(kSimpleTie);
    for (int16_t i = 0; i < e.noteCount; ++i) {
        if (forward)
            e.notes[i].noteWord |= kSeNoteTieForward;
        if (tieBack)
            e.notes[i].noteWord |= kSeNoteTieBack;
    }
}

// Tuplet records are stored under the entry number, so an entry that has no number yet has none to
// delete. The flag is cleared in both cases, to agree with the records.
void SeDeleteTupletsOf(TENTRY& e)
{
    if (e.entryNumber != 0)
        DeleteEntryTuplets(e.entryNumber);
    e.flags &= ~uint32_t(kEntryStartsTuplet);
}

// Does nothing unless the tuplet tool is on, so callers can run it for each placed entry. The
// result of ToggleSimpleTuplet is dropped: when the dialog is cancelled, the entry stays placed
// without a tuplet.
void SeTupletStep(TGRAF& frame, int16_t index, int16_t staff, int16_t measure, bool noDialog, bool allowRemove)
{
    if (!GetSimpleEntryState().TestFlags(kSimpleTuplet))
        return;
    TIMESIG time;
    time.SetForStaffMeasure(staff, measure);
    ToggleSimpleTuplet(frame, index, staff, measure, noDialog, time, allowRemove);
}

// The string a tablature note is played on, kept with the note's id.
void SeStoreTabString(TENTRY& e, int16_t index, int16_t string)
{
    // The record is filed under the entry number and finds its note by the note id, so both have
    // to exist before it is saved. A newly placed entry has neither, and they are made here.
    if (e.entryNumber == 0)
        e.entryNumber = CreateEntry();
    if (GetNoteId(e.notes[index]) == 0)
        e.AssignNoteIds(false, nullptr);
    TABALTER alter;
    alter.noteId = GetNoteId(e.notes[index]);
    alter.string = string;
    alter.Save(e.entryNumber);
    e.flags |= kEntryHasNoteDetails;
}

// The caret's percussion note type kept with the note.
void SeStorePercussionType(TENTRY& e, int16_t index, int16_t noteType)
{
    if (e.entryNumber == 0)
        e.entryNumber = CreateEntry();
    if (e.entryNumber == 0)
        return;
    if (GetNoteId(e.notes[index]) == 0)
        e.AssignNoteIds(false, nullptr);
    PercNoteCode code;
    code.noteType = uint16_t(noteType);
    // The flag says that note details are stored for the entry, so it is set after the save
    // reports success.
    if (SavePercNoteCodeForNote(code, e.entryNumber, uint16_t(GetNoteId(e.notes[index]))) >= 0)
        e.flags |= kEntryHasNoteDetails;
}

// The caret pitch as a note of the entry (slot 0), ties from `keep`.
void SePutCaretPitch(TGRAF& frame, TENTRY& e, int16_t staff, int16_t measure, uint32_t keep)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    int16_t displacement = 0;
    int16_t alteration = 0;
    int16_t string = -1;
    caret.GetCaretPitch(&displacement, &alteration, &string, nullptr);
    const KeySpec key(staff, measure);
    // The caret names the written pitch: on a staff shown transposed the
    // frame is read and the note placed at written pitch, and all of it
    // goes back to sounding pitch afterwards.
    MeasureStaffInfo info;
    // A tablature pitch, with a string of 0 or more, is left out of the transposition. The step
    // back further down repeats the same condition, so the frame is turned round either twice or
    // not at all.
    info.Load(staff, measure);
    const bool transposed = info.transposition != 0 && string < 0;
    if (transposed)
        frame.Transpose(info.transposition, info.isTransposed != 0, &key, &key, false, false);
    // Skipped while an accidental tool is on, so that the caret's own alteration stands. Otherwise
    // a sharp earlier in the measure on the same step turns an alteration of 0 into 1; a carried
    // value of 0 leaves the caret's alteration as it was. The search runs while the frame is at
    // written pitch, because the caret's displacement is written pitch too.
    if (!(GetSimpleEntryState().flags & kSimpleAccidentalGroup) && string < 0) {
        // An accidental earlier in the measure carries to the same step.
        const int16_t carried = frame.FindPrecedingNoteValue(frame.IndexOfEntry(&e), displacement, &key);
        if (carried != 0)
            alteration = carried;
    }
    // The entry's old notes go first, so the caret pitch becomes its one note. The chord command
    // does not come through here: it adds its note to the ones already there.
    e.SetNoteCount(0);
    const int16_t index = e.AddNoteByDisplacement(displacement, alteration, &key, nullptr);
    if (transposed)
        frame.Transpose(info.transposition, info.isTransposed != 0, &key, &key, true, false);
    if (index >= 0) {
        e.notes[index].noteWord |= keep;
        if (string > 0)
            SeStoreTabString(e, index, string);
        int16_t noteType = 0;
        caret.GetCaretPitch(nullptr, nullptr, nullptr, &noteType);
        if (noteType != 0)
            SeStorePercussionType(e, index, noteType);
    }
}

// The saved frame's entry made current after the edit.
void SeMakePendingCurrent(TGRAF& frame, int16_t staff, int16_t measure)
{
    // No entry is pending at -1, and an index past the end can't be used. In both cases the old
    // selection stays as it is.
    if (SePendingCurrent < 0 || SePendingCurrent >= frame.GetEntryCount())
        return;
    TENTRY* e = frame.GetEntry(SePendingCurrent);
    // The old selection is emptied first, so no note mask from another entry survives. The entry
    // number is written last and comes from the saved entry.
    GetNoteSelection() = NoteSelection();
    MakeEntryCurrent(*e, 0, staff, measure, false, false);
    GetNoteSelection().entryNumber = e->entryNumber;
}

// After an edit of staff measures first..last of one staff: respaced,
// lyric lines kept in step, the layout marked for the pass note entry puts
// off, and the measures redrawn (or every view told when measures moved).
// Answers the respace result.
uint16_t SeAfterEdit(int16_t staff, int16_t first, int16_t last, bool caretParked, bool scroll)
{
    (void)caretParked;
    (void)scroll;
    const uint16_t result = AutoRespaceMeasures(first, last, staff);
    UpdateLyricSmartShapes(true, true, uint16_t(staff), false, false);
    RefreshPlaybackControls();
    LayoutUpdatePending = true;
    if (result & kSpacedWidthChanged) {
        UpdateDocumentViews(kSeRelayoutViewsHint);
    } else {
        // Counted in 32 bits: a 16-bit count wraps past measure 32767 and
        // an edit there would never finish redrawing.
        for (int32_t m = first; m <= last; ++m)
            RedrawStaffMeasure(int16_t(m));
    }
    return result;
}

// The measure's beams start again at each beat of its time signature, as
// every other simple-entry edit leaves them: a note typed into a beam never
// joins it across a beat. Beam breaks the user set by hand stay.
void SeRebeam(TGRAF& frame, int16_t staff, int16_t measure)
{
    TIMESIG time;
    time.SetForStaffMeasure(staff, measure);
    // Beats are found from elapsed positions, so these have to be current before the beams are
    // divided.
    SeRecalc(frame);
    frame.RebeamToTimeSig(time, 0, time.GetMeasureDuration(), false, false);
}

// Some valid entry of the frame has a notated duration no single note or
// dotted note can show.
bool SeHasIllegalDuration(const TGRAF& frame)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* e = frame.GetEntry(i);
        int32_t nearest = 0;
        if ((e->flags & kEntryValid) && !legaldur(e->notatedDuration, &nearest, true))
            return true;
    }
    return false;
}

// Splits the lengths no single note can show, over the whole range of the frame. The frame being
// edited is the one changed; the second frame is loaded for its record id alone and is thrown
// away. Entries can be added, so indices taken before the call may no longer point to the same
// entry.
void SeReduceToLegal(TGRAF& frame, int16_t staff, int16_t measure)
{
    TIMESIG time;
    time.SetForStaffMeasure(staff, measure);
    const KeySpec key(staff, measure);
    // The stored frame record of the layer, for its elapsed positions.
    TGRAF stored;
    const uint16_t frameId = stored.LoadLayerFrame(uint16_t(staff), uint16_t(measure), GetCurrentLayer(), false,
                                                   nullptr, false, false, nullptr);
    frame.ReduceEntries(true, frameId, time, true, false, false, &key, staff, measure, 0, INT32_MAX, false, false);
}

// The entry of the frame holding the note selection; -1 when none.
int32_t SeSelectedEntry(const TGRAF& frame)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        if (frame.GetEntry(i)->HasSelection())
            return i;
    return -1;
}

// The selected entry of the current cell takes the caret pitch, ties kept,
// in one undo step.
void SeRewriteSelectedWithCaretPitch()
{
    // The checks all come before the undo step is opened, so no early return leaves one open.
    const SimpleCurrentCell cell = GetSimpleCurrentCell();
    if (cell.staff == 0 || cell.measure == 0)
        return;
    TGRAF frame;
    if (!LoadLayerFrameForEdit(frame, cell.staff, cell.measure, GetCurrentLayer()))
        return;
    const int32_t index = SeSelectedEntry(frame);
    if (index < 0)
        return;
    const uint32_t transaction = StartUndoEdit(kSimpleEntryPitchUndoId, 0, kSimpleEntryToolId, nullptr, 0, nullptr);
    SePendingCurrent = -1;
    // Ties are kept and the new pitch is played. If the rest tool is on, RewriteEntryContent makes
    // the entry a rest even though no rest is asked for here.
    RewriteEntryContent(frame, int16_t(index), cell.staff, cell.measure, true, false, true);
    SeSaveFrame(frame, cell.staff, cell.measure);
    SeMakePendingCurrent(frame, cell.staff, cell.measure);
    SaveCaretStateAfterEdit(transaction);
    EndUndoEdit(0, 0);
    // The entry's notated duration is not touched, so the measure is redrawn without the respacing
    // that entering a note brings.
    RedrawStaffMeasure(cell.measure);
}

}  // namespace

void SetSimpleTupletDialogAnswer(const SimpleTupletDialogAnswer* answer)
{
    SeTupletAnswer = answer;
}

// Converts a duration at an entry inside a tuplet. Without snap, a notated length becomes the time
// it takes in the tuplet; with snap, a length of time goes back to a notated one. Outside a
// tuplet, or for an index below 0, the duration comes back unchanged. A tuplet that starts at the
// entry itself counts when keep is true.
int32_t TupletScaledDuration(TGRAF& frame, int16_t index, int32_t vdu, bool keep, bool snap)
{
    int16_t first = -1;
    if (index < 0 || !frame.FindTupletContaining(index, &first))
        return vdu;
    TupletRec found;
    bool have = false;
    for (int32_t i = 0; i < frame.GetTupletCount(); ++i) {
        TupletRec rec;
        // Several tuplets can start at the same entry; the first one in the list that also reaches
        // the index is taken.
        if (!frame.GetTuplet(i, &rec) || rec.firstEntry != first || rec.lastEntry < index)
            continue;
        if (rec.firstEntry == index && !keep)
            continue;
        found = rec;
        have = true;
        break;
    }
    if (!have)
        return vdu;
    const int32_t n = found.def.tupNum;
    const int32_t u = found.def.tupSymDur;
    const int32_t s = found.def.refNum;
    const int32_t su = found.def.refDur;
    // A tuplet of no notes (the dialogs accept 0) leaves the duration alone.
    if (n == 0 || u == 0)
        return vdu;
    // The time one tuplet unit really takes, in whole numbers. Three units of 512 in the time of
    // two of 512 give 2 * 512 / 3 = 341. A length of 512 then becomes 341, and one of 256 becomes
    // 256 * 341 / 512 = 170. The product is taken in 64 bits so that long durations don't
    // overflow.
    const int32_t f = s * su / n;
    if (!snap)
        return vdu == u ? f : int32_t(int64_t(vdu) * f / u);
    // Rounding can leave a length one off the unit, and that still counts as the unit. A shorter
    // length is matched as a fraction of the unit: with 341 for 512, a length of 170 gives the
    // ratio 341 / 170 = 2 and so 512 / 2 = 256.
    if (vdu > u - 2 && vdu < u + 2)
        return u;
    if (vdu < f) {
        const int32_t ratio = vdu != 0 ? f / vdu : 0;
        return ratio != 0 ? u / ratio : u;
    }
    return vdu;
}

// Plays all notes of the entry at once, at one fixed velocity. Rests are silent, as is everything
// while note playing is off or before the player has been set up.
void AuditionEntry(const TENTRY& entry, int16_t, int16_t staff, const KeySpec& key, bool)
{
    if (!SeIsNote(entry) || !SimplePlayNotes || !VelmarMidiPlayerIsInitialized())
        return;
    VelmarMidiPlayer* player = VelmarMidiPlayer::GetInstance();
    const int16_t channel = GetStaffPlaybackValue(staff, GetCurrentLayer());
    std::vector<uint8_t> pairs;
    for (int16_t i = 0; i < entry.noteCount; ++i) {
        // The upper twelve bits hold the signed step, the low three the size of the alteration and
        // bit 0x8 its sign. The word 0x0029 is step 2 with alteration -1, and 0xFFF1 is step -1
        // with alteration 1. The cast to a signed word before the shift keeps negative steps
        // negative.
        const uint16_t word = entry.notes[i].pitchWord;
        const int16_t displacement = int16_t(int16_t(word) >> 4);
        const int16_t size = int16_t(word & 0x7);
        const int16_t alteration = (word & 0x8) ? int16_t(-size) : size;
        // MIDI keys run from 0 to 127. Extreme pitches are limited to that range before they are
        // stored in a byte, where they would wrap to another key.
        const int32_t midi = std::clamp<int32_t>(key.StepToMidiKey(displacement, alteration), 0, 127);
        pairs.push_back(uint8_t(midi));
        pairs.push_back(kSeDefaultKeyVelocity);
    }
    if (!pairs.empty())
        player->PlayEntry(channel, int32_t(pairs.size() / 2), pairs.data());
}

bool SimpleMidiPlayerOnToolMessage(int32_t message, int32_t value)
{
    // Three messages start the player afresh, provided notes are to be played, and three others
    // shut it down. A value of 2 leaves the player as it is for both groups. The answer is true in
    // every case, including messages that are ignored.
    if ((message == 0 || message == 13 || message == 22) && SimplePlayNotes && value != 2)
        VelmarMidiPlayer::Restart();
    else if ((message == 1 || message == 12 || message == 23) && value != 2)
        VelmarMidiPlayer::DestroyInstance();
    return true;
}

EntryMidiInputState& GetEntryMidiInput()
{
    // Built on the first call and shared by every caller until the program ends, so stopping the
    // input acts on the same state that started it.
    static EntryMidiInputState state;
    return state;
}

void StopSimpleMidiNoteInput()
{
    StopEntryMidiInput(GetEntryMidiInput());
}

// Gives an entry new content while its notated duration stays: the caret pitch, or a rest when
// asked for or when the rest tool is on. The entry becomes the pending one, so the caller can
// select it after the save. An index with no entry changes nothing.
void RewriteEntryContent(TGRAF& frame, int16_t index, int16_t staff, int16_t measure, bool audition, bool rest,
                         bool keepTies)
{
    TENTRY* e = frame.GetEntry(index);
    if (!e)
        return;
    // A tie survives if every old note had it, since one new note replaces them all. In a chord of
    // two notes with one tied forward, the forward tie is dropped. This has to be worked out
    // before the notes are removed below.
    uint32_t keep = SeIsNote(*e) ? (kSeNoteTieForward | kSeNoteTieBack) : 0;
    for (int16_t i = int16_t(e->noteCount - 1); i >= 0; --i) {
        if (!(e->notes[i].noteWord & kSeNoteTieForward))
            keep &= ~kSeNoteTieForward;
        if (!(e->notes[i].noteWord & kSeNoteTieBack))
            keep &= ~kSeNoteTieBack;
    }
    e->SetNoteCount(0);
    const bool makeRest = rest || GetSimpleEntryState().TestFlags(kSimpleRestDuration);
    if (makeRest) {
        e->flags &= ~uint32_t(kEntryIsNote);
        e->flags |= kEntryRestAtLayerPosition;
    } else {
        e->flags |= kEntryIsNote;
        // A former rest loses its rest flags, so that the entry is not both a note and a placed
        // rest.
        e->flags &= ~(kEntryMarked | kEntryRestAtLayerPosition);
        SePutCaretPitch(frame, *e, staff, measure, keepTies ? keep : 0);
        if (GetSimpleEntryState().articulationId != 0)
            AttachSimpleArticulation(staff, measure, GetSimpleEntryState().articulationId, *e, nullptr);
        if (audition) {
            const KeySpec key(staff, measure);
            AuditionEntry(*e, -1, staff, key, GetSimpleEntryState().notationKind == 2);
        }
    }
    SeRecalc(frame);
    SePendingCurrent = index;
}

// Adds a new entry before the given index, or at the end when the index equals the entry count.
// False means that the frame could not take another entry. With select off, SePendingCurrent is
// left alone, which the filler rests need: the note just entered stays the one to be selected.
bool InsertFrameEntry(int16_t staff, int16_t measure, TGRAF& frame, int16_t index, int16_t duration, bool rest,
                      bool select, bool tieForward, bool tieBack, bool audition, bool tupletAllowed,
                      bool noTupletDialog)
{
    // Entries of voice 2 follow the entry that launches them. Stepping past them keeps the new
    // entry from splitting that group.
    const int32_t endIndex = frame.GetEntryCount();
    while (index < endIndex && (frame.GetEntry(index)->flags & kEntryInVoice2))
        ++index;
    TENTRY* e = frame.InsertEntryAt(index);
    if (!e)
        return false;
    e->flags = kEntryValid;
    e->notatedDuration = duration;
    const SimpleEntryState& state = GetSimpleEntryState();
    if (rest) {
        e->flags |= kEntryRestAtLayerPosition;
        if (state.TestFlags(kSimpleGrace))
            e->flags |= kEntryGraceNote | kEntryStemUp;
        // The tuplet step reads the entry's position and the frame's length, so both are brought
        // up to date before it, and again after it because a tuplet changes durations.
        SeRecalc(frame);
        if (tupletAllowed)
            SeTupletStep(frame, index, staff, measure, noTupletDialog, true);
        SeRecalc(frame);
    } else {
        e->flags |= kEntryIsNote;
        SeRecalc(frame);
        e = frame.GetEntry(index);
        SePutCaretPitch(frame, *e, staff, measure, 0);
        SeApplyTies(*e, tieForward, tieBack);
        if (state.TestFlags(kSimpleGrace))
            e->flags |= kEntryGraceNote | kEntryStemUp;
        SeRecalc(frame);
        if (tupletAllowed)
            SeTupletStep(frame, index, staff, measure, noTupletDialog, true);
        SeRecalc(frame);
        // Fetched again by index, because the tuplet step can insert filler rests into the frame
        // and the earlier pointer can't be relied on after that.
        e = frame.GetEntry(index);
        if (state.articulationId != 0)
            AttachSimpleArticulation(staff, measure, state.articulationId, *e, nullptr);
        if (audition) {
            const KeySpec key(staff, measure);
            AuditionEntry(*e, -1, staff, key, state.notationKind == 2);
        }
    }
    if (select)
        SePendingCurrent = index;
    return true;
}

// Puts one duration, b, over the run of entries from c to d. With c at -1 there is nothing to
// overwrite and the entry is appended. A run of several entries is merged into its first one; a
// single entry is changed in place, and a rest follows if it was longer than the new duration. The
// caller saves the frame and splits durations at barlines beforehand.
bool PlaceDurationAtEntries(int16_t staff, int16_t measure, TGRAF& frame, int32_t b, int16_t c, int16_t d,
                            bool tieForward, bool tieBack, bool rest, bool lastPiece, bool tupletAllowed,
                            bool noTupletDialog)
{
    if (c == -1)
        return InsertFrameEntry(staff, measure, frame, int16_t(frame.GetEntryCount()), int16_t(b), rest, true,
                                tieForward, tieBack, lastPiece, tupletAllowed, noTupletDialog);
    const int32_t t = TupletScaledDuration(frame, c, b, true, false);
    TENTRY* ec = frame.GetEntry(c);
    if (!ec)
        return true;
    if (c != d && d >= 0) {
        TENTRY* ed = frame.GetEntry(d);
        // The run counts as filled exactly when its time equals b, or lies within 4 of the scaled
        // length, since tuplet durations are rounded. Two entries of 341 span 682; a duration of
        // 1024 in that tuplet scales to 1024 * 341 / 512 = 682, so it replaces both with nothing
        // left over.
        const int32_t span = SeEntryEnd(*ed) - ec->elapsed;
        if (span == b || (span > t - 5 && span < t + 5)) {
            ec->notatedDuration = int16_t(b);
            ec->actualDuration = b;
            // The last entry of the run may be the one that launches voice 2. Its flag moves to
            // the entry that stays, before the last entry is deleted.
            if (ed->flags & kEntryLaunchesVoice2)
                ec->flags |= kEntryLaunchesVoice2;
            SeDeleteTupletsOf(*ec);
            // Deleting from the back keeps the lower indices, and c itself, valid throughout the
            // loop.
            for (int16_t i = d; i > c; --i)
                frame.DeleteEntry(i, true, true, true);
            SeRecalc(frame);
            SeTupletStep(frame, c, staff, measure, noTupletDialog, true);
            RewriteEntryContent(frame, c, staff, measure, lastPiece, rest, false);
            SeApplyTies(*frame.GetEntry(c), tieForward, tieBack);
        } else {
            // What is left of the run goes to its last entry, which keeps its content with a
            // shorter duration. A duration of 1024 over entries of 512 and 1024 spans 1536 and
            // leaves 512 for the last one. Below 32, or when the run is shorter than the new
            // duration, the whole rest of the run is deleted.
            const int32_t remainder = span - t;
            ec->notatedDuration = int16_t(b);
            SeDeleteTupletsOf(*ec);
            if (remainder < 32) {
                for (int16_t i = d; i > c; --i)
                    frame.DeleteEntry(i, true, true, true);
            } else {
                ed->notatedDuration = int16_t(remainder);
                for (int16_t i = int16_t(d - 1); i > c; --i)
                    frame.DeleteEntry(i, true, true, true);
            }
            SeRecalc(frame);
            SeTupletStep(frame, c, staff, measure, noTupletDialog, true);
            RewriteEntryContent(frame, c, staff, measure, lastPiece, rest, false);
        }
        return true;
    }
    const int32_t actual = ec->actualDuration;
    if (b == actual) {
        SeDeleteTupletsOf(*ec);
        SeTupletStep(frame, c, staff, measure, noTupletDialog, true);
        RewriteEntryContent(frame, c, staff, measure, lastPiece, rest, false);
        SeApplyTies(*frame.GetEntry(c), tieForward, tieBack);
        SeRecalc(frame);
        return true;
    }
    // A single entry that shrinks gives its unused time to a rest. When 1024 is placed on an entry
    // of 2048, a rest of 1024 follows.
    int32_t remainder = actual - t;
    // A lone rest may last longer than the measure. A rest of 4096 in a measure of 3072 would
    // leave 3072 after an entry of 1024, which is more than the measure can hold, so no rest is
    // added.
    if (frame.GetEntryCount() == 1 && !SeIsNote(*ec) && SimpleMeasureDuration(staff, measure) < actual)
        remainder = 0;
    if (remainder < 32)
        remainder = 0;
    ec->notatedDuration = int16_t(b);
    SeDeleteTupletsOf(*ec);
    SeRecalc(frame);
    SeTupletStep(frame, c, staff, measure, noTupletDialog, false);
    RewriteEntryContent(frame, c, staff, measure, lastPiece, rest, false);
    if (remainder > 0) {
        // The remainder is measured in time, but the rest needs a notated length, hence the
        // conversion with snap on. The rest goes in right after the entry, without selection,
        // sound or tuplet.
        const int32_t restLength = TupletScaledDuration(frame, c, remainder, true, true);
        const int32_t kept = SePendingCurrent;
        InsertFrameEntry(staff, measure, frame, int16_t(c + 1), int16_t(restLength), true, false, false, false, false,
                         false, true);
        SePendingCurrent = kept;
    }
    SeApplyTies(*frame.GetEntry(c), tieForward, tieBack);
    SeRecalc(frame);
    return true;
}

// Brings the layer up to the caret. With filling on, one rest closes the gap: a layer of 1024 and
// a caret at 3072 get a rest of 2048. With filling off, the caller's position is pulled back to
// the end of the layer, so the next entry joins on directly. A caret inside the layer changes
// nothing.
void FillGapToCaret(int16_t staff, int16_t measure, int32_t& caretVdu, TGRAF& frame)
{
    const int32_t filled = frame.GetDuration();
    if (caretVdu <= filled)
        return;
    if (!GetSimpleFillToCaret()) {
        caretVdu = filled;
        return;
    }
    const uint32_t transaction = StartUndoEdit(kSeFillRestsUndoId, 0, kSimpleEntryToolId, nullptr, 0, nullptr);
    const int32_t first = frame.GetEntryCount();
    const int32_t kept = SePendingCurrent;
    InsertFrameEntry(staff, measure, frame, int16_t(first), int16_t(caretVdu - filled), true, false, false, false,
                     false, false, true);
    // The rest is not the entry the user asked for, so the pending index from before is put back.
    SePendingCurrent = kept;
    for (int32_t i = first; i < frame.GetEntryCount(); ++i)
        frame.GetEntry(i)->flags ^= kEntryMarked;
    SeRecalc(frame);
    // The frame is saved here and the caller goes on editing the same object, so the rest is
    // already part of what it saves later.
    SeSaveFrame(frame, staff, measure);
    ClearSimpleSelection(true, false);
    SaveCaretStateAfterEdit(transaction);
    EndUndoEdit(0, 0);
    RedrawStaffMeasure(measure);
}

// Enters a note or rest at the caret and moves the caret on. False means that there was no place
// or no duration for it and nothing was written. In repitch mode the entry under the caret gets
// new content and keeps its length; otherwise the selected duration overwrites what it covers,
// measure by measure.
bool EnterAtCaret(bool rest, bool scroll)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    SimpleEntryState& state = GetSimpleEntryState();
    // Read before the caret mode is changed below. Each way out from here on runs restoreCaret,
    // which puts the caret back into this state.
    const bool wasParked = caret.followSelection != 0;
    caret.SetCaretEntryMode(true, true, false);
    caret.Erase(2);
    caret.FreeSaveAreas(true, true);
    const auto restoreCaret = [&]() { caret.SetCaretEntryMode(wasParked, false, true); };
    rest = rest || state.TestFlags(kSimpleRestDuration);
    const int32_t d = state.GetEntryDuration(true);
    int16_t s = caret.staff;
    int16_t m = caret.measure;
    int32_t p = caret.position;
    const int32_t measureDuration = SimpleMeasureDuration(s, m);
    // A caret at the end of a full measure belongs to the next one: in a measure of 4096, position
    // 4096 moves on before anything is entered. An unchanged measure after the move means that
    // there was none to go to.
    if (measureDuration > 0 && p >= measureDuration) {
        caret.followSelection = 0;
        caret.MoveCaretToPosition(s, m, measureDuration, true);
        caret.followSelection = 1;
        if (caret.measure == m) {
            // No measure to move into: nothing is entered.
            restoreCaret();
            return false;
        }
        s = caret.staff;
        m = caret.measure;
        p = caret.position;
    }
    const SimpleCurrentCell cell = GetSimpleCurrentCell();
    // The measure of the last current entry may lie before the caret's. Respacing starts at the
    // earlier of the two; a cell with measure 0 has no such entry.
    const int16_t firstRespace = cell.measure ? std::min(m, cell.measure) : m;
    // The staff has to be shown in this measure. A duration is needed too, except in repitch mode,
    // where the entry keeps its own.
    if (FindStaffTracker(s, m, nullptr) < 0 || (d <= 0 && state.mode != kSimpleModeRepitch)) {
        restoreCaret();
        return false;
    }
    const uint32_t transaction = StartUndoEdit(kSimpleEntryUndoId, 0, kSimpleEntryToolId, nullptr, 0, nullptr);
    TGRAF frame;
    LoadLayerFrameForEdit(frame, s, m, GetCurrentLayer());
    SePendingCurrent = -1;
    // In a measure with a pickup, the gap is filled for carets beyond the measure's length less
    // the pickup value. With 4096 and a pickup of 1024, a caret at 3072 adds no rests and one at
    // 3584 does.
    const int16_t pickup = GetPickupValue(m);
    if (pickup == 0 || p > measureDuration - pickup)
        FillGapToCaret(s, m, p, frame);
    bool changed = false;
    int16_t lastTouched = m;
    int16_t currentMeasure = m;
    if (state.mode == kSimpleModeRepitch) {
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            TENTRY* e = frame.GetEntry(i);
            if (!(e->flags & kEntryValid) || p < e->elapsed || p >= SeEntryEnd(*e))
                continue;
            // Taken before the rewrite, because the search for the next note starts from here.
            // When no note follows, the caret stays where it is.
            const int32_t end = SeEntryEnd(*e);
            RewriteEntryContent(frame, int16_t(i), s, m, true, rest, true);
            SeSaveFrame(frame, s, m);
            SeMakePendingCurrent(frame, s, m);
            changed = true;
            int16_t nm = m;
            int32_t nv = end;
            if (FindNextNoteEntry(s, nm, nv)) {
                caret.followSelection = 0;
                caret.MoveCaretToPosition(s, nm, nv, true);
                caret.followSelection = 1;
            }
            break;
        }
    } else {
        const bool tuplet = state.TestFlags(kSimpleTuplet);
        int16_t first = -1;
        int16_t last = -1;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY* e = frame.GetEntry(i);
            if (!(e->flags & kEntryValid) || (e->flags & kEntryInVoice2))
                continue;
            if (first < 0 && p >= e->elapsed && p < SeEntryEnd(*e))
                first = int16_t(i);
            const int32_t scaled = TupletScaledDuration(frame, int16_t(i), d, tuplet, false);
            // The run ends at the entry that holds the end of the new duration, with 5 allowed for
            // rounding in tuplets. In entries of 1024, a duration of 2048 at position 1024 ends at
            // 3072: the entry at 1024 is first, and the one at 2048, which ends at 3072, is last.
            // Entries of voice 2 are passed over.
            if (first >= 0 && e->elapsed < p + scaled && SeEntryEnd(*e) >= p + scaled - 5) {
                last = int16_t(i);
                break;
            }
        }
        int32_t remaining = d;
        bool continuation = false;
        while (remaining > 0) {
            int16_t lastOfPiece = last;
            const int32_t a = TupletScaledDuration(frame, first, remaining, true, false);
            const int32_t D = SimpleMeasureDuration(s, m);
            int32_t piece;
            // A duration that doesn't fit is cut at the barline. With 4096 in the measure and the
            // caret at 3072, a duration of 2048 gives a piece of 1024 here and 1024 in the next
            // measure. Grace notes are not cut, nor is an entry that starts at or past the end of
            // the measure.
            if (D >= p + a || state.TestFlags(kSimpleGrace) || D <= p) {
                piece = remaining;
                remaining = 0;
            } else {
                piece = D - p;
                remaining -= piece;
            }
            bool tupletAllowed = true;
            if (tuplet) {
                // This test needs the uncut remainder, so it has to come before the remainder is
                // set to zero.
                if (remaining > 0 && GetPickupValue(m) != 0)
                    tupletAllowed = false;
                // A tuplet never continues into the next measure.
                remaining = 0;
            }
            // A leftover this short is dropped, so that no sliver is written into the next
            // measure.
            if (remaining < 15)
                remaining = 0;
            // No entry reaches the end of the duration, so the run goes up to the last valid entry
            // of the layer.
            if (first >= 0 && last == -1) {
                lastOfPiece = -1;
                for (int32_t i = frame.GetEntryCount() - 1; i >= 0; --i)
                    if (frame.GetEntry(i)->flags & kEntryValid) {
                        lastOfPiece = int16_t(i);
                        break;
                    }
            }
            // Pieces are chained by ties: forward while more is to come, back once a piece has
            // been written before. The sound is left to the last piece, so a split note is heard
            // once.
            PlaceDurationAtEntries(s, m, frame, piece, first, lastOfPiece, remaining > 0, continuation, rest,
                                   remaining == 0, tupletAllowed, true);
            changed = true;
            // A piece cut at the barline may leave a length no note shows.
            if (remaining > 0 && SeHasIllegalDuration(frame)) {
                // A piece of 1280, for example, is neither a plain nor a dotted note and has to be
                // split. The pending index is saved over the step and limited to the last entry,
                // so it stays within the frame.
                const int32_t kept = SePendingCurrent;
                SeReduceToLegal(frame, s, m);
                SePendingCurrent = std::min<int32_t>(kept, frame.GetEntryCount() - 1);
            }
            SeRebeam(frame, s, m);
            SeSaveFrame(frame, s, m);
            SeMakePendingCurrent(frame, s, m);
            currentMeasure = m;
            if (remaining == 0)
                break;
            continuation = true;
            ++m;
            p = 0;
            // Past the last measure a new one is added, so that the rest of the note has somewhere
            // to go.
            if (m > GetMeasureCount())
                AppendMeasures(1, true, 0);
            lastTouched = m;
            frame = TGRAF();
            LoadLayerFrameForEdit(frame, s, m, GetCurrentLayer());
            // The old index referred to the frame of the previous measure, and has no meaning in
            // this one.
            SePendingCurrent = -1;
            first = frame.GetEntryCount() > 0 ? 0 : -1;
            last = -1;
            // The run the continuation overwrites ends at the entry that holds
            // the end of the piece just entered.
            const int32_t reach = remaining;
            for (int32_t i = 0; first >= 0 && i < frame.GetEntryCount(); ++i) {
                const TENTRY* e = frame.GetEntry(i);
                if (e->flags & kEntryInVoice2)
                    continue;
                if (e->elapsed < reach && SeEntryEnd(*e) >= reach) {
                    last = int16_t(i);
                    break;
                }
            }
        }
        caret.followSelection = 0;
        caret.MoveCaretToPosition(s, currentMeasure, state.currentEntryEnd, true);
        caret.followSelection = 1;
    }
    // The caret's measure is kept in sight as notes are entered.
    ScrollSimpleEntryToMeasure(caret.staff, caret.measure);
    caret.Erase(2);
    caret.FreeSaveAreas(true, true);
    if (changed)
        SeAfterEdit(s, firstRespace, lastTouched, wasParked, scroll);
    restoreCaret();
    SaveCaretStateAfterEdit(transaction);
    EndUndoEdit(0, 0);
    return true;
}

// Fills a measure the user leaves before it is complete. Empty layers and full ones are left as
// they are. The frame is loaded for this test alone: the padding works on the stored layer, so the
// undo step is opened before it. True means that rests were added.
bool FinishMeasureEntry(int16_t staff, int16_t measure, bool wholeRedraw)
{
    if (!GetSimpleFillOnLeave() || staff == 0 || measure == 0)
        return false;
    TGRAF frame;
    if (!LoadLayerFrameForEdit(frame, staff, measure, GetCurrentLayer()))
        return false;
    if (frame.GetEntryCount() == 0 || frame.GetDuration() >= SimpleMeasureDuration(staff, measure))
        return false;
    const uint32_t transaction = StartUndoEdit(kSeFillRestsUndoId, 0, kSimpleEntryToolId, nullptr, 0, nullptr);
    // The rests are appended and reduced to the beats as the measure
    // tools fill a short layer.
    const bool filled = PadLayerToMeasure(staff, measure, true);
    if (filled) {
        const uint16_t result = AutoRespaceMeasures(measure, measure, staff);
        UpdateLyricSmartShapes(true, true, uint16_t(staff), false, false);
        if (result & kSpacedWidthChanged) {
            LayoutUpdatePending = true;
            UpdateDocumentViews(wholeRedraw ? kSeRelayoutViewsHint : kSeNudgeViewsHint);
        } else {
            RedrawStaffMeasure(measure);
        }
    }
    SaveCaretStateAfterEdit(transaction);
    EndUndoEdit(0, 0);
    return filled;
}

// Attaches an articulation to an entry in one of two ways. With a frame it is an edit of its own,
// with undo step, save and redraw. With null it is part of the caller's edit: the assignment is
// stored and the entry flagged, and the caller must save its frame to keep the flag. An id of 0 or
// less, or a definition that doesn't load, gives false before anything changes.
bool AttachSimpleArticulation(int16_t staff, int16_t measure, int16_t definition, TENTRY& entry, TGRAF* frame)
{
    ArticDef def;
    if (definition <= 0 || !def.Load(uint16_t(definition)))
        return false;
    if (frame)
        StartUndoEdit(kSeArticulationUndoId, 0, kSimpleEntryToolId, nullptr, 0, nullptr);
    ArticAssign assign;
    assign.imrkdef = definition;
    const KeySpec key(staff, measure);
    PlaceArticulation(entry, assign, 0, 0, 0, 0, key);
    // A symbol repeated sideways starts with one staff space of extent; one
    // repeated downwards reaches one staff space below its offset.
    const uint16_t copy = def.flag & kArticDefCopyMask;
    if (copy == kArticDefCopyHorizontal)
        assign.posadder = 24;
    else if (copy == kArticDefCopyVertical)
        assign.lonoadd = int16_t(assign.noteadd - 24);
    // The assignment is stored under the entry number, which a newly inserted entry doesn't have
    // yet.
    if (entry.entryNumber == 0)
        entry.entryNumber = CreateEntry();
    assign.Create(entry.entryNumber);
    entry.flags |= kEntryHasArticulations;
    uint16_t result = 0;
    if (GlobalMusicSpacer.spacingFlags & kSpacingArticulations)
        result = AutoRespaceMeasures(measure, measure, staff);
    if (frame) {
        SeSaveFrame(*frame, staff, measure);
        UpdateLyricSmartShapes(true, true, uint16_t(staff), false, false);
        if (result & kSpacedWidthChanged) {
            LayoutUpdatePending = true;
            UpdateDocumentViews(kSeRelayoutViewsHint);
        } else {
            RedrawStaffMeasure(measure);
        }
        EndUndoEdit(0, 0);
    }
    return true;
}

// Adds the caret pitch to the selected entry. A selected rest becomes a note of the same duration.
// True means that the chord gained a note; when it already held the pitch, that note is selected
// and nothing is saved.
bool AddCaretPitchToCurrentEntry()
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    const SimpleCurrentCell cell = GetSimpleCurrentCell();
    if (cell.staff == 0 || cell.measure == 0)
        return false;
    int16_t displacement = 0;
    int16_t alteration = 0;
    int16_t string = -1;
    caret.GetCaretPitch(&displacement, &alteration, &string, nullptr);
    const bool tablature = string >= 0;
    TGRAF frame;
    if (!LoadLayerFrameForEdit(frame, cell.staff, cell.measure, GetCurrentLayer()))
        return false;
    const int32_t index = SeSelectedEntry(frame);
    if (index < 0)
        return false;
    const uint32_t transaction = StartUndoEdit(kSimpleEntryUndoId, 0, kSimpleEntryToolId, nullptr, 0, nullptr);
    const KeySpec key(cell.staff, cell.measure);
    TENTRY* e = frame.GetEntry(index);
    int16_t pitchAlteration = alteration;
    if (!tablature && !(GetSimpleEntryState().flags & kSimpleAccidentalGroup)) {
        const int16_t carried = frame.FindPrecedingNoteValue(int32_t(index), displacement, &key);
        if (carried != 0)
            pitchAlteration = carried;
    }
    if (!SeIsNote(*e)) {
        e->SetNoteCount(0);
        e->flags &= ~(kEntryRestAtLayerPosition | kEntryMarked);
        e->flags |= kEntryIsNote;
    }
    // Counted after a rest has been emptied, so the first note on a former rest counts as a
    // change.
    const int16_t before = e->noteCount;
    int16_t added = e->AddNoteByDisplacement(displacement, pitchAlteration, &key, nullptr);
    if (added >= 0) {
        // A pitch the chord already holds is not written twice: the note
        // there is the one selected.
        for (int16_t i = 0; i < e->noteCount; ++i) {
            // Step and alteration are both compared, so a step and its sharp can stand in one
            // chord. The doubled note is removed, and a match above it moves down by one: a note
            // added at 1 that matches the one at 2 leaves index 1 to select.
            if (i != added && e->notes[i].pitchWord == e->notes[added].pitchWord) {
                e->DeleteNote(added, false, false);
                added = i < added ? i : int16_t(i - 1);
                break;
            }
        }
    }
    const bool changed = added >= 0 && e->noteCount != before;
    if (added >= 0) {
        NoteSelection& selection = GetNoteSelection();
        selection.entryNumber = e->entryNumber;
        // The mask is emptied first, so that this note alone is selected and not the notes chosen
        // before.
        selection.mask = 0;
        e->SelectNote(added, true);
        GetSimpleEntryState().currentEntryEnd = selection.end;
    }
    if (changed) {
        SeRecalc(frame);
        frame.CalcAccidentals(&key);
        SeSaveFrame(frame, cell.staff, cell.measure);
        SaveCaretStateAfterEdit(transaction);
        if (SimplePlayNotes)
            AuditionEntry(*frame.GetEntry(index), -1, cell.staff, key, GetSimpleEntryState().notationKind == 2);
    }
    caret.Erase(0);
    caret.FreeSaveAreas(true, true);
    // Without a new note nothing needs respacing, but the selection may have moved to another
    // note, so the measure is still redrawn.
    if (changed)
        SeAfterEdit(cell.staff, cell.measure, cell.measure, IsSimpleCaretParked(), false);
    else
        RedrawStaffMeasure(cell.measure);
    EndUndoEdit(0, 0);
    return changed;
}

// Carries out one keyboard command at the caret. While the caret is parked at the selection, the
// enter commands just wake it, and the step, string, fret and rest commands are refused. False
// means that the command was not taken here.
bool SimpleCaretCommand(int32_t command)
{
    SaveCaretStateBeforeEdit();
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    SimpleEntryState& state = GetSimpleEntryState();
    const uint8_t keptKeyboard = caret.keyboard;
    const bool parked = caret.followSelection != 0;
    caret.keyboard = 1;
    // Waking the caret turns the last duration tool back on if it is off, so that the next entry
    // has a length. Repitch mode takes its lengths from the entries and does without.
    const auto reselect = [&]() {
        if (state.mode != kSimpleModeRepitch && !state.IsSubToolOn(state.lastDurationCommand))
            state.SelectSubTool(state.lastDurationCommand, false, false, false, false);
    };
    const auto hideTemporarily = [&]() { caret.SetCaretEntryMode(true, true, false); };
    const auto unpark = [&]() { caret.SetCaretEntryMode(false, false, true); };
    bool handled = true;
    if (command == 10057) {
        if (parked) {
            reselect();
            unpark();
        } else {
            EnterAtCaret(false, false);
        }
    } else if (command == 10058) {
        if (parked)
            handled = false;
        else
            EnterAtCaret(true, false);
    } else if (command == 10059) {
        if (parked) {
            reselect();
            unpark();
        } else {
            hideTemporarily();
            AddCaretPitchToCurrentEntry();
            unpark();
        }
    } else if (command >= 13018 && command <= 13024) {
        hideTemporarily();
        caret.SetPitchByNoteName(command);
        AddCaretPitchToCurrentEntry();
        unpark();
    } else if (command == 10081 || command == 13050 || command == 10082 || command == 13051) {
        if (parked) {
            handled = false;
        } else {
            // Seven staff steps make an octave, up or down.
            const int32_t steps = command == 10081 ? 1 : command == 13050 ? 7 : command == 10082 ? -1 : -7;
            caret.StepPitch(steps);
            caret.Redraw(2, true, false);
        }
    } else if (command >= 13011 && command <= 13017) {
        if (parked) {
            reselect();
            caret.SetPitchByNoteName(command);
            // With a parked caret and a selected note, a letter changes that note's pitch and
            // enters nothing new.
            if (GetNoteSelection().mask != 0)
                SeRewriteSelectedWithCaretPitch();
            unpark();
        } else {
            hideTemporarily();
            caret.SetPitchByNoteName(command);
            // EnterAtCaret reads this field to learn how to leave the caret. With 0 it restores a
            // caret that is not parked.
            caret.followSelection = 0;
            EnterAtCaret(false, true);
            unpark();
        }
    } else if (command >= 14041 && command <= 14064) {
        if (parked) {
            handled = false;
        } else {
            caret.SetTabString(command - 14040);
            caret.Redraw(2, true, false);
        }
    } else if (command >= 14070 && command <= 14094) {
        if (parked) {
            handled = false;
        } else {
            // Command 14070 is fret 0 and 14094 is fret 24. The string commands above count from
            // 1: 14041 is string 1 and 14064 is string 24.
            caret.pendingFret = command - 14070;
            EnterAtCaret(false, true);
            unpark();
        }
    } else {
        handled = false;
    }
    // A refused command leaves the keyboard state as it found it.
    if (!handled)
        caret.keyboard = keptKeyboard;
    if (parked && !caret.followSelection && GetSimpleCurrentCell().measure)
        RedrawStaffMeasure(GetSimpleCurrentCell().measure);
    return handled;
}

bool ToggleSimpleTuplet(TGRAF& frame, int16_t index, int16_t staff, int16_t measure, bool noDialog,
                        const TIMESIG& timeSig, bool allowRemove)
{
    // The time signature given stands for the staff's in the measure.
    (void)staff;
    (void)measure;
    TENTRY* e = frame.GetEntry(index);
    if (!e)
        return true;
    const int32_t measureDuration = timeSig.GetMeasureDuration();
    if (e->entryNumber != 0) {
        TupletDef existing;
        if (existing.Load(e->entryNumber, 0, nullptr)) {
            if (SimpleCheckCapacity) {
                for (int16_t i = 0;; ++i) {
                    TupletDef def;
                    if (!def.Load(e->entryNumber, i, nullptr))
                        break;
                    // Without the tuplet its entries take up their other span, and the layer may
                    // then outgrow the measure. One tuplet that fails the test keeps all those of
                    // the entry, since they are deleted together.
                    if (frame.GetDuration() + (def.ReferenceSpan() - def.NominalActualSpan()) > measureDuration)
                        allowRemove = false;
                }
            }
            if (allowRemove) {
                DeleteEntryTuplets(e->entryNumber);
                e->flags &= ~uint32_t(kEntryStartsTuplet);
                frame.CalcElapsedAndDurations(0);
            }
            return true;
        }
    }
    int16_t containing = -1;
    // An entry inside another tuplet gets no tuplet of its own here, so they are not nested.
    bool ok = !frame.FindTupletContaining(index, &containing);
    bool result = true;
    TupletDef def;
    if (ok) {
        def = GetSimpleTupletDefaults();
        if (!noDialog) {
            const SimpleTupletDialogAnswer* answer = SeTupletAnswer;
            if (answer && !answer->ok) {
                ok = false;
                result = false;
            } else if (answer) {
                if (answer->replaceWords) {
                    def.tupNum = answer->words[0];
                    def.tupSymDur = answer->words[1];
                    def.refNum = answer->words[2];
                    def.refDur = answer->words[3];
                }
                if (answer->saveAsDefault)
                    SetSimpleTupletDefaults(def);
            } else {
                SCSimpleTupletDialog dialog(GetSimpleEntryView());
                dialog.def = def;
                if (dialog.DoModal() == 1) {
                    def = dialog.def;
                    if (dialog.saveAsDefault)
                        SetSimpleTupletDefaults(def);
                } else {
                    ok = false;
                    result = false;
                }
            }
        }
        // A unit of zero means the entry's own notated length. Three in the time of two with both
        // durations 0, on an entry of 512, becomes three of 512 in two of 512.
        if (def.tupSymDur == 0)
            def.tupSymDur = e->notatedDuration;
        if (def.refDur == 0)
            def.refDur = e->notatedDuration;
    }
    if (ok && SimpleCheckCapacity && e->elapsed + def.NominalActualSpan() > measureDuration)
        ok = false;
    const int32_t end = e->elapsed + def.ReferenceSpan();
    if (ok) {
        for (int32_t i = index + 1; i < frame.GetEntryCount(); ++i) {
            const TENTRY* next = frame.GetEntry(i);
            if (next->elapsed >= end)
                break;
            // A tuplet that starts later within the span would overlap the new one, so none is
            // created.
            if (next->flags & kEntryStartsTuplet) {
                ok = false;
                break;
            }
        }
    }
    if (ok) {
        // When the layer ends before the tuplet does, rests of the tuplet's unit are appended. A
        // gap of 1024 with a unit of 512 gets two rests. A gap shorter than the unit gets one
        // rest, rounded to the nearest multiple of 32: 1000 gives 992. What is left below 32 is
        // not filled.
        int32_t remainder = end - frame.GetDuration();
        const int32_t unit = def.tupSymDur;
        // A unit of no length would never fill the tuplet: stop at once.
        while (remainder >= 32 && unit > 0) {
            TENTRY* filler = frame.InsertEntryAt(frame.GetEntryCount());
            if (!filler)
                break;
            const int32_t length = remainder < unit ? (remainder + 16) / 32 * 32 : unit;
            if (length <= 0)
                break;
            filler->flags = kEntryValid | kEntryRestAtLayerPosition;
            filler->notatedDuration = int16_t(length);
            frame.CalcElapsedAndDurations(0);
            remainder -= length;
        }
        // The rests inserted above may have moved the entries, so the pointer is fetched again.
        // The entry needs a number before the tuplet can be stored under it.
        e = frame.GetEntry(index);
        if (e->entryNumber == 0)
            e->entryNumber = CreateEntry();
        e->flags |= kEntryStartsTuplet;
        def.CreateForEntry(e->entryNumber);
        frame.CalcElapsedAndDurations(0);
    }
    return result;
}
