/*
 * Routes calls about the score windows through one table of function pointers, so callers need no
 * link to the code that owns those windows. A file-level pointer selects the table; it starts at a
 * built-in one whose entries answer as if no music window existed, and SetMusicViewServices swaps
 * it. The free functions below hand their arguments on unchanged and return what the selected
 * entry returns, so a swap takes effect from the next call. The paint record at the end is the
 * exception: it lives here and bypasses the table.
 */
#include "stv/ui/music_view_services.h"

namespace {

// Hands out a writable reference to one object that lasts as long as the program. Values written
// through it stay there when another table is installed and are seen again once the built-in one
// returns; nothing here resets them.
MusicViewScrollState& HeadlessScrollState()
{
    static MusicViewScrollState state;
    return state;
}

// The entries are matched to the struct's fields by position alone, so a new field needs its entry
// at the same place. Several neighbours have the same signature (the two scroll position pairs,
// for instance), and swapping those would still compile. A field left out at the end would become
// a null pointer, which the calls below would jump through.
const MusicViewServices kNoMusicWindow = {
    &HeadlessScrollState,
    []() { return 100.0f; },
    [](int32_t* first, int32_t* last) {
        // Either pointer may be null when the caller wants just one end of the range, hence the
        // separate tests.
        if (first)
            *first = 0;
        if (last)
            *last = 0;
        return false;
    },
    []() { return int32_t(0); },
    [](int32_t, int32_t) {},
    []() { return int32_t(0); },
    [](int32_t, int32_t) {},
    []() {},
    [](int16_t, int32_t) {},
    []() { return int32_t(0); },
    [](RECT* out) {
        // An empty rectangle is written as well as false returned, so a caller that ignores the
        // result still reads defined values.
        if (out)
            *out = RECT{0, 0, 0, 0};
        return false;
    },

    [](HWND) { return HWND(nullptr); },
    [](HWND) { return static_cast<CStavioView*>(nullptr); },
    [](HWND) { return static_cast<CStavioChildFrame*>(nullptr); },
    [](int32_t) { return false; },
    []() { return int16_t(0); },
    []() {},
    []() {},
    [](uint32_t) {},
    [](HWND window, int itemId) { return itemId == 0 ? window : HWND(nullptr); },
    []() { return static_cast<CMDIChildWnd*>(nullptr); },
    []() { return int16_t(0); },
    [](int32_t) {},
    [](bool) {},
    [](HWND, LPCSTR) { return HCURSOR(nullptr); },
    [](HMENU, uint8_t, uint8_t, bool) {},

    [](CWnd*) { return false; },
    [](CWnd*) { return false; },
    [](CWnd*, UINT) {},
    [](CWnd*, UINT) {},

    [](POINT, bool, SelectionList*, bool) { return false; },
    []() {},
    [](int16_t, int16_t, int32_t, const RECT*, bool, bool, int16_t) { return int32_t(-1); },

    [](CWnd*, bool) {},
    []() {},
    []() {},

    [](bool) {},
    []() { return std::vector<HWND>(); },
    [](HWND, HCURSOR, HCURSOR*) { return false; },
    []() { return false; },
    [](bool) {},

    [](int32_t*, int16_t*) { return false; },
    [](int32_t, bool, int32_t) {},
    []() {},

    [](const char*) { return false; },
    [](const char*) { return false; },

    [](int16_t, int16_t) {},
    []() {},
    []() {},

    [](HWND, MusicViewDescription*) { return false; },
    []() { return HWND(nullptr); },
    [](HWND) { return false; },
    [](HWND, const PrintSettings*) { return int32_t(0); },
    [](int32_t*, int32_t*) { return false; },
};

// Never null: it starts at the built-in table and the setter keeps it so. The calls below rely on
// this and dereference it untested.
const MusicViewServices* g_musicViews = &kNoMusicWindow;

}  // namespace

