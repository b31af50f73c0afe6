// Entering music at the caret: the chosen duration entered as a note or a
// rest at the caret (overwriting what is there, split across barlines with
// ties, gaps filled), the pitch of an entry rewritten, the keyboard commands
// of the caret, auditioning, and the simple tuplet. UI thread only.
#pragma once

#include <cstdint>

class TENTRY;
class TGRAF;
class KeySpec;
struct TIMESIG;

// False when the caret's staff has no tracker in the caret's measure (or
// when the caret cannot move past the last measure): nothing entered.
bool EnterAtCaret(bool rest, bool scroll);
bool InsertFrameEntry(int16_t staff, int16_t measure, TGRAF& frame, int16_t index, int16_t duration, bool rest,
                      bool select, bool tieForward, bool tieBack, bool audition, bool tupletAllowed,
                      bool noTupletDialog);
void RewriteEntryContent(TGRAF& frame, int16_t index, int16_t staff, int16_t measure, bool audition, bool rest,
                         bool keepTies);
bool PlaceDurationAtEntries(int16_t staff, int16_t measure, TGRAF& frame, int32_t duration, int16_t first,
                            int16_t last, bool tieForward, bool tieBack, bool rest, bool lastPiece,
                            bool tupletAllowed, bool noTupletDialog);
// A caret beyond the entries is joined to them by a rest (fill-to-caret
// on), or pulled back to their end (off).
void FillGapToCaret(int16_t staff, int16_t measure, int32_t& caretVdu, TGRAF& frame);
// The caret pitch added as a chord note to the selected entry of the
// current cell (a rest becomes a note); the new note alone is selected. A
// pitch the entry holds already is selected, not added again. True when a
// note was added.
bool AddCaretPitchToCurrentEntry();
// An assignment of the articulation definition placed on the entry by the
// default placement (entry flag 0x200000). With a frame it is one undo step
// and the frame is saved; without one the caller's step holds it. False
// when the definition does not load completely.
bool AttachSimpleArticulation(int16_t staff, int16_t measure, int16_t definition, TENTRY& entry, TGRAF* frame);
// A duration inside a tuplet of the frame scaled by its ratio; unchanged
// outside tuplets and for a tuplet of 0 notes.
int32_t TupletScaledDuration(TGRAF& frame, int16_t index, int32_t vdu, bool keep, bool snap);
// The rest of a left measure filled with rests (fill-on-leave option).
bool FinishMeasureEntry(int16_t staff, int16_t measure, bool wholeRedraw);
// The caret's keyboard commands; false when not handled.
bool SimpleCaretCommand(int32_t command);
// Every note of a note entry played at once (play-notes option, player up).
void AuditionEntry(const TENTRY& entry, int16_t note, int16_t staff, const KeySpec& key, bool percussion);
bool SimpleMidiPlayerOnToolMessage(int32_t message, int32_t value);
// The MIDI note input of note entry: the one driver state the simple-entry
// side owns. Stopping leaves it alone when it does not run; nothing in
// simple entry starts it.
struct EntryMidiInputState;
EntryMidiInputState& GetEntryMidiInput();
void StopSimpleMidiNoteInput();

// The simple tuplet: a tuplet starting at the entry made (3 in the space of
// 2 of the entry's unit by default, rests appended to fill it), or the
// tuplets starting there removed. False only when a dialog was cancelled.
bool ToggleSimpleTuplet(TGRAF& frame, int16_t index, int16_t staff, int16_t measure, bool noDialog,
                        const TIMESIG& timeSig, bool allowRemove);
// What the tuplet dialog answers in place of a user (tests): the words
// edited, the save-as-default box, and false for Cancel. Null: the simple
// tuplet dialog is run.
struct SimpleTupletDialogAnswer {
    bool ok = true;
    bool saveAsDefault = false;
    int16_t words[4] = {0, 0, 0, 0};
    bool replaceWords = false;
};
void SetSimpleTupletDialogAnswer(const SimpleTupletDialogAnswer* answer);
