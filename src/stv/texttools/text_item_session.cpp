/*
 * Builds the handles of page and measure texts from their records, runs the session in which one
 * text is typed, and creates new texts. RebuildTextSelections fills the selection list; a handle's
 * keys then lead back to the assignment, whose block BeginTextEditSession loads into the one
 * session held by GetTextToolState. EndTextEditSession commits text and position, merges the undo
 * steps, refreshes reports and handles, and destroys the session. Creating a text stores block and
 * assignment first, rebuilds the handles, and then opens a session on the new one. Menu and dialog
 * changes are bracketed by BeginTextAttributeChange and EndTextAttributeChange.
 */
#include "stv/texttools/text_item_session.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stv/markingtools/ossia_tool.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/ui/music_view_services.h"
#include "stv/ui/stv_paint.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/services/view_services.h"
#include "velmar/text/page_text_draw.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/mspec.h"
#include "velmar/placed/graphic_tool_state.h"
#include "velmar/layout/page_spec.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/screen_display_replay.h"
#include "velmar/reports/meas_attached_reports.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// The default-font kind of page and measure texts.
constexpr int32_t kTextItemFontKind = 8;
// The page-text assignment's flag bit of a hidden text.
constexpr uint16_t kPageTextHiddenBit = 0x0080;
// The part-link state of an assignment the same in every part.
constexpr int32_t kTextFullyLinked = 2;
// The measure's flag of a measure that has measure texts.
constexpr uint16_t kMeasureHasTexts = 0x0100;
// Positions in a measure may lie before its music.
constexpr uint16_t kTextMeasPosMode = 0x8;

// The marks of a handle, kept over a rebuild.
struct KeptTextMark {
    // The first four fields identify a handle across the rebuild, since pointers into the
    // selection list do not outlast it; the other two are the state put back on the match.
    int16_t kind = 0;
    uint16_t key = 0;
    uint16_t inci = 0;
    int16_t firstWord = 0;
    int32_t handleKind = 0;
    bool editMark = false;
};

// The report of a page text as stored, for its display object.
const Page_Att_Text_Object* FindStoredPageTextReport(int16_t displayPage, uint16_t pageKey, int16_t page,
                                                     int16_t inci)
{
    // One assignment can have a report for each page it shows on, so both page numbers have to
    // match as well as the list key and incident. The result points into the report list and holds
    // until that list changes.
    for (const Page_Att_Text_Object& report : GetPageReportList())
        if (report.page == displayPage && report.listPage == int16_t(pageKey) && report.pageNumber == page &&
            report.incidence == inci)
            return &report;
    return nullptr;
}

void StorePageTextReport(const EDIT_TEXT_BLOCK_SESSION& session, const ERECT& pageBounds)
{
    Page_Att_Text_Object report(session.displayPage, session.pageKey, session.page);
    report.incidence = session.inci;
    report.bounds = FRECT{float(pageBounds.left), float(pageBounds.top), float(pageBounds.right),
                          float(pageBounds.bottom)};
    report.displayObjectId = session.displayObject;
    AddPageAttachedReport(report);
}

// The pages' view scale kept around a piece of work.
class TextScalesKept {
public:
    // Captured here and restored in the destructor, so a loop body may leave by continue or break
    // without carrying one page's scale over to the next.
    TextScalesKept() { kept.CaptureCurrent(); }
    ~TextScalesKept() { kept.Restore(); }
    // A copy would restore the same scales a second time, at a later moment, over whatever had
    // been set since.
    TextScalesKept(const TextScalesKept&) = delete;
    TextScalesKept& operator=(const TextScalesKept&) = delete;

private:
    GSTATE_SCALES kept;
};

// The rubber band of a new text's frame.
class DRAG_CREATE_DATA : public StvTrackMouse {
public:
    explicit DRAG_CREATE_DATA(HWND trackWindow) : StvTrackMouse(trackWindow) {}

    // Stays 0 until an outline has been drawn, so DragOutTextFrame knows whether there is one to
    // remove from the screen.
    uint8_t dragged = 0;
    RECT rect{0, 0, 0, 0};

protected:
    bool BeginTrack() override { return true; }
    bool EndTrack() override { return true; }
    bool TrackStep() override
    {
        // The corners are sorted, so dragging up or left works too: from (50, 40) to (20, 70)
        // gives left 20, top 40, right 50, bottom 70.
        const RECT next{std::min(startPoint.x, current.x), std::min(startPoint.y, current.y),
                        std::max(startPoint.x, current.x), std::max(startPoint.y, current.y)};
        // The rectangle starts as the bare start point, so a mouse that has not moved ends here
        // and leaves dragged at 0.
        if (next.left == rect.left && next.top == rect.top && next.right == rect.right && next.bottom == rect.bottom)
            return true;
        // The dotted outline inverts: drawn twice, it is gone.
        if (dragged)
            DrawDottedXorRect(rect);
        DrawDottedXorRect(next);
        rect = next;
        dragged = 1;
        return true;
    }
};

// Where a measure text stands in its cell (the cell's page units): its VDU
// position in the measure and its offset from the staff's reference line.
TextBlockPoint MeasureTextPoint(const IMTRACKER& cell, int16_t h, int16_t v)
{
    // With the cell's left at 1000, its staff line at 500, a converted position of 120 and v of
    // -40, the text stands at (1120, 460). MeasureTextPosition is the way back.
    return TextBlockPoint{
        VduToMeasPos(cell.staff, cell.measure, h, cell.system, kTextMeasPosMode, 0) + cell.left,
        cell.staffY + v};
}

