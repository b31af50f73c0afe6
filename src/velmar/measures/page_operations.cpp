/*
 * Keeps page records, and the ossias, texts and graphics attached to them by page number, in step
 * when blank pages come and go, and refills pages and systems from the page format. MovePageItems
 * empties its destination first, so callers go from the highest page down when numbers rise and
 * from the lowest up when they fall. Inserting and deleting compare the leading blank pages of the
 * current part with the largest count to decide whether items move at all. The dialog values sit
 * in one file-wide object, while the option word lives in a document record and the message switch
 * in the settings.
 */
#include "velmar/measures/page_operations.h"

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/services/view_services.h"
#include "velmar/settings/settings_access.h"
#include "velmar/text/page_text_assign.h"

namespace {

constexpr int16_t kPageLastOfAll = 0x7FFF;
constexpr uint16_t kBlankPageSpecFlag = 0x0002;
// The option record that also holds the playback velocity: word 2.
constexpr uint16_t kPageOptionsTag = 141;
constexpr int16_t kPageOptionsIncident = 10;
constexpr int32_t kPageOptionsWord = 2;
constexpr uint16_t kPageOptionsDefault = 0x8000;
constexpr SettingID kSettingRedefinePagesMessage = MakeSettingID(kSettingsSectionSettings, 336);

// The run's values of the page-layout dialogs.
struct PageLayoutValues {
    bool updateOnMargins = true;
    bool updateOnResize = true;
    bool flagA = false;
    bool flagB = false;
    int16_t firstSystem = 1;
    int16_t lastSystem = 1;
    int16_t firstPage = 1;
    int16_t lastPage = kPageLastOfAll;
    int32_t marginsChoice = kPageMarginsChoiceClear;
};
PageLayoutValues pageLayoutValues;

bool DocumentHasParts()
{
    // The search starts from id 0, the score, so finding a next id means that at least one part
    // exists.
    int16_t part = 0;
    return GetNextPartID(part);
}

void MovePageOssias(int16_t from, int16_t to)
{
    // The destination's own assignments go first, so the copies do not mix with them; the source
    // is deleted only after all its incidents have been copied.
    const int16_t old = CountOtherIncidents(kPageOssiaAssignTag, uint16_t(to));
    if (old > 0)
        DeleteOtherRecords(kPageOssiaAssignTag, uint16_t(to), 0, old);
    const int16_t count = CountOtherIncidents(kPageOssiaAssignTag, uint16_t(from));
    for (int16_t i = 0; i < count; ++i)
        CopyOtherIncident(kPageOssiaAssignTag, uint16_t(from), i, uint16_t(to));
    if (count > 0)
        DeleteOtherRecords(kPageOssiaAssignTag, uint16_t(from), 0, count);
}

// A page-0 item's range follows its first or last page to the new number.
bool MoveRangeEnds(int16_t* first, int16_t* last, int16_t from, int16_t to)
{
    bool changed = false;
    if (*first == from) {
        *first = to;
        changed = true;
    }
    if (*last != 0 && *last == from) {
        *last = to;
        changed = true;
    }
    return changed;
}

void MovePageTextItems(int16_t from, int16_t to)
{
    DeletePageTextAssign(uint16_t(to), int16_t(0x8000));
    MovePageTexts(uint16_t(from), uint16_t(to));
    // Items stored under page 0 carry a page range, so they stay where they are and only their
    // range is rewritten. The walk ends at the first incident that does not load.
    for (int16_t i = 0;; ++i) {
        PageTextAssign assign;
        if (!assign.Load(0, i))
            break;
        int16_t first = 0, last = 0;
        assign.GetPageRange(&first, &last);
        if (MoveRangeEnds(&first, &last, from, to)) {
            assign.SetPageRange(first, last);
            assign.Save(0, i);
        }
    }
}

void MovePageGraphicItems(int16_t from, int16_t to)
{
    DeleteAllPageGraphics(to);
    MovePageGraphics(from, to);
    for (int16_t n = 0;; ++n) {
        GraphicRecord graphic;
        // The call also fills `graphic`, whose page range is then checked and, if changed, saved
        // back to the same place.
        if (!PageGraphicExists(&graphic, 0, n))
            break;
        if (MoveRangeEnds(&graphic.firstPage, &graphic.lastPage, from, to))
            SavePageGraphic(graphic, 0, n, 0, 0);
    }
}

// Removes only what is stored under the page itself; the ranged items under page 0 are not
// touched.
void DeletePageItems(int16_t page)
{
    const int16_t ossias = CountOtherIncidents(kPageOssiaAssignTag, uint16_t(page));
    if (ossias > 0)
        DeleteOtherRecords(kPageOssiaAssignTag, uint16_t(page), 0, ossias);
    DeletePageTextAssign(uint16_t(page), int16_t(0x8000));
    DeleteAllPageGraphics(page);
}

// The system after a page's last: the first positive first-system word of
// the pages after it, looking no further than limitPage.
int16_t NextPagesFirstSystem(int16_t page, int16_t limitPage)
{
    for (int32_t next = page + 1; next <= limitPage; ++next) {
        PageSpec spec;
        if (!spec.Load(int16_t(next)))
            break;
        if (spec.stavestr > 0)
            return spec.stavestr;
    }
    return 0;
}

void DeleteStaffSizes(int16_t system)
{
    DeleteAllDetailRecordsOfCmp1(kStaffSizeTag, uint16_t(system));
}

}  // namespace

