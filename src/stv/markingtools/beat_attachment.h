// Items attached to a beat of a staff measure (chord symbols, expressions)
// when they are dragged: whether a drag may give them a new attachment, the
// attachment nearest a point, the staff and measure a point has moved to,
// the line offset carried to another staff and the drag feedback.
// UI thread only.
#pragma once

#include <cstdint>
#include <list>

#include "velmar/view/selection_list.h"
#include "win32/wintypes.h"

class ITEMREF;
struct IMTRACKER;
struct SELECTIONS;
struct TM_MOUSECLICK_DATA;

// The selection data of a beat-attached item's handle: its cell, the
// attachment positions of that cell (kept until the cell changes), its layer
// and the owning tool's snapshot of the item.
class BEAT_AUX_INFO : public SELAUXDATA {
public:
    BEAT_AUX_INFO() = default;
    BEAT_AUX_INFO(const BEAT_AUX_INFO&) = default;
    BEAT_AUX_INFO& operator=(const BEAT_AUX_INFO&) = default;
    SELAUXDATA* Clone() const override { return new BEAT_AUX_INFO(*this); }
    // Takes every field of another BEAT_AUX_INFO; any other data is ignored.
    bool AssignFrom(const SELAUXDATA& other) override;
    void CopyFrom(const BEAT_AUX_INFO& other) { *this = other; }

    // The attachment positions (VDU) of the cell with that key: the stored
    // list while the key stays, else rebuilt for the aux data's layer (with
    // the end of the last entry when `withEnd`).
    const std::list<int32_t>& GetAttachmentPositions(uint16_t staffList, uint16_t slot, int16_t measure,
                                                     bool withEnd);
    // How often the list was rebuilt (for the tools' checks of the cache).
    int32_t GetRebuildCount() const { return rebuilds; }

    int16_t staff = 0;
    int16_t measure = 0;
    uint16_t keyStaffList = 0;
    uint16_t keySlot = 0;
    int16_t keyMeasure = 0;
    int32_t toolLong = 0;
    int16_t toolWord = 0;
    std::list<int32_t> positions;
    int16_t layer = -1;
    uint8_t placement[52] = {};
    int16_t placementWord = 0;
    // The expression tool's snapshot: group id (and the group the snapshot
    // was taken in), measure, horizontal and vertical offsets.
    int16_t group = 0;
    int16_t snapshotGroup = 0;
    int16_t snapshotMeasure = 0;
    int16_t snapshotHorz = 0;
    int16_t snapshotVert = 0;
    // Where the item stood when its drag began (page VVPU): the x of the
    // beat it was attached to and the x its horizontal offset counts from
    // plus that offset. A drag moves both by the mouse's way, whatever
    // corner of the item the handle is drawn at.
    bool anchored = false;
    int32_t anchorBeatX = 0;
    int32_t anchorX = 0;

private:
    bool keyed = false;
    int32_t rebuilds = 0;
};

// The attachment positions (VDU) of a staff measure: the drawn entries of
// the layer (-1: every layer), the beats below the measure's duration and,
// with `withEnd`, the end of the last entry (the measure's duration without
// entries); ascending, equal values kept.
std::list<int32_t> GetAttachmentVDUsInMeasure(int16_t staff, int16_t measure, int16_t layer, bool withEnd);

// The click's horizontal offset (VVPU) from the start of the tracker's
// measure; the click in page VVPU times 64 into the outs (snapped to the
// grid and guides). The click is read at the tracker's scale in the view.
int16_t GetClickMeasureOffset(const TM_MOUSECLICK_DATA& click, const IMTRACKER& tracker, int32_t* outX,
                              int32_t* outY);
// The x of a position (VDU) in the cell of the system's staff measure.
int32_t VduToCellPos(int16_t system, int16_t staff, int16_t measure, int32_t vdu);
// The attachment of a handle's item at the handle's place in the tracker:
// position (VDU) and remaining x offset (VVPU); answers the item's layer.
// The handle's aux data keeps the positions it was measured against.
int16_t GetHandleAttachment(SELECTIONS& handle, const IMTRACKER& tracker, int32_t* position, int32_t* offset,
                            bool withEnd);
