// The report lists of the page being drawn: page texts, staff names and
// the group names and brackets kept beside the page trackers.
//
// The lists belong to the current tracker list (they go with its Reset);
// without a current list the accessors answer lists of the program's own,
// so that drawing without a view still has somewhere to report.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/reports/repeat_reports.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/tuplet_report.h"

struct StaffNameReportEntry {
    int16_t system = 0;
    int16_t slot = 0;
    StaffName_Object report;
};

struct TrackerAuxList {
    std::vector<Group_Name_Object> groupNames;
    std::vector<Group_Bracket_Object> groupBrackets;
    std::vector<Tuplet_Object> tuplets;  // the multi-entry reports: drawn tuplets
    std::vector<Group_Repeat_Object> groupRepeats;

    // A tuplet's report, added or updated; the removal of one lowers the
    // index of every later tuplet of the list by one. False when none is
    // stored.
    bool AddTuplet(const Tuplet_Object& report);
    bool RemoveTuplet(const Tuplet_Object& report);
    void Clear() { *this = TrackerAuxList(); }
};

std::vector<Page_Att_Text_Object>& GetPageReportList();
// The ossias drawn on the page, kept beside its texts.
std::vector<Page_Att_Ossia_Object>& GetPageOssiaReports();
TrackerAuxList& GetTrackerAuxList();
std::vector<StaffNameReportEntry>& GetStaffNameReports();
class PageReportLists;
class PageObjectList;
// The page-attached reports and the pages placed on screen of the current
// tracker list.
PageReportLists& GetPageReportLists();
PageObjectList& GetPageObjectList();
// Empties every list and forgets the view mode.
void ClearPageReports();

// The view mode stored while a page is drawn (-1: none); the getter answers
// the current music window's view mode when none is stored.
void SetPageReportViewMode(int32_t mode);
int32_t GetPageReportViewMode();

// Adds the report, or gives an equal one already there the new bounds and
// display-list reference.
void AddPageAttachedReport(const Page_Att_Text_Object& report);
void AddPageOssiaReport(const Page_Att_Ossia_Object& report);
void AddGroupNameReport(const Group_Name_Object& report);
void AddGroupBracketReport(const Group_Bracket_Object& report);
void AddGroupRepeatReport(const Group_Repeat_Object& report);
// Keeps the staff-name report of a slot of a system (replacing the previous).
void StoreStaffNameReport(int16_t system, int16_t slot, const StaffName_Object& report);
