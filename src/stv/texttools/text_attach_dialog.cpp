/*
 * Shows where one text is attached and rewrites its records when the choice changes.
 * EditTextAttachment loads the assignment behind a handle, opens the undo bracket and calls
 * RunTextAttachDialog, which copies the assignment into a TextAttachRun that the dialog procedure
 * fills, checks and updates. On OK, ApplyTextAttachment handles four cases: a page text or a
 * measure text, staying its kind or becoming the other. Assignments, stored reports, drawn objects
 * and selection handles all find a text by key and incident, so they have to change together, and
 * the steps that search by the old keys need those keys still in place. The handles are finally
 * rebuilt from the records, after a cancel too.
 */
#include "stv/texttools/text_attach_dialog.h"

#include <algorithm>
#include <vector>

#include "stv/texttools/text_item_session.h"
#include "stv/tools/stv_edit_scopes.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/typed_record.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/meas_attached_reports.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/records/text_block.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace {

// The page ranges of list 1072.
constexpr int kTextAttachPagesList = 1072;
// Positions in a measure count from its left edge and may lie before the
// music.
constexpr uint16_t kTextAttachMeasPosMode = 0x8;
// Bit 3 of a text block's flag word, shown in check box 33.
constexpr uint16_t kTextBlockFlagBit3 = 0x0008;
// Index bit of a page-text save that appends a new assignment.
constexpr int16_t kPageTextAppendIndex = 0x4000;

// What the dialog procedure receives as its user data. The block id sits beside the assignments
// because a text that changes kind gets an assignment that was not loaded from a record, and the
// id must be carried into it.
struct TextAttachRun {
    TextAttachDialogData data;
    int16_t blockId = 0;
};

