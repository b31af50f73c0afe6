/*
 * Keeps one list per report class and searches each linearly with that class's own IsSameItem.
 * Removal picks its list by overload at compile time, while FindStored takes a base reference and
 * finds the class at run time. Both work on the lists GetMultiReportLists hands out, normally
 * those of the current tracker list.
 */
#include "velmar/reports/smart_shape_reports.h"

#include "velmar/reports/staff_tracker.h"
#include "velmar/shapes/slur_drawing.h"

namespace {

template <class Report>
bool RemoveSameMultiReport(std::vector<Report>& list, const Report& report)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        // The held report is the receiver and the sought one the argument, because the smart-shape
        // key match is one-sided: a sought key (12, 0, -1) matches a held (12, 3, 1), but not the
        // reverse. Kind and ends must match too.
        if (it->IsSameItem(report)) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

template <class Report>
const Report_Object* FindSameMultiReport(const std::vector<Report>& list, const Report_Object& report)
{
    // A report of another class gives null here, which lets FindStored go on to its next list.
    const auto* key = dynamic_cast<const Report*>(&report);
    if (!key)
        return nullptr;
    for (const Report& held : list)
        if (held.IsSameItem(*key))
            return &held;
    return nullptr;
}

}  // namespace

// The result points into a vector, so adding to or removing from that list can invalidate it.
const Report_Object* MultiReportLists::FindStored(const Report_Object& report) const
{
    if (const Report_Object* found = FindSameMultiReport(measAttached, report))
        return found;
    if (const Report_Object* found = FindSameMultiReport(entryAttached, report))
        return found;
    if (const Report_Object* found = FindSameMultiReport(noteAttached, report))
        return found;
    if (const Report_Object* found = FindSameMultiReport(lyricAttached, report))
        return found;
    return FindSameMultiReport(ties, report);
}

bool MultiReportLists::Remove(const Meas_Att_Smartshape_Object& report)
{
    return RemoveSameMultiReport(measAttached, report);
}

bool MultiReportLists::Remove(const Entry_Att_Smartshape_Object& report)
{
    return RemoveSameMultiReport(entryAttached, report);
}

bool MultiReportLists::Remove(const Note_Att_Smartshape_Object& report)
{
    return RemoveSameMultiReport(noteAttached, report);
}

bool MultiReportLists::Remove(const Lyric_Att_Smartshape_Object& report)
{
    return RemoveSameMultiReport(lyricAttached, report);
}

bool MultiReportLists::Remove(const Tie_Object& report)
{
    return RemoveSameMultiReport(ties, report);
}

MultiReportLists& GetMultiReportLists()
{
    if (IMTREPORTLIST* list = GetCurrentTrackerList())
        return list->multiReports;
    // Callers always get a usable reference; without a tracker list they all share this one
    // object.
    static MultiReportLists noList;
    return noList;
}

int32_t Smartshape_Object::GetShapeToolId() const
{
    if (!builtIn || shapeType < 0)
        return 0;
    ShapeTypeOption option;
    option.hasType = 1;
    option.shapeType = shapeType;
    return ToolIdForShapeType(option);
}
