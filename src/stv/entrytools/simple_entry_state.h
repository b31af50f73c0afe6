// The one state of simple entry: what the palettes have chosen, the current
// entry and cell, the options with their accessors, the defaults of the
// simple tuplet, and the caret-state record each document keeps so that undo
// and redo put the caret and the current entry back. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/layout/tuplet_def.h"
#include "resources/resource_ids.h"

class TENTRY;
class TGRAF;

// The palette ids of simple entry.
enum : int32_t {
    kSimpleEraserTool = STID_SimpleEraser,
    kSimpleRepitchTool = STID_SimpleRepitch,
    kSimpleFirstNoteTool = STID_SimpleDoubleWholeNote,
    kSimpleQuarterNoteTool = STID_SimpleQuarterNote,
    kSimpleLastNoteTool = STID_Simple128thNote,
    kSimpleDotTool = STID_SimpleAugmentationDot,
    kSimpleSharpTool = STID_SimpleSharp,
    kSimpleHalfStepDownTool = STID_SimpleHalfStepDown,
    kSimpleTieTool = STID_SimpleTie,
    kSimpleTupletTool = STID_SimpleTuplet,
    kSimpleGraceTool = STID_SimpleGraceNote,
    kSimpleFirstRestTool = STID_SimpleDoubleWholeRest,
    kSimpleLastRestTool = STID_Simple128thRest,
};

// The undo text and tool id of the simple-entry edits. A step that adds
// notes is "Add Notes"; the others are named for what they did (in the
// palette's and the menus' words where those name the action), so that
// the Edit menu says what Undo takes back.
constexpr int32_t kSimpleEntryUndoId = IDS_SIMPLE_ENTRY_UNDO;
constexpr int32_t kSimpleEntryDeleteUndoId = IDS_DELETE_UNDO_TEXT;
constexpr int32_t kSimpleEntryDurationUndoId = IDS_SE_DURATION_UNDO;
constexpr int32_t kSimpleEntryDotUndoId = IDS_SE_DOT_UNDO;
constexpr int32_t kSimpleEntryTupletUndoId = IDS_SE_TUPLET_UNDO;
constexpr int32_t kSimpleEntryToRestUndoId = IDS_SE_TO_REST_UNDO;
constexpr int32_t kSimpleEntryToNoteUndoId = IDS_SE_TO_NOTE_UNDO;
constexpr int32_t kSimpleEntryPitchUndoId = IDS_SE_PITCH_UNDO;
constexpr int32_t kSimpleEntryAccidentalUndoId = IDS_SE_ACCIDENTAL_UNDO;
constexpr int32_t kSimpleEntryTieUndoId = IDS_SE_TIE_UNDO;
constexpr int32_t kSimpleEntryStemUndoId = IDS_SE_STEM_UNDO;
constexpr int32_t kSimpleEntryBeamUndoId = IDS_SE_BEAM_UNDO;
constexpr int32_t kSimpleEntryGraceUndoId = IDS_SE_GRACE_UNDO;
constexpr int32_t kSimpleEntryToolId = STID_SimpleEntry;

// Bits of SimpleEntryState::flags.
enum : uint32_t {
    kSimpleNoteDuration = 0x1,
    kSimpleRestDuration = 0x2,
    kSimpleAnyDuration = 0x3,
    kSimpleDot = 0x4,
    kSimpleSharp = 0x8,
    kSimpleFlat = 0x10,
    kSimpleNatural = 0x20,
    kSimpleDoubleSharp = 0x40,
    kSimpleDoubleFlat = 0x80,
    kSimpleHalfStepUp = 0x100,
    kSimpleHalfStepDown = 0x200,
    kSimpleAccidentalGroup = 0x3F8,
    kSimpleTie = 0x400,
    kSimpleGrace = 0x800,
    kSimpleTuplet = 0x1000,
    kSimpleEraser = 0x2000,
};

constexpr int32_t kSimpleModeNormal = 0;
constexpr int32_t kSimpleModeRepitch = 2;

struct SimpleEntryState {
    uint32_t flags = kSimpleNoteDuration;  // the eighth note is on at start-up
    int32_t duration = 512;                // VDU; 0 when none
    int32_t lastCommand = 0;
    int32_t lastDurationCommand = 33106;
    uint32_t lastCommandTick = 0;
    int32_t mode = kSimpleModeNormal;
    uint8_t changed = 0;
    int32_t currentEntryEnd = 0;
    int32_t notationKind = 1;
    int16_t articulationId = 0;

