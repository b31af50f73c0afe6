// Report objects: what the page drawer records about each thing it drew, so
// that tools can find it again under the mouse: its bounds on the page and
// the display-list reference of its marker, plus what identifies the item.
#pragma once

#include <cstdint>
#include <new>

#include "velmar/reports/report_tool_ids.h"
#include "velmar/util/erect.h"

class UpdateRectList;

// Report objects are plain values: lists hold them by value and copy them
// with the copy operations; heap copies come only from Clone and belong to
// whoever asked. Two identities: operator== (same display object and same
// rectangle) says the same drawing; each class's IsSameItem (its key fields,
// never the bounds) says the same item, and is how a list finds an item again
// after a redraw.
class Report_Object {
public:
    Report_Object() = default;
    Report_Object(const Report_Object&) = default;
    Report_Object& operator=(const Report_Object&) = default;
    virtual ~Report_Object() = default;

    // ---- Geometry (report_geometry.cpp). Integer rectangles are in 1/64
    // VVPU, float ones in VVPU; an empty rectangle stays empty. ----
    // GetRect, and with `grow` at least one selection handle wide and high on
    // the screen at the current drawing scales.
    virtual ERECT GetScaledRect(bool grow) const;
    virtual ERECT GetRect() const;
    virtual ERECT GetDeviceRect(bool grow) const;
    // The rectangle operator== compares.
    virtual ERECT GetRectCopy() const;
    virtual FRECT GetScaledFloatRect(bool grow) const;
    virtual FRECT GetRawBounds() const;
    virtual FRECT GetDeviceFloatRect(bool grow) const;
    virtual FRECT GetFloatRect() const;

    // The tool that item messages for the item go to; 0 for none.
    virtual int32_t GetOwnerToolId() const = 0;
    // A heap copy of the same class; null when memory runs out.
    virtual Report_Object* Clone() const = 0;
    // Empty bounds, no display object.
    virtual void Reset();
    // Whether a page point (whole VVPU) lies inside the grown rectangle.
    virtual bool HitTest(int32_t x, int32_t y) const;
    // Paints the item again on the music view (report_redraw.cpp): kind 0
    // inverts it, 1 frames it, 2 shows it highlighted (selected), 3 plain.
    // An item with a display object is replayed from the screen display
    // list inside a clip around it; one without is painted as its grown
    // rectangle.
    virtual void Redraw(int32_t kind) const;

    // The same drawing: the same display object and the same rectangle.
    bool operator==(const Report_Object& other) const;
    bool operator!=(const Report_Object& other) const { return !(*this == other); }

    // The float bounds from a rectangle in 1/64 VVPU; each empty coordinate
    // stays empty.
    void SetBoundsFromFixedRect(const ERECT& rect);
    bool HasEmptyBounds() const { return bounds.left > bounds.right; }

    FRECT bounds;                  // VVPU, y up
    uint32_t displayObjectId = 0;  // the object id of the item's marker in the screen display list; 0: none
};

// A heap copy for Clone: null, never an exception, when memory runs out.
template <class Report>
Report* CloneReport(const Report& report)
{
    return new (std::nothrow) Report(report);
}

// An item drawn in one staff measure: its staff and measure.
class IMT_Attached_Report_Obj : public Report_Object {
public:
    // Kinds 2 and 3 first draw (or, for 3, measure) the attachment line; a
    // plain redraw then repaints the line's area together with the item.
    void Redraw(int32_t kind) const override;
    // Redraws the item as if its bounds were the rectangle (1/64 VVPU);
    // nothing for an item without an attachment line.
    virtual void OnDrawnRect(int32_t kind, const ERECT& rect) const;
    // The line from the item to its beat or entry, highlighted or only
    // measured, its device rectangle into the list; nothing here.
    virtual void DrawAttachmentLine(bool highlight, UpdateRectList* list, int16_t measureNumber) const;

    int16_t staff = 0;
    int16_t measure = 0;
};

// OnDrawnRect of the items with attachment lines: a copy of the report with
// its bounds taken from the rectangle is redrawn as a plain report.
template <class Report>
void RedrawReportAtRect(const Report& report, int32_t kind, const ERECT& rect)
{
    Report moved(report);
    moved.SetBoundsFromFixedRect(rect);
    moved.Report_Object::Redraw(kind);
}

