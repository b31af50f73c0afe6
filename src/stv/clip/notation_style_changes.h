// Pasted notes converted to the notation style of the staff they land on:
// notes leaving a percussion staff get real pitches again, notes arriving on
// one get percussion note types, notes arriving on a tablature staff get
// strings and frets. The paste records where every note came from (one
// source pitch record per note) and runs these walks over the destination
// region afterwards. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/maps/notation_styles.h"
#include "resources/resource_ids.h"
#include "velmar/records/entry_flags.h"

// The note detail the paste writes for every note it places: where the
// note came from. Source mark 5: it stood on a percussion staff.
#pragma pack(push, 2)
struct SourcePitchRecord {
    int16_t noteId = 0;
    int16_t sourceKey = 0;       // the MIDI key the note sounded on its staff
    int16_t sourcePosition = 0;  // its staff position there, + 10
    int16_t sourceMark = 0;      // the source entry's notation mark
    int16_t reserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(SourcePitchRecord) == 10);

constexpr int32_t kEntryNotationMarkPercussion = 5;
constexpr int16_t kSourcePositionOffset = 10;

// How a note arriving on a percussion staff gets its note type: 0 by its key
// through the staff's map, 1 and 2 by its staff position (1 sets the
// position as pitch when no type is found, 2 re-pitches from the key).
enum : int16_t { kPercussionEntryByKey = 0, kPercussionEntryByPosition = 1, kPercussionEntryByPositionElseKey = 2 };
// How a note leaving a percussion staff gets a pitch.
enum : int16_t { kPitchedExitFromKey = 0, kPitchedExitFromPosition = 1 };

class ChangeNotesForNotationStylesIterator : public IterateEntries {
public:
    ChangeNotesForNotationStylesIterator(const EREGION& region, int16_t percussionEntryMode, int16_t pitchedExitMode);
    ~ChangeNotesForNotationStylesIterator() override;

protected:
    void BeginCell() override;
    void EndCell() override;
    void Entry(TENTRY& entry) override;
    void EndLayer() override;

private:
    struct CellState;
    int16_t percussionEntryMode;
    int16_t pitchedExitMode;
    CellState* cell;
    int16_t preparedLayer = 4;
    bool savedPercussionMode = false;
    bool resave = false;
};

// Converts the pasted notes of the region (no progress display).
void ChangeNotesForNotationStyles(const EREGION& region, int16_t percussionEntryMode, int16_t pitchedExitMode);

// The staff-notation change of command 62045: every note of the region is
// rewritten for the notation of the staff it stands on, as if it had been
// pasted there from a staff of its own kind: a note with a percussion note
// code counts as coming from a percussion staff and sounding the key its
// note type plays in the default percussion map (else its pitch's key),
// any other note as pitched at the key and staff position it shows. The
// modes are the program's percussion-entry and pitched-exit options. One
// undo step, cancelled when the user breaks off the walk; true.
bool ApplyStaffNotationToRegion(const EREGION& region);
constexpr int32_t kUndoStaffNotationChange = 5985;

// Strings and frets for every entry of the region's tablature staves, no fret
// below `lowestFret` (-1: the staff's own lowest fret), inside one undoable
// edit; with `redraw` the region's cells are redrawn when the edit was kept.
void AssignTablatureStrings(const EREGION& region, int16_t lowestFret, bool redraw);
constexpr int32_t kUndoAssignTablatureStrings = IDS_UNDO_ASSIGN_TABLATURE_FIRST;