bool Checked(HWND dialog, int item)
{
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

void CheckAttachRadio(HWND dialog, int radio)
{
    CheckRadioButton(dialog, kTextAttachPagesRadio, kTextAttachMeasureRadio, radio);
}

// Fills the items for both kinds, so that switching the radio button finds usable values in the
// other half. The items of the current kind come from the assignment, the others from defaults.
void InitTextAttachDialog(HWND dialog, TextAttachRun& run)
{
    TextAttachDialogData& data = run.data;
    data.pages.Attach(dialog, kTextAttachPagesCombo, kTextAttachPagesList);
    data.staves.AttachStaffList(
        dialog, kTextAttachStaffCombo,
        uint16_t(GetCurrentViewMode() != kPageViewMode ? GetActiveIUListID() : GetPageViewIUListID()), false);
    if (data.measureAttached) {
        CheckAttachRadio(dialog, kTextAttachMeasureRadio);
        IMTRACKER cell;
        // Without a cell on screen `cell` has not been filled in, so system 0 is passed instead of
        // reading it.
        const bool tracked = FindStaffTracker(data.staff, data.measureNumber, &cell) >= 0;
        const int32_t x = VduToMeasPos(data.staff, data.measureNumber, data.measure.xdisp, tracked ? cell.system : 0,
                                       kTextAttachMeasPosMode, 0);
        // The conversion works in 32 bits but the field takes 16, so the value is limited first:
        // 40000 becomes 32767 instead of wrapping to a negative offset.
        SetDlgItemMeasurementShort(dialog, kTextAttachHorzOffset, int16_t(std::clamp(x, -0x7FFF, 0x7FFF)), 0);
        SetDlgItemMeasurementShort(dialog, kTextAttachVertOffset, data.measure.ydisp, 0);
        SetDlgItemShort(dialog, kTextAttachMeasure, data.measureNumber);
        data.staves.SelectStaff(data.staff);
        // Proposes the page the measure text stands on, as a single page, in case the user
        // switches to the page kind.
        SetDlgItemShort(dialog, kTextAttachFirstPage, data.pageNumber);
        data.pages.SetSel(kTextAttachThisPage);
    } else {
        data.staves.SetSel(1);
        SetDlgItemShort(dialog, kTextAttachMeasure, 1);
        CheckAttachRadio(dialog, kTextAttachPagesRadio);
        int16_t x = 0, y = 0;
        data.page.GetPosition(&x, &y, false);
        SetDlgItemMeasurementShort(dialog, kTextAttachHorzOffset, x, 0);
        SetDlgItemMeasurementShort(dialog, kTextAttachVertOffset, y, 0);
        int16_t first = 0, last = 0;
        data.page.GetPageRange(&first, &last);
        // Stored page numbers are converted for display with mode 1, and AcceptTextAttachDialog
        // converts them back with mode 0. A stored first page of 0 is shown as page 1.
        SetDlgItemShort(dialog, kTextAttachFirstPage,
                        AdjustPageNumberForBlankPages(first != 0 ? first : int16_t(1), 1, false));
        // A single page leaves the last-page field alone. A last page of 0 means an open end and
        // is passed on as 0, without conversion.
        if (first != last)
            SetDlgItemShort(dialog, kTextAttachLastPage,
                            last != 0 ? AdjustPageNumberForBlankPages(last, 1, false) : int16_t(0));
        data.pages.SetSel(TextAttachChoiceFor(first, last, data.page.GetPagesShown()));
        CheckDlgButton(dialog, kTextAttachRightPosCheck,
                       data.page.UsesRightPagePosition() ? BST_CHECKED : BST_UNCHECKED);
    }
    CheckDlgButton(dialog, kTextAttachBlockFlagCheck, data.blockFlag ? BST_CHECKED : BST_UNCHECKED);
    // Must come last: it reads back the radio buttons, the combo box and the page fields set above
    // to decide what is enabled.
    UpdateTextAttachControls(dialog);
}

// True when the dialog may close.
bool AcceptTextAttachDialog(HWND dialog, TextAttachRun& run)
{
    TextAttachDialogData& data = run.data;
    const int16_t x = GetDlgItemMeasurementShort(dialog, kTextAttachHorzOffset, 0);
    const int16_t y = GetDlgItemMeasurementShort(dialog, kTextAttachVertOffset, 0);
    if (Checked(dialog, kTextAttachMeasureRadio)) {
        const int16_t measure = GetDlgItemShort(dialog, kTextAttachMeasure);
        if (!RequireDlgItemValid(dialog, kTextAttachMeasure, measure >= 1 && measure <= GetMeasureCount()))
            return false;
        const int16_t staff = int16_t(data.staves.GetSelStaff());
        data.measureAttached = 1;
        data.staff = staff;
        data.measureNumber = measure;
        // A former page text arrives here with a default measure assignment, so the block id has
        // to be put in; the page branch does the same.
        data.measure.block = uint16_t(run.blockId);
        // The offset shown goes back through the new cell's layout; a cell
        // not on screen has none, and the text then starts at the measure.
        IMTRACKER cell;
        int32_t h = 0;
        // Reverses the conversion made when the dialog was filled, but with the width of the
        // chosen cell, which may differ from the one the text came from. If no cell is found, h
        // stays 0.
        if (FindStaffTracker(staff, measure, &cell) >= 0)
            h = MeasPosToVdu(cell.width, x, staff, measure, kTextAttachMeasPosMode, 0);
        data.measure.SetPosition(int16_t(std::clamp(h, -0x7FFF, 0x7FFF)), y);
        return true;
    }
    // The typed numbers are turned back into stored ones. A last page of 0 skips the conversion so
    // that it keeps its meaning of no end.
    int16_t first = AdjustPageNumberForBlankPages(GetDlgItemShort(dialog, kTextAttachFirstPage), 0, true);
    const int16_t lastShown = GetDlgItemShort(dialog, kTextAttachLastPage);
    int16_t last = lastShown != 0 ? AdjustPageNumberForBlankPages(lastShown, 0, false) : int16_t(0);
    const int choice = data.pages.GetSel();
    // The choice overrides the fields, because UpdateTextAttachControls blanks those that do not
    // apply. This page gives for example 4 to 4, all pages gives 1 to 0; left, right and range
    // keep the typed numbers.
    if (choice == kTextAttachThisPage) {
        last = first;
    } else if (choice == kTextAttachAllPages) {
        first = 1;
        last = 0;
    }
    const int32_t side = choice == kTextAttachLeftPages    ? kPageTextLeftPages
                         : choice == kTextAttachRightPages ? kPageTextRightPages
                                                           : kPageTextAllPages;
    if (!RequireDlgItemValid(dialog, kTextAttachFirstPage, first >= 1 && first <= GetMaxPageCountOfParts()))
        return false;
    // Accepts an open end or a range in order: 3 to 0 and 3 to 5 pass, 5 to 3 does not.
    if (!RequireDlgItemValid(dialog, kTextAttachLastPage, last == 0 || last >= first))
        return false;
    data.measureAttached = 0;
    data.page.block = run.blockId;
    data.page.SetPosition(x, y, false);
    data.page.SetPageRange(first, last);
    data.page.SetPagesShown(side);
    return true;
}

// The stored reports of a page text whose assignment changed. With the key
// kept, the reports of pages it no longer shows on go; when it left its key,
// every report of it goes and the later incis of that key move down, as the
// assignments did.
void PrunePageTextReports(uint16_t key, int16_t inci, const PageTextAssign* kept)
{
    // With `kept`, a text narrowed from pages 2 to 5 to pages 2 to 3 under the same key loses its
    // reports for pages 4 and 5, while those for 2 and 3 stay with their display objects.
    std::vector<Page_Att_Text_Object>& reports = GetPageReportList();
    if (kept) {
        reports.erase(std::remove_if(reports.begin(), reports.end(),
                                     [&](const Page_Att_Text_Object& r) {
                                         return r.listPage == int16_t(key) && r.incidence == inci &&
                                                !kept->IsOnPage(r.page, (r.pageNumber & 1) != 0 ? 1 : 0);
                                     }),
                      reports.end());
        return;
    }
    for (const Page_Att_Text_Object& r : reports) {
        if (r.listPage == int16_t(key) && r.incidence == inci) {
            // The report is copied because `r` refers into the list that the removal changes. For
            // the same reason the loop returns at once instead of going on with its iterators.
            const Page_Att_Text_Object stored = r;
            GetPageReportLists().RemovePageText(stored);
            return;
        }
    }
}

// The reports of the screen's staff cells for a measure text that left
// (staff, measure, inci) and, when it went to another cell on screen, its
// report there.
void MoveMeasureTextReport(int16_t staff, int16_t measure, int16_t inci, int16_t newStaff, int16_t newMeasure,
                           int16_t newInci, uint32_t displayObject)
{
    IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return;
    // A staff of 0 or less means there is no old cell, and likewise no new one below. Callers pass
    // zeros when the text comes from a page or goes to one.
    if (staff > 0) {
        const int32_t old = trackers->FindStaffTracker(staff, measure, nullptr);
        if (old >= 0)
            trackers->RemoveMeasTextReport(old, inci);
    }
    if (newStaff <= 0)
        return;
    // Looked up after the removal above, so the index belongs to the list as it is now. A new cell
    // that is not on screen gets no report.
    const int32_t index = trackers->FindStaffTracker(newStaff, newMeasure, nullptr);
    if (index < 0)
        return;
    Meas_Att_Text_Object report(newStaff, newMeasure);
    report.textIncident = newInci;
    report.displayObjectId = displayObject;
    trackers->AddMeasTextReport(index, report);
}

// The drawn objects of a page text's handles (key, inci); with `kept`, only
// those on pages the changed assignment no longer shows on.
std::vector<uint32_t> PageTextObjectsLeaving(uint16_t key, int16_t inci, const PageTextAssign* kept)
{
    std::vector<uint32_t> objects;
    for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false)) {
        if (item->itemKind != kPageTextHandleKind || item->keyHigh != key || item->keyLow != uint16_t(inci))
            continue;
        // The two extra words are the page number that ranges are compared with, in word 1, and
        // the number whose lowest bit tells odd from even pages, in word 0.
        if (kept && kept->IsOnPage(item->extraKeyWords[1], item->extraKeyWords[0] & 1))
            continue;
        objects.push_back(item->drawnObject);
    }
    return objects;
}

