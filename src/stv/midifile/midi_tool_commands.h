// The MIDI tool's edit commands: the seven operations on the current view's
// data, clearing it, editing one note and copying the view's data of the
// selected region elsewhere. Each fills a MidiEditSpec, lets the user
// complete it in a value dialog and runs the edit engine measure by measure
// inside one undoable edit named for the view and the operation. With the
// data window closed a command works on the score's region; with it open on
// the window's spans or marked notes. UI thread only.
#pragma once

#include <cstdint>

#include "stv/midifile/midi_edit.h"
#include "resources/resource_ids.h"

struct EREGION;
struct STVMUSICPOINT;

// The undo name of an operation in a view; 0 where the view has none (the
// tempo view's BeatAccent and Randomize, any operation of an unknown view).
int32_t MidiEditUndoName(uint32_t view, MidiEditOp op);
int32_t MidiClearUndoName(uint32_t view);
int32_t MidiCopyUndoName(uint32_t view);
constexpr int32_t kMidiEditNoteUndoName = IDS_MIDI_EDIT_NOTE_UNDO_NAME;

// Opens the undoable edit of the operation, the clear, the copy; false (and
// nothing open) where the view has no name for it.
bool BeginMidiEdit(uint32_t view, const MidiEditSpec& spec);
bool BeginMidiClear(uint32_t view);
bool BeginMidiCopy(uint32_t view);

// A view's settings with nothing else filled: family, type, selector and
// controller; an unknown view leaves them all 0.
MidiEditSpec MidiEditSpecForView(uint32_t view, int16_t status, int16_t controller);

// Runs one of the operation commands (58562, 58560, 58549, 58557, 58556,
// 58554, 58559) on the current view; nothing when its dialog is cancelled.
void RunMidiToolOperation(int32_t command);
// Clears the view's data of the region (region mode) or of the window's
// spans and marked notes.
void ClearMidiToolData(const EREGION& region, bool regionMode);
// Edits the values of the note of a selection item; true when it changed
// something.
bool EditNoteMidiData(uint32_t view, const EREGION& region, int32_t itemIndex);
// The first marked note alone gets marked and edited.
void EditFirstMarkedNote();
// Copies the view's data of the region to the destination: after the
// region as often as the user asks, onto itself once backwards.
void CopyMidiToolData(const EREGION& source, const STVMUSICPOINT& destination);
// Playback of the region's measures for the staff of its first slot.
void PlayMidiToolRegion(const EREGION& region);

// The value all marked notes share (selector bit 4 velocity, else bit 1
// start offset, with bit 2 also the stop offset); false, leaving both
// unchanged, when no note is marked or two differ.
bool GetCommonNoteValue(int16_t selector, int16_t* first, int16_t* second);
// From *index on, the measure's item (kind 176): *index becomes it (-1 when
// there is none) and the answer says whether a marked note follows it
// before the next measure item.
bool MeasureHasMarkedNote(int16_t measure, int32_t* index);
// Positions (VDU from the first measure item's start) of the marked notes:
// their extent, and *start the smallest; without marked notes 0 and 1.
int32_t GetMarkedNotesExtent(int32_t* start, int16_t staff);
// The same over the window's spans.
int32_t GetSpansExtent(const SpanRange* spans, int32_t count, int32_t* start, int16_t staff);
