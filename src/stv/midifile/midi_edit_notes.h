// The MIDI tool's edits of the performance data behind notes (detail 1060):
// start and stop offsets and key velocity, relative to the document's base
// key velocity. A record whose values are all 0 is not kept; an entry with a
// record carries kEntryHasPerformanceData. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct MidiEditSpec;
struct TIMESIG;
class TGRAF;
struct TENTRY;

// Applies the edit settings to the entries of one layer whose start lies
// within [startBound, endBound]; in window mode only to the notes marked in
// the data window (the selection items after the measure's item at
// `selectionIndex`). Nothing when the layer has no frame.
void EditLayerPerformanceData(MidiEditSpec& spec, bool regionMode, int16_t staff, int16_t measure,
                              int32_t startBound, int32_t endBound, int16_t layer, int32_t selectionIndex,
                              const TIMESIG& timeSig);
// Each note of one entry; in window mode the notes' items lie in
// [firstItem, endItem) of the selection list.
void EditEntryPerformanceData(MidiEditSpec& spec, bool regionMode, TGRAF& frame, TENTRY& entry,
                              int32_t startClass, int32_t startBeatDuration, int32_t endClass, int32_t firstItem,
                              int32_t endItem);
// Among the items from firstItem up to endItem, the first whose note data
// names the note id (the marked one only for FindMarkedNoteItem); -1 when
// none.
int32_t FindNoteItem(int32_t entryNumber, int16_t noteId, int32_t firstItem, int32_t endItem);
int32_t FindMarkedNoteItem(int32_t entryNumber, int16_t noteId, int32_t firstItem, int32_t endItem);

// The values of one note as the note data dialog edits them.
struct NoteDataWords {
    int16_t startOffset = 0;
    int16_t stopOffset = 0;
    int16_t velocity = 0;  // absolute, 0..127 after OK
    int16_t key = 0;       // shown only
};
// Dialog 57352: items 10, 20 and 30 edit the first three words, item 40
// shows the key as a pitch name. The words change only on OK.
bool RunNoteDataDialog(HWND parent, NoteDataWords* words);