// The objects of a text that left where they stand go from the screen at
// once, rather than staying until the views are drawn again.
void TakeOffScreen(const std::vector<uint32_t>& objects)
{
    STVLIST<uint32_t> keys;
    // An object id of 0 means nothing was drawn for the handle, so it is left out. If no id
    // remains, no deletion or redraw is started.
    for (uint32_t object : objects)
        if (object != 0)
            keys.Add(object);
    if (keys.GetCount() == 0)
        return;
    StvDeleter deleter(keys);
    deleter.Redraw();
}

// Every page on screen that the assignment (key, inci) shows on reports it
// now, each under a display object of its own, so that a click finds the
// text there before the next drawing; true when any report was new.
bool ReportOnShownPages(const PageTextAssign& assign, uint16_t key, int16_t inci)
{
    bool added = false;
    PageReportLists& lists = GetPageReportLists();
    for (const Page_Object& shown : GetPageObjectList().pages) {
        // Assignments hold converted page numbers, so the range is tested with the converted one,
        // while odd or even is taken from the page's own number. A result of 0 or less is no page
        // a text can show on.
        const int16_t displayPage = AdjustPageNumberForBlankPages(shown.pageNumber, 0, false);
        if (displayPage <= 0 || !assign.IsOnPage(displayPage, shown.pageNumber & 1))
            continue;
        Page_Att_Text_Object report(displayPage, int16_t(key), shown.pageNumber);
        report.incidence = inci;
        // A page that already reports the text keeps its report and display object. Old reports
        // must therefore be pruned before this call, or a stale one would pass for a current one.
        if (lists.FindPageText(report))
            continue;
        report.displayObjectId = NextScreenObjectID();
        lists.AddPageText(report);
        added = true;
    }
    return added;
}