// The assignment's position of a measure text whose frame corner stands at
// a point of the cell.
void MeasureTextPosition(const IMTRACKER& cell, TextBlockPoint point, int16_t* h, int16_t* v)
{
    *h = int16_t(std::clamp<int32_t>(
        MeasPosToVdu(cell.width, point.x - cell.left, cell.staff, cell.measure, kTextMeasPosMode, 0), -0x7FFF,
        0x7FFF));
    *v = int16_t(std::clamp<int32_t>(point.y - cell.staffY, -0x7FFF, 0x7FFF));
}

// The x that a new text's offset is counted from: 0 is the left edge, 1 the right, 2 the centre,
// so a rectangle from 100 to 500 gives 100, 500 or 300. Other values count from 0.
int32_t ReferenceX(const ERECT& rect, int32_t alignment)
{
    switch (alignment) {
    case 0:
        return rect.left;
    case 1:
        return rect.right;
    case 2:
        return (rect.left + rect.right) / 2;
    default:
        return 0;
    }
}

// The same choice for y: 0 is the top, 1 the bottom, 2 the middle.
int32_t ReferenceY(const ERECT& rect, int32_t alignment)
{
    switch (alignment) {
    case 0:
        return rect.top;
    case 1:
        return rect.bottom;
    case 2:
        return (rect.top + rect.bottom) / 2;
    default:
        return 0;
    }
}

}  // namespace

// One state for the whole program, made at the first call. It owns the session, so replacing or
// resetting that pointer ends the life of the session object.
TextToolState& GetTextToolState()
{
    static TextToolState state;
    return state;
}

// Null when no text is being edited. The pointer is borrowed and must not be kept across
// EndTextEditSession or the start of another session.
EDIT_TEXT_BLOCK_SESSION* GetTextEditSession()
{
    return GetTextToolState().session.get();
}

NewPageTextPreferences& GetNewPageTextPreferences()
{
    static NewPageTextPreferences preferences;
    return preferences;
}

// ---- Scales and page rectangles --------------------------------------------------------------

float ApplyPageViewScale(int16_t page)
{
    // For a page number of 0 or less no scale is set; the caller just gets the view's percentage.
    if (page <= 0)
        return GetCurrentViewPercent();
    const float scale = GetPageDrawScale(page);
    // The scale stays set after the return. Callers that must leave the earlier one in place wrap
    // the call in TextScalesKept or a similar guard.
    GlobalGState.SetScale(scale, false, true);
    GlobalGState.SetFontScaling(scale, false);
    return scale;
}

float ApplyStaffCellScale(int16_t staff, int16_t measure)
{
    IMTRACKER cell;
    // A cell that is not tracked falls back to 100 percent, so the scale set is valid even when
    // the lookup fails.
    const float scale = FindStaffTracker(staff, measure, &cell) >= 0 ? cell.staffScale : 100.0f;
    GlobalGState.SetScale(scale, false, true);
    GlobalGState.SetFontScaling(scale, false);
    return scale;
}

bool GetPageRects(int16_t page, ERECT* pageRect, ERECT* marginRect)
{
    PageSpec spec;
    // Both rectangles are zeroed on failure, because the callers here go on without looking at the
    // result and would otherwise read unset values.
    if (!spec.Load(page)) {
        *pageRect = ERECT{0, 0, 0, 0};
        *marginRect = ERECT{0, 0, 0, 0};
        return false;
    }
    spec.MakePageObject(pageRect, page);
    spec.MakePageObjectAt(marginRect, page);
    return true;
}

// ---- Handles -------------------------------------------------------------------------------

