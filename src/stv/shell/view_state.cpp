/*
 * Moves a score window's state between its own ViewState record and the globals the engine works
 * on. Activation makes the window and document current, applies the record and then restores the
 * scroll positions kept in the view; deactivation saves them in the reverse direction. While a
 * window is current, the globals point at the tracker and selection lists inside its record, so
 * they must be detached before the record goes. Changing the part only alters the record and then
 * refreshes the window.
 */
#include "stv/shell/view_state.h"

#include <algorithm>

#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"
#include "stv/ui/command_ui_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/graphics/gstate.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/format_measurement.h"
#include "velmar/records/layers.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"

namespace {

constexpr SettingID kSettingNewWinPerc = MakeSettingID(kSettingsSectionSettings, 186);
constexpr SettingID kSettingNewWinPageDisplayFlags = MakeSettingID(kSettingsSectionSettings, 235);
constexpr int16_t kNewStudioViewListId = -136;

}  // namespace

// Clamps before narrowing to 16 bits, so 70000 becomes 1000 instead of wrapping. A request for 20
// gives 64 in studio view and 20 in the other modes.
int16_t ClampViewZoom(int32_t percent, int32_t viewMode)
{
    const int32_t lowest = viewMode == kStudioViewMode ? 64 : 10;
    return int16_t(std::clamp<int32_t>(percent, lowest, 1000));
}

// Copies field by field, so a field added to the struct must be added here too; the defaulted copy
// constructor picks it up by itself. The globals are not touched: if they point at this record's
// lists, they go on pointing there and see the new contents.
ViewState& ViewState::operator=(const ViewState& other)
{
    if (this == &other)
        return *this;
    document = other.document;
    part = other.part;
    previousPart = other.previousPart;
    measurementUnit = other.measurementUnit;
    page = other.page;
    trackers = other.trackers;
    selection = other.selection;
    viewMode = other.viewMode;
    scoreZoom = other.scoreZoom;
    partZoom = other.partZoom;
    scrollViewListId = other.scrollViewListId;
    studioViewListId = other.studioViewListId;
    pendingRedrawLevel = other.pendingRedrawLevel;
    hardDisplacementX = other.hardDisplacementX;
    hardDisplacementY = other.hardDisplacementY;
    deviceYBase = other.deviceYBase;
    verticalMargin = other.verticalMargin;
    horizontalMargin = other.horizontalMargin;
    layer = other.layer;
    paintDeferralCount = other.paintDeferralCount;
    pendingRect = other.pendingRect;
    pageDisplayFlags = other.pageDisplayFlags;
    scrollViewTopOffset = other.scrollViewTopOffset;
    caretPosition = other.caretPosition;
    caretMeasure = other.caretMeasure;
    caretStaff = other.caretStaff;
    caretWord = other.caretWord;
    return *this;
}

// The view mode is set before the zoom because the zoom's lower limit depends on it. Document,
// part, lists, deferred painting and the scroll view's top offset keep the values they had. The
// drawing origin and margins come from whatever the globals hold at the time.
void ViewState::InitDefaults()
{
    viewMode = kPageViewMode;
    const int16_t zoom = ClampViewZoom(GetSettingInt(kSettingNewWinPerc, 100), viewMode);
    scoreZoom = zoom;
    partZoom = zoom;
    measurementUnit = GetMeasurementUnit();
    scrollViewListId = 0;
    studioViewListId = kNewStudioViewListId;
    pendingRedrawLevel = 0;
    hardDisplacementX = GlobalGState.GetHardDisplacementX();
    hardDisplacementY = GlobalGState.GetHardDisplacementY();
    deviceYBase = GlobalGState.GetDeviceYBase();
    verticalMargin = GlobalGState.verticalViewMargin;
    horizontalMargin = GlobalGState.horizontalViewMargin;
    layer = 0;
    pageDisplayFlags = int16_t(GetSettingInt(kSettingNewWinPageDisplayFlags, 0));
    page = 1;
    caretPosition = 0;
    caretMeasure = 1;
    caretStaff = 1;
    caretWord = 4;
}

// Zoom, part, view mode, caret and deferred painting are not read here, since ApplyGlobals does
// not hand them out either; the record itself holds them.
void ViewState::CaptureGlobals()
{
    measurementUnit = GetMeasurementUnit();
    scrollViewListId = GetScrollViewIUListID();
    studioViewListId = GetAltScrollViewIUListID();
    hardDisplacementX = GlobalGState.GetHardDisplacementX();
    hardDisplacementY = GlobalGState.GetHardDisplacementY();
    deviceYBase = GlobalGState.GetDeviceYBase();
    verticalMargin = GlobalGState.verticalViewMargin;
    horizontalMargin = GlobalGState.horizontalViewMargin;
    layer = GetCurrentLayer();
    pageDisplayFlags = int16_t(GetPageDisplayFlags());
    // Limited while still 32 bits wide, so a page number too large for the field cannot wrap to a
    // negative one.
    page = int16_t(std::clamp<int32_t>(GetMusicViewScrollState().currentPage, 1, INT16_MAX));
    scrollViewTopOffset = GetViewScrollSetting();
    DetachGlobals();
}

