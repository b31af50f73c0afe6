/*
 * Keeps page texts, page ossias and pages in plain vectors searched from the front, with
 * IsSameItem deciding whether two reports are the same item. Adding overwrites the first equal
 * report or appends a copy, while removing a text or ossia also renumbers the incidences after it.
 * The Find methods return pointers into the vectors, so a later add, remove or clear can leave
 * them dangling.
 */
#include "velmar/reports/page_report_lists.h"

#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"

namespace {

template <class Report>
Report* FindSamePageListReport(std::vector<Report>& list, const Report& report)
{
    for (Report& held : list)
        if (held.IsSameItem(report))
            return &held;
    return nullptr;
}

template <class Report>
bool AddOrUpdatePageListReport(std::vector<Report>& list, const Report& report)
{
    if (Report* held = FindSamePageListReport(list, report)) {
        // The given report may be the stored element itself, for instance one obtained from a Find
        // method; there is nothing to copy then.
        if (held != &report)
            *held = report;
        return true;
    }
    list.push_back(report);
    return true;
}

}  // namespace

bool PageReportLists::AddPageText(const Page_Att_Text_Object& report)
{
    return AddOrUpdatePageListReport(texts, report);
}

bool PageReportLists::AddPageOssia(const Page_Att_Ossia_Object& report)
{
    return AddOrUpdatePageListReport(ossias, report);
}

Page_Att_Text_Object* PageReportLists::FindPageText(const Page_Att_Text_Object& report)
{
    return FindSamePageListReport(texts, report);
}

Page_Att_Ossia_Object* PageReportLists::FindPageOssia(const Page_Att_Ossia_Object& report)
{
    return FindSamePageListReport(ossias, report);
}

const Report_Object* PageReportLists::FindStored(const Report_Object& report) const
{
    // The cast only reaches the non-const finders, which change nothing, and the result leaves as
    // a pointer to const.
    auto& lists = const_cast<PageReportLists&>(*this);
    if (const auto* text = dynamic_cast<const Page_Att_Text_Object*>(&report))
        return lists.FindPageText(*text);
    if (const auto* ossia = dynamic_cast<const Page_Att_Ossia_Object*>(&report))
        return lists.FindPageOssia(*ossia);
    return nullptr;
}

bool PageReportLists::RemovePageText(const Page_Att_Text_Object& report)
{
    if (!FindSamePageListReport(texts, report))
        return false;
    // The given report may be one of the stored ones: keep its keys.
    const int16_t listPage = report.listPage;
    const int16_t incidence = report.incidence;
    // Going from the back keeps the indices still to visit valid after an erase. With incidences
    // 0, 1, 1, 2 in one list and 1 removed, the 2 is lowered to 1 first, then both older 1s are
    // erased, leaving 0, 1; the lowered one is not visited again.
    for (size_t i = texts.size(); i-- > 0;) {
        Page_Att_Text_Object& held = texts[i];
        if (held.listPage != listPage)
            continue;
        if (held.incidence == incidence)
            texts.erase(texts.begin() + std::ptrdiff_t(i));
        else if (held.incidence > incidence)
            --held.incidence;
    }
    return true;
}

bool PageReportLists::RemovePageOssia(const Page_Att_Ossia_Object& report)
{
    Page_Att_Ossia_Object* found = FindSamePageListReport(ossias, report);
    if (!found)
        return false;
    const int16_t incidence = report.incidence;
    const size_t at = size_t(found - ossias.data());
    // The renumbering compares the incidence alone: removing 1 from 0, 1, 2 leaves 0, 1. Nothing
    // is erased until the loop is done, so `report` stays readable even when it is a stored
    // element.
    for (Page_Att_Ossia_Object& held : ossias)
        if (held.incidence > incidence)
            --held.incidence;
    ossias.erase(ossias.begin() + std::ptrdiff_t(at));
    return true;
}

void PageReportLists::Clear()
{
    texts.clear();
    ossias.clear();
}

bool PageObjectList::AddPage(const Page_Object& page)
{
    return AddOrUpdatePageListReport(pages, page);
}

Page_Object* PageObjectList::FindPage(const Page_Object& page)
{
    return FindSamePageListReport(pages, page);
}

const Page_Object* PageObjectList::FindPage(int16_t pageNumber) const
{
    for (const Page_Object& held : pages)
        if (held.pageNumber == pageNumber)
            return &held;
    return nullptr;
}

bool PageObjectList::RemovePage(const Page_Object* page)
{
    if (!page)
        return false;
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        if (it->IsSameItem(*page)) {
            // The erase invalidates the iterator, and `page` itself may have pointed into the
            // vector, so neither is used afterwards.
            pages.erase(it);
            return true;
        }
    }
    return false;
}

bool PageObjectList::GetPageRect(int16_t pageNumber, ERECT* out) const
{
    const Page_Object* page = FindPage(pageNumber);
    if (!page)
        return false;
    ERECT rect = page->GetRectCopy();
    const float percent = page->scalePercent;
    // Brings the bounds from the page's own percentage to 100 percent, so that ToDevice, running
    // under the scales set below, does not apply that percentage twice. At 50 percent a width of
    // 200 becomes 400 here.
    rect.Scale(100.0f, percent);
    // The page is drawn at its own scale; the scales in force come back on
    // every path.
    StGStateScales scales(percent, false);
    ERECT device;
    rect.ToDevice(device);
    if (out)
        *out = device;
    return true;
}
