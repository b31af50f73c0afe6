// The page drawer's page operations: finding where a page starts, laying out
// its systems (saving page specs, system specs and split records) and, when
// drawing, drawing its paper, edges, systems and page items.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "velmar/graphics/draw_rect_outline.h"
#include "velmar/measuredraw/staff_optimisation.h"
#include "velmar/options/page_format.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/reports/page_reports.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/layout/view_mode.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/edoc_rec.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/staff_names.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/measuredraw/ossia_draw.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/view/grid_and_guides.h"

namespace {

bool MeasureIsValid(int16_t measure)
{
    return measure > 0 && measure <= GetMeasureCount();
}

bool RedoAvailable()
{
    // Transactions after the history's position are undone ones that the
    // redo command would apply again.
    const eDocRec* doc = GetDocumentList().GetCurrentDocRec();
    if (!doc)
        return false;
    const UndoTransactionList& history = doc->GetUndoTransactionList();
    return history.GetPosition() >= 0 && history.GetPosition() < history.GetCount();
}

void SetUnboundedUpdateArea(GState& gs)
{
    gs.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
}

// Whether a layout pass restores the staves that gained music to each
// system (and drops those their hide mode hides): only while recording.
bool StaffRestoresRun()
{
    return UndoRecordingState == kUndoRecordingOn && GetAutoStaffVisibility();
}

}  // namespace

bool PageDrawer::DrawPage(int16_t page, int32_t templateFlag, const ERECT* target, bool draw, int16_t mode,
                          const PageRange* range, bool setYBase)
{
    list.pageNumber = page;
    list.viewMode = GetCurrentViewMode();
    PageSummary summary;
    const int32_t recording = UndoRecordingState;

    const bool transactionOpen = OpenUndoTransaction.number != 0 && OpenUndoTransaction.document == CurrentDocumentNumber;
    bool editOpened = false;
    if (!transactionOpen && RedoAvailable()) {
        // Nothing that layout changes may cut the redo chain.
        UndoRecordingState = kUndoRecordingOff;
    } else {
        const bool relayout = GetProgramOption(kOptionAutoUpdateLayout) != 0 && mode == kLayoutModeDraw;
        StartUndoEdit(relayout ? kUndoRelayoutPage : kUndoLayoutPage, 0, 0, nullptr, 0, nullptr);
        editOpened = true;
        if (relayout) {
            if (GetProgramOption(kOptionKeepMeasureLocks) == 0)
                DeleteMeasureLocksFromPage(page);
            ClearLayoutFromPage(page, GetPageCount(), GetProgramOption(kOptionReflowSystemsOverPages) != 0,
                                GetProgramOption(kOptionRefillSystems) != 0);
        }
    }

    int16_t system = 1;
    int16_t measure = 1;
    bool answer;
    keptPage = KeptPageLayout();
    if (!FindPageStart(page, &system, &measure, templateFlag, &summary, range, setYBase)) {
        if (editOpened) {
            if (recording == kUndoRecordingOn && !transactionOpen)
                CancelUndoEdit();
            else
                EndUndoEdit(1, 0);
        }
        answer = false;
    } else {
        const int16_t firstSystem = system;
        const int16_t firstMeasure = measure;
        const bool laysOut = (mode == kLayoutModeKeep || mode == kLayoutModeRefill) && !draw && !range;
        const bool unrecordedKeep = laysOut && mode == kLayoutModeKeep && UndoRecordingState != kUndoRecordingOn;
        const bool restores = StaffRestoresRun();
        stavesChanged = false;
        answer = LayoutPage(page, &system, &measure, templateFlag, target, draw, mode, &summary, range, setYBase);
        if (laysOut && answer && (unrecordedKeep || !stavesChanged))
            keptPage = KeptPageLayout{page,     firstSystem,    firstMeasure, system,      measure, templateFlag,
                                      restores, unrecordedKeep, !stavesChanged, triedSystem, triedY};
        if (editOpened)
            EndUndoEdit(1, 0);
    }
    UndoRecordingState = recording;
    list.viewMode = -1;
    return answer;
}