void RebuildTextSelections(bool draw)
{
    // The marks are copied out by key before the list is cleared; afterwards there is nothing left
    // to read them from.
    std::vector<KeptTextMark> marks;
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false))
        marks.push_back(KeptTextMark{item->itemKind, item->keyHigh, item->keyLow, item->extraKeyWords[0],
                                     item->handleKind, item->editMark});
    ClearSelections(false);
    // With quiet activation the new handles exist but are hidden. Marked ones still get their
    // earlier handle kind back at the end.
    const bool quiet = GetTextToolState().quietActivation;
    int32_t first = 0, last = -1;
    if (GetCurrentViewMode() == kPageViewMode && GetVisiblePageRange(&first, &last)) {
        for (int32_t p = first; p <= last; ++p) {
            const int16_t page = int16_t(p);
            ERECT pageRect, marginRect;
            GetPageRects(page, &pageRect, &marginRect);
            // Inside the loop, so the view's scale is put back after each page.
            TextScalesKept kept;
            ApplyPageViewScale(page);
            const int16_t displayPage = AdjustPageNumberForBlankPages(page, 0, false);
            const bool right = (page & 1) != 0;
            bool full = false;
            // A page's texts are filed either under key 0 or under its display page number, so
            // both lists are looked through.
            for (const uint16_t key : {uint16_t(0), uint16_t(displayPage)}) {
                if (full || (key != 0 && displayPage == 0))
                    break;
                // The first incident that does not load ends the list. This works because
                // incidents have no gaps, which is also why handles are renumbered after a
                // deletion.
                for (int16_t inci = 0;; ++inci) {
                    PageTextAssign assign;
                    if (!assign.Load(key, inci))
                        break;
                    // A text of this list may belong to other pages; it is passed over but still
                    // counts as an incident.
                    if (!assign.IsOnPage(displayPage, right ? 1 : 0))
                        continue;
                    const int32_t index = NewSelection();
                    SELECTIONS* handle = index >= 0 ? GetSelectionAt(index) : nullptr;
                    // When no further handle can be made, the flag also stops the second key of
                    // this page.
                    if (!handle) {
                        full = true;
                        break;
                    }
                    handle->handleKind = quiet ? kHandleHidden : kHandleSquare;
                    handle->keyHigh = key;
                    handle->itemKind = kPageTextHandleKind;
                    handle->keyLow = uint16_t(inci);
                    // The first word is the actual page, which gives the side and the scale; the
                    // second is the display page, by which reports and FindPageTextSelection go.
                    // The two can differ, so they must not be swapped.
                    handle->extraKeyWords[0] = page;
                    handle->extraKeyWords[1] = displayPage;
                    PageTextPoint anchor;
                    assign.GetAnchorPoint(&anchor, pageRect, marginRect, right);
                    // The side matters: a text with its own right-page position has another offset
                    // on odd pages.
                    const PageTextPoint offset = assign.GetOffset(right);
                    handle->SetPosition(anchor.x + offset.x, anchor.y + offset.y, 0, 0);
                    if (const Page_Att_Text_Object* report =
                            FindStoredPageTextReport(displayPage, key, page, inci))
                        handle->drawnObject = report->displayObjectId;
                }
            }
        }
    }
    IMTRACKER cell;
    for (int32_t index = 0; GetTrackerAt(index, &cell); ++index) {
        MSPEC spec;
        // The flag saves a search in measures without texts. It also means that a measure text
        // stays without a handle until its measure has the bit, which CreateMeasureTextAt sets.
        if (!spec.Load(cell.measure) || (spec.record.meflag & kMeasureHasTexts) == 0)
            continue;
        for (int16_t inci = 0;; ++inci) {
            MeasTextAssign assign;
            if (!LoadMeasTextAssign(&assign, uint16_t(cell.staff), uint16_t(cell.measure), inci, nullptr))
                break;
            const int32_t added = NewSelection();
            SELECTIONS* handle = added >= 0 ? GetSelectionAt(added) : nullptr;
            if (!handle)
                break;
            handle->handleKind = quiet ? kHandleHidden : kHandleSquare;
            handle->keyHigh = uint16_t(cell.staff);
            handle->itemKind = kMeasureTextHandleKind;
            handle->keyLow = uint16_t(inci);
            handle->extraKeyWords[0] = cell.measure;
            const TextBlockPoint at = MeasureTextPoint(cell, assign.xdisp, assign.ydisp);
            // Both points are kept: the one in the cell's page units, and the device point worked
            // out with the cell's own scales.
            handle->pagePoint = POINT{at.x, at.y};
            handle->point = TrackerPageToDevice(cell, POINT{at.x, at.y});
        }
    }
    for (const KeptTextMark& mark : marks) {
        for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false)) {
            // The first word is the page for a page text and the measure for a measure text.
            // Without it a mark could jump to the copy on another page. A mark whose text is gone
            // or no longer shown finds no match and is dropped.
            if (item->itemKind == mark.kind && item->keyHigh == mark.key && item->keyLow == mark.inci &&
                item->extraKeyWords[0] == mark.firstWord) {
                item->marked = true;
                item->handleKind = mark.handleKind;
                item->editMark = mark.editMark;
                break;
            }
        }
    }
    if (draw)
        DrawSelections();
}

// Finds the handle of a page text on one display page, or with -1 the first one on whichever page.
// The result points into the selection list, so a rebuild makes it stale.
SELECTIONS* FindPageTextSelection(uint16_t pageKey, int16_t displayPage, int16_t inci)
{
    for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false))
        if (item->itemKind == kPageTextHandleKind && item->keyHigh == pageKey && item->keyLow == uint16_t(inci) &&
            (displayPage == -1 || item->extraKeyWords[1] == displayPage))
            return item;
    return nullptr;
}

// The measure is compared as well as the staff, since incidents start again at 0 in each cell.
SELECTIONS* FindMeasureTextSelection(int16_t staff, int16_t measure, int16_t inci)
{
    for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false))
        if (item->itemKind == kMeasureTextHandleKind && item->keyHigh == uint16_t(staff) &&
            item->keyLow == uint16_t(inci) && item->extraKeyWords[0] == measure)
            return item;
    return nullptr;
}

void MarkSiblingPageTextHandles(bool allSides, STVLIST<uint32_t>* objects)
{
    // The sources are copied first. Marking while walking the marked handles would make newly
    // marked copies into sources too.
    std::vector<SELECTIONS> marked;
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false))
        if (item->itemKind == kPageTextHandleKind)
            marked.push_back(*item);
    for (const SELECTIONS& source : marked) {
        PageTextAssign assign;
        // An assignment that does not load counts as having no right position of its own, so its
        // copies are marked on both sides.
        const bool ownRightPosition = assign.Load(source.keyHigh, int16_t(source.keyLow)) && assign.UsesRightPagePosition();
        for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false)) {
            if (item->itemKind != kPageTextHandleKind || item->marked || item->keyHigh != source.keyHigh ||
                item->keyLow != source.keyLow)
                continue;
            // The lowest bit of the page number is the side. Pages 3 and 6 give 3 ^ 6 = 5, an odd
            // value, so they lie on different sides and the copy is skipped; 3 and 5 give 6 and it
            // is marked.
            if (ownRightPosition && !allSides && ((item->extraKeyWords[0] ^ source.extraKeyWords[0]) & 1) != 0)
                continue;
            item->marked = true;
            if (objects)
                objects->Add(item->drawnObject);
        }
    }
}

