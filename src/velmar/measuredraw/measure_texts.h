// Items of a staff measure drawn after its layer frames, each with a report
// in the staff's tracker so that tools can find, select and redraw it: the
// text blocks assigned to the measure, the measure's ossias, and, right after
// each layer frame, the items attached to the frame's entries (lyrics),
// drawn beamed group by beamed group at each group's size. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/fontspec.h"

class IMTREPORTLIST;
class KeySpec;
class LTGRAF;
class TENTRY;
struct MSPEC;
struct ViewPosition;

// The staff's screen tracker: the list and the index of its cell. Without a
// list, or for an index outside it, text blocks and ossias are not drawn.
struct MeasureItemTracker {
    IMTREPORTLIST* list = nullptr;
    int32_t index = -1;
};

// The split piece of a measure being drawn: only items whose position lies
// in pieceStart .. pieceEnd are drawn.
struct MeasurePiece {
    bool split = false;
    int32_t start = 0;
    int32_t end = 0;
};

// The text blocks of the staff measure (when its spec's item flags have
// 0x0100): hidden ones only while hidden items are shown; each at its VDU
// position in the measure and its vertical offset from staffY, at the
// unscaled scale with the font scaled by the staff's size; one
// Meas_Att_Text_Object each.
void DrawMeasureTextBlocks(const MeasureItemTracker& tracker, const MSPEC& mspec, int16_t staff, int16_t measure,
                           int16_t page, int16_t systemId, const MeasurePiece& piece, float unscaledScale,
                           float staffPercent, int32_t staffY);

// The measure ossias of the staff measure (when its spec's item flags have
// 0x0200): hidden ones only while hidden items are shown; one
// Meas_Att_Ossia_Object each. `measureWidth` is the measure's drawn width,
// `contentWidth` the width its music is spread over.
void DrawMeasureOssias(const MeasureItemTracker& tracker, const MSPEC& mspec, int16_t staff, int16_t measure,
                       int32_t staffY, int32_t measureWidth, int32_t contentWidth);

// Holds a beamed group's size while the items of its entries are drawn: the
// group's first entry may carry a size record (entry detail 1008, word 1 a
// percentage) that scales the font of everything attached to the group.
class GroupSizeScope {
public:
    explicit GroupSizeScope(LTGRAF& frame) : frame(&frame) {}
    ~GroupSizeScope() { End(); }
    GroupSizeScope(const GroupSizeScope&) = delete;
    GroupSizeScope& operator=(const GroupSizeScope&) = delete;

    // Past the current group: ends its size, finds the group starting at
    // `index` and takes the size of its first entry when it has one.
    void EnterEntry(int32_t index);
    // Puts back the font scaling and font of a group with a size.
    void End();

private:
    int32_t lastIndex = -1;
    bool active = false;
    float savedFontScaling = 0.0f;
    FONTSPEC savedFont{0, 0, 0};
    LTGRAF* frame;
};

// Item masks of the attached-item passes.
enum : uint16_t {
    kAttachedItemsLyrics = 0x0002,
    kAttachedItemsArticulations = 0x0010,
};

// Draws what the mask asks of one entry into its stored report (tracker
// `trackerIndex`, the entry's number): articulations for mask bit 0x10,
// lyrics for 0x02. Without one (the page's own drawing) the lyrics are drawn
// into the entry's stored report in the current tracker list.
using FrameAttachedItemDrawer = void (*)(const ViewPosition& position, TENTRY& entry, int32_t trackerIndex,
                                         uint16_t mask, const KeySpec& keySpec);
void SetFrameAttachedItemDrawer(FrameAttachedItemDrawer drawer);

// The lyrics of the frame's entries (the articulation pass stays off), group
// by group at each group's size; entries outside the split piece are left
// out. The current font comes back as it was.
void DrawFrameAttachedItems(const ViewPosition& position, LTGRAF& frame, const MeasurePiece& piece,
                            const KeySpec& keySpec, int32_t trackerIndex);

// The last entry of the beamed group that starts at `start` (the frame's
// own grouping rule; grace groups count as groups too).
int32_t AttachedItemsBeamGroupEnd(const LTGRAF& frame, int32_t start);