// The page-text handle t now stands for: its assignment's key and inci.
void RetargetPageTextHandle(SELECTIONS& t, uint16_t key, int16_t inci)
{
    t.itemKind = kPageTextHandleKind;
    t.keyHigh = key;
    t.keyLow = uint16_t(inci);
}

// Word 0 holds the measure here, whereas for a page text it holds a page number, so a handle's
// extra words can be read only together with its kind.
void RetargetMeasureTextHandle(SELECTIONS& t, int16_t staff, int16_t measure, int16_t inci)
{
    t.itemKind = kMeasureTextHandleKind;
    t.keyHigh = uint16_t(staff);
    t.keyLow = uint16_t(inci);
    t.extraKeyWords[0] = measure;
}

// Loads and saves the whole measure record to set one flag. A measure that does not load is left
// alone.
void MarkMeasureHasTexts(int16_t measure)
{
    MSPEC spec;
    if (spec.Load(measure)) {
        spec.record.meflag |= kMeflagMeasureTexts;
        spec.Save();
    }
}

// The dialog's result written for the marked handle t of a text that was a
// page text (key, inci) or a measure text (staff, measure, inci).
void ApplyTextAttachment(SELECTIONS& t, const TextAttachDialogData& data, bool wasPage, uint16_t oldKey,
                         int16_t oldStaff, int16_t oldMeasure, int16_t oldInci)
{
    if (!data.measureAttached) {
        int16_t first = 0, last = 0;
        data.page.GetPageRange(&first, &last);
        // A single page is its own key, and any other range is stored under key 0: 3 to 3 gives
        // key 3, 2 to 5 and 1 to 0 give key 0. Changing 3 to 3 into 3 to 4 therefore moves the
        // assignment to another key.
        const uint16_t newKey = first == last ? uint16_t(first) : uint16_t(0);
        if (wasPage) {
            // Comes before the handles are retargeted, since the objects are found through handles
            // that still carry the old keys. With the key unchanged, just the pages dropped from
            // the range lose theirs; otherwise all go.
            TakeOffScreen(PageTextObjectsLeaving(oldKey, oldInci, newKey == oldKey ? &data.page : nullptr));
            // The edited values are saved in the old place first, and the record is then moved to
            // the new key, which yields its new incident. If either step gives a negative
            // incident, the handle keeps its old keys.
            int16_t inci = data.page.Save(oldKey, oldInci);
            const bool moved = inci >= 0 && newKey != oldKey;
            if (moved)
                inci = MovePageTextIncident(oldKey, oldInci, newKey);
            // The handle first takes its new keys: the old assignment's
            // other handles then go without it.
            if (inci >= 0)
                RetargetPageTextHandle(t, newKey, inci);
            if (moved)
                RemovePageTextSelections(oldKey, oldInci);
            // Runs after the save and move, so the stored reports follow what the assignments now
            // say, and before new pages are reported.
            PrunePageTextReports(oldKey, oldInci, moved ? nullptr : &data.page);
            if (inci >= 0 && ReportOnShownPages(data.page, newKey, inci))
                RebuildTextSelections(false);
            return;
        }
        // From measure to page: the drawn object, the old assignment and its report go first, then
        // the page assignment is appended under its key. The zeros passed to MoveMeasureTextReport
        // mean removal without a new cell.
        TakeOffScreen({t.drawnObject});
        DeleteMeasTextAssigns(uint16_t(oldStaff), uint16_t(oldMeasure), oldInci);
        MoveMeasureTextReport(oldStaff, oldMeasure, oldInci, 0, 0, 0, 0);
        const int16_t inci = data.page.Save(newKey, kPageTextAppendIndex);
        if (inci >= 0) {
            // The handle now stands on the first page of the range.
            RetargetPageTextHandle(t, newKey, inci);
            t.extraKeyWords[0] = AdjustPageNumberForBlankPages(first > 0 ? first : int16_t(1), 1, false);
            if (ReportOnShownPages(data.page, newKey, inci))
                RebuildTextSelections(false);
        }
        return;
    }
    const int16_t staff = data.staff;
    const int16_t measure = data.measureNumber;
    if (wasPage) {
        // From page to measure: no page keeps the text, so a null assignment is passed and the
        // objects of all its handles go, not just the marked one.
        TakeOffScreen(PageTextObjectsLeaving(oldKey, oldInci, nullptr));
        DeletePageTextAssign(oldKey, oldInci);
        const int16_t inci = data.measure.Save(uint16_t(staff), uint16_t(measure), kAppendIncident);
        if (inci >= 0) {
            // Retargeting the handle comes before RemovePageTextSelections below, which looks for
            // the old page keys and would otherwise take this handle along with its siblings.
            RetargetMeasureTextHandle(t, staff, measure, inci);
            MoveMeasureTextReport(0, 0, 0, staff, measure, inci, t.drawnObject);
        }
        RemovePageTextSelections(oldKey, oldInci);
        PrunePageTextReports(oldKey, oldInci, nullptr);
    } else {
        // Saved under the old cell first, then moved if staff or measure differ. When just the
        // offsets changed, the incident stays and no report is touched.
        int16_t inci = data.measure.Save(uint16_t(oldStaff), uint16_t(oldMeasure), oldInci);
        if (inci >= 0 && (staff != oldStaff || measure != oldMeasure)) {
            inci = MoveMeasTextIncident(uint16_t(oldStaff), uint16_t(oldMeasure), oldInci, uint16_t(staff),
                                        uint16_t(measure));
            IMTREPORTLIST* trackers = GetCurrentTrackerList();
            // If the new cell is on screen, the drawn object stays and is reported there under the
            // same id. If not, nothing would stand for it any more, so it is taken off.
            if (inci >= 0 && (!trackers || trackers->FindStaffTracker(staff, measure, nullptr) < 0))
                TakeOffScreen({t.drawnObject});
            if (inci >= 0)
                MoveMeasureTextReport(oldStaff, oldMeasure, oldInci, staff, measure, inci, t.drawnObject);
        }
        if (inci >= 0)
            RetargetMeasureTextHandle(t, staff, measure, inci);
    }
    MarkMeasureHasTexts(measure);
}

}  // namespace

