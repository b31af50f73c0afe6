// The baseline windows: a narrow strip at the left of the music view beside
// the current staff, one handle per level of a baseline (the document's, the
// staff's, the staff's in this system), each drawn at the running sum of the
// levels. Dragging a handle moves that level up or down as one undo step,
// with a dotted line across the view and the values in the status bar.
// One object per client lives for the whole run; the window itself only
// between Open and Close. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "win32/wintypes.h"

class BaseLineWindow {
public:
    BaseLineWindow() = default;
    ~BaseLineWindow();
    BaseLineWindow(const BaseLineWindow&) = delete;
    BaseLineWindow& operator=(const BaseLineWindow&) = delete;

    // Opens the strip of the kind for the staff of the tracker as a child of
    // the parent window; true.
    bool Open(HWND owner, HWND parent, int32_t trackerIndex, int16_t kind, bool verse, int32_t iconWidth,
              uint16_t verseNumber);
    bool IsOpen() const { return window != nullptr; }
    void Close();
    // "No level": the levels are 0, -1 and -2 (and -3 for the window's own
    // offset), so -1 cannot stand for none when level -1 may be grabbed.
    static constexpr int32_t kNoLevel = 1;
    // Stores the highlighted level (kNoLevel for none) and repaints at once.
    void SetHighlight(int32_t level);
    // Moves the strip beside the tracker's staff (forced, or for another
    // tracker) and repaints without highlight.
    void Attach(int32_t trackerIndex, bool force);
    // Repaints the strip when it is open.
    void Refresh() { Paint(); }
    // After the view was drawn again: moves the strip to the tracker when
    // it serves another one or when the tracker now stands elsewhere in the
    // view; nothing while it stands where it belongs (so a drawing of the
    // view that ends here never leaves more to draw).
    void Follow(int32_t trackerIndex);

    // A level's value (VVPU): 0 the document's, -1 the staff's, -2 the
    // staff's in the tracker's system, -3 the window's own offset. A missing
    // record reads as the default at level 0 and 0 elsewhere.
    int32_t GetLevelValue(int32_t level) const;
    int32_t GetWindowOffset() const { return GetLevelValue(-3); }
    // Adds the delta to the level's record, made when missing (kind 0: the
    // window's kind). In a linked part the part keeps its own value.
    void AdjustLevel(int32_t level, int32_t delta, int16_t kindOverride = 0);
    // The sum of the levels shown, and the largest and smallest running sums.
    int32_t GetTotal() const;
    int32_t GetMaxPartialSum() const;
    int32_t GetMinPartialSum() const;
    // The baseline's device y: the middle of the staff's reference and bottom
    // lines, less the total.
    int32_t GetBaselineDeviceY() const;
    int32_t GetBaselinePageY() const;
    // The level values in the status bar, the grabbed one in parentheses;
    // the text stops before the piece that would pass 255 characters.
    void ShowStatus(int32_t grabbedLevel);
    std::string BuildStatusText(int32_t grabbedLevel) const;
    void ClearStatus();

    // The window procedure's handling of the strip's messages.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void SetDefaultOffset(int32_t offset) { defaultOffset = offset; }
    int16_t GetKind() const { return kind; }
    int32_t GetTrackerIndex() const { return trackerIndex; }
    int32_t GetGrabbedLevel() const { return grabbedLevel; }
    int32_t GetHighlightedLevel() const { return highlightedLevel; }
    HWND GetWindow() const { return window; }
    RECT GetWindowRect() const { return windowRect; }
    int32_t GetIconWidth() const { return iconWidth; }
    int32_t GetIconHeight() const { return iconHeight; }
    // The window being made (from its creation message).
    void AdoptWindow(HWND made);
    bool HasCapture() const { return captured != 0; }
    // The device y of a level's handle in the strip (window coordinates).
    int32_t GetHandleY(int32_t level) const;
    // How far the levels reach: 0, -1, -2 (the lowest level shown).
    static constexpr int32_t kLowestLevel = -2;

private:
    int32_t LevelUnderPoint(POINT point) const;
    bool IsOnHandle(POINT point, int32_t level) const;
    void DrawFeedbackLine(int32_t total) const;
    void Paint();
    // The strip's rectangle in the view with the staff placed at the
    // device y base given.
    void ComputeRect(RECT* rect, int32_t yBase) const;
    // The middle of the served staff on the view, at the strip's scale and
    // the device y base the strip was placed with.
    int32_t StaffReferenceY() const;

    int16_t kind = 0;
    int32_t trackerIndex = -1;
    int32_t defaultOffset = 0;
    int32_t windowOffset = 0;
    int32_t iconHeight = 12;
    int32_t iconWidth = 12;
    int32_t grabbedLevel = kNoLevel;
    bool verse = false;
    uint16_t verseNumber = 0;
    HWND window = nullptr;
    HWND parentWindow = nullptr;
    uint8_t captured = 0;
    HWND previousCapture = nullptr;
    POINT lastPoint{0, 0};
    int32_t highlightedLevel = kNoLevel;
    RECT windowRect{0, 0, 0, 0};
    int16_t page = 0;
    float scale = 100.0f;
    // The graphics state's device y base when the strip was placed: the
    // strip paints and takes clicks later, whatever drawing has left the
    // base at by then.
    int32_t placedYBase = 0;
};

// The procedure of the window class "StvBase".
LRESULT CALLBACK BaseLineWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The undo text of a drag of the kind's baseline.
int32_t GetBaselineDragUndoId(int16_t kind);

// The four strips of the program.
extern BaseLineWindow ExprAboveBaseLineWindow;
extern BaseLineWindow ExprBelowBaseLineWindow;
extern BaseLineWindow ChordBaseLineWindow;
extern BaseLineWindow LyricBaseLineWindow;

// The tracker a baseline strip serves after this one: for the special staff
// 0x7FFF the staff of slot 2 of its list in the same measure (the given one
// when none), for a tracker linked into a staff list the next slot's (-1
// when none), otherwise the given one.
int32_t GetNextStaffTracker(int32_t trackerIndex);