// An item attached to one entry of a staff measure.
class Entry_Attached_Report_Obj : public IMT_Attached_Report_Obj {};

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

    // Moves the assignment to a position in a measure: copied there first
    // when the measure differs (the source records stay), then loaded, given
    // the position and saved. True when the measure changed; the report
    // itself is not changed.
    virtual bool MoveAssignment(int16_t newMeasure, int32_t newOffset) const = 0;
    // Deletes the assignment the report stands for.
    virtual void DeleteAssignment() const = 0;

    int32_t horizOffset = 0;     // position in the measure (VDU)
    int16_t beatWords[2] = {};   // for an expression its horizontal and vertical offsets
    int16_t assignmentInci = 0;  // the assignment's incidence in its staff measure
};

// An item spanning two anchors.
class MultiPoint_Report_Obj : public Report_Object {};

// An item attached to a range of staves.
class Multi_Inst_Attached_Report_Obj : public MultiPoint_Report_Obj {
public:
    bool IsSameItem(const Multi_Inst_Attached_Report_Obj& other) const
    {
        return startInst == other.startInst && endInst == other.endInst;
    }
    int16_t startInst = 0;
    int16_t endInst = 0;
};

// An item attached to two notes, each named by staff, entry and note id.
class Multi_Note_Attached_Report_Obj : public MultiPoint_Report_Obj {
public:
    Multi_Note_Attached_Report_Obj() = default;
    Multi_Note_Attached_Report_Obj(int16_t staff1, int32_t entry1, int16_t noteId1, int16_t staff2, int32_t entry2,
                                   int16_t noteId2)
        : firstStaff(staff1), firstEntry(entry1), firstNoteId(noteId1), secondStaff(staff2), secondEntry(entry2),
          secondNoteId(noteId2)
    {
    }
    bool IsSameItem(const Multi_Note_Attached_Report_Obj& o) const
    {
        return firstStaff == o.firstStaff && firstEntry == o.firstEntry && firstNoteId == o.firstNoteId &&
               secondStaff == o.secondStaff && secondEntry == o.secondEntry && secondNoteId == o.secondNoteId;
    }
    int16_t firstStaff = 0;
    int32_t firstEntry = 0;
    int16_t firstNoteId = 0;
    int16_t secondStaff = 0;
    int32_t secondEntry = 0;
    int16_t secondNoteId = 0;
};

// An item attached to two entries.
class Multi_Entry_Attached_Report_Obj : public MultiPoint_Report_Obj {
public:
    Multi_Entry_Attached_Report_Obj() = default;
    Multi_Entry_Attached_Report_Obj(int16_t staff1, int32_t entry1, int16_t staff2, int32_t entry2)
        : firstStaff(staff1), firstEntry(entry1), lastStaff(staff2), lastEntry(entry2)
    {
    }
    bool IsSameItem(const Multi_Entry_Attached_Report_Obj& o) const
    {
        return firstStaff == o.firstStaff && firstEntry == o.firstEntry && lastStaff == o.lastStaff &&
               lastEntry == o.lastEntry;
    }
    int16_t firstStaff = 0;
    int32_t firstEntry = 0;
    int16_t lastStaff = 0;
    int32_t lastEntry = 0;
};

// An item attached to two staff measures.
class Multi_IMT_Attached_Report_Obj : public MultiPoint_Report_Obj {
public:
    bool IsSameItem(const Multi_IMT_Attached_Report_Obj& o) const
    {
        return firstStaff == o.firstStaff && firstMeasure == o.firstMeasure && secondStaff == o.secondStaff &&
               secondMeasure == o.secondMeasure;
    }
    int16_t firstStaff = 0;
    int16_t firstMeasure = 0;
    int16_t secondStaff = 0;
    int16_t secondMeasure = 0;
};

