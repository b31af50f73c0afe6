// The layout pass and the operations that keep the stored layout current.
#include "velmar/measuredraw/layout_update.h"

#include "win32/winuser.h"

#include "velmar/measures/freeze_measures.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/settings/program_option_flags.h"
#include "velmar/view/view_mode.h"
#include "velmar/services/view_services.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/split_measure_rec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/playback/page_view_staff_list.h"
#include "velmar/text/page_text_assign.h"

namespace {

uint16_t lastLayoutOutputKind = 0;
// Set while RemoveEmptyTrailingPages makes its nested full pass: that pass
// ends in RemoveEmptyTrailingPages again and must not start another.
bool nestedFullPass = false;

const int32_t kLayoutOptionIndices[6] = {kOptionReflowSystemsOverPages, kOptionRefillSystems,
                                         kOptionKeepMeasureLocks,       kOptionRebreakAllSystems,
                                         kOptionAutoUpdateLayout,       kOptionLayoutWithPrinter};

struct SavedLayoutOptions {
    uint8_t values[6];
    SavedLayoutOptions()
    {
        for (int i = 0; i < 6; ++i)
            values[i] = GetProgramOption(kLayoutOptionIndices[i]);
    }
    ~SavedLayoutOptions()
    {
        for (int i = 0; i < 6; ++i)
            SetProgramOption(kLayoutOptionIndices[i], values[i]);
    }
};

int16_t PageShown()
{
    const int32_t page = GetCurrentPageNumber();
    return int16_t(page > 0 ? page : 1);
}

}  // namespace

uint16_t GetLastLayoutOutputKind()
{
    return lastLayoutOutputKind;
}

bool LayoutUpdatePending = false;

void DoUpdateLayoutCommand(bool forcePrinter, bool dropMeasureLocks, bool redrawAllViews)
{
    int16_t firstPage = 1;
    if (GetCurrentViewMode() == kPageViewMode)
        firstPage = PageShown();
    const uint8_t keepLocks = GetProgramOption(kOptionKeepMeasureLocks);
    if (dropMeasureLocks)
        SetProgramOption(kOptionKeepMeasureLocks, 0);
    StartUndoEdit(kUndoUpdateLayout, 0, 0, nullptr, 0, nullptr);
    UpdateLayout(GetScoreSpecialStaffFlag(), firstPage, forcePrinter, -1, true, true, false);
    EndUndoEdit(1, 0);
    SetProgramOption(kOptionKeepMeasureLocks, keepLocks);
    (void)redrawAllViews;  // the views redraw through the refresh of UpdateLayout until windows exist
}

void UpdateLayout(int32_t templateFlag, int16_t firstPage, bool forcePrinter, int16_t lastPage, bool markOtherParts,
                  bool refreshView, bool outputSetUp)
{
    GState& gs = GlobalGState;
    const bool printer = GetProgramOption(kOptionLayoutWithPrinter) != 0 || forcePrinter;
    if (!outputSetUp) {
        bool begun = false;
        if (printer) {
            begun = gs.BeginOutput(400.0f, kOutputPrinter, false);
            if (!begun)
                MessageBoxA(nullptr, "The printer cannot be used to lay out the pages; the screen is used instead.",
                            "Update Layout", MB_ICONEXCLAMATION | MB_OK);
        }
        if (!begun && !gs.BeginOutput(400.0f, kOutputScreen, false))
            return;
    }
    RecomputeLayout(templateFlag, firstPage, forcePrinter, lastPage);
    // Kerning pairs gathered while laying out for PostScript belong to that run.
    if (lastLayoutOutputKind & kOutputPostScript)
        PostScriptGraphicsContext.ClearKerningPairs();
    const int16_t current = GetCurrentRecordPartID();
    SCPartDefinition definition;
    if (definition.LoadPartDefinition(current))
        definition.SetNeedsUpdateLayout(false);
    if (markOtherParts) {
        for (int16_t part = 0;;) {
            if (part != current && definition.LoadPartDefinition(part))
                definition.SetNeedsUpdateLayout(true);
            if (!GetNextPartID(part))
                break;
        }
    }
    if (!outputSetUp)
        gs.EndOutput();
    if (refreshView)
        RefreshViewAfterChange(2);
}

