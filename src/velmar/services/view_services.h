// What the engine asks of the music windows: refreshes after the records
// change, the page shown, the document views, the paper behind off-screen
// copies, region drawing for export and the cursor that follows playback.
// The application installs its windows' answers at start-up; with nothing
// installed there is no view (the headless program): nothing is redrawn, the
// page shown is 0 and nothing follows playback.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct MeasPos;

// The flag that asks RefreshViewAfterChange for a layout recomputation.
constexpr int32_t kRefreshLayout = 1;

struct ViewServices {
    // With -1 updates the scroll ranges of the current music window's child
    // frame; other values choose a layout recomputation or a redraw by the
    // window's view mode. Answers what was done (0: nothing).
    int32_t (*refreshViewAfterChange)(int32_t flags);
    // The main window's playback control bar from the current document.
    void (*refreshPlaybackControls)();
    // The page shown in the current music window (1-based), 0 without one.
    int32_t (*getCurrentPageNumber)();
    // Sets the current page and, with the flag, scrolls page view to it;
    // the previous page number.
    int32_t (*goToPage)(int32_t page, bool scroll);
    // Redraws the music view's clip at once; false when nothing was drawn.
    bool (*redrawMusicViewClip)();
    // Every view of every document hears of a change (the hint says which).
    void (*updateDocumentViews)(uint32_t hint);
    // The current music view shows the part (0 the score) from the staff
    // and measure, and its child frame is refreshed.
    void (*showPartInView)(int16_t partId, int16_t staff, int16_t measure);
    // Closes the document's windows and the document; false when refused.
    bool (*closeDocument)(int16_t document);
    // The view's paper (pages and desk, or the scroll views' band) into the
    // current drawing target.
    void (*drawCurrentViewBackground)();
    // The region of the score the current view shows, drawn into the device
    // rectangle (graphic export); false when nothing could be drawn.
    bool (*drawScoreRegion)(int32_t pageDrawingOption, float scalePercent, const RECT& deviceRect);

    // The cursor that follows playback in the music view.
    void (*startPlaybackFollow)(const MeasPos& start, int32_t startPass, int32_t startOffset);
    void (*updatePlaybackFollow)(bool force);
    void (*restartPlaybackFollow)(int32_t enginePosition);
    void (*closePlaybackFollow)();
    bool (*isPlaybackFollowRunning)();
};
// Null restores the headless services.
void SetViewServices(const ViewServices* services);
const ViewServices& GetViewServices();

// The calls the engine makes, each through the installed services.
int32_t RefreshViewAfterChange(int32_t flags);
void RefreshPlaybackControls();
int32_t GetCurrentPageNumber();
int32_t GoToPage(int32_t page, bool scroll);
bool RedrawMusicViewClip();
void UpdateDocumentViews(uint32_t hint);
void DrawCurrentViewBackground();
bool DrawScoreRegion(int32_t pageDrawingOption, float scalePercent, const RECT& deviceRect);
