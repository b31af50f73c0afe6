// The reports a tracker list keeps once for the whole view instead of in a
// cell: the texts and ossias attached to pages, and the pages themselves
// with the device rectangle of each. Add-or-update while drawing, find the
// stored report of a given one, remove one after an edit.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/reports/item_ref.h"
#include "velmar/reports/report_objects.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/erect.h"

class PageReportLists {
public:
    // The first stored equal report takes every field of the given one;
    // else a copy is appended. True either way.
    bool AddPageText(const Page_Att_Text_Object& report);
    bool AddPageOssia(const Page_Att_Ossia_Object& report);
    Page_Att_Text_Object* FindPageText(const Page_Att_Text_Object& report);
    Page_Att_Ossia_Object* FindPageOssia(const Page_Att_Ossia_Object& report);
    // The stored page text or ossia that is the same item; null when none
    // or for a report of another class.
    const Report_Object* FindStored(const Report_Object& report) const;
    // A text shown on several pages goes from all of them: when an equal
    // report is stored, every report of the same assignment list and
    // incidence goes, whatever its page, and the later incidences of that
    // list move down by one. False, nothing changed, when none is equal.
    bool RemovePageText(const Page_Att_Text_Object& report);
    // The first equal ossia goes; the later ossias of the list move down by
    // one. False when none is equal.
    bool RemovePageOssia(const Page_Att_Ossia_Object& report);
    void Clear();
    // Page texts (mask 0x400), then page ossias (0x1000) under the query;
    // true when the result grew (page_level_hits.cpp).
    bool CollectHits(const ERECT& query, uint32_t mask, STVLIST<ITEMREF>& result) const;

    std::vector<Page_Att_Text_Object> texts;
    std::vector<Page_Att_Ossia_Object> ossias;
};

class PageObjectList {
public:
    // A stored page of the same number takes the given one's fields; else
    // a copy is appended.
    bool AddPage(const Page_Object& page);
    Page_Object* FindPage(const Page_Object& page);
    const Page_Object* FindPage(int16_t pageNumber) const;
    // False for null or a page not stored.
    bool RemovePage(const Page_Object* page);
    // The device rectangle of a stored page at the page's own scale; the
    // drawing scales are put back afterwards. False, `out` untouched, for
    // a page not stored.
    bool GetPageRect(int16_t pageNumber, ERECT* out) const;
    void Clear() { pages.clear(); }
    // The pages under the query when the mask has 0x800000, by overlap
    // with option kReportHitOverlap, else by containment; true when the
    // result grew (page_level_hits.cpp).
    bool CollectHits(const ERECT& query, uint32_t mask, uint32_t options, STVLIST<ITEMREF>& result) const;
    int32_t GetCount() const { return int32_t(pages.size()); }

    std::vector<Page_Object> pages;
};