bool NewBlankPageSpec(int16_t page)
{
    PageSpec spec;
    spec.SetFromPageFormat(page, -1, CurrentPageFormat());
    // The flag is added after the fill from the page format, so the fill cannot overwrite it. The
    // -1 passed above is the first-system value of a page without systems.
    spec.pageflag = uint16_t(spec.pageflag | kBlankPageSpecFlag);
    return spec.Save(page);
}

void RefreshAfterPageChange()
{
    // The cached groups are released before the refresh, so the view is not drawn again from
    // graphics of the old page numbering.
    if (GraphicGroup* group = GetGraphicGroup())
        ReleaseGraphicGroups(*group);
    RefreshViewAfterChange(2);
}

void AppendBlankPages(int16_t count, bool openEdit)
{
    if (count <= 0)
        return;
    // Without openEdit the new pages become part of whatever edit the caller has open.
    if (openEdit)
        StartUndoEdit(kUndoInsertPages, 0, 0, nullptr, 0, nullptr);
    const int16_t last = GetPageCount();
    // The sum is formed in 32 bits, so pages stop at 0x7FFF instead of wrapping to negative
    // numbers.
    for (int32_t i = 1; i <= count && last + i <= kPageLastOfAll; ++i)
        NewBlankPageSpec(int16_t(last + i));
    if (openEdit)
        EndUndoEdit(1, 0);
    RefreshViewAfterChange(2);
}

void InsertBlankPage(int16_t before)
{
    if (before < 1)
        return;
    StartUndoEdit(kUndoInsertPages, 0, 0, nullptr, 0, nullptr);
    const int16_t count = GetPageCount();
    const int16_t most = GetMaxPageCountOfParts();
    int16_t largest = 0, current = 0;
    CountLeadingBlankPages(&largest, &current);
    // Goes from the last page down so that no record is overwritten before it has been copied:
    // with 5 pages and an insert before 3, 5 goes to 6, 4 to 5 and 3 to 4. The blank page is then
    // saved over the old 3.
    for (int32_t k = count; k >= before; --k) {
        PageSpec spec;
        if (spec.Load(int16_t(k)))
            spec.Save(int16_t(k + 1));
    }
    const bool inLead = before <= current + 1;
    // In a document with parts, items move only if this insert makes the current part's lead
    // longer than the largest so far. With 2 leading blanks in both counts, 2 < 3 holds and the
    // shift is 2 - 2 + 1 = 1; with 1 here and 3 as the largest, 3 < 2 fails and the items keep
    // their pages.
    const bool currentLeads = inLead && largest < current + 1;
    if (!DocumentHasParts() || currentLeads) {
        const int16_t shift = int16_t(current - largest + 1);
        const int16_t start = AdjustPageNumberForBlankPages(before, 0, false);
        // Also runs downwards, because each move clears its destination: 5 to 6 has to happen
        // before 4 to 5.
        for (int32_t q = most; q >= start && q > largest; --q)
            MovePageItems(int16_t(q), int16_t(q + shift));
    }
    NewBlankPageSpec(before);
    EndUndoEdit(1, 0);
    RefreshAfterPageChange();
}

