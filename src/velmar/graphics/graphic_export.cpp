/*
 * Turns score pages, or a region of one, into graphics files through a page loop whose steps
 * subclasses fill in. ExportGraphicPages narrows the exporter to one page at a time and calls
 * Export, which opens the output with BeginExport, takes the page through BeginPage,
 * DrawPageKeepingState and EndPage, and closes with EndExport. The pages run either in a plain
 * loop or under a modal dialog driven by a timer. ExportEPS writes to the shared
 * PostScriptGraphicsContext, whose error state ends the run through HasFailed. Drawing relies on
 * program-wide state such as GlobalGState, the current tracker list and the progress hook, so
 * these are set for a page and put back after it.
 */
#include "velmar/graphics/graphic_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "velmar/reports/reset_tracker_list.h"
#include "velmar/util/app_globals.h"
#include "velmar/graphics/output_progress_hook.h"
#include "velmar/layout/view_mode.h"
#include "velmar/services/view_services.h"
#include "velmar/util/owner_windows.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/drawing_hooks.h"
#include "velmar/util/current_date_time.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/layout/page_view_staff_list.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

GraphicExportOptions ExportOptions;
int32_t LastExportKind = kExportKindJpeg;

namespace {

constexpr int kExportNoPostScriptStringId = IDS_EXPORT_NO_POST_SCRIPT;
constexpr int32_t kExportWriteError = -21;
constexpr int32_t kExportEpsSaveDialogKind = 124;

// Copies a name into a fixed field; an overflow is reported and leaves the
// field empty.
void ExportCopyName(char* field, size_t size, const char* text)
{
    // Cleared first, so that a null or overlong text leaves an empty name rather than a cut one
    // that could point at another file. A 260-byte field takes up to 259 characters.
    field[0] = 0;
    if (!text)
        return;
    if (std::strlen(text) >= size) {
        ReportStringOverflow();
        return;
    }
    CopyStringBounded(field, size, text, size - 1);
}

// The part of a path after its last folder separator or drive colon.
const char* ExportFileNamePart(const char* path)
{
    // The result points into path and lives no longer than it does. "C:\out\a.eps" and "C:a.eps"
    // both give "a.eps"; a path that ends in a separator gives an empty string.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    return name;
}

}  // namespace

// ---- Settings -----------------------------------------------------------------

void ExportSettings::SetDefaults()
{
    resolution = ExportOptions.resolution;
    fileName[0] = 0;
    numbered = 0;
    // Only the page view has a current page to start from; other views count as the single page 1.
    // The whole-page flag, the region and the colour are left as they were.
    const int16_t page = GetCurrentViewMode() != kPageViewMode ? int16_t(1) : int16_t(GetCurrentPageNumber());
    firstPage = page;
    lastPage = page;
}

void EPSExportSettings::SetDefaults()
{
    // With the preview option on, both bits are set (3). With it off, the EPS bit goes too, and
    // the output is plain PostScript.
    epsFlags = ExportOptions.epsPreview ? uint16_t(kExportEpsFlagEps | kExportEpsFlagPreview) : uint16_t(0);
    fixedWord = 1;
    char date[33] = {};
    char time[33] = {};
    FormatCurrentDate(date, int16_t(sizeof date), false);
    FormatCurrentTime(time, int32_t(sizeof time), false);
    // Date and time hold at most 32 characters each, so the text with its parentheses and space
    // needs at most 69 and fits the 128-byte field.
    std::snprintf(creationDate, sizeof creationDate, "(%s) (%s)", date, time);
    postScriptOption1 = ExportOptions.postScriptOption1;
    postScriptOption2 = ExportOptions.postScriptOption2;
    postScriptOption3 = ExportOptions.postScriptOption3;
    postScriptOption4 = ExportOptions.postScriptOption4;
    postScriptOption5 = ExportOptions.postScriptOption5;
    embedFonts = ExportOptions.embedFonts;
}

