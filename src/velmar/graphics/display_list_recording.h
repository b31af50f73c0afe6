// The one door through which drawing records reach the display list that is
// recording the music view. At most one list records at a time; while none
// does, every record handed in is dropped and the answer is -1. Callers
// build their records and ignore the answer, so nothing they draw depends on
// whether a list records.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class DLDATA;
struct ERECT;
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
// at the scale (percent) in a replay kind (kPlayAll ...): with `clip`, only
// inside the device rectangle; `drawPaper` paints the paper first. False
// without a list or when nothing was drawn.
bool PlayScreenDisplayList(int32_t kind, bool clip, float scale, const ERECT* deviceRect, bool drawPaper);
// Tells the music view's display list, while it is the one recording, where
// an object just drawn belongs: the object moves into the bracket of the
// staff and measure (layer -1: the staff measure's own bracket; staff 0: the
// measure's), so that redrawing that cell redraws the object too. False,
// with nothing changed, without such a list, object or bracket.
bool QueryScreenObjectAt(uint32_t objectId, int16_t staff, int16_t measure, int16_t layer);

// ---- The screen display list's operations (the list of the current
// tracker list; see SetScreenDisplayList). Without a list each does nothing
// and answers the value named. ----
// The records of an object (every object for null) carry the deleted mark,
// which a purge acts on; true when the object was found (false).
bool MarkScreenObjectDeleted(const uint32_t* objectId);
bool ClearScreenObjectDeletedFlag(const uint32_t* objectId);
// Removes every object whose records carry the deleted mark; the markers
// stay.
void PurgeScreenDisplayList();
// Removes an object's records; its mark (false).
bool RemoveScreenObject(uint32_t objectId);
bool RemoveScreenRecordsAt(int32_t index);
// Replays one object; the record count (-1).
int32_t PlayScreenObject(uint32_t objectId, float scale);
bool SelectScreenMarker(int32_t index);
// The marker record of a measure, staff measure or layer; -1 when none (0).
int32_t FindScreenMeasureMarker(int16_t measure);
int32_t FindScreenInstMeasureMarker(int16_t staff, int16_t measure);
int32_t FindScreenLayerMarker(int16_t staff, int16_t measure, int16_t layer);
// Appends the ids of the objects whose first record lies in [first, end)
// (end 0 or less: to the last record); the list's count afterwards (0).
int32_t CollectScreenObjects(int32_t first, int32_t end, STVLIST<uint32_t>* ids);
// Moves an object's records (every object's for the list form) by a page
// offset (VVPU, y up) converted to device units at the current scale; a
// colour holder recolours them. False when both offsets are zero, the
// object is not there, or there is no list.
bool OffsetScreenObject(uint32_t objectId, int32_t dx, int32_t dy, const COLORREF* colourHolder = nullptr);
bool OffsetScreenDisplayList(int32_t dx, int32_t dy, const COLORREF* colourHolder = nullptr);
// Recording; true when there is a list (false).
bool StartScreenRecording(float scale);
bool ResumeScreenRecording();
bool StopScreenRecording();
// 0 idle, 1 recording, 2 playing (0).
int32_t GetScreenDisplayListState();
int32_t GetScreenRecordCount();
uint32_t NextScreenObjectID();
