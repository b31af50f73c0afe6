/*
 * Collects played keys on a timer and turns them into chords at the cursor. A start opens MIDI
 * input, takes the capture, sets the timer and keeps the key; each tick then drains packets into
 * the shared key buffer until a chord counts as complete. One key moves the cursor and listening
 * goes on, while several keys stop listening, edit the document and start it again. The state in
 * `chordListen` records what was taken, so that a stop can undo a start that only got halfway.
 */
#include "stv/tools/midi_chord_input.h"

#include <memory>

#include "stv/dialogs/midi_listen_dialog.h"
#include "velmar/view/staff_measure_redraw.h"
#include "velmar/util/music_window.h"
#include "stv/ui/document_views.h"
#include "velmar/util/mouse_capture.h"
#include "velmar/reports/staff_tracker.h"
#include "stvmidi/midi_packet.h"
#include "velmar/chords/chord_analysis.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_key_buffer.h"
#include "velmar/chords/chord_position.h"
#include "stv/tools/chord_tool_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entrydraw/entry_lyrics.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/key_spec.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/engine_errors.h"
#include "win32/winuser.h"

namespace {

// What the current listening holds. StopChordListening releases it and clears the fields, so a
// second stop finds nothing left to close.
struct ChordListenState {
    uint8_t captured = 0;          // the listening flag: the capture is held for listening
    HWND previousCapture = nullptr;
    HWND view = nullptr;           // the music view whose timer runs
    bool midiOpen = false;         // this listening opened MIDI input
    std::unique_ptr<KeySpec> keptKey;
};

ChordListenState chordListen;
ChordCursorHandleItem chordCursorHandle;

void CALLBACK ChordListenTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    ChordListenTick();
}

}  // namespace

bool IsChordListening()
{
    return chordListen.captured != 0;
}

void KeepListeningKeySpec(const KeySpec& key)
{
    chordListen.keptKey = std::make_unique<KeySpec>(key);
}

void FreeListeningKeySpec()
{
    chordListen.keptKey.reset();
}

const KeySpec* GetListeningKeySpec()
{
    return chordListen.keptKey.get();
}

void StartChordListening(int16_t staff, int16_t measure, int32_t position)
{
    if (!GetMidiChordInput())
        return;
    KeySpec key;
    GetKeySigForChord(key, staff, measure, position);
    StartListeningInKey(key);
}

// The steps run in an order that StopChordListening can undo at any point: `midiOpen` is set as
// soon as the input is open, and the view is stored before the capture and the timer need it. The
// key is kept last; a tick without a kept key does nothing.
void StartListeningInKey(const KeySpec& key)
{
    if (!GetMidiChordInput() || GetChordInputMode() != 0 || IsChordListening())
        return;
    if (!OpenMidiListen(kChordListenPackets, false))
        return;
    chordListen.midiOpen = true;
    ResetMidiChordBuffer();
    chordListen.view = GetMusicWindowItem(kMusicViewItem);
    BeginMouseCapture(chordListen.view, &chordListen.previousCapture, &chordListen.captured);
    // Without a music view there is nothing to tick: that is a failed timer.
    if (!chordListen.view ||
        SetTimer(chordListen.view, kChordListenTimer, kChordListenPeriod, ChordListenTimerProc) == 0) {
        StopChordListening();
        ReportVelmarError(kTimerNotSetError);
    }
    KeepListeningKeySpec(key);
}

// Returns early only when chord input is off and nothing is held, so listening that began before
// the input was switched off can still be ended.
void StopChordListening()
{
    if (!GetMidiChordInput() && !IsChordListening() && !chordListen.midiOpen && !chordListen.keptKey)
        return;
    EndMouseCapture(chordListen.previousCapture, &chordListen.captured);
    chordListen.previousCapture = nullptr;
    // The view may have been destroyed in the meantime, and its timer with it.
    if (chordListen.view && IsWindow(chordListen.view))
        KillTimer(chordListen.view, kChordListenTimer);
    chordListen.view = nullptr;
    FreeListeningKeySpec();
    if (chordListen.midiOpen) {
        // Cleared before the call, so a stop nested inside it would not close the input twice.
        chordListen.midiOpen = false;
        CloseMidiListen(false);
    }
}