// The order of the tests matters. Equal pages count as a single page whatever the side, and a side
// wins over the range, so right pages from 1 to 0 show as right pages and not as all pages. With
// neither side set, 1 to 0 is all pages and 3 to 0 a page range.
int TextAttachChoiceFor(int16_t first, int16_t last, int32_t side)
{
    if (first == last)
        return kTextAttachThisPage;
    if (side == kPageTextRightPages)
        return kTextAttachRightPages;
    if (side == kPageTextLeftPages)
        return kTextAttachLeftPages;
    return first == 1 && last == 0 ? kTextAttachAllPages : kTextAttachPageRange;
}

// Works from what the items show, not from the run's data, so it can be called after any change of
// radio button or combo box.
void UpdateTextAttachControls(HWND dialog)
{
    const bool pages = Checked(dialog, kTextAttachPagesRadio);
    const int choice = GetComboSel(dialog, kTextAttachPagesCombo);
    int16_t first = GetDlgItemShort(dialog, kTextAttachFirstPage);
    // A first page that converts to no valid page, as may be left after all pages was chosen, is
    // replaced: by the current page for a single page in page view, otherwise by 1.
    if (AdjustPageNumberForBlankPages(first, 0, true) <= 0)
        first = choice == kTextAttachThisPage && GetCurrentViewMode() == kPageViewMode
                    ? int16_t(std::max<int32_t>(1, GetCurrentPageNumber()))
                    : int16_t(1);
    SetDlgItemShort(dialog, kTextAttachFirstPage, first);
    if (choice == kTextAttachThisPage) {
        SetDlgItemTextA(dialog, kTextAttachLastPage, "");
    } else if (choice == kTextAttachAllPages) {
        SetDlgItemTextA(dialog, kTextAttachFirstPage, "");
        SetDlgItemTextA(dialog, kTextAttachLastPage, "");
    } else {
        const int16_t last = GetDlgItemShort(dialog, kTextAttachLastPage);
        // Raises a last page that lies before the first: 5 to 3 becomes 5 to 5. A last page of 0
        // stays, as it means no end.
        if (last != 0 && last < first)
            SetDlgItemShort(dialog, kTextAttachLastPage, first);
    }
    EnableDlgItemIf(dialog, kTextAttachMeasure, !pages);
    EnableDlgItemIf(dialog, kTextAttachStaffCombo, !pages);
    EnableDlgItemIf(dialog, kTextAttachFirstPage, pages && choice != kTextAttachAllPages);
    EnableDlgItemIf(dialog, kTextAttachLastPage,
                    pages && choice != kTextAttachThisPage && choice != kTextAttachAllPages);
}