bool PageDrawer::FindPageStart(int16_t page, int16_t* system, int16_t* measure, int32_t templateFlag,
                               PageSummary* summary, const PageRange* range, bool setYBase)
{
    *system = 1;
    *measure = 1;
    int16_t start = page;
    for (; start >= 1; --start) {
        PageSpec spec;
        if (!spec.Load(start))
            continue;
        if (spec.IsBlankPage()) {
            if (start == page)
                break;
            continue;
        }
        if (spec.stavestr > 0) {
            StaffSystemSpec sys;
            if (sys.Load(spec.stavestr) && sys.mestart != 0) {
                *system = spec.stavestr;
                if (MeasureIsValid(sys.mestart))
                    *measure = sys.mestart;
                break;
            }
        }
    }
    if (start < 1)
        start = 1;
    // The page before was laid out just now (in keep or refill mode), from
    // where the search starts it: a keep-mode pass over it again would find
    // every system it fitted with its measures and stretch, take them as they
    // are and save them unchanged. Their staff restores, when they run, find
    // the same staves and measures as that layout's found, which changed no
    // system's staves, and change none either. Then it comes to the system
    // that did not fit, at the same place: without the restores that system
    // is measured only, and found again not to fit; with them its restores
    // may store its staff list, so the pass takes up the page there. Either
    // way the next page starts where that pass ends.
    const bool restores = StaffRestoresRun();
    const bool unrecorded = UndoRecordingState != kUndoRecordingOn;
    if (start == page - 1 && pageBefore.page == start && pageBefore.firstSystem == *system &&
        pageBefore.firstMeasure == *measure && pageBefore.templateFlag == templateFlag && !range &&
        ((pageBefore.unrecordedKeep && unrecorded) || (pageBefore.settled && pageBefore.restores == restores))) {
        if (!restores || pageBefore.triedSystem == 0) {
            *system = pageBefore.nextSystem;
            *measure = pageBefore.nextMeasure;
            return true;
        }
        resumeAt = &pageBefore;
        const bool laid =
            LayoutPage(start, system, measure, templateFlag, nullptr, false, kLayoutModeKeep, summary, range, setYBase);
        resumeAt = nullptr;
        return laid;
    }
    for (int16_t p = start; p < page; ++p) {
        if (!LayoutPage(p, system, measure, templateFlag, nullptr, false, kLayoutModeKeep, summary, range, setYBase))
            return false;
    }
    return true;
}

bool PageDrawer::SetupPage(int16_t page, int16_t* system, int16_t measure, const ERECT* target, bool draw,
                           ERECT* pageRect, ERECT* marginRect, const PageRange* range, bool setYBase)
{
    GState& gs = GlobalGState;
    bool blank = false;
    PageSpec spec;
    if (spec.Load(page)) {
        if (spec.stavestr != 0) {
            if (spec.IsBlankPage())
                blank = true;
            else
                *system = spec.stavestr;
        } else if (MeasureIsValid(measure)) {
            spec.stavestr = *system;
            spec.Save(page);
        }
    } else {
        spec.SetFromPageFormat(page, *system, CurrentPageFormat());
        spec.Save(page);
    }
    spec.GetPageRect(pageRect, page);
    spec.GetMarginRect(marginRect, page);
    if (spec.percent != 100 && spec.percent > 0) {
        gs.SetScale(float(spec.percent) * gs.uniformScale / 100.0f, false, true);
        gs.SetFontScaling(float(spec.percent) * gs.fontScaling / 100.0f, false);
    }
    const bool continuation = range && page != range->first;
    if (!continuation) {
        if (setYBase) {
            POINT topLeft{pageRect->left, pageRect->top};
            POINT device;
            gs.PagePointToDev(topLeft, device);
            gs.SetDeviceYBase(device.y);
        }
        SetUnboundedUpdateArea(gs);
        if (draw && target) {
            gs.updateArea = {target->left, target->top, target->right, target->bottom};
            if ((gs.outputKind & (1 | 2 | 0x40)) != 0) {
                const int32_t raise = RoundHalfAway(gs.uniformScale * double(pageRect->top - pageRect->bottom) / 100.0);
                gs.updateArea.top += raise;
                gs.updateArea.bottom += raise;
            }
        }
    }
    return blank;
}