void RemovePageTextSelections(uint16_t pageKey, int16_t inci)
{
    // Runs backward, so that a removal does not shift entries still to be visited.
    for (int32_t index = GetSelectionCount() - 1; index >= 0; --index) {
        const SELECTIONS* item = GetSelectionAt(index);
        if (item && item->itemKind == kPageTextHandleKind && item->keyHigh == pageKey &&
            item->keyLow == uint16_t(inci))
            RemoveSelectionAt(index);
    }
}

bool FindSelectionForItem(const ITEMREF& item, bool open, SELECTIONS** out, bool mark)
{
    SELECTIONS* found = nullptr;
    bool pageText = false;
    // The report's dynamic type decides which kind of handle is sought. A null report fails both
    // casts and ends as nothing found.
    if (const auto* measureText = dynamic_cast<const Meas_Att_Text_Object*>(item.report)) {
        IMTRACKER cell;
        if (GetTrackerAt(item.index, &cell))
            found = FindMeasureTextSelection(cell.staff, cell.measure, measureText->textIncident);
    } else if (const auto* page = dynamic_cast<const Page_Att_Text_Object*>(item.report)) {
        found = FindPageTextSelection(uint16_t(page->listPage), page->page, page->incidence);
        pageText = true;
    }
    // Not finding a handle still returns true and leaves *out as it was, so a caller has to set
    // its pointer to null beforehand to tell the cases apart.
    if (!found)
        return true;
    if (mark) {
        found->marked = true;
        // Drawn before a session opens, because starting one erases the handles again.
        DrawSelections();
    }
    if (out)
        *out = found;
    if (open)
        BeginTextEditSession(found, pageText, false);
    return true;
}

void DrawMarkedPageTexts(UpdateRectList* list)
{
    // Works on copies of the handles, so the drawing below does not depend on the list staying as
    // it is.
    std::vector<SELECTIONS> marked;
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false))
        if (item->itemKind == kPageTextHandleKind)
            marked.push_back(*item);
    for (const SELECTIONS& handle : marked) {
        // Visible pages may have different scales, so the scale is set anew for each handle and
        // comes before the paint object and the bounds.
        const float scale = ApplyPageViewScale(handle.extraKeyWords[0]);
        STVPAINT paint(scale);
        ERECT pageRect, marginRect;
        GetPageRects(handle.extraKeyWords[0], &pageRect, &marginRect);
        PageTextAssign assign;
        if (!assign.Load(handle.keyHigh, int16_t(handle.keyLow)))
            continue;
        Page_Att_Text_Object report(handle.extraKeyWords[1], int16_t(handle.keyHigh), handle.extraKeyWords[0]);
        report.incidence = int16_t(handle.keyLow);
        // Drawing under the handle's object id ties the new report to the same screen object as
        // before.
        report.displayObjectId = handle.drawnObject;
        DrawBounds frame;
        frame.Begin(3);
        assign.Draw(int16_t(handle.keyHigh), handle.extraKeyWords[1], handle.extraKeyWords[0],
                    int16_t(handle.keyLow), pageRect, marginRect, &report);
        EndDrawBounds(frame, true);
        if (list)
            list->AddRect(frame.GetRect());
    }
}

void DrawMarkedMeasureTexts(UpdateRectList* list)
{
    STVPAINT paint(GetCurrentViewPercent());
    std::vector<SELECTIONS> marked;
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false))
        if (item->itemKind == kMeasureTextHandleKind)
            marked.push_back(*item);
    IMTREPORTLIST* trackers = GetCurrentTrackerList();
    for (const SELECTIONS& handle : marked) {
        const int16_t staff = int16_t(handle.keyHigh);
        const int16_t measure = handle.extraKeyWords[0];
        const int16_t inci = int16_t(handle.keyLow);
        MeasTextAssign assign;
        IMTRACKER cell;
        // The tracker index is needed again below to file the report with its cell; a text whose
        // cell is not tracked is neither drawn nor reported.
        const int32_t index = FindStaffTracker(staff, measure, &cell);
        if (index < 0 || !LoadMeasTextAssign(&assign, uint16_t(staff), uint16_t(measure), inci, nullptr))
            continue;
        // Set per text, since the staff scale can differ from cell to cell.
        TextScalesKept kept;
        ApplyStaffCellScale(staff, measure);
        const TextBlockPoint at = MeasureTextPoint(cell, assign.xdisp, assign.ydisp);
        DrawBounds frame;
        frame.Begin(0);
        {
            // The inner block ends the marker's life right after the text is drawn, before the
            // bounds are closed.
            StObjectMarker marker(kObjectMarkerMeasText, handle.drawnObject);
            DrawPageText(assign.GetTextBlockID(), at.x, at.y, false, staff, cell.page, 0, 0, nullptr,
                         assign.IsHidden(),
                         MeasTextAssign::CompareWithParts(uint16_t(staff), uint16_t(measure), inci) !=
                             kTextFullyLinked);
        }
        EndDrawBounds(frame, true);
        if (list)
            list->AddRect(frame.GetRect());
        if (trackers) {
            Meas_Att_Text_Object report(staff, measure);
            report.textIncident = inci;
            // The report gets the bounds just measured, so the cell's list matches where the text
            // now stands.
            report.SetBoundsFromFixedRect(frame.GetRect());
            report.displayObjectId = handle.drawnObject;
            trackers->AddMeasTextReport(index, report);
        }
    }
}