bool DeleteBlankPages(int16_t first, int16_t last)
{
    bool deleted = false;
    // Runs backwards so that closing a gap renumbers only pages already examined. With pages 2 and
    // 4 of 5 blank, 4 goes first and 5 becomes 4; then 2 goes and the old 3 and 5 end as 2 and 3.
    // No edit is opened and no view refreshed here.
    for (int32_t page = last; page >= first && page >= 1; --page) {
        if (!IsPageBlank(int16_t(page)))
            continue;
        int16_t largest = 0, current = 0;
        CountLeadingBlankPages(&largest, &current);
        // Taken before the page record goes, since the counts are read again afterwards and may
        // then differ.
        const bool inLead = page <= current;
        const int16_t most = GetMaxPageCountOfParts();
        DeletePageSpec(int16_t(page));
        for (int32_t k = page; k < kPageLastOfAll; ++k) {
            PageSpec spec;
            if (!spec.Load(int16_t(k + 1)))
                break;
            spec.Save(int16_t(k));
            DeletePageSpec(int16_t(k + 1));
        }
        deleted = true;
        CountLeadingBlankPages(&largest, &current);
        const bool stillEqual = largest == current;
        if (!DocumentHasParts() || (inLead && stillEqual)) {
            // Runs upwards, the reverse of the insert: page + 1 moves onto the deleted page's
            // number first, which frees its own number for the next.
            for (int32_t q = page + 1; q <= most; ++q)
                MovePageItems(int16_t(q), int16_t(q - 1));
        } else if (!inLead && page > GetMaxPageCountOfParts()) {
            // No part shows this page any more: its items have no page left.
            DeletePageItems(int16_t(page));
        }
    }
    return deleted;
}

void MovePageItems(int16_t from, int16_t to)
{
    // Moving a page onto itself would lose its items, as the destination is emptied before the
    // source is read.
    if (from == to)
        return;
    MovePageOssias(from, to);
    MovePageTextItems(from, to);
    MovePageGraphicItems(from, to);
}

bool RedefinePages(int32_t kind, int16_t first, int16_t last, bool clearFirstSystems)
{
    bool result = true;
    const PAGEFORMAT& format = CurrentPageFormat();
    // One page beyond `last` is included, so the first system of the page after the range can mark
    // where the last page's systems end. The test keeps 0x7FFF from overflowing.
    const int16_t limitPage = last >= kPageLastOfAll ? kPageLastOfAll : int16_t(last + 1);
    for (int32_t page = first; page <= last && page >= 1; ++page) {
        PageSpec spec;
        if (!spec.Load(int16_t(page)))
            break;
        // A kind other than even or odd picks every page.
        const bool applies = (kind == kRedefineEvenPages && page % 2 == 0) ||
                             (kind == kRedefineOddPages && page % 2 == 1) ||
                             (kind != kRedefineEvenPages && kind != kRedefineOddPages);
        if (!applies)
            continue;
        int16_t firstSystem = spec.stavestr;
        // A page holding -1 keeps it. With clear on, the value is therefore 0 or -1, and the check
        // below skips the systems of every page.
        if (clearFirstSystems && firstSystem != -1)
            firstSystem = 0;
        spec.SetFromPageFormat(int16_t(page), firstSystem, format);
        result = spec.Save(int16_t(page));
        if (firstSystem <= 0)
            continue;
        const int16_t next = NextPagesFirstSystem(int16_t(page), limitPage);
        // If page 1 starts at system 1 and page 2 at 5, page 1 refills systems 1 to 4. When no
        // later first system is found, the loop runs on to the first missing system.
        const int16_t lastSystem = next > 0 ? int16_t(next - 1) : kPageLastOfAll;
        for (int32_t k = firstSystem; k <= lastSystem; ++k) {
            StaffSystemSpec system;
            if (!system.Load(int16_t(k)))
                break;
            // Read before the refill, which may change the flags. The staff size records and the
            // flag that announces them then go together, so neither is left without the other.
            const bool hadSizes = (system.staveflag & kStaveflagStaffSizes) != 0;
            system.SetFromPageFormat(int16_t(k), 0, 0, format);
            if (hadSizes) {
                DeleteStaffSizes(int16_t(k));
                system.staveflag = uint16_t(system.staveflag & ~kStaveflagStaffSizes);
            }
            result = system.Save(int16_t(k));
        }
    }
    return result;
}

