// Painting the music window of a score view: the visible pages (page view),
// the visible systems (the scroll-type views) or the measure-cell overview
// are drawn into an off-screen bitmap of the client size and copied to the
// window with one blit, so the window never shows a half-drawn page. A view
// whose last drawing is still valid replays its screen display list instead
// of laying the pages out. The current tool is told before and after so it
// can take its feedback off the screen and put it back. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class IMTREPORTLIST;
struct tagPAINTSTRUCT;

// View modes a view state knows beyond those of view_mode.h.
constexpr int32_t kMeasureCellOverviewMode = 2;

// Redraw states of a view.
enum : int32_t {
    kRedrawLayOut = 0,   // lay the pages out and draw them again
    kRedrawDraw = 1,     // draw again (cells kept while an item redraw runs)
    kRedrawReplay = 2,   // the screen display list holds the last drawing
};

// What a score view keeps for its painting.
struct MusicViewState {
    uint16_t partShown = 0;  // 0: the score
    int32_t viewMode = 0;    // 0 page view, 1 scroll view, 2 measure-cell overview, 3 studio view
    float scoreZoom = 100.0f;
    float partZoom = 100.0f;
    int32_t redrawState = kRedrawLayOut;
    int16_t pageShown = 1;            // the page in the frame's page box
    IMTREPORTLIST* trackers = nullptr;  // the view's tracker list; null: the current one
};
// The zoom the state shows (the part zoom while a part is shown).
float GetViewStateZoom(const MusicViewState& state);
// An update hint's level (its low two bits) lowers the redraw state.
void LowerRedrawState(MusicViewState& state, int32_t hint);

// Answers the view's WM_PAINT. `drawWhenStale` false paints only what can
// be replayed; `toolPaintsHere` is the view's flag that tool messages go to
// this window. A null state paints at 100 percent in page view and is never
// marked replayable. True when something was drawn or replayed.
bool PaintMusicView(HWND view, MusicViewState* state, bool drawWhenStale, bool toolPaintsHere);
// The drawing step of the paint: draws into `dc` (the off-screen copy).
void DrawMusicView(HWND view, MusicViewState* state, int32_t redrawState, bool toolPaints, bool* drawn, HDC dc,
                   const tagPAINTSTRUCT& paint, bool drawWhenStale, bool* interrupted);

// Nonzero while a page tool redraws one item (the tool's own bracket).
void SetItemRedrawTarget(int32_t target);
int32_t GetItemRedrawTarget();

// The global redraw flag: while a paint runs it says whether the tool's
// feedback belongs to the window being painted; true between paints. The
// setter answers the previous value.
bool SetRedrawSuppressed(bool flag);
bool GetRedrawSuppressed();
// Asked at the start of a paint: while the lyric window edits a syllable
// the paint keeps the text cursor instead of showing the wait cursor. The
// lyric window installs it; null: no edit.
void SetLyricEditActiveQuery(bool (*query)());

// The millisecond clock the paint times its drawing with (GetTickCount
// unless a test sets its own; null puts GetTickCount back), and who is told
// how long a full drawing took (the staff tool's live-redraw monitor).
void SetMusicViewPaintClock(DWORD (*clock)());
void SetMusicViewRedrawTimeMonitor(void (*monitor)(DWORD elapsed));
// The "Clipping" program option (Program Options, key 141; default on).
bool IsViewClippingOn();
// The page drawer draws the frame and shadow of each page straight onto the
// screen without recording them: a replay of the screen display list draws
// them first, each page of the current tracker list at its own scaling.
void DrawReplayedPageEdges(float zoom);
