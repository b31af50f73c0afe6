// The one door through which drawing records reach the display list that is
// recording the music view. At most one list records at a time; while none
// does, every record handed in is dropped and the answer is -1. Callers
// build their records and ignore the answer, so nothing they draw depends on
// whether a list records.
#pragma once

#include <cstdint>

class DLDATA;
class DISPLIST;

// Keeps a copy of the record in the recording display list and answers its
// index there, or -1 when nothing keeps it. With an object-id slot, a kept
// marker takes the id found there (or gives it a new one).
int32_t RecordDisplayData(const DLDATA* record, uint32_t* objectIdSlot = nullptr);
// Records one end record: it closes the innermost open marker bracket.
int32_t RecordMarkerEnd();
// The list that records; null when none does.
DISPLIST* GetRecordingDisplayList();

// The display list of the music view. Its owner (the screen tracker list)
// registers it; null when there is none.
void SetScreenDisplayList(DISPLIST* list);
DISPLIST* GetScreenDisplayList();
// Replays the music view's display list into the current graphics context
// at the scale (percent), as DISPLIST::PlayDisplayList does; false without
// a list or when nothing was drawn.
bool PlayScreenDisplayList(int32_t mode, float scale, bool fixedColour, uint32_t colour, bool drawPaper);
// Tells the music view's display list, while it is the one recording, where
// an object just drawn belongs: the object moves into the bracket of the
// staff and measure (layer -1: the staff measure's own bracket; staff 0: the
// measure's), so that redrawing that cell redraws the object too. False,
// with nothing changed, without such a list, object or bracket.
bool QueryScreenObjectAt(uint32_t objectId, int16_t staff, int16_t measure, int16_t layer);
