// The note mover: copies, moves, merges, cross-staffs or deletes the notes
// of one layer between two staff measures (cells) of the current document.
// The notes that take part are the items of the current selection list whose
// key is the entry number and whose aux data is a NoteSelectStuff; their
// marked flag says whether a note takes part. With the whole-layer option
// every note does. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/music_point.h"
#include "velmar/util/stvlist.h"
#include "velmar/records/entry_flags.h"

class CptrList;
class KeySpec;
class LTGRAF;
class TGRAF;
struct TIMESIG;

// The operations, by the number callers pass.
enum : int32_t {
    kNoteMoverCopy = 1,
    kNoteMoverCopyMerge = 2,
    kNoteMoverMove = 3,
    kNoteMoverMoveMerge = 4,
    kNoteMoverCrossStaff = 5,
    kNoteMoverInsertBefore = 6,
    kNoteMoverAppend = 7,
    kNoteMoverDelete = 8,
};

// Flags cleared from a rest left behind when rests are cleaned.
constexpr uint32_t kCleanedRestFlags = 0x00200000 | 0x00100000 | 0x00400000 | 0x00007080;
constexpr uint16_t kCleanedRestFlags2 = 0x0020;

// One row of the beat table: where a beat starts and how long it lasts.
struct NoteMoverBeat {
    int32_t start = 0;   // VDU
    int32_t length = 0;  // VDU
};

// Modes 1-4 and 6-8 for one layer (0..3). False when the quantiser state
// cannot be started or the source slot has no staff; true otherwise, also
// when nothing changed.
bool MoveNotesInLayer(const STVMUSICPOINT& source, const STVMUSICPOINT& destination, int32_t mode, bool wholeLayer,
                      int16_t layer);
// Mode 5 for one layer: the marked notes are shown on the destination's
// staff, or (the same slot) shown on their own again. True when changed.
bool CrossStaffNotesInLayer(const STVMUSICPOINT& source, const STVMUSICPOINT& destination, int16_t layer);

// Removes from the frame every found note whose item's marked flag equals
// `whichMarks`; an entry left without notes becomes a rest (flag 0x1000000,
// and with cleanRests its beam and layout flags cleared), a grace entry is
// deleted.
void RemoveSelectedNotes(TGRAF& frame, bool whichMarks, bool cleanRests, bool deleteDetails);
// The note index of selection item `selectionIndex` in the frame, searching
// entries from *entryIndex on (set to the entry found); -1 when not found.
int16_t FindSelectedNote(const TGRAF& frame, int32_t selectionIndex, int32_t* entryIndex);
// Copies the note-attached measure expressions of the frame's entries from
// the source cell to the destination staff; the source assignments stay.
void CopyNoteAttachedExpressions(const STVMUSICPOINT& source, const STVMUSICPOINT& destination, int16_t layer,
                                 const TGRAF& frame);

// The beat table: one row per beat of the time signature, then the measure
// end with the largest length, then a row starting at the largest value.
void BuildBeatTable(const TIMESIG& timeSig, int32_t measureDuration);
const STVLIST<NoteMoverBeat>& GetBeatTable();
// The quantiser's grid pass over the layer's frame of the staff measure
// with the beats of the beat table (quantiser mode 2 meanwhile): each beat
// is divided after the layer's notes, and a beat whose division is not
// written plainly (three in the time of two) becomes a tuplet. Nothing
// without a beat in the table or before the quantiser state is started.
void RequantizeLayer(int16_t staff, int16_t measure, int16_t layer, int16_t clef);
// Whether any entry has tuplets; with `remove` their flag is cleared and
// their tuplet records deleted.
bool HasEntryTuplets(LTGRAF& entries, bool remove);
// Modes 6 and 7: the marked music, without leading and trailing rests, laid
// before (6) or after (7) the destination's music.
void TrimRestsAndPlace(int32_t mode, TGRAF& source, TGRAF& destination);
// Record ends past the measure end are cut to it; the first record starting
// at or after it becomes the terminator. True when anything was cut.
bool ClipRecordsToMeasure(CptrList& list, int32_t measureDuration);

// Program option 203: a value 1..7, any other value stores 1.
int32_t GetOption203();
void SetOption203(int32_t value);
