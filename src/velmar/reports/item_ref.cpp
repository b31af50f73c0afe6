/*
 * Gives each reference its own copies of the item's report and entry report, so references can be
 * copied and freed independently. The owner tool is worked out on request from the report and, for
 * an indexed reference, the tracker's flags.
 */
#include "velmar/reports/item_ref.h"

#include <new>

#include "velmar/reports/entry_report.h"
#include "velmar/reports/report_tool_ids.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"

namespace {

ENTREPORT* CopyEntryReport(const ENTREPORT* entry)
{
    return entry ? new (std::nothrow) ENTREPORT(*entry) : nullptr;
}

// A cell that shows another measure's music: its items belong to the tool
// that keeps the mirrors.
constexpr uint16_t kMirroredCellFlag = 0x0080;

}  // namespace

int32_t ITEMREF::GetOwnerToolId() const
{
    if (!report)
        return kReportNoTool;
    IMTRACKER tracker;
    // A negative index skips the tracker lookup, and a failed lookup falls through to the report's
    // own answer.
    if (index >= 0 && GetTrackerAt(index, &tracker) && (tracker.flags & kMirroredCellFlag) != 0 &&
        dynamic_cast<const IMTRACKER*>(report) == nullptr)
        return kReportMirrorTool;
    return report->GetOwnerToolId();
}

ITEMREF::ITEMREF(const Report_Object& source) : report(source.Clone()) {}

ITEMREF::ITEMREF(const ITEMREF& other)
    : report(other.report ? other.report->Clone() : nullptr), index(other.index),
      entryReport(CopyEntryReport(other.entryReport))
{
}

ITEMREF& ITEMREF::operator=(const ITEMREF& other)
{
    // Without this test, Release would delete the very reports that are cloned next.
    if (this == &other)
        return *this;
    Release();
    report = other.report ? other.report->Clone() : nullptr;
    index = other.index;
    entryReport = CopyEntryReport(other.entryReport);
    return *this;
}

void ITEMREF::Release()
{
    delete report;
    report = nullptr;
    delete entryReport;
    entryReport = nullptr;
}

void ITEMREF::SetIndex(int32_t value)
{
    if (report)
        index = value;
}

void ITEMREF::SetEntryReport(const ENTREPORT& entry)
{
    if (!report)
        return;
    // Copied before the delete because the caller may pass the entry report held here.
    ENTREPORT* copy = CopyEntryReport(&entry);
    delete entryReport;
    entryReport = copy;
}

void ITEMREF::SetReport(const Report_Object& source)
{
    // Cloned first: the source may be the report held here.
    Report_Object* copy = source.Clone();
    delete report;
    report = copy;
}

ITEMREF& PickedItemList::ItemAt(int32_t index)
{
    if (index >= 0 && index < GetCount() && GetItems())
        return GetItems()[index];
    static ITEMREF outside;
    // Clears whatever an earlier caller wrote; references from earlier out-of-range calls name
    // this same object.
    outside = ITEMREF();
    return outside;
}