void StopChordListeningIfActive()
{
    if (IsChordListening())
        StopChordListening();
}

// The key is copied out before the stop, which frees it. If no key is kept, `key` stays unchanged
// and the answer is still true.
bool TakeListeningKeySpec(KeySpec& key)
{
    if (!IsChordListening())
        return false;
    if (chordListen.keptKey)
        key = *chordListen.keptKey;
    StopChordListening();
    return true;
}

void ChordListenTick()
{
    if (!IsChordListening() || !chordListen.keptKey)
        return;
    // A copy is needed: recognising a chord stops listening and frees the kept key, yet the same
    // key is used afterwards to start again.
    const KeySpec key(*chordListen.keptKey);
    ProcessListenedKeys(key);
}

void ProcessListenedKeys(const KeySpec& key)
{
    if (!ReadListenedKeys())
        return;
    RecogniseListenedChord(key);
    ResetMidiChordBuffer();
}

// The buffer lives on between ticks, so a chord may build up over several calls. Releases are
// ignored, and packets behind the one that completes the chord stay in the queue.
bool ReadListenedKeys()
{
    ChordKeyBuffer& buffer = GetChordKeyBuffer();
    bool complete = false;
    MIDIPACKET packet{};
    while (!complete && StvMidiBinding::StvRcv(&packet, false)) {
        // Drops the channel in the low four bits, so keys from any channel count: 0x93 gives 0x90.
        // A key-on with velocity 0 is a release in MIDI and is passed over.
        const uint8_t kind = packet.status & 0xF0;
        if (kind == MIDI_KEYON && packet.data[1] > 0) {
            const int16_t midiKey = int16_t(packet.data[0] & 0x7F);
            // Key 0 would read as the end of the list.
            if (midiKey == 0)
                continue;
            if (buffer.count == 0)
                buffer.firstKeyTime = packet.time;
            bool stored = false;
            // The keys stand in order of arrival and a 0 ends them; a key already there is not
            // stored again.
            for (int32_t i = 0; i < kChordKeyBufferSize && buffer.keys[i] != 0 && !stored; ++i)
                stored = buffer.keys[i] == midiKey;
            if (stored)
                continue;
            if (buffer.count < kChordKeyBufferSize) {
                buffer.keys[buffer.count] = midiKey;
                ++buffer.count;
            }
            if (buffer.count >= kChordKeyBufferSize)
                complete = true;
        } else if (kind == MIDI_CONTROLLER || kind == MIDI_PITCHWHEEL) {
            complete = true;
        }
    }
    // Time runs from the first key, not the latest. With a resolution of 1000 the limit is 250, so
    // 250 is still too short and 251 completes the chord. The 64-bit difference cannot wrap.
    if (!complete && buffer.count >= 1) {
        const int64_t held = int64_t(StvMidiBinding::StvTimeMIDI(false)) - int64_t(buffer.firstKeyTime);
        if (held > int64_t(StvMidiBinding::StvResoMIDI() / 4))
            complete = true;
    }
    return complete;
}

