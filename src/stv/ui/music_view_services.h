// What tools and dialogs ask of the score windows: where the current music
// window is (its zoom, the pages on screen, its scroll positions), which
// window and view are current, and the repaints, rulers, cursors and menu
// items of the score views. The shell installs its windows' answers at
// start-up (as the engine's services are installed); tools and dialogs
// include this header, never the shell's. With nothing installed there is
// no music window: the getters answer 0 (the view percent 100, the scroll
// state a window showing page 1 from its top) and the setters do nothing.
// UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/wintypes.h"

class CMDIChildWnd;
class CWnd;
class SelectionList;
class CStavioChildFrame;
class CStavioView;
struct PrintSettings;

// Update modes of the scroll setters.
enum : int32_t {
    kViewScrollNoUpdate = 0,
    kViewScrollUpdate = 1,  // redraw the view now
    kViewScrollInvalidate = 2,  // the view paints when the messages are next read
};

struct MusicViewScrollState {
    int32_t currentPage = 1;
    int32_t visiblePageCount = 1;  // pages on screen from the current page on
    int32_t vertScrollPos = 0;     // device pixels
    int32_t pageBarScrollPos = 0;  // device pixels (the horizontal bar)
    // Device pixels between the view's edge and where scroll position 0
    // puts the music; the drawing origin is this minus the scroll position.
    int32_t horzScrollOrigin = 0;
    int32_t vertScrollOrigin = 0;
    int16_t scrollViewMeasure = 1;  // the first measure the scroll views show
    int32_t scrollViewTopOffset = 288;  // VVPU above the first staff in scroll view: one inch
    int32_t redrawCount = 0;        // redraws the setters asked for
};

// What a score view shows, as a plug-in's window list tells it.
struct MusicViewDescription {
    int16_t document = 0;    // its engine document; 0 without one
    bool pageView = false;   // page view (view mode 0)
    int16_t zoom = 0;        // percent, of the part or the score as the view shows; 0 without a view state
    int16_t pageBarPage = 0;  // the page of its frame's page bar; 0 outside a score frame
    int16_t measureBarMeasure = 0;  // the measure of its frame's measure bar; likewise
};

// The hint a document's views get from UpdateViewsOfDocument.
constexpr uint32_t kDocumentChangedHint = 0x1000;

struct MusicViewServices {
    // The scroll state of the current music window (one program-wide copy).
    MusicViewScrollState& (*scrollState)();
    float (*currentViewPercent)();
    bool (*visiblePageRange)(int32_t* first, int32_t* last);
    int32_t (*vertScrollPos)();
    void (*setVertScrollPos)(int32_t position, int32_t updateMode);
    int32_t (*pageBarScrollPos)();
    void (*setPageBarScrollPos)(int32_t position, int32_t updateMode);
    void (*setDrawingOriginFromScroll)();
    void (*setScrollViewMeasure)(int16_t measure, int32_t updateMode);
    int32_t (*viewScrollSetting)();
    bool (*musicViewClientRect)(RECT* out);

    HWND (*setCurrentMusicWindow)(HWND window);
    CStavioView* (*musicViewFromWindow)(HWND window);
    CStavioChildFrame* (*musicFrameFromWindow)(HWND window);
    bool (*zoomCurrentView)(int32_t percent);
    int16_t (*musicWindowDocumentID)();
    void (*deferPaintAllViews)();
    void (*resumePaintAllViews)();
    void (*updateScoreViews)(uint32_t hint);
    HWND (*windowItemOrView)(HWND window, int itemId);
    CMDIChildWnd* (*activeMDIChild)();
    int16_t (*scrollViewMeasure)();
    void (*setViewModeRedraw)(int32_t mode);
    void (*showRulersInCurrentWindow)(bool show);
    HCURSOR (*setWindowStockCursor)(HWND window, LPCSTR cursorId);
    void (*updateEditMenuItems)(HMENU menu, uint8_t undoFlag, uint8_t redoFlag, bool rename);

    bool (*isMainFrame)(CWnd* window);
    bool (*isMainFramePlaying)(CWnd* window);
    void (*addMainFrameToolMenu)(CWnd* window, UINT menuId);
    void (*removeMainFrameToolMenu)(CWnd* window, UINT menuId);

    bool (*setCursorForPoint)(POINT point, bool checkEntries, SelectionList* selection, bool acceptPlaceholders);
    void (*resetCursorForPoint)();
    int32_t (*scrollToMeasure)(int16_t staff, int16_t measure, int32_t mode, const RECT* margins, bool redraw,
                               bool force, int16_t limitStaff);

    void (*enableMainWindowForPlayback)(CWnd* frame, bool enable);
    void (*startAutoSaveTimer)();
    void (*stopAutoSaveTimer)();