// ---- The editing session --------------------------------------------------------------------

namespace {

// Opens the session for a measure text. When the assignment, its cell or its block is missing, an
// earlier session stays untouched and the result tells whether there is one.
bool BeginMeasureTextSession(SELECTIONS* handle, bool isNew)
{
    TextToolState& state = GetTextToolState();
    const int16_t staff = int16_t(handle->keyHigh);
    const int16_t measure = handle->extraKeyWords[0];
    const int16_t inci = int16_t(handle->keyLow);
    MeasTextAssign assign;
    IMTRACKER cell;
    if (!LoadMeasTextAssign(&assign, uint16_t(staff), uint16_t(measure), inci, nullptr) ||
        FindStaffTracker(staff, measure, &cell) < 0 || assign.GetTextBlockID() == 0)
        return state.session != nullptr;
    const TextBlockPoint at = MeasureTextPoint(cell, assign.xdisp, assign.ydisp);
    TextColorAttributes attributes;
    attributes.hidden = assign.IsHidden();
    attributes.unlinked =
        MeasTextAssign::CompareWithParts(uint16_t(staff), uint16_t(measure), inci) != kTextFullyLinked;
    attributes.colorIndex = kTextElementMeasureText;
    // Replaces whatever session was held without going through CommitSessionText, so a running one
    // has to be ended before this point.
    state.session = std::make_unique<EDIT_TEXT_BLOCK_SESSION>();
    EDIT_TEXT_BLOCK_SESSION& session = *state.session;
    session.Init(cell.page, AdjustPageNumberForBlankPages(cell.page, 0, false), 0, staff, measure, false);
    session.displayObject = handle->drawnObject;
    session.insertContext.pageNumber = cell.page;
    // When loading fails the session object stays, but the block id is not filled in.
    // CommitSessionText checks that id before it writes anything.
    if (session.LoadInFrame(assign.GetTextBlockID(), at.x, at.y, kAnchorLeft, kAnchorTop, kTextItemFontKind,
                            attributes)) {
        session.textBlockId = int16_t(assign.GetTextBlockID());
        session.inci = inci;
        session.pageText = 0;
        session.isNew = isNew ? 1 : 0;
        // The corner at the start is remembered; SaveSessionPosition compares it with the anchor
        // to see whether the frame was moved.
        session.x = at.x;
        session.y = at.y;
        EraseSelections();
        session.BeginEditing();
    }
    return true;
}

}  // namespace

bool BeginTextEditSession(SELECTIONS* handle, bool pageText, bool isNew)
{
    if (!handle)
        return GetTextEditSession() != nullptr;
    TextToolState& state = GetTextToolState();
    if (!pageText)
        return BeginMeasureTextSession(handle, isNew);
    const int16_t page = handle->extraKeyWords[0];
    const int16_t displayPage = handle->extraKeyWords[1];
    const uint16_t pageKey = handle->keyHigh;
    const int16_t inci = int16_t(handle->keyLow);
    // The page's scale is set before the block is loaded and is not put back here, so it still
    // holds when editing begins.
    ApplyPageViewScale(page);
    PageTextAssign assign;
    if (!assign.Load(pageKey, inci) || assign.GetTextBlockID() == 0)
        return state.session != nullptr;
    ERECT pageRect, marginRect;
    GetPageRects(page, &pageRect, &marginRect);
    const bool right = (page & 1) != 0;
    PageTextPoint anchor;
    assign.GetAnchorPoint(&anchor, pageRect, marginRect, right);
    const PageTextPoint offset = assign.GetOffset(right);
    // The same sum of anchor and offset that places the handle in RebuildTextSelections, so the
    // text opens where its handle stands.
    const int32_t x = anchor.x + offset.x;
    const int32_t y = anchor.y + offset.y;
    TextColorAttributes attributes;
    attributes.hidden = (assign.flag & kPageTextHiddenBit) != 0;
    attributes.unlinked = assign.GetLinkState(pageKey, inci) != kTextFullyLinked;
    attributes.colorIndex = kTextElementPageText;

    state.session = std::make_unique<EDIT_TEXT_BLOCK_SESSION>();
    EDIT_TEXT_BLOCK_SESSION& session = *state.session;
    session.Init(page, displayPage, int16_t(pageKey), 0, 0, true);
    session.displayObject = handle->drawnObject;
    session.insertContext.pageNumber = page;
    if (session.LoadInFrame(uint16_t(assign.GetTextBlockID()), x, y, assign.GetHorizAlign(right),
                            assign.GetVertAlign(), kTextItemFontKind, attributes)) {
        session.textBlockId = assign.GetTextBlockID();
        session.inci = inci;
        session.pageText = 1;
        session.isNew = isNew ? 1 : 0;
        session.x = x;
        session.y = y;
        // The handles go before editing starts, and come back when EndTextEditSession draws them.
        EraseSelections();
        session.BeginEditing();
    }
    return true;
}