bool GetUpdatePageFormatOnMargins()
{
    return pageLayoutValues.updateOnMargins;
}

void SetUpdatePageFormatOnMargins(bool on)
{
    pageLayoutValues.updateOnMargins = on;
}

bool ShouldUpdateScorePageFormat()
{
    // Only the margins option counts here; the resize option has its own getter and plays no part.
    return pageLayoutValues.updateOnMargins && CurrentPartNumber() == 0;
}

bool GetUpdatePageFormatOnResize()
{
    return pageLayoutValues.updateOnResize;
}

void SetUpdatePageFormatOnResize(bool on)
{
    pageLayoutValues.updateOnResize = on;
}

bool GetPageLayoutFlagA()
{
    return pageLayoutValues.flagA;
}

void SetPageLayoutFlagA(bool on)
{
    pageLayoutValues.flagA = on;
}

bool GetPageLayoutFlagB()
{
    return pageLayoutValues.flagB;
}

void SetPageLayoutFlagB(bool on)
{
    pageLayoutValues.flagB = on;
}

void GetMarginSystemRange(int16_t* first, int16_t* last)
{
    *first = pageLayoutValues.firstSystem;
    *last = pageLayoutValues.lastSystem;
}

void SetMarginSystemRange(int16_t first, int16_t last)
{
    pageLayoutValues.firstSystem = first;
    // A negative last is treated like 0, so a call with 1 and 0 stores 1 to 0x7FFF. The first
    // value is kept as given.
    pageLayoutValues.lastSystem = last <= 0 ? kPageLastOfAll : last;
}

void GetLayoutPageRange(int16_t* first, int16_t* last)
{
    *first = pageLayoutValues.firstPage;
    *last = pageLayoutValues.lastPage;
}

void SetLayoutPageRange(int16_t first, int16_t last)
{
    pageLayoutValues.firstPage = first;
    pageLayoutValues.lastPage = last <= 0 ? kPageLastOfAll : last;
}

int32_t GetPageMarginsChoice()
{
    return pageLayoutValues.marginsChoice;
}

void SetPageMarginsChoice(int32_t choice)
{
    // Anything but the ticked value is stored as clear, so the getter can only answer one of the
    // two.
    pageLayoutValues.marginsChoice = choice == kPageMarginsChoiceTicked ? kPageMarginsChoiceTicked
                                                                         : kPageMarginsChoiceClear;
}

uint16_t GetPageLayoutOptionWord()
{
    uint16_t words[6] = {};
    // Without a stored record the answer is 0x8000, which has just bit 15 set.
    if (!LoadOtherRecord(kPageOptionsTag, kOptionRecordCmper, kPageOptionsIncident, words, nullptr))
        return kPageOptionsDefault;
    return words[kPageOptionsWord];
}

bool SetPageLayoutOptionWord(uint16_t word)
{
    uint16_t words[6] = {};
    // The record is read first so that its other five words are written back as they were.
    LoadOtherRecord(kPageOptionsTag, kOptionRecordCmper, kPageOptionsIncident, words, nullptr);
    words[kPageOptionsWord] = word;
    return SaveOtherRecord(kPageOptionsTag, kOptionRecordCmper, kPageOptionsIncident, words);
}

bool GetRedefinePagesMessage()
{
    // The confirmation counts as wanted when the setting has no stored value.
    return GetSettingBool(kSettingRedefinePagesMessage, true);
}

void SetRedefinePagesMessage(bool on)
{
    SetSettingBool(kSettingRedefinePagesMessage, on);
}