bool PageDrawer::LayoutPage(int16_t page, int16_t* system, int16_t* measure, int32_t templateFlag,
                            const ERECT* target, bool draw, int16_t mode, PageSummary* summary,
                            const PageRange* range, bool setYBase)
{
    GState& gs = GlobalGState;
    // The page's graphics take their owners afresh from this drawing.
    GetGraphicGroup()->ClearOwners();
    triedSystem = 0;
    triedY = 0;
    const bool continuation = range && page != range->first;
    if (!continuation && mode == kLayoutModeDraw)
        list.ClearSystemList();
    const float pageScale = gs.uniformScale;
    const float pageFontScaling = gs.fontScaling;
    ERECT pageRect, marginRect;
    const bool blank = SetupPage(page, system, *measure, target, draw, &pageRect, &marginRect, range, setYBase);
    const float scale = gs.uniformScale;
    const float fontScaling = gs.fontScaling;

    if (draw) {
        if ((gs.outputKind & 0x100) != 0 && GetProgramOption(kOptionNoPostScriptPageFill) == 0)
            DrawRectOutline(gs.GetCurrentContext(), target ? *target : pageRect, 0, 1, 100);
        DrawPageEdges(pageRect);
        list.pageRect.PageToDevice(pageRect);
    }

    bool systemValid = MeasureIsValid(*measure);
    if (!blank) {
        int32_t y = marginRect.top;
        if (summary)
            summary->firstSystem = *system;
        // Room for a page's systems at once: a system's layout element is
        // copied, not moved, each time the list grows, and the list grows
        // system by system.
        constexpr size_t kSystemsRoom = 32;
        if (list.systems.capacity() - list.systems.size() < kSystemsRoom)
            list.systems.reserve(std::max(2 * list.systems.capacity(), list.systems.size() + kSystemsRoom));
        // Every system's element loads its own staff list (LayoutSystem)
        // before anything reads it: the list it starts with is one list
        // loaded for the page, not a load of its own.
        const IULIST startList;
        std::optional<IULIST> pageView;
        struct HeldPageView {
            std::optional<IULIST>*& held;
            std::optional<IULIST>* kept;
            HeldPageView(std::optional<IULIST>*& slot, std::optional<IULIST>* list) : held(slot), kept(slot)
            {
                held = list;
            }
            ~HeldPageView() { held = kept; }
        } heldPageView(pageViewList, &pageView);
        bool firstOnPage = true;
        if (resumeAt && resumeAt->page == page) {
            // The systems before the one that did not fit are as the page's
            // own layout left them.
            *system = resumeAt->triedSystem;
            *measure = resumeAt->nextMeasure;
            y = resumeAt->triedY;
            firstOnPage = false;
        }
        while (MeasureIsValid(*measure)) {
            MSPEC spec;
            if (!firstOnPage && spec.Load(*measure) && (spec.record.newflag & kNewflagNewPage) != 0)
                break;
            gs.SetScale(scale, true, false);
            gs.SetFontScaling(fontScaling, true);
            list.systems.emplace_back(startList);
            StaffSystemInfo& element = list.systems.back();
            element.owner = &list;
            // The list keeps its room while the system is laid out: the
            // element before stays where it is.
            systemBefore = mode != kLayoutModeDraw && list.systems.size() >= 2 ? &list.systems[list.systems.size() - 2]
                                                                                : nullptr;
            int32_t nextY = y;
            ERECT systemRect;
            int16_t nextMeasure = *measure;
            if (!LayoutSystem(element, *system, &nextMeasure, y, &nextY, marginRect, &systemRect, templateFlag, mode,
                              firstOnPage)) {
                if (summary)
                    summary->spaceLeft = marginRect.bottom - y;
                triedSystem = *system;
                triedY = y;
                list.systems.pop_back();
                break;
            }
            *measure = nextMeasure;
            y = nextY;
            if (summary)
                summary->lastSystem = *system;
            const bool drawn = draw && gs.ClipTestVert(systemRect.top, systemRect.bottom) == 0;
            if (mode == kLayoutModeDraw)
                DrawSystems(element, drawn, firstOnPage);
            if (drawn)
                DrawSystemFrame(element, systemRect);
            ++*system;
            firstOnPage = false;
        }
        systemValid = true;
    }
    gs.SetScale(scale, true, false);
    gs.SetFontScaling(fontScaling, true);
    if (draw) {
        DrawPageItems(pageRect, marginRect);
        // The guides lie over everything else the page shows (on the screen
        // in page view only), at their distances from the page's edges.
        const int32_t width64 = std::abs(pageRect.right - pageRect.left) * 64;
        const int32_t height64 = std::abs(pageRect.top - pageRect.bottom) * 64;
        GridAndGuides::Get().DrawPageGuides(page, &page, 0, width64, 0, height64);
    }
    gs.ReleaseContextDC();
    gs.SetScale(pageScale, true, false);
    gs.SetFontScaling(pageFontScaling, true);
    if (!range || page == range->last)
        SetUnboundedUpdateArea(gs);

    if (systemValid && !MeasureIsValid(*measure))
        return IsPageBlank(int16_t(page + 1)) && PageSpecExists(int16_t(page + 1));
    return true;
}

