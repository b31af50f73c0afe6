/*
 * Hands out the report lists of the current tracker list and adds drawn reports to them. Each
 * accessor looks up the current list anew and, when there is none, answers a static list that
 * lasts for the rest of the program. A reference kept across a change of current list therefore
 * still names the old one. The stored view mode is a single value shared by all tracker lists.
 */
#include "velmar/reports/page_reports.h"

#include "velmar/layout/view_mode.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/reports/staff_tracker.h"

namespace {

// -1 marks that no mode is stored, so it cannot be used as a mode of its own.
int32_t pageViewMode = -1;

// Replaces the first equal report in place, which keeps its position in the list; otherwise the
// new one goes to the end.
template <class Report>
void AddOrUpdate(std::vector<Report>& list, const Report& report)
{
    for (Report& held : list) {
        if (held.IsSameItem(report)) {
            held = report;
            return;
        }
    }
    list.push_back(report);
}

}  // namespace

std::vector<Page_Att_Text_Object>& GetPageReportList()
{
    return GetPageReportLists().texts;
}

std::vector<Page_Att_Ossia_Object>& GetPageOssiaReports()
{
    return GetPageReportLists().ossias;
}

TrackerAuxList& GetTrackerAuxList()
{
    if (IMTREPORTLIST* list = GetCurrentTrackerList())
        return list->auxReports;
    static TrackerAuxList noList;
    return noList;
}

std::vector<StaffNameReportEntry>& GetStaffNameReports()
{
    if (IMTREPORTLIST* list = GetCurrentTrackerList())
        return list->staffNameReports;
    static std::vector<StaffNameReportEntry> noList;
    return noList;
}

PageReportLists& GetPageReportLists()
{
    if (IMTREPORTLIST* list = GetCurrentTrackerList())
        return list->pageReports;
    static PageReportLists noList;
    return noList;
}

PageObjectList& GetPageObjectList()
{
    if (IMTREPORTLIST* list = GetCurrentTrackerList())
        return list->pageObjects;
    static PageObjectList noList;
    return noList;
}

bool TrackerAuxList::AddTuplet(const Tuplet_Object& report)
{
    AddOrUpdate(tuplets, report);
    return true;
}

bool TrackerAuxList::RemoveTuplet(const Tuplet_Object& report)
{
    for (auto it = tuplets.begin(); it != tuplets.end(); ++it) {
        if (!it->IsSameItem(report))
            continue;
        // Copied before the erase, because `report` may refer to the very element being erased.
        // Removing index 1 from 0, 1, 2 then lowers the 2 and leaves 0, 1.
        const int16_t index = report.tupletIndex;
        tuplets.erase(it);
        for (Tuplet_Object& held : tuplets)
            if (held.tupletIndex > index)
                --held.tupletIndex;
        return true;
    }
    return false;
}

// The page objects are not touched here; ClearPageObjectPlacements empties those.
void ClearPageReports()
{
    GetPageReportLists().Clear();
    GetTrackerAuxList().Clear();
    GetStaffNameReports().clear();
    GetMultiReportLists().Clear();
    pageViewMode = -1;
}

void SetPageReportViewMode(int32_t mode)
{
    pageViewMode = mode;
}

int32_t GetPageReportViewMode()
{
    // With no stored mode the window's mode is read afresh on each call and not remembered.
    return pageViewMode == -1 ? int32_t(GetCurrentViewMode()) : pageViewMode;
}

void AddPageAttachedReport(const Page_Att_Text_Object& report)
{
    AddOrUpdate(GetPageReportList(), report);
}

void AddPageOssiaReport(const Page_Att_Ossia_Object& report)
{
    AddOrUpdate(GetPageOssiaReports(), report);
}

void AddGroupNameReport(const Group_Name_Object& report)
{
    AddOrUpdate(GetTrackerAuxList().groupNames, report);
}

void AddGroupBracketReport(const Group_Bracket_Object& report)
{
    AddOrUpdate(GetTrackerAuxList().groupBrackets, report);
}

void AddGroupRepeatReport(const Group_Repeat_Object& report)
{
    AddOrUpdate(GetTrackerAuxList().groupRepeats, report);
}

// The system and slot together are the key, not IsSameItem, so a different staff name drawn in the
// same slot takes the place of the earlier one.
void StoreStaffNameReport(int16_t system, int16_t slot, const StaffName_Object& report)
{
    for (StaffNameReportEntry& entry : GetStaffNameReports()) {
        if (entry.system == system && entry.slot == slot) {
            entry.report = report;
            return;
        }
    }
    GetStaffNameReports().push_back(StaffNameReportEntry{system, slot, report});
}
