// The state of one score window that the engine keeps in globals while that
// window is the current one: its unit, staff lists, drawing origin and
// margins, layer, trackers, selection, page display flags, the scroll view's
// room above the first staff and the simple-entry caret, with the window's
// zoom, part, view mode, pending redraw level and deferred painting. The
// window's view owns it; it is applied to the globals when the window becomes
// current and captured back when it stops being current. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/reports/staff_tracker.h"
#include "velmar/view/selection_list.h"
#include "win32/wintypes.h"

class CStavioView;

struct ViewState {
    int16_t document = 0;
    int16_t part = 0;
    int16_t previousPart = 0;
    int32_t measurementUnit = 0;
    int16_t page = 0;
    IMTREPORTLIST trackers;
    SelectionList selection;
    int32_t viewMode = 0;
    int16_t scoreZoom = 0;
    int16_t partZoom = 0;
    int16_t scrollViewListId = 0;
    int16_t studioViewListId = 0;
    int16_t pendingRedrawLevel = 2;
    int32_t hardDisplacementX = 0;
    int32_t hardDisplacementY = 0;
    int32_t deviceYBase = 0;
    int32_t verticalMargin = 0;
    int32_t horizontalMargin = 0;
    int16_t layer = 0;
    int16_t paintDeferralCount = 0;
    RECT pendingRect{0, 0, 0, 0};
    int16_t pageDisplayFlags = 0;
    int32_t scrollViewTopOffset = 288;  // VVPU: one inch above the first staff
    int32_t caretPosition = 0;
    int16_t caretMeasure = 1;
    int16_t caretStaff = 1;
    int32_t caretWord = 4;

    ViewState() = default;
    ViewState(const ViewState& other) = default;
    ~ViewState() { DetachGlobals(); }
    ViewState& operator=(const ViewState& other);

    // The defaults of a new window: page view, the zoom of "NewWinPerc"
    // within its limits, the present unit and drawing origin, studio list
    // -136, page 1.
    void InitDefaults();
    // The window's zoom: the part zoom while a part is shown, else the score
    // zoom.
    int16_t Zoom() const { return part != 0 ? partZoom : scoreZoom; }
    // Records the globals into the record, then detaches the window's
    // trackers and selection from them.
    void CaptureGlobals();
    // The globals stop pointing into the record (also when it goes).
    void DetachGlobals();
    // Puts the record back into the globals.
    void ApplyGlobals();
};

// The zoom limits of a view mode: at least 64 in studio view, 10 otherwise,
// at most 1000.
int16_t ClampViewZoom(int32_t percent, int32_t viewMode);

// Makes the view's window the current music window with its state in the
// globals; nothing for a view whose document number is not positive.
void ActivateViewState(CStavioView* view);
// When the view's window is the current music window: keeps its scroll
// positions, captures the globals and clears the current music window.
// Otherwise nothing.
void DeactivateViewState(CStavioView* view);
// Re-lays the window for its part (the zoom of the part shown) and moves to
// the staff and measure.
void ShowViewPart(CStavioView* view, int16_t staff, int16_t measure);
