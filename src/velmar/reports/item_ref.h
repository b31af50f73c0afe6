// ITEMREF: the self-contained handle of one drawn item that hit tests append
// to their result lists, selections keep and tool messages carry. It owns a
// copy of the item's report and, for an item that hangs on an entry, a copy
// of that entry's report; every copy of a reference owns copies of its own.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "velmar/util/stvlist_relocatable.h"

class Report_Object;
class ENTREPORT;

class ITEMREF {
public:
    ITEMREF() = default;
    // A clone of the report, no index, no entry report.
    explicit ITEMREF(const Report_Object& source);
    ITEMREF(const ITEMREF& other);
    ITEMREF& operator=(const ITEMREF& other);
    ~ITEMREF() { Release(); }

    // Frees the report and the entry report.
    void Release();
    // Both act only on a reference that holds a report.
    void SetIndex(int32_t value);
    void SetEntryReport(const ENTREPORT& entry);
    // Replaces the report with a clone of the given one; index and entry
    // report stay.
    void SetReport(const Report_Object& source);
    // The tool that item messages for the item go to: the mirror tool for
    // an item in a cell whose frame another measure owns (unless the item is
    // that cell's own tracker), else the report's answer; 0 without a report.
    int32_t GetOwnerToolId() const;

    Report_Object* report = nullptr;  // owned; null when none (or a clone failed)
    int32_t index = -1;               // the tracker or list index the maker gave; -1: none
    ENTREPORT* entryReport = nullptr; // owned
};
STV_LIST_RELOCATABLE(ITEMREF);

// The references picked under a click, or gathered by a hit list.
class PickedItemList : public STVLIST<ITEMREF> {
public:
    // The reference at the index; outside the list one static reference,
    // set back to empty (no report, index -1) on every such call, so that
    // callers may read and write through the answer without a check.
    ITEMREF& ItemAt(int32_t index);
};
