// Items attached to a beat of a staff measure (chord symbols, expressions)
// when they are dragged: whether a drag may give them a new attachment, the
// attachment nearest a point, the staff and measure a point has moved to,
// the line offset carried to another staff, the drag feedback, the link
// state of a baseline default in a part, and the baseline margin window.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct IMTRACKER;

// The edit option that lets dragged items change their attachment (on by
// default).
bool GetReattachOnDragOption();
void SetReattachOnDragOption(bool on);
// Re-attaching is on in the score only, with the edit option set.
bool IsBeatAttachOptionOn();

// For an item whose handle stands at a device point in the tracker: the
// nearest attachment position and the item's x offset from it (VVPU).
// False without the tracker.
bool ComputeBeatAttachment(POINT device, int32_t trackerIndex, int32_t* position, int32_t* xOffset);
// When the device x lies outside the tracker horizontally, the tracker of
// the neighbouring measure of the same staff replaces it (when there is one).
void CheckHorzBounds(int32_t* trackerIndex, int32_t deviceX);
// Whether the new tracker lies on another staff or system than the old one.
bool IsPointOnOtherStaff(int32_t oldTracker, int32_t newTracker);
// A line offset (VVPU, from the chord baseline at the position) carried from
// the old tracker's staff to the new one so that the item stays in place.
int32_t ConvertLineOffsetForStaff(int32_t lineOffset, int32_t oldTracker, int32_t newTracker, int32_t position);

// The beat-attachment feedback of a drag: begun and ended in pairs.
void BeginBeatAttachmentFeedback();
void EndBeatAttachmentFeedback();
bool IsBeatAttachmentFeedbackOn();


// The margin window that shows and adjusts a baseline beside the staff. It
// does not open in this system: its value (the line offset of new items)
// stays at what it was made with.
class BaselineMarginWindow {
public:
    BaselineMarginWindow(int32_t trackerIndex, int32_t value) : trackerIndex(trackerIndex), value(value) {}
    bool IsOpen() const { return false; }
    bool Open(HWND, int32_t tracker, int16_t, int32_t, int32_t)
    {
        trackerIndex = tracker;
        return true;
    }
    void Close() {}
    void MoveToTracker(int32_t tracker) { trackerIndex = tracker; }
    void Refresh() {}
    int32_t GetTrackerIndex() const { return trackerIndex; }
    int32_t GetValue() const { return value; }

private:
    int32_t trackerIndex;
    int32_t value;
};