void RecomputeLayout(int32_t templateFlag, int16_t firstPage, bool forcePrinter, int16_t lastPage)
{
    GState& gs = GlobalGState;
    IMTREPORTLIST* callerList = GetCurrentTrackerList();
    const int32_t yBase = gs.yBase;
    const uint16_t outputKind = gs.outputKind;
    GSTATE_SCALES scales;
    scales.CaptureFrom(gs);
    if (firstPage == 0)
        firstPage = 1;
    if (forcePrinter)
        gs.SetOutputKind(kOutputLayoutPass);
    gs.ReleaseContextDC();
    gs.SetScale(400.0f, true, false);
    gs.SetFontScaling(400.0f, true);

    if (GetProgramOption(kOptionKeepMeasureLocks) == 0)
        DeleteMeasureLocksFromPage(firstPage);
    ClearLayoutFromPage(firstPage, GetPageCount(), GetProgramOption(kOptionReflowSystemsOverPages) != 0,
                        GetProgramOption(kOptionRefillSystems) != 0);

    lastLayoutOutputKind = gs.outputKind;
    const int16_t mode = GetProgramOption(kOptionRebreakAllSystems) != 0 ? kLayoutModeRefill : kLayoutModeKeep;
    for (int16_t page = firstPage; page > 0; ++page) {
        IMTREPORTLIST pageList;
        SetCurrentTrackerList(&pageList);
        PageDrawer drawer(pageList);
        const bool more = drawer.DrawPage(page, templateFlag, nullptr, false, mode, nullptr, true);
        SetCurrentTrackerList(callerList);
        if (!more || (lastPage != -1 && page >= lastPage))
            break;
    }
    if (lastPage == -1)
        RemoveEmptyTrailingPages(false);
    if (forcePrinter)
        gs.SetOutputKind(outputKind);
    gs.SetDeviceYBase(yBase);
    SetCurrentTrackerList(callerList);
    scales.ApplyTo(gs);
}

void ClearLayoutFromPage(int16_t firstPage, int16_t pageCount, bool clearPageSystems, bool clearSystemMeasures)
{
    const int16_t lastPage = pageCount != 0 ? pageCount : int16_t(32767);
    PageSpec spec;
    if (!spec.Load(firstPage))
        return;
    int16_t page = firstPage;
    while (spec.stavestr == -1) {
        if (page >= lastPage || !spec.Load(int16_t(page + 1)))
            return;
        ++page;
    }
    // The first page of the document always starts with system 1.
    const int16_t firstSystem = firstPage == 1 ? int16_t(1) : spec.stavestr;
    if (clearPageSystems) {
        for (int16_t p = page; p <= lastPage && p > 0; ++p) {
            PageSpec each;
            if (!each.Load(p))
                break;
            if (each.stavestr > 0) {
                each.stavestr = 0;
                each.Save(p);
            }
        }
    }
    if (clearSystemMeasures) {
        int16_t stop = 32767;
        if (pageCount != 0) {
            for (int16_t p = int16_t(lastPage + 1); p > 0; ++p) {
                PageSpec after;
                if (!after.Load(p))
                    break;
                if (!after.IsBlankPage()) {
                    stop = after.stavestr;
                    break;
                }
            }
        }
        for (int16_t s = firstSystem; s > 0 && s < stop; ++s) {
            StaffSystemSpec sys;
            if (!sys.Load(s))
                break;
            sys.mestart = 0;
            sys.mend = 0;
            sys.Save(s);
            DeleteSplitMeasureRec(s);
        }
    }
}

void DeleteMeasureLocksFromPage(int16_t page)
{
    int16_t system = 0;
    for (int16_t p = page; p > 0; ++p) {
        PageSpec spec;
        if (!spec.Load(p))
            return;
        if (spec.stavestr > 0) {
            system = spec.stavestr;
            break;
        }
    }
    StaffSystemSpec sys;
    if (system == 0 || !sys.Load(system))
        return;
    FreezeMeasures lock(0);
    lock.key = sys.mestart > 0 ? int16_t(sys.mestart - 1) : int16_t(0);
    while (lock.Next()) {
        if (lock.measure > lock.key)
            DeleteOtherRecords(kFreezeMeasuresTag, uint16_t(lock.key), 0,
                               CountOtherIncidents(kFreezeMeasuresTag, uint16_t(lock.key)));
    }
}

void DeleteMeasureLocksInRange(int16_t first, int16_t last)
{
    UnfreezeMeasureRange(first, last);
}