// An item attached to two lyric syllables, each named by staff, entry and
// syllable.
class Multi_Lyric_Attached_Report_Obj : public MultiPoint_Report_Obj {
public:
    bool IsSameItem(const Multi_Lyric_Attached_Report_Obj& o) const
    {
        return firstStaff == o.firstStaff && firstEntry == o.firstEntry && firstSyllable == o.firstSyllable &&
               secondStaff == o.secondStaff && secondEntry == o.secondEntry && secondSyllable == o.secondSyllable;
    }
    int16_t firstStaff = 0;
    int32_t firstEntry = 0;
    int16_t firstSyllable = 0;
    int16_t secondStaff = 0;
    int32_t secondEntry = 0;
    int16_t secondSyllable = 0;
};

// A drawn tie: its four curve points (start, two control points, end; VVPU,
// y up), the detail tag of the alteration that adjusts it (1071 start, 1070
// end) and that alteration's incident (-1 when none).
class Tie_Object : public Multi_Note_Attached_Report_Obj {
public:
    using Multi_Note_Attached_Report_Obj::Multi_Note_Attached_Report_Obj;
    int32_t GetOwnerToolId() const override { return kReportTieAdjustmentTool; }
    Tie_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Tie_Object& other) const
    {
        return firstEntry == other.firstEntry && firstNoteId == other.firstNoteId;
    }
    int32_t points[8] = {};
    int16_t extraWords[2] = {};
    uint16_t detailTag = 0;
    int16_t incident = -1;
};

// A staff group's name in one system.
class Group_Name_Object : public Multi_Inst_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return kReportStaffTool; }
    Group_Name_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Group_Name_Object& other) const
    {
        return groupId == other.groupId && system == other.system && Multi_Inst_Attached_Report_Obj::IsSameItem(other);
    }
    int16_t groupId = 0;
    int16_t system = 0;
};
// A staff group's bracket in one system, keyed as its name.
class Group_Bracket_Object : public Group_Name_Object {
public:
    Group_Bracket_Object* Clone() const override { return CloneReport(*this); }
};

// A staff name: its system (0 outside a system) and staff.
class StaffName_Object : public Report_Object {
public:
    int32_t GetOwnerToolId() const override { return kReportStaffTool; }
    StaffName_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const StaffName_Object& other) const { return system == other.system && staff == other.staff; }
    int16_t system = 0;
    int16_t staff = 0;
};

class Page_Attached_Report_Obj : public Report_Object {
public:
    bool IsSameItem(const Page_Attached_Report_Obj& other) const { return page == other.page; }
    int16_t page = 0;
};

// A page text: the page it was drawn for, the assignment list page (0 for
// the texts of all pages, -1 before it is drawn), the page number and the
// assignment's incidence.
class Page_Att_Text_Object : public Page_Attached_Report_Obj {
public:
    Page_Att_Text_Object() = default;
    // Empty bounds, no display object, incidence 0.
    Page_Att_Text_Object(int16_t displayPage, int16_t pageKey, int16_t viewPage)
        : listPage(pageKey), pageNumber(viewPage)
    {
        page = displayPage;
    }
    int32_t GetOwnerToolId() const override { return kReportTextTool; }
    Page_Att_Text_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Page_Att_Text_Object& other) const
    {
        return listPage == other.listPage && incidence == other.incidence &&
               Page_Attached_Report_Obj::IsSameItem(other);
    }
    int16_t listPage = -1;
    int16_t pageNumber = 0;
    int16_t incidence = 0;
};

// An ossia placed on a page: the page it was drawn for and the
// assignment's incidence on it.
class Page_Att_Ossia_Object : public Page_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return kReportOssiaTool; }
    Page_Att_Ossia_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Page_Att_Ossia_Object& other) const
    {
        return incidence == other.incidence && Page_Attached_Report_Obj::IsSameItem(other);
    }
    int16_t incidence = 0;
};

// A page: its number, where it is placed and at what scale.
class Page_Object : public Report_Object {
public:
    Page_Object() = default;
    Page_Object(int16_t number, int32_t x, int32_t y, float scale);
    int32_t GetOwnerToolId() const override { return kReportPageLayoutTool; }
    Page_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Page_Object& other) const { return pageNumber == other.pageNumber; }

    int16_t pageNumber = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    float scalePercent = 100.0f;
};