bool SaveSessionPosition()
{
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    if (!session)
        return false;
    // The text itself is stored in each case; the rest of the function deals with the position
    // alone.
    session->SaveTextBlock();
    bool changed = false;
    const int32_t ax = session->anchorX;
    const int32_t ay = session->anchorY;
    if (session->GetFrameChanged() && (ax != session->x || ay != session->y)) {
        if (session->pageText) {
            PageTextAssign assign;
            if (assign.Load(uint16_t(session->pageKey), session->inci)) {
                int16_t px = 0, py = 0;
                assign.GetPosition(&px, &py, false);
                // The shift of the frame is added to the stored offset. With px 100, a start at
                // 500 and an anchor now at 520, the new offset is 120, whatever the reference
                // point is.
                assign.SetPosition(int16_t(px + ax - session->x), int16_t(py + ay - session->y), false);
                // The right page gets the same shift, so the distance between the two positions
                // stays as it was.
                if (assign.UsesRightPagePosition()) {
                    assign.GetPosition(&px, &py, true);
                    assign.SetPosition(int16_t(px + ax - session->x), int16_t(py + ay - session->y), true);
                }
                assign.Save(uint16_t(session->pageKey), session->inci);
                changed = true;
            }
        } else {
            MeasTextAssign assign;
            IMTRACKER cell;
            if (LoadMeasTextAssign(&assign, uint16_t(session->staff), uint16_t(session->measure), session->inci,
                                   nullptr) &&
                FindStaffTracker(session->staff, session->measure, &cell) >= 0) {
                int16_t h = 0, v = 0;
                // Here the position is worked out afresh from the corner, not shifted, because a
                // page distance is not a VDU distance.
                MeasureTextPosition(cell, TextBlockPoint{ax, ay}, &h, &v);
                assign.SetPosition(h, v);
                assign.Save(uint16_t(session->staff), uint16_t(session->measure), session->inci);
                changed = true;
            }
        }
        // The new corner becomes the starting one; otherwise the next save would add the same
        // shift again.
        session->x = ax;
        session->y = ay;
    }
    session->ClearFrameChanged();
    return changed;
}

bool CommitSessionText(bool deleteIfEmpty)
{
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    if (!session)
        return true;
    // A session whose text never loaded holds no text of its item: there is
    // nothing to write, and its empty block must not delete anything.
    if (session->textBlockId == 0)
        return true;
    // The block, the assignment and a possible deletion are written between this call and
    // EndTextEdit, so they undo together.
    session->BeginTextEdit(kEditTextUndoId);
    bool kept = true;
    bool changed = false;
    // A text left empty goes altogether, block and assignment. DeleteSelectedTexts, by contrast,
    // deletes the assignment alone.
    if (deleteIfEmpty && session->GetCaretText().empty()) {
        DeleteTextBlock(uint16_t(session->textBlockId));
        if (session->pageText)
            DeletePageTextAssign(uint16_t(session->pageKey), session->inci);
        else
            DeleteMeasTextAssigns(uint16_t(session->staff), uint16_t(session->measure), session->inci);
        // False tells EndTextEditSession to skip the drawing and the report and to remove the
        // handle.
        kept = false;
    } else {
        changed = SaveSessionPosition();
    }
    session->EndTextEdit(false);
    // The handles still stand at the old corner when the position has changed.
    if (changed) {
        EraseSelections();
        RebuildTextSelections(true);
    }
    return kept;
}

bool EndTextEditSession(bool redraw)
{
    TextToolState& state = GetTextToolState();
    EDIT_TEXT_BLOCK_SESSION* session = state.session.get();
    if (!session)
        return false;
    session->EndEditing();
    const bool kept = CommitSessionText(true);
    // Read after the commit, because that may have added an undo level of its own.
    uint32_t first = session->GetFirstUndoLevel();
    const uint32_t last = session->GetLastUndoLevel();
    // The transaction before the first edit is the one that stored the new text. If that was 7 and
    // the edits are 8 to 10, then 7 to 10 are merged, and a single undo takes the text away again.
    if (session->isNew)
        first = GetPreviousUndoTransactionNumber(first, 0);
    if (first != 0)
        MergeUndoTransactions(first, last, session->isNew ? kNewTextUndoId : kEditTextUndoId);
    if (redraw && kept) {
        // An edited text changes on each page that shows it, so its copies are marked before they
        // are counted.
        MarkSiblingPageTextHandles(true, nullptr);
        if (GetSelectionCount(kPageTextHandleKind, true) + GetSelectionCount(kMeasureTextHandleKind, true) <= 1) {
            // A lone text is drawn straight from the session, at the session's scale or, when that
            // is not above 0, at the current one.
            STVPAINT paint(session->GetScale() > 0.0f ? session->GetScale() : GlobalGState.GetScale());
            StObjectMarker marker(session->pageText ? kObjectMarkerPageText : kObjectMarkerMeasText,
                                  session->displayObject);
            session->DrawTextBlockAt(0, nullptr, 0, 0);
        } else {
            // The text shows on several pages: each copy is drawn again.
            if (GetCurrentViewMode() == kPageViewMode)
                DrawMarkedPageTexts(nullptr);
            DrawMarkedMeasureTexts(nullptr);
        }
    }
    if (kept && session->pageText) {
        // The frame may have a new size after typing, so the report is stored again with its
        // present bounds.
        StorePageTextReport(*session, session->GetFrameRect());
    } else if (kept) {
        IMTRACKER cell;
        const int32_t index = FindStaffTracker(session->staff, session->measure, &cell);
        IMTREPORTLIST* trackers = GetCurrentTrackerList();
        if (index >= 0 && trackers) {
            Meas_Att_Text_Object report(session->staff, session->measure);
            report.textIncident = session->inci;
            const ERECT frame = session->GetFrameRect();
            report.bounds = FRECT{float(frame.left), float(frame.top), float(frame.right), float(frame.bottom)};
            report.displayObjectId = session->displayObject;
            trackers->AddMeasTextReport(index, report);
        }
    }
    // Copied out now, because the session they come from is destroyed below.
    const uint16_t key = session->pageText ? uint16_t(session->pageKey) : uint16_t(session->staff);
    const int16_t measure = session->measure;
    const int16_t inci = session->inci;
    const int16_t kind = session->pageText ? kPageTextHandleKind : kMeasureTextHandleKind;
    state.session.reset();
    SELECTIONS* handle = NextSelection(nullptr, true, false);
    if (handle && kept) {
        // A new text's handle was hidden while it was typed into; from here on it shows as a
        // square.
        handle->handleKind = kHandleSquare;
    } else if (handle) {
        // The later texts of the same assignment list move down one place.
        RemoveSelectionAt(GetSelectionIndex(handle));
        for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false))
            if (item->itemKind == kind && item->keyHigh == key && int16_t(item->keyLow) > inci &&
                (kind == kPageTextHandleKind || item->extraKeyWords[0] == measure))
                --item->keyLow;
    }
    DrawSelections();
    return true;
}