    void (*holdPaintAllViews)(bool hold);
    std::vector<HWND> (*musicViewWindows)();
    bool (*swapMusicViewCursor)(HWND window, HCURSOR cursor, HCURSOR* previous);
    bool (*undoOneStepInActiveScoreWindow)();
    void (*noteMovieRunning)(bool running);

    bool (*currentViewModeAndZoom)(int32_t* mode, int16_t* zoom);
    void (*setCurrentViewModeAt)(int32_t mode, bool redraw, int32_t pageOrMeasure);
    void (*applyCurrentWindowScroll)();

    bool (*openDocumentInWindow)(const char* path);
    bool (*openTemplateInWindow)(const char* path);

    void (*startPlaybackFollow)(int16_t measure, int16_t pass);
    void (*updatePlaybackFollow)();
    void (*closePlaybackFollow)();

    bool (*describeMusicView)(HWND view, MusicViewDescription* out);
    HWND (*activeMusicView)();
    bool (*activateMusicView)(HWND view);
    int32_t (*printMusicView)(HWND view, const PrintSettings* settings);
    // The largest vertical and page-bar scroll positions of the current
    // score window, as its own scroll bars hold them; false without one.
    bool (*scrollRangeMax)(int32_t* vertical, int32_t* pageBar);
};
// Null restores the answers without a music window.
void SetMusicViewServices(const MusicViewServices* services);
const MusicViewServices& GetMusicViewServices();

// The calls, each through the installed services.

// The state of the current music window (one program-wide copy: there is
// one current music window at a time).
MusicViewScrollState& GetMusicViewScrollState();
// The zoom percentage of the music window (the graphics state's view
// scale); 100 without a window.
float GetCurrentViewPercent();
// The pages on screen in page view; false (0, 0) without a music view.
bool GetVisiblePageRange(int32_t* first, int32_t* last);
int32_t GetVertScrollPos();
void SetVertScrollPos(int32_t position, int32_t updateMode);
int32_t GetPageBarScrollPos();
void SetPageBarScrollPos(int32_t position, int32_t updateMode);
// The graphics state's displacement from the scroll positions.
void SetDrawingOriginFromScroll();
// Moves the scroll views' measure bar to the measure (from the left edge).
void SetScrollViewMeasure(int16_t measure, int32_t updateMode);
// The scroll view's room above its first staff in VVPU.
int32_t GetViewScrollSetting();
// The music view's client area in device pixels; false (empty) without a
// music view.
bool GetMusicViewClientRect(RECT* out);

// Makes a score window current (its part becomes the record database's
// current part, then its view state is applied); the previous window's
// view state is captured first. Null clears it. Answers the previous one;
// nothing happens for the window already current.
HWND SetCurrentMusicWindow(HWND window);
// The score view of a score child frame (or the view itself); null otherwise.
CStavioView* MusicViewFromWindow(HWND window);
CStavioChildFrame* MusicFrameFromWindow(HWND window);
// Zooms the current window (-1: the previous zoom); whether it changed.
bool ZoomCurrentView(int32_t percent);
int16_t GetMusicWindowDocumentID();
// Every score view defers (resumes) its paints by 2.
void DeferPaintAllViews();
void ResumePaintAllViews();
// Tells the views of the current music window's document of a change; with
// kUpdateAllDocumentsHint every open document's views get hint 0 while
// automatic layout updating is off. Each view reads the hint word.
void UpdateScoreViews(uint32_t hint);
// A window's item: 0 the window; 50 the active view of a score child frame
// (the frame itself without one; null for other windows); any other id the
// child of that id of a live window, else the handle itself. Null for null.
HWND GetWindowItemOrView(HWND window, int itemId);
// The active MDI child of the main window (null when none, or when the main
// window answers with itself).
CMDIChildWnd* GetActiveMDIChild();
// The current window's first measure of the scroll views; 0 without one.
int16_t GetScrollViewMeasure();
// The view modes of the current window, redrawn: at the page (page view)
// or the measure (scroll view).
void SetViewModeRedraw(int32_t mode);
// The rulers of the current score window shown or hidden.
void ShowRulersInCurrentWindow(bool show);
// A system cursor (LoadCursor without a module) for the window, through the
// view for a score window.
HCURSOR SetWindowStockCursor(HWND window, LPCSTR cursorId);
// The undo and redo items of an edit menu: enabled while available (10503
// while either is), and with `rename` their texts.
void UpdateEditMenuItems(HMENU menu, uint8_t undoFlag, uint8_t redoFlag, bool rename);

// Whether the window is the program's main frame (the main window is not one
// before the program has started and after it has ended).
bool IsMainFrameWindow(CWnd* window);
// Whether the main frame's playback bar is playing; false for any other window.
bool IsMainFramePlaying(CWnd* window);
// A tool's menu put on the main frame's menu bar, or taken off it; nothing
// for any other window.
void AddMainFrameToolMenu(CWnd* window, UINT menuId);
void RemoveMainFrameToolMenu(CWnd* window, UINT menuId);