int32_t RemoveEmptyTrailingPages(bool blankPagesAreEmpty)
{
    int32_t removed = 0;
    int16_t lastPage = 0;
    GetLastOtherCmper(kPageSpecTag, reinterpret_cast<uint16_t*>(&lastPage));
    for (int16_t page = lastPage; page >= 1; --page) {
        PageSpec spec;
        if (!spec.Load(page))
            continue;
        if (spec.stavestr != 0 && !(blankPagesAreEmpty && spec.IsBlankPage()))
            break;
        DeletePageSpec(page);
        DeleteOrphanPageTexts(blankPagesAreEmpty, page);
        ++removed;
    }
    const int16_t lastMeasure = GetMeasureCount();
    if (lastMeasure > 0) {
        int16_t system = GetSystemOfMeasure(lastMeasure);
        if (system == 0 && !nestedFullPass) {
            nestedFullPass = true;
            UpdateLayoutFromMeasure(true, 1, -1, false, true);
            nestedFullPass = false;
            system = GetSystemOfMeasure(lastMeasure);
        }
        if (system != 0) {
            int16_t next = system;
            while (NextSystemNum(&next))
                DeleteStaffSystem(next);
        }
    }
    return removed;
}

bool PartHasPage(int16_t part, int16_t page, bool ignoreBlankPages)
{
    SetCurrentPartID(part, false);
    if (!PageSpecExists(page))
        return false;
    int16_t last = 0;
    GetLastOtherCmper(kPageSpecTag, reinterpret_cast<uint16_t*>(&last));
    for (int16_t p = last; p >= 1; --p) {
        PageSpec spec;
        if (spec.Load(p) && spec.stavestr != 0 && !(ignoreBlankPages && spec.IsBlankPage()))
            return true;
    }
    return false;
}

void DeleteOrphanPageTexts(bool ignoreBlankPages, int16_t page)
{
    if (page <= 1)
        return;
    auto deleteTexts = [page]() {
        DeleteOtherRecords(kPageTextAssignTag, uint16_t(page), 0, CountOtherIncidents(kPageTextAssignTag, uint16_t(page)));
    };
    int16_t part = 0;
    const int16_t current = CurrentPartID;
    if (current == 0 && !GetNextPartID(part)) {
        deleteTexts();
        return;
    }
    bool found = current != 0 && PartHasPage(0, page, ignoreBlankPages);
    for (part = 0; !found && GetNextPartID(part);)
        if (part != current)
            found = PartHasPage(part, page, ignoreBlankPages);
    SetCurrentPartID(current, false);
    if (!found)
        deleteTexts();
}

void UpdateLayoutFromMeasure(bool setOptions, int16_t firstPage, int16_t lastPage, bool refillSystems,
                             bool refreshView)
{
    const SavedLayoutOptions saved;
    if (setOptions) {
        SetProgramOption(kOptionKeepMeasureLocks, 1);
        SetProgramOption(kOptionRefillSystems, refillSystems ? 1 : 0);
        SetProgramOption(kOptionRebreakAllSystems, refillSystems ? 0 : 1);
        SetProgramOption(kOptionReflowSystemsOverPages, 1);
    }
    if (firstPage < 0)
        firstPage = PageShown();
    UpdateLayout(GetScoreSpecialStaffFlag(), firstPage, false, lastPage, true, refreshView, false);
}

void ReflowWholeLayout()
{
    const SavedLayoutOptions saved;
    SetProgramOption(kOptionKeepMeasureLocks, 1);
    SetProgramOption(kOptionRefillSystems, 1);
    SetProgramOption(kOptionRebreakAllSystems, 0);
    SetProgramOption(kOptionReflowSystemsOverPages, 1);
    UpdateLayoutFromMeasure(false, 1, -1, false, true);
}

void EnsurePagesLaidOut()
{
    if (PageSpecExists(1))
        return;
    IMTREPORTLIST own;
    IMTREPORTLIST* list = GetCurrentTrackerList() ? GetCurrentTrackerList() : &own;
    PageDrawer drawer(*list);
    for (int16_t page = 1; page > 0; ++page)
        if (!drawer.DrawPage(page, GetScoreSpecialStaffFlag(), nullptr, false, kLayoutModeKeep, nullptr, true))
            break;
}
