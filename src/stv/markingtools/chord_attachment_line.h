// ChordAttachmentLine: the thin line that shows where a chord symbol is
// attached, from the symbol to its beat on the staff, ending in a dot. It is
// drawn straight onto the screen (never into the music view's display list)
// and the area under it is redrawn to erase it.
// The lines belong to the marked chord symbol handles of the chord tool.
#pragma once

#include <cstdint>

#include "stv/markingtools/attachment_line.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class ChordAttachmentLine : public BeatAttachmentLine {
public:
    // The line of chord `index` of the staff measure in the tracker; nothing
    // when the tracker, the chord's report or the chord is missing.
    void DrawLine(int32_t trackerIndex, int16_t staff, int16_t measure, int16_t index, STVLIST<ERECT>* list,
                  bool draw, int32_t lastEntryEnd) override;

protected:
    // Marked chord symbol handles (kinds 1 and 2); fretboards have no line.
    bool IsLineItem(const SELECTIONS& item) const override;
    void DrawItemLine(const SELECTIONS& item, STVLIST<ERECT>* list, bool draw) override;
};

// ---- Attachment lines (the line from a symbol to its beat) ----
// The lines of the marked chords, their rectangles into the list.
void DrawChordAttachmentLines(STVLIST<ERECT>* redraw, bool draw);
// The line of one chord in the tracker of its staff measure.
void DrawChordAttachmentLineAt(int16_t staff, int16_t measure, int16_t index, STVLIST<ERECT>* redraw, bool draw);
// Redraws the lines when there are any.
void RefreshChordAttachmentLines();
// With refresh the lines are redrawn first; then the handles are erased and
// the chord items leave the selection list.
void ClearChordSelection(bool refresh);