// Sets the current cell and the music view's cursor for the device point;
// a selection handle under the point keeps the cursor the selection code
// set. `checkEntries` looks for an entry under the point; `selection` null
// asks the current selection. Always true (false without a music window).
bool SetCursorForPoint(POINT point, bool checkEntries, SelectionList* selection, bool acceptPlaceholders);
// Forgets the last point, so the next call sets the cursor again.
void ResetCursorForPoint();

// What ScrollToMeasure looks for.
enum : int32_t {
    kShowMeasure = 0,          // the staff in the measure (page view turns pages)
    kShowPreviousMeasure = 1,  // the staff in the measure before
    kShowNextMeasure = 2,      // the staff in the measure after
    kShowStaffAbove = 3,       // the limit staff (or the tracker just before) in the same measure
    kShowStaffBelow = 4,       // the same after the staff's tracker
};
// Brings a staff in a measure into the current music window: the page that
// holds it is turned to in page view, the measure bar moved in the scroll
// views, and the staff's tracker scrolled into sight. The index of the
// tracker brought into view, or -1. `margins` null gives the default
// margins; `limitStaff` -1 means none.
int32_t ScrollToMeasure(int16_t staff, int16_t measure, int32_t mode, const RECT* margins, bool redraw, bool force,
                        int16_t limitStaff);

// The main window takes no input while the music plays: its toolbar and
// every score view are disabled for the run and enabled again afterwards,
// since an edit under the running engine would change what it is reading.
// `frame` is the main frame (another window or null: only the views).
void EnableMainWindowForPlayback(CWnd* frame, bool enable);

// The auto-save timer of the main window (auto-save as the options set it):
// started, the next pass is due one interval from now; when the timer cannot
// be set, auto-save is turned off and engine error -178 is reported. Without
// a main window (no screen yet) the timer counts as running and the due
// tick is set. Stopping does nothing when it is not running. Without the
// shell neither does anything.
void StartAutoSaveTimer();
void StopAutoSaveTimer();

// Every score view holds its paints (by 1, as the view-redraw option asks),
// or takes them up again.
void HoldPaintAllViews(bool hold);
// The windows of every score view, of every open document.
std::vector<HWND> GetMusicViewWindows();
// For a score window (a score frame or its view): the view's cursor becomes
// `cursor`, *previous the one it had (null for a frame without a view), and
// true; false for any other window, which is left alone.
bool SwapMusicViewCursor(HWND window, HCURSOR cursor, HCURSOR* previous);
// The active score window undoes one step of its document, as its Undo does;
// false when no score window is active.
bool UndoOneStepInActiveScoreWindow();
// The application object keeps whether a movie is running (for those that
// ask it rather than the movie's clock).
void NoteMovieRunning(bool running);

// The view mode and zoom of the current score window; false (both
// untouched) without one.
bool GetCurrentViewModeAndZoom(int32_t* mode, int16_t* zoom);
// The current score window changes to the view mode at the page (page view)
// or measure (scroll views).
void SetCurrentViewModeAt(int32_t mode, bool redraw, int32_t pageOrMeasure);
// The current score window takes up the scroll state: its scroll bars'
// ranges and its drawing origin.
void ApplyCurrentWindowScroll();

// Opens the file as a document in a score window of its own, as File > Open
// does; false when none opened (or without the shell's document template).
bool OpenDocumentInWindow(const char* path);
// Opens a template file as a new untitled document in a score window; false
// when none opened.
bool OpenTemplateInWindow(const char* path);

// The display that follows the music as it plays in the current score
// window: started at the measure (in the pass) and drawn at once when it
// runs, brought up to the playing position (unless it has not moved), closed.
void StartPlaybackFollow(int16_t measure, int16_t pass);
void UpdatePlaybackFollow();
void ClosePlaybackFollow();

// Whether the window is the view of an open document's score window; with
// `out` what it shows. False (out untouched) for any other window or null.
bool DescribeMusicView(HWND view, MusicViewDescription* out);
// The score view of the main window's active child; null when that is no
// score window.
HWND GetActiveMusicView();
// The score view's window becomes the active child of the main window;
// false when the window is no score view.
bool ActivateMusicView(HWND view);
// Prints the score view at once with the settings (for this print only,
// without the print dialog); the copies printed, 0 when nothing printed or
// the window is no score view.
int32_t PrintMusicView(HWND view, const PrintSettings* settings);

// The score views' paints that drew to the end (not cut short by the user),
// and the view mode the last of them drew: what the screen shows once a
// command that changes the view has been answered (the program's report
// gives them to the journeys that wait for it).
struct MusicViewPaints {
    uint32_t count = 0;
    int32_t lastMode = -1;
};
MusicViewPaints& GetMusicViewPaints();