// ---- New texts ------------------------------------------------------------------------------

uint16_t DragOutTextFrame(POINT start, int32_t* x, int32_t* y, POINT* deviceCorner)
{
    DRAG_CREATE_DATA drag(nullptr);
    drag.startPoint = start;
    // The rectangle begins as a point, so a plain click without a drag yields a block of width and
    // height 0.
    drag.rect = RECT{start.x, start.y, start.x, start.y};
    drag.Track(start, kTrackConstrainNone);
    // Drawing the last outline once more inverts it away.
    if (drag.dragged)
        DrawDottedXorRect(drag.rect);
    RECT r = drag.rect;
    POINT moved{0, 0};
    // The top left corner is snapped and the other edges move by the same amount, so the frame
    // keeps its size.
    if (GridAndGuides::SnapPoint(0, POINT{r.left, r.top}, 15, &moved, nullptr))
    {
        r.left += moved.x;
        r.right += moved.x;
        r.top += moved.y;
        r.bottom += moved.y;
    }
    POINT topLeft{0, 0}, bottomRight{0, 0};
    // Converts with the scale now in force, so the caller has to set the page's or the cell's
    // scale before calling.
    GlobalGState.DevPointToPage(POINT{r.left, r.top}, topLeft);
    GlobalGState.DevPointToPage(POINT{r.right, r.bottom}, bottomRight);
    TEXTBLOCK record;
    int32_t width = bottomRight.x - topLeft.x;
    // Page y grows upward, so the top has the larger value: a top of 900 and a bottom of 700 give
    // a height of 200.
    int32_t height = topLeft.y - bottomRight.y;
    // A frame narrower or lower than 20 device pixels is no frame.
    if (width < GlobalGState.DevToVvpuX(20))
        width = 0;
    if (height < GlobalGState.DevToVvpuY(20))
        height = 0;
    record.width = int16_t(std::clamp(width, 0, 0x7FFF));
    record.height = int16_t(std::clamp(height, 0, 0x7FFF));
    record.flag |= kTextBlockTextPlacement;
    *x = topLeft.x;
    *y = topLeft.y;
    if (deviceCorner)
        *deviceCorner = POINT{r.left, r.top};
    // The returned id is the link between the records: both callers put it into the assignment
    // they are about to save.
    return record.Save(0);
}