INT_PTR TextAttachDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    // The user data must be a TextAttachRun, not the TextAttachDialogData declared in the header;
    // the cast cannot tell them apart. Messages that come without it are left unhandled.
    auto* run = static_cast<TextAttachRun*>(userData);
    if (!run)
        return FALSE;
    if (message == WM_INITDIALOG) {
        InitTextAttachDialog(dialog, *run);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    switch (item) {
    case IDOK:
        // When a check fails the dialog is not ended, but the command still counts as handled.
        if (AcceptTextAttachDialog(dialog, *run))
            EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    case kTextAttachPagesRadio:
    case kTextAttachMeasureRadio:
        // The radio buttons are set before the update, which reads them to choose the items to
        // enable.
        CheckAttachRadio(dialog, item);
        UpdateTextAttachControls(dialog);
        return TRUE;
    case kTextAttachPagesCombo:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            UpdateTextAttachControls(dialog);
        return TRUE;
    case kTextAttachStaffCombo:
        return TRUE;
    default:
        return FALSE;
    }
}

// Works on a copy, so after a cancel the caller's values are unchanged. On OK just the assignment
// of the resulting kind is written back, and `pageText` tells the caller which one that is.
bool RunTextAttachDialog(MeasTextAssign* measure, PageTextAssign* page, bool* pageText, int16_t* staff,
                         int16_t* measureNumber, int16_t pageNumber, uint8_t* blockFlag)
{
    if (!measure || !page || !pageText || !staff || !measureNumber || !blockFlag)
        return false;
    TextAttachRun run;
    TextAttachDialogData& data = run.data;
    if (*pageText) {
        data.page = *page;
        data.measureAttached = 0;
        // A page text has no cell, so the caller's staff and measure are ignored and 1 and 1 stand
        // in as valid starting values.
        data.staff = 1;
        data.measureNumber = 1;
        run.blockId = page->block;
    } else {
        data.measure = *measure;
        data.measureAttached = 1;
        data.staff = *staff;
        data.measureNumber = *measureNumber;
        run.blockId = int16_t(measure->block);
    }
    data.pageNumber = pageNumber;
    data.blockFlag = *blockFlag;
    if (!RunDialogBoxBool(kTextAttachDialogId, TextAttachDialogProc, nullptr, &run, nullptr))
        return false;
    if (data.measureAttached)
        *measure = data.measure;
    else
        *page = data.page;
    *pageText = !data.measureAttached;
    *staff = data.staff;
    *measureNumber = data.measureNumber;
    *blockFlag = data.blockFlag;
    return true;
}