void EPSExportSettings::StoreAsDefaults() const
{
    // The first option is stored as a plain 0 or 1, so a value of 5 comes back as 1; the other
    // four are stored unchanged. The EPS flags and the font embedding are not written back.
    ExportOptions.postScriptOption1 = postScriptOption1 != 0 ? 1 : 0;
    ExportOptions.postScriptOption2 = postScriptOption2;
    ExportOptions.postScriptOption3 = postScriptOption3;
    ExportOptions.postScriptOption4 = postScriptOption4;
    ExportOptions.postScriptOption5 = postScriptOption5;
}

ExportSettings& GetExportSettings()
{
    static ExportSettings settings;
    static bool initialised = false;
    // Defaults are taken once. Callers get a reference to the same record, so what one export sets
    // is still there for the next, and later changes to ExportOptions do not reach it without
    // another SetDefaults.
    if (!initialised) {
        settings.SetDefaults();
        initialised = true;
    }
    return settings;
}

EPSExportSettings& GetEPSExportSettings()
{
    static EPSExportSettings settings;
    static bool initialised = false;
    if (!initialised) {
        settings.SetDefaults();
        initialised = true;
    }
    return settings;
}

// ---- File names -----------------------------------------------------------------

void FormatPageFileName(const char* pattern, int16_t page, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    out[0] = 0;
    if (!pattern)
        return;
    // The pattern reaches printf only when its one conversion is an integer
    // one: a user's name must never be able to read or write memory through
    // %s, %n and their kind.
    bool safe = true;
    // The scan accepts "%%" and counts integer conversions. "score%03d.eps" with page 7 passes the
    // flag 0, the width 3 and the d, counts one conversion and gives "score007.eps". "%d-%d"
    // counts two and is used literally, since only one argument is passed.
    int conversions = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        ++p;
        // The test of *p before strchr is needed because strchr also finds the terminating zero;
        // without it a pattern ending in '%' would be read past its end.
        while (*p && std::strchr("-+ 0#", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        // A precision of one or two digits, as the export dialog's
        // page-number format has ("%3.3d"); a longer one stands as written.
        if (*p == '.' && p[1] >= '0' && p[1] <= '9') {
            p += 2;
            if (*p >= '0' && *p <= '9')
                ++p;
        }
        // Also catches a '%' at the very end, where p stands on the terminator. Leaving the loop
        // here keeps its ++p from stepping beyond the string.
        if (*p != 'd' && *p != 'i') {
            safe = false;
            break;
        }
        ++conversions;
    }
    if (!safe || conversions > 1) {
        // Copied as data, so a "%%" in a rejected pattern stays two characters, while in an
        // accepted one it becomes a single '%'.
        std::snprintf(out, size, "%s", pattern);
        return;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::snprintf(out, size, pattern, int(page));
#pragma GCC diagnostic pop
}

// ---- ExportGraphic -----------------------------------------------------------------

ExportGraphic::ExportGraphic(const ERECT* region, const ERECT& area, const ExportSettings& settings)
{
    TakeSettings(region, area, settings);
}

void ExportGraphic::TakeSettings(const ERECT* region, const ERECT& area, const ExportSettings& settings)
{
    // The rectangles are copied, so the caller's region need not outlive the constructor. Without
    // a region the drawing area is ignored as well. The region pointer inside settings is not
    // read; only the parameter counts.
    hasRegion = region ? 1 : 0;
    if (region) {
        regionRect = *region;
        drawingArea = area;
    }
    resolution = settings.resolution;
    ExportCopyName(fileName, sizeof fileName, settings.fileName);
    numbered = settings.numbered;
    wholePage = settings.wholePage;
    firstPage = settings.firstPage;
    lastPage = settings.lastPage;
    colour = settings.colour;
}

ExportGraphic::ExportGraphic(const ERECT* region, const ERECT& area)
{
    // A region may still be given together with the whole-page flag. DrawPage then draws the page
    // itself, limited to the region, rather than the view's picture of it.
    ExportSettings settings;
    settings.SetDefaults();
    settings.wholePage = 1;
    settings.colour = 0;
    TakeSettings(region, area, settings);
}

ExportGraphic::~ExportGraphic() = default;

bool ExportGraphic::HasFailed(bool)
{
    return false;
}

bool ExportGraphic::BeginPage(HWND)
{
    // A subclass that does not override this gets no page drawn: Export treats a page that was not
    // begun as a cancelled run.
    return false;
}

bool ExportGraphic::DrawPage()
{
    // A region is drawn as the music view shows it there: the pages (or the
    // scroll view) that meet its drawing area, at full size.
    if (!wholePage && hasRegion)
        return DrawViewRegion();
    return DrawCurrentPage(hasRegion ? &regionRect : nullptr);
}

bool ExportGraphic::DrawViewRegion()
{
    // A region measured from its page's edges (page view) has its drawing
    // area where the view shows the page: the view's drawing moves by the
    // difference, so that the area lands on the region.
    GState& gs = GlobalGState;
    // The displacement belongs to the shared GState, so it is kept here and restored after
    // drawing; otherwise the view would stay shifted.
    const int32_t keptX = gs.GetHardDisplacementX();
    const int32_t keptY = gs.GetHardDisplacementY();
    const int32_t areaTop = std::max(drawingArea.top, drawingArea.bottom);
    const int32_t regionTop = std::max(regionRect.top, regionRect.bottom);
    // With the region's left edge at 500 and the area's at 200, the drawing moves right by the
    // device width of 300 units. The vertical difference is taken the other way round, area minus
    // region, because the top is the larger value in page units while device rows grow downwards.
    gs.SetHardDisplacement(keptX + gs.VvpuToDevX(std::min(regionRect.left, regionRect.right) -
                                                 std::min(drawingArea.left, drawingArea.right)),
                           keptY + gs.VvpuToDevY(areaTop - regionTop));
    RECT device{0, 0, 0, 0};
    gs.PageRectToDev(RECT{drawingArea.left, drawingArea.top, drawingArea.right, drawingArea.bottom}, device);
    // The conversion can swap edges, as the vertical axis turns over, so the rectangle is put in
    // order before it is used as the region to draw.
    const RECT ordered{std::min(device.left, device.right), std::min(device.top, device.bottom),
                       std::max(device.left, device.right), std::max(device.top, device.bottom)};
    DrawScoreRegion(pageDrawingOption, 100.0f, ordered);
    gs.SetHardDisplacement(keptX, keptY);
    return true;
}

bool ExportGraphic::DrawCurrentPage(const ERECT* target)
{
    // The output (the bitmap placed at the region, or the EPS clip) keeps
    // only the region's part when there is one.
    IMTREPORTLIST* kept = GetCurrentTrackerList();
    IMTREPORTLIST local;
    IMTREPORTLIST& list = kept ? *kept : local;
    // The drawer needs a current list. When there is none, a local one stands in, and it must be
    // taken out again before the function returns, or the program would keep a pointer to a
    // destroyed object. Under DrawPageKeepingState a list is already set.
    if (!kept)
        SetCurrentTrackerList(&local);
    PageDrawer drawer(list);
    const bool drawn =
        drawer.DrawPage(currentPage, pageDrawingOption, target, true, kLayoutModeDraw, nullptr, false);
    if (!kept)
        SetCurrentTrackerList(nullptr);
    // A page that reports nothing drawn stops the run only when whole pages are exported; for a
    // region it still counts as done.
    return drawn || !wholePage;
}

void ExportGraphic::EndPage(HWND)
{
    ++currentPage;
}

bool ExportGraphic::HasPagesLeft()
{
    // Asked after EndPage has stepped currentPage on. Passing false to HasFailed checks for an
    // error without showing it; Export reports it once the output is closed.
    return currentPage <= lastPage && !HasFailed(false);
}

bool ExportGraphic::GetFileName(char*, int32_t)
{
    return false;
}

bool ExportGraphic::BuildPageFileName(VELMARFILE& file, int16_t page) const
{
    // An empty name leaves the file untouched and tells the caller to get a name elsewhere;
    // ExportEPS then opens the Save dialog.
    if (!fileName[0])
        return false;
    file.Reset();
    if (!numbered) {
        file.AssignPath(fileName);
        return true;
    }
    // The formatted name is cut to the buffer if the page number makes it too long.
    char name[kExportNameSize];
    FormatPageFileName(fileName, page, name, sizeof name);
    file.AssignPath(name);
    return true;
}

bool ExportGraphic::DrawPageKeepingState()
{
    // The page is laid out at the export's scale into a list of its own: the
    // view's trackers (what clicks and the next export's region find pages
    // and staves by) stay as the view last drew them.
    IMTREPORTLIST* viewList = GetCurrentTrackerList();
    IMTREPORTLIST exportList;
    SetCurrentTrackerList(&exportList);
    ResetTrackerList();
    // Drawing can mark the document as changed. The state is read before and written back after,
    // so that exporting alone does not make the program ask to save.
    const int32_t dirty = CurrentDocumentDirtyState;
    const bool answer = DrawPage();
    SetCurrentDocumentDirty(dirty);
    // Must come before exportList goes out of scope, as the program-wide pointer refers to it
    // until then.
    SetCurrentTrackerList(viewList);
    return answer;
}

bool ExportGraphic::Export(bool interactive)
{
    GState& gs = GlobalGState;
    const float heldScale = float(std::lround(double(gs.viewScale)));
    // The owner windows stay disabled for the whole run, so that the score cannot be edited
    // between pages. Every way out of this function has to enable them again and restore the draw
    // flags and the scale.
    const UINT disabled = DisableOwnerWindows(MainWindowHandle, kOwnerMainWindow | kOwnerInstrumentListWindow);
    const uint16_t keptDrawFlags = SetDrawFlags(kDefaultDrawFlags);
    pageDrawingOption = GetScoreSpecialStaffFlag();
    // Page 0 stands for the whole document. Calls from ExportGraphicPages have already put a real
    // page number here.
    if (firstPage == 0) {
        firstPage = 1;
        lastPage = GetPageCount();
    }
    // A false answer means that nothing is left open, so EndExport is not called. The result is
    // still true, which keeps ExportGraphicPages from trying the remaining pages.
    if (!BeginExport()) {
        SetDrawFlags(keptDrawFlags);
        ReenableOwnerWindows(disabled);
        gs.viewScale = heldScale;
        return true;
    }
    bool cancelled = false;
    if (lastPage >= firstPage) {
        currentPage = firstPage;
        // The dialog runs the pages itself from its timer, so the loop below is only for runs
        // without it. A false answer covers both a cancelled and a failed run.
        if (interactive)
            cancelled = !RunExportProgressDialog(*this);
        while (!interactive && HasPagesLeft() && !cancelled) {
            const bool begun = BeginPage(MainWindowHandle);
            bool drawn = false;
            if (begun)
                drawn = DrawPageKeepingState();
            EndPage(MainWindowHandle);
            cancelled = !begun || !drawn;
        }
    }
    EndExport();
    // Asked after EndExport, so that an error while writing the end of the file is also seen and
    // reported. HasFailed stands first, so the report is made even when the run was cancelled.
    const bool stop = HasFailed(true) || cancelled;
    SetDrawFlags(keptDrawFlags);
    ReenableOwnerWindows(disabled);
    gs.viewScale = heldScale;
    return stop;
}

void ExportGraphicPages(ExportGraphic& exporter, uint16_t restoreKind, bool interactive)
{
    // The range is read before the loop because each pass overwrites both fields with its own
    // page. For pages 3 to 5 Export runs three times, with 3..3, 4..4 and 5..5, and so makes three
    // files.
    const int16_t first = exporter.firstPage != 0 ? exporter.firstPage : int16_t(1);
    const int16_t end = exporter.lastPage != 0 ? exporter.lastPage : GetPageCount();
    // Counted in 32 bits: an export to page 32767 ends after it.
    for (int32_t at = first; at <= end; ++at) {
        const int16_t page = int16_t(at);
        exporter.firstPage = page;
        exporter.lastPage = page;
        exporter.firstPass = page == first ? 1 : 0;
        if (exporter.Export(interactive))
            break;
    }
    // Set back so that the exporter can be used for another run. The output kind is restored here
    // as well, also after a pass that stopped the loop.
    exporter.firstPass = 1;
    GlobalGState.SetOutputKind(restoreKind);
}

bool PrepareGraphicExport(bool dialog, bool regionGiven, bool wholePage, const int16_t pages[2], int32_t kind,
                          ExportSettings& settings, EPSExportSettings& epsSettings)
{
    (void)dialog;
    (void)regionGiven;
    // The pages array, first page then last, is read only in page view; any other view is exported
    // as page 1.
    if (GetCurrentViewMode() != kPageViewMode) {
        settings.firstPage = 1;
        settings.lastPage = 1;
    } else {
        settings.firstPage = pages[0];
        settings.lastPage = pages[1];
    }
    settings.wholePage = wholePage ? 1 : 0;
    // The PostScript options become the program's defaults only when the export really is EPS; a
    // bitmap export leaves them alone.
    if (kind == kExportKindEps)
        epsSettings.StoreAsDefaults();
    return true;
}

namespace {

constexpr int kExportProgressDialog = IDD_EXPORT_PROGRESS_63606;
constexpr UINT_PTR kExportProgressTimer = 10;
// The timer is started anew after each page, so this is the pause between pages, in which the
// dialog can handle its messages and Cancel can be pressed.
constexpr UINT kExportProgressPeriodMs = 50;
constexpr DWORD kExportProgressIntervalMs = 100;
constexpr int32_t kExportProgressByteStep = 512;
constexpr int32_t kExportTimerError = -177;
constexpr int kExportProgressFileItem = 10;
constexpr int kExportProgressBytesItem = 20;
constexpr int kExportProgressStatusItem = 40;
constexpr int kExportProgressPageItem = 50;
constexpr int kExportProgressValueItems[3] = {60, 70, 80};
constexpr int kExportProgressStageItem = 90;
constexpr int kExportProgressOtherStageString = IDS_EXPORT_PROGRESS_OTHER_STAGE;
constexpr int kExportProgressStageStringBase = 7229;
constexpr int kExportProgressPageOfString = IDS_EXPORT_PROGRESS_PAGE_OF;
constexpr int kExportProgressRunningString = IDS_EXPORT_PROGRESS_RUNNING;
constexpr int kExportProgressDoneString = IDS_EXPORT_PROGRESS_DONE;

// What the progress dialog shows, remembered so that only changes are
// written and the display is refreshed at most every 100 ms.
struct ExportProgressDisplay {
    HWND dialog = nullptr;
    DWORD nextTick = 0;
    int32_t bytesShown = 0;
    int32_t values[3] = {};
    int32_t stage = 0;
    int16_t page = 0;

    void Clear()
    {
        // The window handle has to survive: the dialog stores it before calling Clear, and a null
        // handle would turn all progress updates off.
        const HWND kept = dialog;
        *this = ExportProgressDisplay();
        dialog = kept;
    }
};
// Shared by the dialog procedure and UpdateExportProgress. While its dialog field is null,
// progress calls return at once, so drawing code may report progress without knowing whether a
// dialog is up.
ExportProgressDisplay ExportProgress;

void ExportProgressSetString(HWND dialog, int item, int stringId)
{
    char text[256] = {};
    LoadResString(stringId, text, int(sizeof text));
    SetDlgItemTextA(dialog, item, text);
}

// The drawing progress hook while a page is drawn for the dialog.
void ExportProgressHook(int32_t kind, int32_t a, int32_t b, int32_t c, int32_t)
{
    ExportDrawProgress(kind, a, b, c);
}

bool ExportProgressStartTimer(HWND dialog)
{
    // Without a timer no page would ever start and the dialog would stay open, so a failure closes
    // it with 0, which Export takes as a cancelled run.
    if (SetTimer(dialog, kExportProgressTimer, kExportProgressPeriodMs, nullptr) != 0)
        return true;
    ReportVelmarError(kExportTimerError);
    EndDialog(dialog, 0);
    return false;
}

// One page: begun, drawn with the progress hook in place, ended. Returns
// whether the dialog goes on to another page; otherwise the dialog is ended.
bool ExportProgressRunPage(HWND dialog, ExportGraphic& exporter)
{
    // Stopped first, so that no further tick can start a second page while this one is being
    // written.
    KillTimer(dialog, kExportProgressTimer);
    bool succeeded = exporter.BeginPage(dialog);
    if (succeeded) {
        // Drawing a page keeps this thread busy, so the dialog is painted now instead of waiting
        // for paint messages that would come only after the page.
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        char name[kExportNameSize] = {};
        if (exporter.GetFileName(name, int32_t(sizeof name)))
            SetDlgItemTextA(dialog, kExportProgressFileItem, name);
        SetDlgItemInt(dialog, kExportProgressPageItem, UINT(exporter.currentPage), TRUE);
        // The hook is set just around the drawing and the former one put back, so that drawing
        // outside the export does not report to this dialog.
        const OutputProgressHookFn kept = OutputProgressHook;
        OutputProgressHook = ExportProgressHook;
        succeeded = exporter.DrawPageKeepingState();
        OutputProgressHook = kept;
        exporter.EndPage(dialog);
    }
    // EndPage has already stepped on, so this asks about the next page. A true result means the
    // timer is running again and the dialog stays open.
    if (succeeded && exporter.HasPagesLeft())
        return ExportProgressStartTimer(dialog);
    ExportProgressSetString(dialog, kExportProgressStatusItem, kExportProgressDoneString);
    // A page that could not be begun or drawn ends the run as a failure,
    // whatever the output's own error state says.
    EndDialog(dialog, succeeded && !exporter.HasFailed(false) ? 1 : 0);
    return false;
}

INT_PTR ExportProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer, which is why the
    // cases below test it.
    auto* exporter = reinterpret_cast<ExportGraphic*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        exporter = reinterpret_cast<ExportGraphic*>(lParam);
        ExportProgress.dialog = dialog;
        char name[kExportNameSize] = {};
        if (exporter && exporter->GetFileName(name, int32_t(sizeof name)))
            SetDlgItemTextA(dialog, kExportProgressFileItem, name);
        ExportProgressSetString(dialog, kExportProgressStatusItem, kExportProgressRunningString);
        ExportProgress.Clear();
        ExportProgressStartTimer(dialog);
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == kExportProgressTimer && exporter)
            ExportProgressRunPage(dialog, *exporter);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDCANCEL:
            // Files of pages already finished are kept; only the pages still to come are dropped.
            KillTimer(dialog, kExportProgressTimer);
            EndDialog(dialog, 0);
            return TRUE;
        case IDOK:
            // The dialog has no OK button; the Return key (and a run with no
            // one watching) finishes the remaining pages at once rather than
            // closing as if they had been written.
            if (exporter)
                while (ExportProgressRunPage(dialog, *exporter)) {
                }
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        KillTimer(dialog, kExportProgressTimer);
        // Cleared so that later progress calls do not write to a destroyed window. The comparison
        // leaves the record alone if it belongs to another dialog.
        if (ExportProgress.dialog == dialog)
            ExportProgress.dialog = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

bool RunExportProgressDialog(ExportGraphic& exporter)
{
    // The exporter travels as the dialog's creation parameter, and WM_INITDIALOG keeps it in the
    // window's user data. The call is modal, so the reference stays valid for as long as the
    // dialog exists.
    return RunDrawnDialogBox(kExportProgressDialog, ExportProgressDialogProc, MainWindowHandle, &exporter);
}

void UpdateExportProgress(int32_t stage, int32_t value1, int32_t value2, int32_t value3, int16_t page,
                          int16_t pageCount)
{
    ExportProgressDisplay& shown = ExportProgress;
    if (!shown.dialog)
        return;
    const DWORD now = GetTickCount();
    // A remembered time far ahead means the tick count wrapped.
    if (shown.nextTick != 0 && int32_t(shown.nextTick - now) > int32_t(kExportProgressIntervalMs))
        shown.nextTick = 0;
    // The signed difference also works across a wrap. After a refresh at tick 1000 the next is due
    // at 1100: a call at 1050 gives -50 and returns, one at 1100 gives 0 and goes on.
    if (shown.nextTick != 0 && int32_t(now - shown.nextTick) < 0)
        return;
    shown.nextTick = now + kExportProgressIntervalMs;
    // Zero means that no time is set and the next call may refresh at once, so a sum that wraps to
    // exactly 0 is moved to 1.
    if (shown.nextTick == 0)
        shown.nextTick = 1;

    VELMARFILE& file = PostScriptGraphicsContext.outputFile;
    if (file.handle != nullptr && file.handle != INVALID_HANDLE_VALUE) {
        const int32_t position = file.Tell();
        // The byte count is rewritten only after growing by more than 512: from 0, a position of
        // 512 shows nothing and 513 does. It never goes down until Clear.
        if (position > shown.bytesShown + kExportProgressByteStep) {
            shown.bytesShown = position;
            SetDlgItemInt(shown.dialog, kExportProgressBytesItem, UINT(position), TRUE);
        }
    }
    const int32_t values[3] = {value1, value2, value3};
    for (int i = 0; i < 3; ++i) {
        // Zero means that the caller has nothing to say about this value, so the number already
        // shown stays.
        if (values[i] != 0 && values[i] != shown.values[i]) {
            shown.values[i] = values[i];
            SetDlgItemInt(shown.dialog, kExportProgressValueItems[i], UINT(values[i]), TRUE);
        }
    }
    // The page line and the stage text share one dialog item. The page line wins when both page
    // numbers are given; the drawing hook passes zeros and so gets the stage text.
    if (page != 0 && pageCount != 0) {
        if (page != shown.page) {
            shown.page = page;
            char format[128] = {};
            LoadResString(kExportProgressPageOfString, format, int(sizeof format));
            char text[80] = {};
            std::snprintf(text, sizeof text, format, int(page), int(pageCount));
            SetDlgItemTextA(shown.dialog, kExportProgressStageItem, text);
        }
    } else if (stage != 0 && stage != shown.stage) {
        shown.stage = stage;
        // Stages 2 to 13 have strings of their own at consecutive ids, so stage 5 loads 7234. Any
        // other stage gets the general text.
        const int id = stage >= 2 && stage <= 13 ? kExportProgressStageStringBase + stage
                                                  : kExportProgressOtherStageString;
        ExportProgressSetString(shown.dialog, kExportProgressStageItem, id);
    }
}

void ExportDrawProgress(int32_t stage, int32_t value1, int32_t value2, int32_t value3)
{
    UpdateExportProgress(stage, value1, value2, value3, 0, 0);
}

// ---- ExportEPS -----------------------------------------------------------------

ExportEPS::ExportEPS(const ERECT* region, const ERECT& area, int32_t kind, const ExportSettings& settings,
                     const EPSExportSettings& epsSettings)
    : ExportGraphic(region, area, settings)
{
    // Header and date are copied, cut to their fields if need be, so changes to the settings
    // record during the run do not affect the file.
    outputKind = kind;
    epsFlags = epsSettings.epsFlags;
    CopyStringBounded(headerText, sizeof headerText, epsSettings.headerText, sizeof headerText - 1);
    CopyStringBounded(dateText, sizeof dateText, epsSettings.creationDate, sizeof dateText - 1);
    embedFonts = epsSettings.embedFonts;
}

ExportEPS::ExportEPS(const ERECT* region, const ERECT& area, int32_t kind) : ExportGraphic(region, area)
{
    // Header and date stay empty here, as this form is given no EPS settings to take them from.
    outputKind = kind;
    epsFlags = ExportOptions.epsPreview ? uint16_t(kExportEpsFlagEps | kExportEpsFlagPreview) : uint16_t(0);
    embedFonts = ExportOptions.embedFonts;
}

bool ExportEPS::HasFailed(bool report)
{
    if (!PostScriptGraphicsContext.HasOutputError())
        return false;
    // The error state lasts and is asked for repeatedly, so the flag limits the message to one for
    // each BeginExport. The answer stays true whether or not a message was shown.
    if (report && !failureReported) {
        failureReported = true;
        ReportVelmarError(kExportWriteError, PostScriptGraphicsContext.outputFile);
    }
    return true;
}

bool ExportEPS::BeginExport()
{
    failureReported = false;
    GState& gs = GlobalGState;
    // Nothing has been opened yet when this fails, so the early return has nothing to close.
    if (!gs.BeginOutput(100.0f, kOutputPostScript, false)) {
        char text[256];
        LoadResString(kExportNoPostScriptStringId, text, int(sizeof text));
        MessageBoxA(MainWindowHandle, text, "", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    char documentTitle[80] = {};
    char programTitle[80] = {};
    if (MainWindowHandle)
        GetWindowTextA(MainWindowHandle, programTitle, int(sizeof programTitle));
    const char* const texts[4] = {documentTitle[0] ? documentTitle : headerText, programTitle, headerText,
                                  dateText};
    VELMARFILE& file = PostScriptGraphicsContext.outputFile;
    file.Reset();
    bool named = BuildPageFileName(file, firstPage);
    // Cancelling the dialog leaves named false and ends the export without an error message.
    if (!named)
        named = DoSaveFileDialog(nullptr, &file, kExportEpsSaveDialogKind, 1);
    if (named) {
        // First page 3 and last page 5 announce three pages. EndExport has to work out the same
        // count, so neither field may change in between.
        if (PostScriptGraphicsContext.WriteHeader(texts, int16_t(lastPage - firstPage + 1), epsFlags, firstPage,
                                                  false, 0, pageDrawingOption, hasRegion ? &regionRect : nullptr))
            return true;
        ReportVelmarError(kExportWriteError, file);
        failureReported = true;
    }
    // Export does not call EndExport after a false answer, so the font list and the output are
    // cleaned up here.
    ResetPostScriptFontList();
    gs.EndOutput();
    return false;
}

bool ExportEPS::BeginPage(HWND)
{
    // The clip is set after the page has begun, so that it applies within that page. Write errors
    // do not show in the result; they are found by HasFailed when the loop asks for more pages.
    BeginPostScriptJob(embedFonts != 0);
    PostScriptGraphicsContext.BeginPage(currentPage, epsFlags);
    if (hasRegion && GlobalGState.GetCurrentContext())
        GlobalGState.GetCurrentContext()->ClipSet(regionRect);
    return true;
}

bool ExportEPS::DrawPage()
{
    // PostScript pages are measured from their own left and bottom edges, as
    // a page view's region is: the whole page is drawn, and the region's clip
    // and bounding box keep its part. The view's drawing of the region is in
    // screen positions that the PostScript page does not have, and the
    // region as an update area would leave out what lies in it.
    if (hasRegion && GetCurrentViewMode() == kPageViewMode)
        return DrawCurrentPage(nullptr);
    return ExportGraphic::DrawPage();
}

void ExportEPS::EndPage(HWND)
{
    // The same test as in BeginPage, so that each clip set there is matched by one restore. It is
    // lifted before the job and the page are closed.
    if (hasRegion && GlobalGState.GetCurrentContext())
        GlobalGState.GetCurrentContext()->ClipRestore();
    EndPostScriptJob();
    PostScriptGraphicsContext.EndPage(currentPage, epsFlags);
    ++currentPage;
}

void ExportEPS::EndExport()
{
    // The trailer is written while the output is still open; EndOutput has to come last.
    PostScriptGraphicsContext.WriteTrailer(int16_t(lastPage - firstPage + 1), epsFlags);
    ResetPostScriptFontList();
    GlobalGState.EndOutput();
}

bool ExportEPS::GetFileName(char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return false;
    // The path is copied whole first, as the folder part can be longer than the caller's buffer;
    // only the name is then cut to fit.
    char path[kVelmarPathSize];
    PostScriptGraphicsContext.outputFile.CopyPathTo(path);
    CopyStringBounded(buffer, size_t(size), ExportFileNamePart(path), size_t(size - 1));
    return true;
}