    // The duration, with the dot (3/2, toward zero) when asked and chosen.
    int32_t GetEntryDuration(bool dotted) const;
    // In eraser mode only the eraser bit tests true.
    bool TestFlags(uint32_t mask) const;
    // The check state of a palette button.
    bool IsSubToolOn(int32_t id) const;
    // The palette command; a toggle never leaves the flags empty.
    void SelectSubTool(int32_t id, bool clear, bool recheck, bool doubleClickAware, bool force);
    // Swaps note and rest duration (not in eraser mode, only with a duration).
    void ToggleNoteRest();
};

SimpleEntryState& GetSimpleEntryState();
// Back to the start-up values (tests, and a new session of the tool).
void ResetSimpleEntryState();

// 8192 .. 32 for the note and rest duration ids; 0 for any other.
int32_t SimpleSubToolDuration(int32_t id);
// The keyboard commands' palette ids and pitch steps.
int32_t SimpleCommandToSubTool(int32_t command);
int32_t SimpleCommandToStepCount(int32_t command);
// Repitch mode or a note duration chosen.
bool IsSimpleNoteOrRepitchMode();

// ---- The current entry and cell ----
// The current entry number and mask are the program's note selection
// (GetNoteSelection); the current cell and the remembered selection are kept
// here.
struct SimpleCurrentCell {
    int16_t staff = 0;
    int16_t measure = 0;
};
SimpleCurrentCell& GetSimpleCurrentCell();
struct SimpleRememberedSelection {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t entry = 0;
    uint32_t mask = 0;
};
SimpleRememberedSelection& GetSimpleRememberedSelection();

// The notation kind of a staff at a position of a measure: 2 percussion, 4
// tablature, 3 flag 0x80, else 1.
int32_t GetSimpleNotationKind(int16_t staff, int16_t measure, int32_t vdu);

// Makes the entry current with its selection (a rest: the whole entry; a
// note entry: all notes or note `note`), and the cell current.
void MakeEntryCurrent(TENTRY& entry, int16_t note, int16_t staff, int16_t measure, bool allNotes, bool redraw);
// Forgets or remembers the selection, clears it, and with remember false
// forgets the current cell.
void ClearSimpleSelection(bool remember, bool redraw);
// The first note entry at or after (measure, vdu), walking into later
// measures; the place is written back.
bool FindNextNoteEntry(int16_t staff, int16_t& measure, int32_t& vdu);
// The last note entry of the measure or of the nearest earlier one that has
// one (callers pass vdu 0).
bool FindLastNoteEntryBackward(int16_t staff, int16_t& measure, int32_t& vdu);
// The last entry starting at or before vdu becomes current; the caret is
// parked at its end. Without entries (caret option on and caretFallback) the
// caret stands at position 0 and the selection is cleared; false then.
bool SelectEntryAtPosition(int16_t staff, int16_t measure, int32_t vdu, bool firstNote, bool caretFallback,
                           bool toMeasureStart);
// Layer change with the caret on: the entry at the caret becomes current.
void SelectEntryAtCaret(int16_t layer);
// The last handler of the keyboard command chain: saves the caret state
// before an edit and answers false.
bool SimpleFallbackCommand(int32_t command);

// ---- Options (all on by default) ----
extern bool SimpleCheckCapacity;
extern bool SimplePlayNotes;
bool GetSimpleFillOnLeave();
void SetSimpleFillOnLeave(bool on);
// True with the caret option on unless raw.
bool GetSimpleKeepSelection(bool raw);
void SetSimpleKeepSelection(bool on);
bool GetSimpleKeepSelectionTab(bool raw);
void SetSimpleKeepSelectionTab(bool on);
bool GetSimpleUseCaret();
void SetSimpleUseCaret(bool on);
// Stored only: whatever consults it takes MIDI input as off.
bool GetSimpleMidiInputStored();
void SetSimpleMidiInput(bool on);
bool GetSimpleFillToCaret();
void SetSimpleFillToCaret(bool on);
bool GetSimpleAddMeasures();
void SetSimpleAddMeasures(bool on);
// Every option back to on and the tuplet defaults to 3 in the space of 2.
void ResetSimpleEntryOptions();
// The program-option slots the options and tuplet defaults are kept in
// (197, 249, 323-328, 360, 366, 368-370, 374): reading and writing one
// slot's value; an unknown slot reads 0 and ignores a write.
int32_t GetSimpleProgramOption(int32_t slot);
void SetSimpleProgramOption(int32_t slot, int32_t value);