// Keeps the pointer and copies nothing, so the caller's table must stay alive until another is
// installed.
void SetMusicViewServices(const MusicViewServices* services)
{
    g_musicViews = services ? services : &kNoMusicWindow;
}

// The reference names the table selected at the time of the call; one held across a later
// SetMusicViewServices still leads to the earlier table. It also gives access to entries without a
// function of their own here, such as scrollRangeMax.
const MusicViewServices& GetMusicViewServices()
{
    return *g_musicViews;
}

// With the built-in table this state and the single getters are not connected: after vertScrollPos
// is set to 40 here, GetVertScrollPos still answers 0.
MusicViewScrollState& GetMusicViewScrollState() { return g_musicViews->scrollState(); }
float GetCurrentViewPercent() { return g_musicViews->currentViewPercent(); }
bool GetVisiblePageRange(int32_t* first, int32_t* last) { return g_musicViews->visiblePageRange(first, last); }
int32_t GetVertScrollPos() { return g_musicViews->vertScrollPos(); }
void SetVertScrollPos(int32_t position, int32_t updateMode) { g_musicViews->setVertScrollPos(position, updateMode); }
int32_t GetPageBarScrollPos() { return g_musicViews->pageBarScrollPos(); }
void SetPageBarScrollPos(int32_t position, int32_t updateMode)
{
    g_musicViews->setPageBarScrollPos(position, updateMode);
}
void SetDrawingOriginFromScroll() { g_musicViews->setDrawingOriginFromScroll(); }
void SetScrollViewMeasure(int16_t measure, int32_t updateMode)
{
    g_musicViews->setScrollViewMeasure(measure, updateMode);
}
int32_t GetViewScrollSetting() { return g_musicViews->viewScrollSetting(); }
bool GetMusicViewClientRect(RECT* out) { return g_musicViews->musicViewClientRect(out); }

HWND SetCurrentMusicWindow(HWND window) { return g_musicViews->setCurrentMusicWindow(window); }
CStavioView* MusicViewFromWindow(HWND window) { return g_musicViews->musicViewFromWindow(window); }
CStavioChildFrame* MusicFrameFromWindow(HWND window) { return g_musicViews->musicFrameFromWindow(window); }
bool ZoomCurrentView(int32_t percent) { return g_musicViews->zoomCurrentView(percent); }
int16_t GetMusicWindowDocumentID() { return g_musicViews->musicWindowDocumentID(); }
void DeferPaintAllViews() { g_musicViews->deferPaintAllViews(); }
void ResumePaintAllViews() { g_musicViews->resumePaintAllViews(); }
void UpdateScoreViews(uint32_t hint) { g_musicViews->updateScoreViews(hint); }
// With the built-in table, item 0 gives back the window passed in and any other id, 50 for
// instance, gives null.
HWND GetWindowItemOrView(HWND window, int itemId) { return g_musicViews->windowItemOrView(window, itemId); }
CMDIChildWnd* GetActiveMDIChild() { return g_musicViews->activeMDIChild(); }
// The built-in answer is 0, although scrollViewMeasure in the built-in scroll state starts at 1.
int16_t GetScrollViewMeasure() { return g_musicViews->scrollViewMeasure(); }
void SetViewModeRedraw(int32_t mode) { g_musicViews->setViewModeRedraw(mode); }
void ShowRulersInCurrentWindow(bool show) { g_musicViews->showRulersInCurrentWindow(show); }
HCURSOR SetWindowStockCursor(HWND window, LPCSTR cursorId)
{
    return g_musicViews->setWindowStockCursor(window, cursorId);
}
void UpdateEditMenuItems(HMENU menu, uint8_t undoFlag, uint8_t redoFlag, bool rename)
{
    g_musicViews->updateEditMenuItems(menu, undoFlag, redoFlag, rename);
}

