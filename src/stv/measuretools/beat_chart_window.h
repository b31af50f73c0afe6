// The measure tool's beat chart window: the beat chart of one measure (the
// pairs of a VDU position and a horizontal position that music spacing
// uses) shown as two rows of handles of the current selection list: on top
// each point's time, below its place. A double click in the top row adds a
// point between two, a drag of a lower handle moves its point (with Shift
// every later point along), Delete removes the marked point; each change is
// one undo step. At most one window exists. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int16_t kBeatHandleKind = 122;
constexpr int32_t kBeatChartMoveUndoId = IDS_BEAT_CHART_MOVE_UNDO;
constexpr int32_t kBeatChartBuildUndoId = IDS_BEAT_CHART_BUILD_UNDO;
constexpr int32_t kBeatChartInsertUndoId = IDS_BEAT_CHART_INSERT_UNDO;
constexpr int32_t kBeatChartDeleteUndoId = IDS_BEAT_CHART_DELETE_UNDO;

// What the window shows; the creator keeps it alive while the window is
// open (it is the window's extra data).
struct BeatChartWindowRecord {
    uint16_t measure = 0;
    float scale = 100.0f;      // drawing percentage of the lower row
    int32_t totalExtent = 0;   // VDU the window's width stands for in the top row
    int32_t windowWidth = 0;   // device units
    int32_t measureWidth = 0;  // VVPU the chart is built for
};

bool IsBeatChartWindowOpen();
// True when a window was destroyed.
bool CloseBeatChartWindow();
// The measure of the open window, 0 when none.
int16_t GetBeatChartWindowMeasure();

// Opens the window (class "StvBeat") as a child of `parent` over `where`;
// null when one is open already or the window cannot be made.
HWND CreateBeatChartWindow(HWND parent, BeatChartWindowRecord* record, const RECT& where);
LRESULT CALLBACK BeatChartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The two handles of every point from the measure's beat chart (built from
// its time signature, as its own undo step, when it has none). With
// rebuild the list is cleared and the handles added; without it the
// existing pairs are moved in list order.
void BuildBeatHandles(HWND window, const BeatChartWindowRecord& record, bool rebuild);