// The default TupletDef with the four stored words at its start.
TupletDef GetSimpleTupletDefaults();
void SetSimpleTupletDefaults(const TupletDef& def);

// ---- The caret-state record (other record 247) ----
constexpr uint16_t kSimpleCaretStateTag = 247;
constexpr int32_t kSimpleCaretStateSize = 48;

struct SimpleCaretStateRecord {
    int32_t entry = 0;
    uint32_t mask = 0;
    int16_t staff = -1;
    int16_t measure = -1;
    int32_t rememberedEntry = 0;
    uint32_t rememberedMask = 0;
    int16_t rememberedStaff = -1;
    int16_t rememberedMeasure = -1;
    int32_t caretPosition = 0;
    int32_t currentEntryEnd = 0;
    int16_t caretStaff = -1;
    int16_t caretMeasure = -1;
    int16_t caretValid = 0;
    int16_t layer = 0;
    int16_t verticalStep = 4;
    int16_t reserved[3] = {0, 0, 0};

    // The 48 bytes, little-endian.
    void ToBytes(uint8_t out[kSimpleCaretStateSize]) const;
    static SimpleCaretStateRecord FromBytes(const uint8_t in[kSimpleCaretStateSize]);

    // Incidences 0-3 at the cmper; false as soon as one is missing.
    bool Load(int16_t cmper);
    // Incidences 0-3 at the cmper, undo recorded.
    bool Save(int16_t cmper) const;
    // From the current globals and, with the caret option, the caret.
    void Capture();
    // Back into the globals and the caret; nothing for a staff word 0xFFFF.
    void Restore() const;
};
void DeleteSimpleCaretStateRecords();
// Saves the image before an edit into the level the user would undo back to.
void SaveCaretStateBeforeEdit();
// Captures and saves the record at cmper 1 when the transaction recorded a
// change (the end of every simple-entry edit).
void SaveCaretStateAfterEdit(uint32_t transaction);
// Ends the edit `transaction` with the image after it (as
// SaveCaretStateAfterEdit and EndUndoEdit do) and names its step `undoId`:
// a mouse click knows what it did only once it has done it. Nested in another
// edit it only ends the level.
void EndSimpleEditNamed(uint32_t transaction, int32_t undoId);

// ---- The percussion label ----
class EGraphicsContext;
// The selected percussion note of the current cell: the first entry with
// selected notes gives its lowest selected note's MIDI key (in the key
// without sharps or flats) and, when that note has a percussion note type,
// the type and the entry's duration. `key` starts at -1, `type` at 0,
// `duration` at 1024. Answers the number of selected notes of that entry.
int32_t GetCurrentPercussionNote(int16_t& key, int16_t& type, int32_t& duration);
// The menu label of a note type, with the names the staff's MIDI map gives
// it for the layer; empty for type 0.
std::u16string PercussionNoteTypeLabel(int16_t type, int16_t staff, int16_t layer);
// Draws that label at (x, y) VVPU in the context, in the default text font
// of kind 8 at 12 points; the context's font is given back afterwards.
// False when nothing was drawn.
bool DrawPercussionNoteTypeText(EGraphicsContext* context, int16_t type, float x, float y, int16_t staff,
                                int16_t layer);
// The label of the one selected percussion note, drawn above its entry in
// the colour of selected items. While the caret is used it is drawn only
// for a selection the caret is parked on, not while the caret is merely
// hidden for an edit. True when it drew.
bool DrawPercussionNoteLabel();
// The label's baseline (page VVPU, y up): the higher of the entry's drawn
// top (1/64 VVPU, rounded half away from zero; the empty rectangle's
// sentinel passes as it is) and the staff's top line as the tracker keeps
// it, in staff units, brought to the page by its system and staff scales.
struct ERECT;
struct IMTRACKER;
int32_t PercussionLabelY(const ERECT& entryRect, const IMTRACKER& tracker);