bool IsMainFrameWindow(CWnd* window) { return g_musicViews->isMainFrame(window); }
bool IsMainFramePlaying(CWnd* window) { return g_musicViews->isMainFramePlaying(window); }
void AddMainFrameToolMenu(CWnd* window, UINT menuId) { g_musicViews->addMainFrameToolMenu(window, menuId); }
void RemoveMainFrameToolMenu(CWnd* window, UINT menuId) { g_musicViews->removeMainFrameToolMenu(window, menuId); }

bool SetCursorForPoint(POINT point, bool checkEntries, SelectionList* selection, bool acceptPlaceholders)
{
    return g_musicViews->setCursorForPoint(point, checkEntries, selection, acceptPlaceholders);
}
void ResetCursorForPoint() { g_musicViews->resetCursorForPoint(); }
// The built-in answer is -1 because 0 would be a valid tracker index.
int32_t ScrollToMeasure(int16_t staff, int16_t measure, int32_t mode, const RECT* margins, bool redraw, bool force,
                        int16_t limitStaff)
{
    return g_musicViews->scrollToMeasure(staff, measure, mode, margins, redraw, force, limitStaff);
}

void EnableMainWindowForPlayback(CWnd* frame, bool enable) { g_musicViews->enableMainWindowForPlayback(frame, enable); }
void StartAutoSaveTimer() { g_musicViews->startAutoSaveTimer(); }
void StopAutoSaveTimer() { g_musicViews->stopAutoSaveTimer(); }
void HoldPaintAllViews(bool hold) { g_musicViews->holdPaintAllViews(hold); }
std::vector<HWND> GetMusicViewWindows() { return g_musicViews->musicViewWindows(); }
// The built-in entry returns false without writing *previous, so the result has to be tested
// before that cursor is used or put back.
bool SwapMusicViewCursor(HWND window, HCURSOR cursor, HCURSOR* previous)
{
    return g_musicViews->swapMusicViewCursor(window, cursor, previous);
}
bool UndoOneStepInActiveScoreWindow() { return g_musicViews->undoOneStepInActiveScoreWindow(); }
void NoteMovieRunning(bool running) { g_musicViews->noteMovieRunning(running); }

// On false from the built-in entry both outputs keep what the caller had in them; initialise them
// or test the result.
bool GetCurrentViewModeAndZoom(int32_t* mode, int16_t* zoom) { return g_musicViews->currentViewModeAndZoom(mode, zoom); }
void SetCurrentViewModeAt(int32_t mode, bool redraw, int32_t pageOrMeasure)
{
    g_musicViews->setCurrentViewModeAt(mode, redraw, pageOrMeasure);
}
void ApplyCurrentWindowScroll() { g_musicViews->applyCurrentWindowScroll(); }
bool OpenDocumentInWindow(const char* path) { return g_musicViews->openDocumentInWindow(path); }
bool OpenTemplateInWindow(const char* path) { return g_musicViews->openTemplateInWindow(path); }

void StartPlaybackFollow(int16_t measure, int16_t pass) { g_musicViews->startPlaybackFollow(measure, pass); }
void UpdatePlaybackFollow() { g_musicViews->updatePlaybackFollow(); }
void ClosePlaybackFollow() { g_musicViews->closePlaybackFollow(); }

bool DescribeMusicView(HWND view, MusicViewDescription* out) { return g_musicViews->describeMusicView(view, out); }
HWND GetActiveMusicView() { return g_musicViews->activeMusicView(); }
bool ActivateMusicView(HWND view) { return g_musicViews->activateMusicView(view); }
int32_t PrintMusicView(HWND view, const PrintSettings* settings) { return g_musicViews->printMusicView(view, settings); }

// One record for the whole program, unaffected by which table is installed. The caller gets a
// writable reference, so a paint is recorded by changing the fields directly. Until then count is
// 0 and lastMode -1.
MusicViewPaints& GetMusicViewPaints()
{
    static MusicViewPaints paints;
    return paints;
}
