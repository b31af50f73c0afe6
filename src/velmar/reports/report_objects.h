// Report objects: what the page drawer records about each thing it drew, so
// that tools can find it again under the mouse: its bounds on the page and
// the display-list reference of its marker, plus what identifies the item.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"

class Report_Object {
public:
    // Empty bounds (the float extremes) and no owner reference.
    Report_Object();
    virtual ~Report_Object() = default;

    // The float bounds (VVPU) from a rectangle in 1/64 VVPU; an empty
    // rectangle leaves the bounds empty.
    void SetBoundsFromFixedRect(const ERECT& rect);
    bool HasEmptyBounds() const { return left > right; }

    float left;
    float top;
    float right;
    float bottom;
    int32_t displayListRef = -1;  // -1 while no display list records
};

// An item drawn in one staff measure: its staff and measure.
class IMT_Attached_Report_Obj : public Report_Object {
public:
    int16_t staff = 0;
    int16_t measure = 0;
};

// An item assigned to a position of a staff measure through an assignment
// record (expressions, chord symbols): the assignment's position, two of its
// words and its incidence in the measure.
class Beat_Attached_Object : public IMT_Attached_Report_Obj {
public:
    Beat_Attached_Object() = default;
    // Empty bounds; no assignment incidence yet.
    Beat_Attached_Object(int16_t staffNumber, int16_t measureNumber, int32_t position, int16_t word1, int16_t word2)
        : horizOffset(position), beatWords{word1, word2}
    {
        staff = staffNumber;
        measure = measureNumber;
    }

    int32_t horizOffset = 0;     // position in the measure (VDU)
    int16_t beatWords[2] = {};   // for an expression its horizontal and vertical offsets
    int16_t assignmentInci = 0;  // the assignment's incidence in its staff measure
};

// An item attached to a range of staves.
class Multi_Inst_Attached_Report_Obj : public Report_Object {
public:
    int16_t startInst = 0;
    int16_t endInst = 0;
};

// An item attached to two notes, each named by staff, entry and note id.
class Multi_Note_Attached_Report_Obj : public Report_Object {
public:
    Multi_Note_Attached_Report_Obj() = default;
    Multi_Note_Attached_Report_Obj(int16_t staff1, int32_t entry1, int16_t noteId1, int16_t staff2, int32_t entry2,
                                   int16_t noteId2)
        : firstStaff(staff1), firstEntry(entry1), firstNoteId(noteId1), secondStaff(staff2), secondEntry(entry2),
          secondNoteId(noteId2)
    {
    }
    int16_t firstStaff = 0;
    int32_t firstEntry = 0;
    int16_t firstNoteId = 0;
    int16_t secondStaff = 0;
    int32_t secondEntry = 0;
    int16_t secondNoteId = 0;
};

// A drawn tie: its four curve points (start, two control points, end; VVPU,
// y up), the detail tag of the alteration that adjusts it (1071 start, 1070
// end) and that alteration's incident (-1 when none).
class Tie_Object : public Multi_Note_Attached_Report_Obj {
public:
    using Multi_Note_Attached_Report_Obj::Multi_Note_Attached_Report_Obj;
    bool SameItem(const Tie_Object& other) const
    {
        return firstEntry == other.firstEntry && firstNoteId == other.firstNoteId;
    }
    int32_t points[8] = {};
    int16_t extraWords[2] = {};
    uint16_t detailTag = 0;
    int16_t incident = -1;
};

// A staff group's name or bracket in one system.
class Group_Name_Object : public Multi_Inst_Attached_Report_Obj {
public:
    int16_t groupId = 0;
    int16_t system = 0;
    bool SameItem(const Group_Name_Object& other) const
    {
        return groupId == other.groupId && system == other.system && startInst == other.startInst &&
               endInst == other.endInst;
    }
};
class Group_Bracket_Object : public Group_Name_Object {};

// A staff name: its system (0 outside a system) and staff.
class StaffName_Object : public Report_Object {
public:
    int16_t system = 0;
    int16_t staff = 0;
};

class Page_Attached_Report_Obj : public Report_Object {
public:
    int16_t page = 0;
};

// A page text: the page it was drawn for, the assignment list page (0 for
// the texts of all pages), the page number and the assignment's incidence.
class Page_Att_Text_Object : public Page_Attached_Report_Obj {
public:
    int16_t listPage = 0;
    int16_t pageNumber = 0;
    int16_t incidence = 0;
    bool SameItem(const Page_Att_Text_Object& other) const
    {
        return page == other.page && listPage == other.listPage && pageNumber == other.pageNumber &&
               incidence == other.incidence;
    }
};

// An ossia placed on a page: the page it was drawn for and the
// assignment's incidence on it.
class Page_Att_Ossia_Object : public Page_Attached_Report_Obj {
public:
    int16_t incidence = 0;
    bool SameItem(const Page_Att_Ossia_Object& other) const
    {
        return page == other.page && incidence == other.incidence;
    }
};

// A page: its number, where it is placed and at what scale.
class Page_Object : public Report_Object {
public:
    Page_Object(int16_t number, int32_t x, int32_t y, float scale);

    int16_t pageNumber;
    int32_t offsetX;
    int32_t offsetY;
    float scalePercent;
};