bool CreatePageTextAt(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    // A click beside the pages ends here, before a record is made or an undo step opened.
    const int16_t page = GetPageAtPoint(point);
    if (page <= 0)
        return false;
    ERECT pageRect, marginRect;
    GetPageRects(page, &pageRect, &marginRect);
    // Needed before the click and the dragged frame are turned into page units.
    ApplyPageViewScale(page);
    POINT snapped = point;
    POINT moved{0, 0};
    if (GridAndGuides::SnapPoint(page, point, 15, &moved, nullptr)) {
        snapped.x += moved.x;
        snapped.y += moved.y;
    }
    POINT pagePoint{0, 0};
    GlobalGState.DevPointToPage(snapped, pagePoint);
    const NewPageTextPreferences& preferences = GetNewPageTextPreferences();
    const ERECT& reference = preferences.relativeToPageEdge ? pageRect : marginRect;
    // The offset from the chosen reference: with the reference at 100 and the click at 340 it is
    // 240. A frame corner at 350 then makes the stored offset 240 + 350 - 340 = 250.
    const int32_t dx = pagePoint.x - ReferenceX(reference, preferences.horizontal);
    const int32_t dy = pagePoint.y - ReferenceY(reference, preferences.vertical);
    const int16_t displayPage = AdjustPageNumberForBlankPages(page, 0, false);

    PageTextAssign assign;
    assign.SetPageRange(displayPage, displayPage);
    assign.SetPagesShown(0);
    assign.SetLeftAlign(preferences.horizontal);
    assign.SetRightAlign(preferences.horizontal);
    assign.SetVertAlign(preferences.vertical);
    // The flag bits choose the margin rectangle as the reference.
    assign.SetPageEdgesHorizontally(!preferences.relativeToPageEdge);
    assign.SetPageEdgesVertically(!preferences.relativeToPageEdge);

    EraseSelections();
    StartUndoEdit(kNewTextUndoId, 0, 33016, nullptr, 0, nullptr);
    int32_t fx = 0, fy = 0;
    assign.block = int16_t(DragOutTextFrame(snapped, &fx, &fy));
    // The dragged frame's corner takes the place of the click.
    assign.SetPosition(int16_t(dx + fx - pagePoint.x), int16_t(dy + fy - pagePoint.y), false);
    // The incident returned is the place the new text got in its list, and the key by which its
    // handle is found below.
    const int16_t inci = assign.Save(uint16_t(displayPage), -1);
    // Creation closes as its own transaction before the session starts; EndTextEditSession merges
    // the two later.
    EndUndoEdit(1, 0);
    RebuildTextSelections(false);
    SELECTIONS* handle = FindPageTextSelection(uint16_t(displayPage), displayPage, inci);
    // The text is stored even if no handle turns up, so this still counts as handled; there is
    // just no session.
    if (!handle)
        return true;
    handle->marked = true;
    handle->handleKind = kHandleHidden;
    // A new text has no report to take an object id from, so it gets a fresh one before it is
    // first drawn.
    handle->drawnObject = NextScreenObjectID();
    BeginTextEditSession(handle, true, true);
    return true;
}

bool CreateMeasureTextAt(int32_t trackerIndex, POINT point)
{
    IMTRACKER cell;
    if (!GetTrackerAt(trackerIndex, &cell))
        return false;
    // The frame is dragged at the system's scale while fonts follow the staff's, which may be
    // smaller.
    GlobalGState.SetScale(cell.systemScale, false, true);
    GlobalGState.SetFontScaling(cell.staffScale, false);
    EraseSelections();
    StartUndoEdit(kNewTextUndoId, 0, 33016, nullptr, 0, nullptr);
    int32_t fx = 0, fy = 0;
    // Starts as the click and is replaced by the snapped corner, in device pixels, so the cell's
    // own conversion can be used on it.
    POINT corner = point;
    const uint16_t id = DragOutTextFrame(point, &fx, &fy, &corner);
    // The frame's corner in the cell's own units.
    const POINT cellPoint = TrackerDeviceToPage(cell, corner);
    MeasTextAssign assign;
    assign.block = id;
    int16_t h = 0, v = 0;
    MeasureTextPosition(cell, TextBlockPoint{cellPoint.x, cellPoint.y}, &h, &v);
    assign.SetPosition(h, v);
    assign.SetHidden(false);
    const int16_t inci = assign.Save(uint16_t(cell.staff), uint16_t(cell.measure), kAppendIncident);
    MSPEC spec;
    // Without this bit RebuildTextSelections would pass the measure by and the handle sought below
    // would not exist.
    if (spec.Load(cell.measure)) {
        spec.record.meflag |= kMeasureHasTexts;
        spec.Save();
    }
    EndUndoEdit(1, 0);
    RebuildTextSelections(false);
    SELECTIONS* handle = FindMeasureTextSelection(cell.staff, cell.measure, inci);
    if (!handle)
        return true;
    handle->marked = true;
    handle->handleKind = kHandleHidden;
    handle->drawnObject = NextScreenObjectID();
    DrawSelections();
    BeginTextEditSession(handle, false, true);
    return true;
}

// ---- Changes to texts from the menus and dialogs ------------------------------------------------

void BeginTextAttributeChange(int32_t undoId, bool open)
{
    EraseSelections();
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    // Without a session the change concerns the marked texts, and a plain undo step is enough.
    if (!session) {
        if (open)
            StartUndoEdit(undoId, 0, 33016, nullptr, 0, nullptr);
        return;
    }
    // Opened before the position is saved, so text and position typed so far fall into the same
    // step as the change.
    if (open)
        session->BeginTextEdit(undoId);
    SaveSessionPosition();
    // Editing pauses during the change; EndTextAttributeChange starts it again.
    session->EndEditing();
}

void EndTextAttributeChange(bool redrawViews, bool close)
{
    EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
    if (!session)
        EraseSelections();
    // Pass the same choice here as for open at the start: a step that was opened has to be closed,
    // and one that was not must be left to its owner.
    if (close) {
        if (session)
            session->EndTextEdit(false);
        else
            EndUndoEdit(0, 0);
    }
    if (redrawViews)
        UpdateDocumentViews(16);
    if (session) {
        if (HWND view = GetMusicWindowItem(kMusicViewItem))
            ReplayScreenDisplayListToWindow(view, GetCurrentViewPercent());
        session->Redraw(1, nullptr);
        session->BeginEditing();
        // The change may have altered the frame, so the stored bounds are refreshed while the
        // session goes on.
        if (session->pageText)
            StorePageTextReport(*session, session->GetFrameRect());
    } else {
        if (GetCurrentViewMode() == kPageViewMode)
            DrawMarkedPageTexts(nullptr);
        DrawMarkedMeasureTexts(nullptr);
    }
    // The handles are rebuilt in both cases but drawn just without a session, since they stay off
    // the screen while a text is typed into.
    RebuildTextSelections(session == nullptr);
}