bool PageDrawer::LayoutSystem(StaffSystemInfo& element, int16_t system, int16_t* measure, int32_t y, int32_t* nextY,
                              const ERECT& marginRect, ERECT* systemRect, int32_t templateFlag, int16_t mode,
                              bool firstOnPage)
{
    GState& gs = GlobalGState;
    element.system = system;
    StaffSystemSpec& spec = element.spec;
    if (spec.Load(system)) {
        // A refilled system starts where the one before it now ends, not
        // where it started before: the stored start would let systems
        // overlap (or leave measures out) once their fill changes.
        if (spec.mestart != 0 && mode != kLayoutModeRefill) {
            *measure = spec.mestart;
        } else if (spec.mestart != *measure) {
            spec.mestart = *measure;
            spec.SaveWithTemplate(system, templateFlag);
        }
    } else {
        spec.SetFromPageFormat(system, *measure, 0, CurrentPageFormat());
        spec.SaveWithTemplate(system, templateFlag);
    }
    element.firstMeasure = *measure;
    element.lastMeasure = *measure;
    element.splitMeasure = SplitMeasureRec();

    const int32_t unreducedTop = y + spec.top + spec.betweenSystems;
    int32_t top = unreducedTop;
    int32_t left = marginRect.left + spec.left;
    int32_t right = marginRect.right + spec.right;
    if (right < left)
        right = left;
    element.staffListId = uint16_t(system);
    const IULIST staffList{uint16_t(system)};
    int32_t height = staffList.GetLowestDistance(false) + spec.bottom;
    int32_t bottom = top + height;

    const double s = spec.GetReductionPercent();
    if (RoundHalfAway(s * 100.0) != 10000) {
        if (s > 0) {
            top = RoundHalfAway(top * 100.0 / s);
            left = RoundHalfAway(left * 100.0 / s);
            bottom = RoundHalfAway(bottom * 100.0 / s);
            if ((spec.staveflag & kStaveflagDefault) != 0)
                right = RoundHalfAway(right * 100.0 / s);
        }
        if ((spec.staveflag & kStaveflagScaleDistances) != 0) {
            bottom = top + height;
            height = RoundHalfAway(s * height / 100.0);
        }
        const double uniform = gs.uniformScale * s / 100.0;
        gs.SetScale(uniform > 0 ? float(uniform) : 100.0f, false, true);
        gs.SetFontScaling(float((s > 0 ? s : 100.0) * gs.fontScaling / 100.0), false);
    }
    element.scale = gs.uniformScale;
    element.left = left;
    element.right = right;
    // Without the staff restores a system keeps the staves it was loaded
    // with, so whether it fits is known now: its height is its staff list's.
    // One that does not fit is neither saved nor kept, and its fill only
    // measures (no record is written, the graphics state is put back), so a
    // layout pass leaves it unfilled. Drawing and PostScript output fill it
    // as before: what their measuring passes through the context is theirs.
    const bool restoresStaves = StaffRestoresRun();
    bool changedStaves = false;
    if (!restoresStaves && !firstOnPage && unreducedTop + height < marginRect.bottom && mode != kLayoutModeDraw &&
        (gs.outputKind & kOutputPostScript) == 0) {
        *nextY = unreducedTop + height;
        *systemRect = ERECT(left, top, right, bottom);
        return false;
    }
    const StaffSystemSpec kept = spec;
    // Nothing is stored since the staff list was loaded above.
    element.Reload(system, staffList, element.firstMeasure, top, mode != kLayoutModeDraw ? systemBefore : nullptr);
    systemBefore = nullptr;
    spec = kept;

    const bool keepsFill = spec.mend != 0 && mode != kLayoutModeRefill && spec.GetHorzPercent() != 0;
    // Staff names stay inside the page's margins: a system about to be
    // filled whose names would reach past the left margin starts that much
    // further right (the indent is kept in its spec). A system that keeps
    // its fill keeps its indent, so that its measures stay where the next
    // system expects them.
    if (!keepsFill) {
        const int32_t marginLeft = s > 0 ? RoundHalfAway(marginRect.left * 100.0 / s) : marginRect.left;
        const int32_t names = StaffNamesLeftEdge(element, left, !SystemShowsFullNames(system));
        if (names < marginLeft && left + (marginLeft - names) < right) {
            const int32_t shift = marginLeft - names;
            left += shift;
            element.left = left;
            spec.left = int16_t(spec.left + RoundHalfAway(shift * (s > 0 ? s : 100.0) / 100.0));
        }
    }

    if (keepsFill) {
        if ((spec.staveflag & kStaveflagSplitMeasure) != 0)
            element.splitMeasure.Load(system);
    } else {
        FillSystem(element, element.firstMeasure, 0, left, right, firstOnPage);
    }

    // Staves that gained music come back into the system, staves their hide
    // mode hides go; the system is filled again with the staves it shows,
    // unless that moves its end, which puts the staves back as they were.
    if (restoresStaves) {
        const IULIST noted = element.staffList;
        const int16_t notedEnd = spec.mend;
        const IULIST* pageView = nullptr;
        if (pageViewList) {
            const uint16_t viewId = uint16_t(GetPageViewIUListID());
            if (!*pageViewList || (*pageViewList)->GetID() != viewId)
                pageViewList->emplace(viewId);
            pageView = &**pageViewList;
        }
        const bool restored = element.RestoreNonEmptyStaves(false, 1, 0x7FFF, pageView) > 0;
        const bool dropped = element.DropAttributeHiddenStaves();
        changedStaves = restored || dropped;
        if (restored || dropped) {
            FillSystem(element, element.firstMeasure, 0, left, right, firstOnPage);
            if (spec.mend != notedEnd) {
                noted.Save();
                const StaffSystemSpec filled = spec;
                element.Reload(system, uint16_t(system), element.firstMeasure, top);
                spec = filled;
                FillSystem(element, element.firstMeasure, 0, left, right, firstOnPage);
            }
            // Every save of the system's list above left the element holding
            // the list as stored (a save cut short is read back).
            height = element.staffList.GetLowestDistance(false) + spec.bottom;
            bottom = unreducedTop + height;
            if (RoundHalfAway(s * 100.0) != 10000) {
                if (s > 0)
                    bottom = RoundHalfAway(bottom * 100.0 / s);
                if ((spec.staveflag & kStaveflagScaleDistances) != 0) {
                    bottom = top + height;
                    height = RoundHalfAway(s * height / 100.0);
                }
            }
        }
    }

    *measure = spec.mend;
    element.lastMeasure = element.splitMeasure.splitMeasure == spec.mend && spec.mend != 0 ? spec.mend
                                                                                         : int16_t(spec.mend - 1);
    *systemRect = ERECT(left, top, right, bottom);
    *nextY = unreducedTop + height;

    const bool fits = firstOnPage || *nextY >= marginRect.bottom;
    if (fits) {
        // A system whose list the save below makes was measured without
        // its staves: a pass over the page again measures it with them.
        if (changedStaves || !InstListExists(uint16_t(system)))
            stavesChanged = true;
        if (!element.splitMeasure.IsEmpty())
            element.splitMeasure.Save(system);
        else
            DeleteSplitMeasureRec(system);
        spec.SaveWithTemplate(system, templateFlag);
    }
    return fits;
}

