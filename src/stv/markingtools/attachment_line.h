// The lines that show where marked items are attached: the drawing base of
// the item kinds' own line classes. A beat attachment line goes from an item
// to its beat on the staff, an entry attachment line from an item to the
// entry it hangs on; the items are the marked handles of the selection list
// that the derived class accepts. The lines are drawn straight onto the
// screen, never into a recording display list.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class ENTREPORT;
struct IMTRACKER;
struct SELECTIONS;

class AttachmentLine {
public:
    AttachmentLine() = default;
    virtual ~AttachmentLine() = default;
    AttachmentLine(const AttachmentLine&) = delete;
    AttachmentLine& operator=(const AttachmentLine&) = delete;

    // The lines of every marked item; their page rectangles (device units)
    // into the list when one is given.
    virtual void DrawLines(STVLIST<ERECT>* list, bool draw) = 0;
    // Whether some item has a line.
    virtual bool HasItems() const = 0;

    // DrawLines with a device for the drawing.
    void Draw(STVLIST<ERECT>* list, bool draw);
    // Redraws the lines when there are any.
    void Refresh();
    // Takes the lines off the screen: the music view redraws the area under
    // them. Nothing without items.
    void Erase();
    // The lines erased, the handle selected (toggled with `toggle`), the
    // lines drawn again; whether the handle is marked afterwards.
    bool SelectItem(int32_t index, bool toggle);
    // With `erase` the lines and the drawn handles go from the screen; then
    // the selection list is emptied.
    void ClearSelection(bool erase);
    // A rubber band over the handles from the point: the lines of the old
    // selection are erased and those of the new one drawn; whether some
    // handle was selected (`band` gets the band, zero when none was).
    bool TrackSelection(HWND window, POINT point, RECT* band);

protected:
    // The area under the collected lines redrawn from the display list.
    static void RedrawUnderLines(const STVLIST<ERECT>& lines);
};

class BeatAttachmentLine : public AttachmentLine {
public:
    void DrawLines(STVLIST<ERECT>* list, bool draw) override;
    bool HasItems() const override;

    // The line of item `index` of the staff measure shown by the tracker;
    // nothing when the tracker, the item's report or its record is missing.
    // The measure positions are spaced over at least `lastEntryEnd` (VDU).
    virtual void DrawLine(int32_t trackerIndex, int16_t staff, int16_t measure, int16_t index, STVLIST<ERECT>* list,
                          bool draw, int32_t lastEntryEnd) = 0;
    // DrawLine in the tracker of the staff measure; with `useLastEntry` the
    // positions are spaced over the end of the cell's last reported entry.
    // Nothing when the staff measure is not on screen.
    void DrawForCell(STVLIST<ERECT>* list, bool draw, int16_t staff, int16_t measure, int16_t index,
                     bool useLastEntry);
    // The line from the item (1/64 VVPU) to its beat: at `position` (VDU)
    // in the cell, or at `xOverride` (VVPU) when that is not 0, moved left
    // by `offset`; its rectangle into the list in every case.
    static void DrawBeatLine(const IMTRACKER& tracker, int16_t staff, int32_t itemX, int32_t itemY, bool draw,
                             STVLIST<ERECT>* list, int32_t position, int32_t lastEntryEnd, int32_t xOverride,
                             int32_t offset);

protected:
    // Whether a marked valid item has a line of this kind.
    virtual bool IsLineItem(const SELECTIONS& item) const = 0;
    virtual void DrawItemLine(const SELECTIONS& item, STVLIST<ERECT>* list, bool draw) = 0;
};

class EntryAttachmentLine : public AttachmentLine {
public:
    // The line from the item (1/64 VVPU) to the edge of the entry nearer to
    // it; its rectangle into the list in every case.
    static void DrawLineToEntry(const IMTRACKER& tracker, const ENTREPORT& entry, int32_t itemX, int32_t itemY,
                                bool draw, STVLIST<ERECT>* list);
};

// ---- The drawing pieces the line classes share (page VVPU) ----
// The line from the beat end (x2, y2) to the item end (x1, y1) with the dot
// at the beat end, in the line colour, off any recording display list.
void DrawAttachmentLine(float x1, float y1, float x2, float y2);
// The line's rectangle, 10 VVPU around both ends, as a device rectangle into
// the list when one is given.
void AddAttachmentLineRect(STVLIST<ERECT>* list, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The x of a position (VDU) of the tracker's cell from `baseX`, at 100
// percent of the staff's size; an item at the end of the measure points 7
// VVPU before the barline.
int32_t GetBeatLineX(int32_t baseX, const IMTRACKER& tracker, int32_t position, int32_t lastEntryEnd,
                     int32_t staffPercent);
// The staff line nearer the item (y in 1/64 VVPU): the bottom line (VVPU)
// for an item at or below the staff's centre, else the top line.
int32_t ChooseStaffEdgeY(int32_t itemY, const IMTRACKER& tracker);
// The x (VVPU) where a line meets the entry: for an item below the staff
// the middle of a stem-up entry, else its left edge; for an item above, the
// right edge of a stem-up entry, else its middle.
int32_t GetEntryAnchorX(const ENTREPORT& entry, bool itemBelow);
// The end of the last entry reported in the cell (VDU): its position plus
// its duration; 0 without the tracker or an entry.
int32_t GetTrackerLastEntryEnd(int32_t trackerIndex);
int32_t GetCellLastEntryEnd(int16_t staff, int16_t measure);
