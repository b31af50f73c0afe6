// The MIDI tool's data window: a child of the current music window (item 60)
// above the music view, with a splitter (item 70) between them. An axis
// pane (20) on the left, the graph pane (10) with the current view's data to
// its right and a ruler pane (30) of measure numbers and beats below it, all
// in step with the measures the music view drew (the selection list's
// measure items, kind 176). In the graph the user chooses horizontal spans
// (tempo and continuous data) or notes (note views); the tool's commands
// then work on that choice. Where the window splits the frame: midi_split.h.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/midifile/midi_edit.h"
#include "win32/wintypes.h"

struct TM_MOUSECLICK_DATA;

enum : int {
    kMidiGraphPane = 10,
    kMidiAxisPane = 20,
    kMidiRulerPane = 30,
    kMidiWindowItem = 60,
    kMidiSplitterItem = 70,
};

// The axis pane keeps these scroll values from coming past its edges: the
// pitch axis at 2 pixels a key (key 60 at most 136 below the top, at least
// 120 above the bottom), the tempo axis at 2 pixels a beat a minute (120
// at most 760 below the top, at least 240 above the bottom).
constexpr int32_t kPitchScrollLimit = 136;
constexpr int32_t kPitchScrollReserve = 120;
constexpr int32_t kTempoScrollLimit = 760;
constexpr int32_t kTempoScrollReserve = 240;

// Owned by the MIDI window through its pointer-sized window word 0.
struct MidiWindowData {
    int32_t pitchScroll = 0;  // y of MIDI key 60 in the panes
    bool hoverShown = false;  // the hover line is drawn in the axis pane
    int32_t rulerTextHeight = 0;
    int32_t tempoScroll = 0;  // y of 120 beats a minute in the panes
};

// The procedures of the data window and of the splitter.
LRESULT CALLBACK MidiWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MidiSplitterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers StvMIDI and StvSplit unless they exist; true when both do.
bool RegisterMidiWindowClasses(HINSTANCE program);

// The current music window's child of that id; null without one.
HWND GetMidiWindowChild(int id);
bool IsMidiWindowOpen();
bool IsMidiWindowClosed();

// Opens the window above the music view, scrolled so that the tracker of
// that index (current tracker list) sits an inch below the top; false
// without a music window or when a window cannot be made.
bool OpenMidiWindow(int32_t trackerIndex);
void CloseMidiWindow();
// The MIDI-window button of the playback controls: opens the window on the
// placeholder staff's tempo at the top left of the music view (making the
// MIDI tool current), or closes it and gives the tool before it back.
void ToggleMidiWindow();

// 10, 20 or 30 that pane, 0 the whole data window, -1 the score views
// instead; nothing while the window is closed.
void InvalidateMidiPane(int id);
void RedrawForViewChange(uint32_t oldView, uint32_t newView);

// Places the panes in a client area of width x height; the scrolls put key
// 60 and 120 beats a minute at mid-height of the axis pane.
void LayoutMidiPanes(HWND window, int32_t width, int32_t height);

// Around every drawing of the music view while the window is open: the
// view reports its measures (and, in the note views, its notes) into the
// selection list; afterwards the window follows the staff at the top left
// of the view and keeps only that staff's measures of its system.
void PrepareMidiViewDrawing();
void FollowMusicView();

// A click in one of the panes; always handled.
bool HandleMidiPaneClick(const TM_MOUSECLICK_DATA& click);
// The hover line follows the pointer over the graph pane: `window` is the
// window whose client coordinates the point is in; a move of another
// window only takes the line away.
void TrackHoverLine(HWND window, POINT point);

// Screen x of the graph pane's left edge minus that of the music view.
int32_t GetGraphOffset();

// The axis scroll after a drag step of dy: limited to `limit` and to the
// pane height less `reserve`.
int32_t StepAxisScroll(int32_t scroll, int32_t dy, int32_t paneHeight, int32_t limit, int32_t reserve);

// The spans (GetMidiToolSpans): all cleared; one (or all, -1) painted or
// taken off the graph; the neighbours of one.
void ClearSpans();
void InvertSpan(int32_t index);
void GetSpanNeighbours(int32_t index, bool* isFirst, bool* isLast);
// Room at i: span 15 drops out, i..14 move one later.
void OpenSpanSlot(int32_t index);
// Span i leaves the list; later spans move one earlier.
void RemoveSpan(int32_t index);
// A click at music-view x in the graph; false when all 16 spans are used
// and end before it. *index is the span whose right edge the drag moves.
bool StartSpanAt(int32_t x, bool keepOthers, int32_t* index);
// One step of a span edge drag (dx in pixels); false for a zero step.
struct SpanDrag {
    int32_t index = 0;
    bool rightEdge = true;
    bool isFirst = true;
    bool isLast = true;
};
bool DragSpanEdgeStep(SpanDrag& drag, int32_t dx);

// The window data's values; 0 (or nothing) without a window.
MidiWindowData* GetMidiWindowData();
int32_t GetPitchScroll();
void SetPitchScroll(int32_t value);
int32_t GetTempoScroll();
void SetTempoScroll(int32_t value);
bool IsHoverLineShown();
void SetHoverLineShown(bool shown);
int32_t GetRulerTextHeight();
void SetRulerTextHeight(int32_t value);