void PageDrawer::DrawPaper(const ERECT& pageRect)
{
    GState& gs = GlobalGState;
    if ((GetDrawFlags() & 0x8000) == 0) {
        DrawRectOutline(gs.GetCurrentContext(), pageRect, 100, 1, 100);
        return;
    }
    DrawRectOutline(gs.GetCurrentContext(), pageRect, 100, 0, -1);
}

void PageDrawer::DrawPageEdges(const ERECT& pageRect)
{
    if ((GlobalGState.outputKind & (1 | 2 | 0x40)) == 0)
        return;
    DrawPaper(pageRect);
    // The shadow along the right and bottom edges: a 3.125 VVPU line.
    DrawRectOutline(GlobalGState.GetCurrentContext(), ERECT(pageRect.right, pageRect.top, pageRect.right, pageRect.bottom),
                    200, 0, 0);
    DrawRectOutline(GlobalGState.GetCurrentContext(), ERECT(pageRect.left, pageRect.bottom, pageRect.right, pageRect.bottom),
                    200, 0, 0);
}

int32_t SystemFrameTop(const ERECT& systemRect, const StaffSystemSpec& spec)
{
    // A new spec has no scaling yet (reduction 0): its top margin is taken
    // as it is rather than divided by nothing.
    const double reduction = spec.GetReductionPercent();
    const int32_t margin = reduction > 0 ? RoundHalfAway(spec.top * 100.0 / reduction) : spec.top;
    return systemRect.top - margin;
}