bool EditTextAttachment(const SELECTIONS& handle)
{
    const bool wasPage = handle.itemKind == kPageTextHandleKind;
    if (!wasPage && handle.itemKind != kMeasureTextHandleKind)
        return false;
    // keyHigh is the page key of a page text but the staff of a measure text. The old keys are
    // copied out here because they are still needed after a handle has been given new ones.
    const uint16_t oldKey = wasPage ? handle.keyHigh : uint16_t(0);
    const int16_t oldInci = int16_t(handle.keyLow);
    const int16_t oldStaff = wasPage ? int16_t(0) : int16_t(handle.keyHigh);
    const int16_t oldMeasure = wasPage ? int16_t(0) : handle.extraKeyWords[0];
    PageTextAssign page;
    MeasTextAssign measure;
    // The assignment is loaded before the undo bracket opens, so returning here leaves no bracket
    // without its end. From the next step on, the function has a single way out.
    if (wasPage ? !page.Load(oldKey, oldInci)
                : !LoadMeasTextAssign(&measure, uint16_t(oldStaff), uint16_t(oldMeasure), oldInci, nullptr))
        return false;
    const uint16_t blockId = wasPage ? uint16_t(page.block) : measure.block;

    BeginTextAttributeChange(kTextAttachUndoId, true);
    TEXTBLOCK block;
    const bool blockLoaded = block.Load(blockId);
    uint8_t blockFlag = (block.flag & kTextBlockFlagBit3) != 0 ? 1 : 0;
    const uint8_t flagBefore = blockFlag;
    int16_t pageNumber = 1;
    if (wasPage) {
        pageNumber = handle.extraKeyWords[1] > 0 ? handle.extraKeyWords[1] : int16_t(1);
    } else {
        IMTRACKER cell;
        if (FindStaffTracker(oldStaff, oldMeasure, &cell) >= 0 && cell.page > 0)
            pageNumber = cell.page;
    }
    int16_t staff = oldStaff;
    int16_t measureNumber = oldMeasure;
    bool pageText = wasPage;
    const bool ok = RunTextAttachDialog(&measure, &page, &pageText, &staff, &measureNumber, pageNumber, &blockFlag);
    if (ok) {
        // A block that did not load is not saved, since that would store a default record under
        // its id.
        if (blockLoaded && blockFlag != flagBefore) {
            block.flag = blockFlag ? uint16_t(block.flag | kTextBlockFlagBit3) : uint16_t(block.flag & ~kTextBlockFlagBit3);
            block.Save(blockId);
        }
        // The result goes to the first marked handle while the old keys come from `handle`, so the
        // caller should pass the handle that is marked first. Without a marked handle no
        // assignment is changed.
        if (SELECTIONS* t = NextSelection(nullptr, true, true)) {
            TextAttachDialogData data;
            data.page = page;
            data.measure = measure;
            data.measureAttached = pageText ? 0 : 1;
            data.staff = staff;
            data.measureNumber = measureNumber;
            ApplyTextAttachment(*t, data, wasPage, oldKey, oldStaff, oldMeasure, oldInci);
        }
    }
    // Reached after a cancel as well, with `ok` false, so that the bracket opened before the
    // dialog is closed in both cases.
    EndTextAttributeChange(ok, true);
    EraseSelections();
    // The handles are found again from the records: the retargeted one
    // keeps its mark, and so do the other pages of its assignment.
    RebuildTextSelections(true);
    // Needs the rebuilt handles, and applies if the text is a page text now, whatever it was
    // before.
    if (ok && pageText)
        MarkSiblingPageTextHandles(false, nullptr);
    UpdateDocumentViews(0);
    return ok;
}
