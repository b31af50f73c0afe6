// The layout pass and the operations that keep the stored layout current.
#include "velmar/layout/layout_update.h"

#include "win32/winuser.h"

#include <algorithm>
#include <cmath>

#include "velmar/measuredraw/fill_groups.h"
#include "velmar/measuredraw/freeze_measures.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/layout/view_mode.h"
#include "velmar/services/view_services.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/split_measure_rec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/layout/page_view_staff_list.h"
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
    // Each page starts where the page before it ends; a page laid out here
    // in keep mode hands that on, so that the next page need not lay it out
    // again to find it.
    KeptPageLayout pageBefore;
    // The pages are laid out, not drawn: the groups stay as the first fill
    // finds them.
    LayoutGroups groups;
    for (int16_t page = firstPage; page > 0; ++page) {
        IMTREPORTLIST pageList;
        SetCurrentTrackerList(&pageList);
        PageDrawer drawer(pageList);
        drawer.SetPageBefore(pageBefore);
        drawer.SetLayoutGroups(&groups);
        const bool more = drawer.DrawPage(page, templateFlag, nullptr, false, mode, nullptr, true);
        pageBefore = drawer.KeptPage();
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

bool IsPageLayoutComplete()
{
    const int16_t measures = GetMeasureCount();
    const int16_t pages = GetPageCount();
    if (pages <= 0 || measures <= 0)
        return pages > 0;
    int16_t expectedSystem = 1;
    // 32768 after a system ending at the last measure a score can have.
    int32_t expectedMeasure = 1;
    // A system that ends inside a split measure lets the next one start in it.
    bool split = false;
    bool musicEnded = false;
    for (int16_t page = 1; page <= pages; ++page) {
        PageSpec spec;
        if (!spec.Load(page))
            return false;
        if (spec.IsBlankPage())
            continue;
        if (musicEnded || spec.stavestr != expectedSystem)
            return false;
        // The next page with systems bounds this page's systems.
        int16_t nextFirst = 0;
        for (int16_t later = int16_t(page + 1); later <= pages && nextFirst == 0; ++later) {
            PageSpec after;
            if (after.Load(later) && !after.IsBlankPage())
                nextFirst = after.stavestr > 0 ? after.stavestr : int16_t(-1);
        }
        int32_t height = 0;
        int32_t systems = 0;
        for (int16_t system = spec.stavestr; !musicEnded && (nextFirst <= 0 || system < nextFirst); ++system) {
            StaffSystemSpec held;
            if (!held.Load(system))
                return false;
            height -= held.GetHeight(true);
            ++systems;
            const bool follows = held.mestart == expectedMeasure || (split && held.mestart == expectedMeasure - 1);
            if (!follows || held.GetMeasureEnd() <= held.mestart)
                return false;
            expectedMeasure = held.GetMeasureEnd();
            split = (held.staveflag & kStaveflagSplitMeasure) != 0;
            expectedSystem = int16_t(system + 1);
            musicEnded = expectedMeasure > measures;
        }
        if (nextFirst > 0 && expectedSystem != nextFirst)
            return false;
        // Several systems must fit the page together; one taller than the
        // page is fitted on its own (FitTallSystemsToPages).
        if (systems > 1 && height > spec.GetLayoutSpace())
            return false;
    }
    // No system may hold measures after the music's end.
    return musicEnded && !SystemSpecExists(expectedSystem);
}

namespace {

// The lowest system scaling a system is reduced to before its staves shrink.
constexpr int16_t kLeastFittedSystemPercent = 25;

// Whether the layout the part has stored is out of date.
bool StoredLayoutIsStale()
{
    if (LayoutUpdatePending)
        return true;
    SCPartDefinition definition;
    return definition.LoadPartDefinition(GetCurrentRecordPartID()) && definition.GetNeedsUpdateLayout();
}

// The score of the current part laid out from page 1, every system filled
// again, as opening a score lays it out.
void LayOutWholeScore()
{
    LayoutUpdatePending = false;
    UpdateLayoutFromMeasure(true, 1, -1, false, false);
}

// The reduction that makes a system of `height` (VVPU below its top, the
// top margin `top` not scaled) fit into `space`: the factor for its scaled
// part, 1 when it fits.
double FittingFactor(int32_t height, int32_t top, int32_t space)
{
    const int32_t scaled = height - top;
    if (height <= space || scaled <= 0)
        return 1.0;
    return std::max(0.0, double(space - top)) / double(scaled);
}

// Reduces the system by the factor: its scaling, and below the least
// scaling its staff height. Answers the scaling it took.
int16_t ReduceSystem(StaffSystemSpec& system, double factor)
{
    const double wanted = double(system.ssysPercent) * factor;
    int16_t percent = int16_t(std::floor(wanted));
    if (percent >= system.ssysPercent)
        percent = int16_t(system.ssysPercent - 1);
    if (percent < kLeastFittedSystemPercent) {
        // The rest of the reduction comes from the staff size.
        const double staff = system.GetStaffHeightVVPU() * wanted / double(kLeastFittedSystemPercent);
        percent = kLeastFittedSystemPercent;
        system.SetScaling(int32_t(std::floor(std::max(1.0, staff) * 64.0)));
    }
    system.ssysPercent = percent;
    return percent;
}

// One pass over the pages: every system taller than its page's room
// reduced. The smallest scaling given (or the format's when none changed).
bool ReduceTallSystems(int16_t* leastPercent, int32_t* leastStaff64)
{
    bool changed = false;
    const int16_t pages = GetPageCount();
    for (int16_t page = 1; page <= pages; ++page) {
        PageSpec spec;
        if (!spec.Load(page) || spec.IsBlankPage() || spec.stavestr <= 0)
            continue;
        PageSpec next;
        const bool nextExists = next.Load(int16_t(page + 1)) && !next.IsBlankPage() && next.stavestr > 0;
        const int32_t space = spec.GetLayoutSpace();
        for (int16_t number = spec.stavestr; number > 0 && (!nextExists || number < next.stavestr); ++number) {
            StaffSystemSpec system;
            if (!system.Load(number))
                break;
            const double factor = FittingFactor(-system.GetHeight(true), -system.top, space);
            if (factor >= 1.0)
                continue;
            *leastPercent = std::min(*leastPercent, ReduceSystem(system, factor));
            *leastStaff64 = std::min(*leastStaff64, int32_t(system.staffHeight) * 4);
            system.Save(number);
            changed = true;
        }
    }
    return changed;
}

PAGEFORMAT& CurrentPageFormatToChange()
{
    return CurrentPartNumber() == 0 ? ScorePageFormat : PartsPageFormat.format;
}

}  // namespace

bool FitTallSystemsToPages()
{
    bool changed = false;
    // Each pass lays the score out again with the smaller systems, which may
    // bring other systems onto pages of their own; a few passes settle it.
    constexpr int kPasses = 4;
    for (int pass = 0; pass < kPasses; ++pass) {
        PAGEFORMAT& format = CurrentPageFormatToChange();
        int16_t leastPercent = format.SystemPercent;
        int32_t leastStaff64 = int32_t(format.StaffHeight) * 4;
        if (!ReduceTallSystems(&leastPercent, &leastStaff64))
            break;
        // New systems are made from the format: they take the reduction too.
        format.SystemPercent = leastPercent;
        format.SetStaffHeight(leastStaff64);
        SaveDocumentOptions();
        changed = true;
        LayOutWholeScore();
    }
    return changed;
}

void EnsurePagesLaidOut()
{
    // A score never laid out is laid out as opening lays it out: its pages
    // measured on the screen device, every system filled.
    if (!PageSpecExists(1) || StoredLayoutIsStale() || !IsPageLayoutComplete())
        LayOutWholeScore();
    FitTallSystemsToPages();
}