void PageDrawer::DrawSystemFrame(const StaffSystemInfo& element, const ERECT& systemRect)
{
    if (GetProgramOption(kOptionShowSystemFrames) == 0 || (GlobalGState.outputKind & (1 | 2)) == 0 ||
        element.spec.mestart == 0)
        return;
    const ERECT frame(systemRect.left, SystemFrameTop(systemRect, element.spec), systemRect.right, systemRect.bottom);
    DrawRectOutline(GlobalGState.GetCurrentContext(), frame, 25, 0, 0);
}

void PageDrawer::DrawPageItems(const ERECT& pageRect, const ERECT& marginRect)
{
    const int16_t adjusted = AdjustPageNumberForBlankPages(list.pageNumber, 0, false);
    for (const int16_t listPage : {int16_t(0), adjusted}) {
        const int32_t count = CountOtherIncidents(kPageTextAssignTag, uint16_t(listPage)) / 2;
        for (int16_t i = 0; i < count; ++i) {
            const PageTextAssign assign(uint16_t(listPage), i);
            assign.Draw(listPage, adjusted, list.pageNumber, i, pageRect, marginRect, nullptr);
        }
    }
    // The page's own placed graphics, then those of page ranges.
    GraphicGroup* graphics = GetGraphicGroup();
    for (const int16_t key : {adjusted, int16_t(0)})
        graphics->DrawAll(GraphicID(CurrentDocumentNumber, kPageGraphicType, key, -2, -1), adjusted, list.pageNumber);
    DrawPageOssias(adjusted, pageRect);
}

void DrawPageOssiaAssignment(const PageOssiaAssign& assign, int16_t pageKey, int16_t incidence,
                             const ERECT& pageRect, Page_Att_Ossia_Object* report)
{
    constexpr int32_t kPageOssiaBoundsKind = 4;
    // The ossia's staff leaves this much of its measure for the barline.
    constexpr int32_t kPageOssiaBarlineRoom = 24;
    report->page = pageKey;
    report->incidence = incidence;
    StObjectMarker marker(kObjectMarkerPageOssia, report);
    DrawBounds frame;
    frame.Begin(kPageOssiaBoundsKind);
    const bool unlinked = ComparePageOssiaAssignWithParts(uint16_t(pageKey), incidence) != kLinkStateLinked;
    // Page ossias are placed from the page's origin, not a measure's.
    const int32_t measureOrigin = GlobalGState.measureOrigin;
    GlobalGState.measureOrigin = 0;
    DrawOssia(assign.arbnum, pageRect.top + assign.topadd, pageRect.left + assign.leftadd, 0, assign.mwidth,
              assign.mwidth - kPageOssiaBarlineRoom, true, assign.IsHidden(), unlinked);
    GlobalGState.measureOrigin = measureOrigin;
    EndDrawBounds(frame, true);
    report->SetBoundsFromFixedRect(frame.GetRect());
}

void PageDrawer::DrawPageOssias(int16_t page, const ERECT& pageRect)
{
    PageOssiaAssign assign;
    for (int16_t n = 0; n >= 0 && LoadPageOssiaAssign(&assign, uint16_t(page), n); ++n) {
        if (assign.IsHidden() && (GlobalGState.outputKind & 1) == 0)
            continue;
        Page_Att_Ossia_Object report;
        DrawPageOssiaAssignment(assign, page, n, pageRect, &report);
        AddPageOssiaReport(report);
    }
}