// The same for a page x (VVPU at the tracker's scale) instead of the
// handle's place.
int16_t GetAttachmentAtPageX(SELECTIONS& handle, const IMTRACKER& tracker, int32_t pageX, int32_t* position,
                             int32_t* offset, bool withEnd);
// The page x of an attachment position (VDU) in the tracker's cell, spaced
// as the handle's listed positions are.
int32_t GetAttachmentPageX(SELECTIONS& handle, const IMTRACKER& tracker, int32_t position, bool withEnd);
// The listed position (VDU) whose x in the cell lies nearest to x (VVPU
// from the measure's start; ties keep the earlier) and x's distance from it.
// The positions are spaced over at least `least`.
void NearestListedAttachment(const IMTRACKER& tracker, int32_t x, const std::list<int32_t>& list, int32_t least,
                             int32_t* position, int32_t* offset);
// The vertical offset (VVPU at 100 percent) that keeps the handle where it
// is on screen when its item moves to the target tracker's staff. A staff
// percentage stored as 0 counts as 100.
int32_t GetReattachedVertOffset(int32_t current, const SELECTIONS& handle, const IMTRACKER& source,
                                const IMTRACKER& target, int32_t baseOffset, int32_t extra, bool reattach);
// The page x of the measure's first beat-chart point for the measure kinds
// that space by the chart (2 and 6); 0 otherwise.
int16_t GetBeatChartOffset(int16_t measure);

// The edit option that lets dragged items change their attachment (on by
// default).
bool GetReattachOnDragOption();
void SetReattachOnDragOption(bool on);
// Where the option lives, for the program-options array (entry 449).
bool* GetReattachOnDragOptionStorage();
// Re-attaching is on in the score only, with the edit option set.
bool IsBeatAttachOptionOn();

// For an item whose handle stands at a device point in the tracker: the
// nearest attachment position and the item's x offset from it (VVPU).
// False without the tracker.
bool GetHandleAttachment(POINT device, int32_t trackerIndex, int32_t* position, int32_t* xOffset);
// When x (page VVPU at the tracker's scale) lies right of the cell (its
// origin plus width) and the tracker's flag 0x200 is clear, the tracker of
// the next measure of the same staff replaces it; left of the cell's left
// limit with flag 0x100 clear, that of the previous measure. A neighbour not
// on screen changes nothing. Whether the tracker changed.
bool CheckHorzBounds(int32_t* trackerIndex, int32_t x);
// Whether the candidate tracker (another staff or system than the current
// one) may take the item at page y: a staff change must be allowed and y
// must lie beyond the candidate's staff on the side away from the current
// one; a candidate refused becomes the current tracker.
bool CheckVertBounds(int32_t currentTracker, int32_t* candidateTracker, int32_t y, bool staffChangeAllowed);
// A line offset (VVPU, from the chord baseline at the position) carried from
// the old tracker's staff to the new one so that the item stays in place.
int32_t ConvertLineOffsetForStaff(int32_t lineOffset, int32_t oldTracker, int32_t newTracker, int32_t position);

// A moved item caught by the grid or a guide: the handle's screen point
// (its device position plus the view origin) is snapped on the page for the
// item kind; when caught, the page-unit move (VVPU) grows by the snap's
// correction (1/64 VVPU, rounded half away from zero) and the device move by
// its device correction. Uncaught, the outs are the move as given. Whether
// the move was caught.
bool SnapItemMove(int32_t itemKind, const SELECTIONS& handle, int32_t dx, int32_t dy, int16_t page, int32_t* outDx,
                  int32_t* outDy, int32_t* deviceDx, int32_t* deviceDy);
// A reference to a beat-attached report set to the first marked handle:
// the report's assignment incidence and the reference's tracker index come
// from that handle (its staff and measure name the tracker). Nothing for a
// reference without such a report or without a marked handle.
void SetItemRefToFirstMarked(ITEMREF& reference);

// The beat-attachment feedback of a drag: begun and ended in pairs.
void BeginBeatAttachmentFeedback();
void EndBeatAttachmentFeedback();
bool IsBeatAttachmentFeedbackOn();