// Each list is compared by address first, so destroying or capturing a record that is not current
// leaves another window's lists in place. Calling it twice does no harm for the same reason.
void ViewState::DetachGlobals()
{
    // The window's own lists stay with the record: no tracker list and the
    // selection code's own list become current.
    if (GetCurrentTrackerList() == &trackers)
        SetCurrentTrackerList(nullptr);
    if (GetSelectionList() == &selection)
        SetSelectionList(GetDefaultSelectionList());
}

void ViewState::ApplyGlobals()
{
    SetMeasurementUnit(MeasurementUnit(measurementUnit));
    SetScrollViewIUListID(scrollViewListId);
    SetAltScrollViewIUListID(studioViewListId);
    // Page view also takes the scroll view's list; only studio view uses its own.
    SetActiveIUListID(viewMode == kStudioViewMode ? studioViewListId : scrollViewListId);
    GlobalGState.SetHardDisplacement(hardDisplacementX, hardDisplacementY);
    GlobalGState.SetDeviceYBase(deviceYBase);
    GlobalGState.verticalViewMargin = verticalMargin;
    GlobalGState.horizontalViewMargin = horizontalMargin;
    SetPageDisplayFlags(uint16_t(pageDisplayFlags));
    SetCurrentLayer(layer);
    // From here the globals hold pointers into this record, not copies, so it must stay at its
    // address until DetachGlobals runs.
    SetCurrentTrackerList(&trackers);
    SetSelectionList(&selection);
    // A record that never went through InitDefaults has page 0, which becomes 1 here.
    GetMusicViewScrollState().currentPage = std::max<int16_t>(1, page);
    SetViewScrollSetting(scrollViewTopOffset);
}

void ActivateViewState(CStavioView* view)
{
    ViewState* state = view ? view->GetViewState() : nullptr;
    if (!state || state->document <= 0)
        return;
    HWND frame = view->GetParentFrame() ? view->GetParentFrame()->GetSafeHwnd() : nullptr;
    // The window and document are made current before the record is applied to the globals.
    SetCurrentMusicWindow(frame, view->GetSafeHwnd());
    SetCurrentDocument(state->document);
    state->ApplyGlobals();
    if (auto* child = dynamic_cast<CStavioChildFrame*>(view->GetParentFrame()))
        child->UpdateScrollRanges();
    // The window's scroll positions come back without a redraw.
    MusicViewScrollState& scroll = GetMusicViewScrollState();
    // Restored after the ranges are updated, so the saved positions are the ones that stand, and
    // before ApplyDrawingOrigin, which closes the sequence.
    scroll.vertScrollPos = view->savedVertScrollPos;
    scroll.pageBarScrollPos = view->savedPageBarScrollPos;
    scroll.scrollViewMeasure = view->savedScrollViewMeasure;
    if (auto* child = dynamic_cast<CStavioChildFrame*>(view->GetParentFrame()))
        child->ApplyDrawingOrigin();
}

void DeactivateViewState(CStavioView* view)
{
    ViewState* state = view ? view->GetViewState() : nullptr;
    CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    // Only the current music window may be captured; for another one the globals would describe
    // the wrong window.
    if (!state || !frame || frame->GetSafeHwnd() != GetMusicWindowItem(kMusicWindowFrameItem))
        return;
    // Read while this window is still the current one; the current window is cleared only after
    // everything has been saved.
    const MusicViewScrollState& scroll = GetMusicViewScrollState();
    view->savedVertScrollPos = scroll.vertScrollPos;
    view->savedPageBarScrollPos = scroll.pageBarScrollPos;
    view->savedScrollViewMeasure = scroll.scrollViewMeasure;
    state->CaptureGlobals();
    SetCurrentMusicWindow(nullptr, nullptr);
}

void SetViewPart(CStavioView* view, int16_t partId, int16_t staff, int16_t measure)
{
    ViewState* state = view ? view->GetViewState() : nullptr;
    if (!state)
        return;
    SCPartDefinition definition;
    // A part whose definition cannot be loaded falls back to 0, the score.
    if (partId != 0 && !definition.LoadPartDefinition(partId)) {
        SetCurrentPartID(0, false);
        partId = 0;
    }
    // Remembers the part being left only on the way back to the score, and only if its definition
    // still loads. Going from part 3 to 0 stores 3; going from 3 to 5 leaves previousPart alone.
    if (partId == 0 && state->part != 0 && definition.LoadPartDefinition(state->part))
        state->previousPart = state->part;
    // Set before ShowViewPart, because Zoom() chooses between the part zoom and the score zoom by
    // this field.
    state->part = partId;
    ShowViewPart(view, staff, measure);
}

void ShowViewPart(CStavioView* view, int16_t, int16_t)
{
    ViewState* state = view ? view->GetViewState() : nullptr;
    if (!state)
        return;
    // The zoom kept for the part now shown is the window's zoom.
    if (auto* child = dynamic_cast<CStavioChildFrame*>(view->GetParentFrame()))
        child->UpdateScrollRanges();
    view->Invalidate(FALSE);
}
