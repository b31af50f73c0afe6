// ChordAttachmentLine: the thin line that shows where a chord symbol is
// attached, from the symbol to its beat on the staff, ending in a dot. It is
// drawn straight onto the screen (never into the music view's display list)
// and the area under it is redrawn to erase it.
//
// Least form: the chord tool's selection handles are not kept yet, so no
// chord counts as marked: the lines of the marked chords (DrawLines,
// HasItems, Refresh) draw nothing. The line of one named chord (DrawLine)
// is drawn in full.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class ChordAttachmentLine {
public:
    ChordAttachmentLine() = default;
    virtual ~ChordAttachmentLine() = default;
    ChordAttachmentLine(const ChordAttachmentLine&) = delete;
    ChordAttachmentLine& operator=(const ChordAttachmentLine&) = delete;

    // The lines of every marked chord; their page rectangles (device units)
    // into the list when one is given.
    virtual void DrawLines(STVLIST<ERECT>* list, bool draw);
    // Whether some chord is marked.
    virtual bool HasItems() const;
    // The line of chord `index` of the staff measure in the tracker; nothing
    // when the tracker, the chord's report or the chord is missing.
    virtual void DrawLine(int32_t trackerIndex, int16_t staff, int16_t measure, int16_t index, STVLIST<ERECT>* list,
                          bool draw, int32_t lastEntryEnd);

    // DrawLines with a device for the drawing.
    void Draw(STVLIST<ERECT>* list, bool draw);
    // Redraws the lines when there are any.
    void Refresh();
};