// Does nothing without collected keys, which happens when a controller moves before any key is
// played.
void RecogniseListenedChord(const KeySpec& key)
{
    ChordKeyBuffer& buffer = GetChordKeyBuffer();
    const int16_t bass = LowestCollectedKey();
    if (bass == 0)
        return;
    if (buffer.count == 1) {
        StepChordCursorByKey(buffer.keys[0], key.keyAttrs.baseMidiKey);
        return;
    }
    // Gives up the capture and MIDI input before the document is edited. This frees the kept key,
    // so `key` must not refer to it.
    StopChordListening();
    SortCollectedKeys(buffer.keys, kChordKeyBufferSize);
    ChordAssign chord;
    if (AnalyzeChordForAssign(bass, buffer.keys, kChordKeyBufferSize, chord, key, true, nullptr)) {
        const int16_t staff = GetChordCursorStaff();
        const int16_t measure = GetChordCursorMeasure();
        const int16_t index = GetChordEntryIndex();
        ChordAssign old;
        // Replaces the chord only if the cursor has an entry index and that chord loads; otherwise
        // a new one is created.
        if (index >= 0 && old.Load(staff, measure, index)) {
            StartUndoEdit(kReplaceChordUndoId, 0, 0, nullptr, 0, nullptr);
            chord.KeepPlacementFrom(old);
            chord.Save(staff, measure, index, false, 0);
            EndUndoEdit(0, 0);
            UpdateDocumentViews(kChordEnteredViewsHint);
        } else {
            int32_t flags = 0;
            const int16_t created = CreateChordAtCursor(chord, kCreateChordUndoId, &flags, GetChordCursorPosition());
            FinishChordCreation(chord, flags, measure, created);
        }
        StepChordCursorOn();
    } else {
        UpdateDocumentViews(kChordAbandonedViewsHint);
    }
    // Listening resumes whether or not a chord was recognised. If a step above already started it,
    // this call does nothing.
    StartListeningInKey(key);
}

// Bit 1 outranks bit 2: flags of 3 update the views and skip the measure redraw. The new entry
// index is taken over only when neither bit is set.
void FinishChordCreation(const ChordAssign& chord, int32_t resultFlags, int32_t measureWord, int16_t index)
{
    (void)chord;
    if (resultFlags & 1) {
        UpdateDocumentViews(kChordEnteredViewsHint);
        return;
    }
    if (resultFlags & 2) {
        if (measureWord >= 0)
            RedrawStaffMeasure(measureWord);
        return;
    }
    if (index >= 0)
        SetChordEntryIndex(index);
    RefreshChordTool();
}

const ChordCursorHandleItem& GetChordCursorHandle()
{
    return chordCursorHandle;
}

int32_t ChordBaselineDeviceY(const IMTRACKER& tracker)
{
    const int32_t value =
        GetBaselineTotal(0, tracker.system, tracker.staff, kChordBaselineTag) + GetChordLineOffset();
    GState& gs = GlobalGState;
    const float keptScale = gs.GetScale();
    gs.SetScale(tracker.staffScale, false, true);
    const int32_t top = gs.VvpuToDevY(tracker.topLineY);
    // Works in 64ths so that halving an odd staff height loses nothing: top 100 and bottom 60 give
    // 6400 - 1280 = 5120, which is 80. The average with the top then lies a quarter of the way
    // down the staff, at 90 before conversion.
    const int32_t middle = gs.Vvpu64ToDevY(tracker.topLineY * 64 + (tracker.bottomLineY - tracker.topLineY) * 32);
    const int32_t lift = gs.VvpuToDevY(value);
    // The graphics state is global, so the caller's scale has to be put back.
    gs.SetScale(keptScale, false, true);
    return (top + middle) / 2 - lift;
}

void SetChordCursorHandle(POINT click, const IMTRACKER& tracker)
{
    chordCursorHandle = ChordCursorHandleItem();
    chordCursorHandle.itemKind = kChordCursorItemKind;
    chordCursorHandle.recordTag = kChordCursorRecordTag;
    chordCursorHandle.point.x = click.x - GlobalGState.GetHardDisplacementX();
    // The click decides x alone; y comes from the staff, wherever in it the click fell.
    chordCursorHandle.point.y = ChordBaselineDeviceY(tracker);
}

// The cursor is set before the refresh and the start of listening, which follow it. Listening
// already under way keeps its old key, because StartListeningInKey then returns at once; stop it
// first if the new key must count.
void PlaceChordCursor(POINT click, const KeySpec& key, int32_t position, const IMTRACKER& tracker,
                      int32_t measureArgument)
{
    (void)measureArgument;  // the tool's own click preparation reads it
    SetChordCursorHandle(click, tracker);
    if (GetChordInputMode() != 0)
        return;
    SetChordCursorPosition(position);
    SetChordCursorStaff(tracker.staff);
    SetChordCursorMeasure(tracker.measure, false);
    RefreshChordTool();
    StartListeningInKey(key);
}
