// The reports the page drawer keeps of drawn smart shapes, one per drawn
// segment, and the lists of multi-cell reports that hold them (with the
// ties). A report names its shape by id and identity (built-in or custom,
// the type or -1, the custom record id) and by its two ends.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/reports/item_ref.h"
#include "velmar/reports/report_objects.h"
#include "velmar/util/stvlist.h"

// One system as smart-shape placement sees it: its number, the measures of
// its first and last staff trackers with their split-measure flags, and its
// left and right x (VVPU).
struct SmartShapeSystemSpan {
    int16_t system = 0;
    int16_t firstMeasure = 0;
    int16_t lastMeasure = 0;
    uint8_t firstSplit = 0;
    uint8_t lastSplit = 0;
    int32_t left = 0;
    int32_t right = 0;
};

// The smart-shape part of the four smart-shape reports, a second base
// beside their multi-point base: the shape's kind (which chooses the tool
// that owns it), its three keys (the shape number, the system of the drawn
// segment and the segment's centre-shape key) and what the segment drew.
class Smartshape_Object {
public:
    Smartshape_Object() = default;
    Smartshape_Object(uint16_t id, bool builtIn, int16_t type, int16_t customId)
        : builtIn(builtIn), shapeType(type), shapeId(id), customRecordId(customId)
    {
    }
    virtual ~Smartshape_Object() = default;
    Smartshape_Object(const Smartshape_Object&) = default;
    Smartshape_Object& operator=(const Smartshape_Object&) = default;

    // The tool that owns the shape's type (0 for none and for custom shapes).
    int32_t GetShapeToolId() const;
    // The keys, called on a stored report with the sought one: the same
    // shape number; the same system unless the sought one is 0; the same
    // centre-shape key unless the sought one is negative. So (number, 0,
    // -1) finds every segment of a shape.
    bool IsSameShapeKey(const Smartshape_Object& sought) const
    {
        return shapeId == sought.shapeId && (sought.system == 0 || system == sought.system) &&
               (sought.centreKey < 0 || centreKey == sought.centreKey);
    }
    // The shape's kind: built in or custom, its type, its custom record.
    bool SameShapeKind(const Smartshape_Object& other) const
    {
        return builtIn == other.builtIn && shapeType == other.shapeType && customRecordId == other.customRecordId;
    }
    // Key and kind: the comparison the report lists use with the ends.
    bool SameShape(const Smartshape_Object& sought) const { return IsSameShapeKey(sought) && SameShapeKind(sought); }

    bool builtIn = true;
    int16_t shapeType = -1;  // the smart-shape kind; -1 for none
    // The three keys.
    uint16_t shapeId = 0;
    int16_t system = 0;      // the drawn segment's system
    int16_t centreKey = 0;   // the segment's centre-shape key
    int16_t customRecordId = 0;
    // Where the segment was drawn (not part of the key): the direction of
    // an entry-attached shape (0 for the others), its handle points (VVPU)
    // and the id the music view's display list keeps the drawing under (0
    // when no screen list recorded it).
    struct HandlePoint {
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const HandlePoint&) const = default;
    };
    int32_t direction = 0;
    std::vector<HandlePoint> handles;
    int32_t reportReference = 0;
};

// A shape attached to measures: staff and measure of each end.
class Meas_Att_Smartshape_Object : public Multi_IMT_Attached_Report_Obj, public Smartshape_Object {
public:
    Meas_Att_Smartshape_Object() = default;
    Meas_Att_Smartshape_Object(const Smartshape_Object& shape, int16_t staff1, int16_t measure1, int16_t staff2,
                               int16_t measure2)
        : Smartshape_Object(shape)
    {
        firstStaff = staff1;
        firstMeasure = measure1;
        secondStaff = staff2;
        secondMeasure = measure2;
    }
    int32_t GetOwnerToolId() const override { return GetShapeToolId(); }
    Meas_Att_Smartshape_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Meas_Att_Smartshape_Object& o) const
    {
        return SameShape(o) && Multi_IMT_Attached_Report_Obj::IsSameItem(o);
    }
};

// A shape attached to two entries.
class Entry_Att_Smartshape_Object : public Multi_Entry_Attached_Report_Obj, public Smartshape_Object {
public:
    Entry_Att_Smartshape_Object() = default;
    Entry_Att_Smartshape_Object(const Smartshape_Object& shape, int16_t staff1, int32_t entry1, int16_t staff2,
                                int32_t entry2)
        : Multi_Entry_Attached_Report_Obj(staff1, entry1, staff2, entry2), Smartshape_Object(shape)
    {
    }
    int32_t GetOwnerToolId() const override { return GetShapeToolId(); }
    Entry_Att_Smartshape_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Entry_Att_Smartshape_Object& o) const
    {
        return SameShape(o) && Multi_Entry_Attached_Report_Obj::IsSameItem(o);
    }
};

// A shape attached to one note at each end.
class Note_Att_Smartshape_Object : public Multi_Note_Attached_Report_Obj, public Smartshape_Object {
public:
    Note_Att_Smartshape_Object() = default;
    Note_Att_Smartshape_Object(const Smartshape_Object& shape, int16_t staff1, int32_t entry1, int16_t note1,
                               int16_t staff2, int32_t entry2, int16_t note2)
        : Multi_Note_Attached_Report_Obj(staff1, entry1, note1, staff2, entry2, note2), Smartshape_Object(shape)
    {
    }
    int32_t GetOwnerToolId() const override { return GetShapeToolId(); }
    Note_Att_Smartshape_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Note_Att_Smartshape_Object& o) const
    {
        return SameShape(o) && Multi_Note_Attached_Report_Obj::IsSameItem(o);
    }
};

// A lyric hyphen or word extension: the syllable at each end.
class Lyric_Att_Smartshape_Object : public Multi_Lyric_Attached_Report_Obj, public Smartshape_Object {
public:
    Lyric_Att_Smartshape_Object() = default;
    Lyric_Att_Smartshape_Object(const Smartshape_Object& shape, int16_t staff1, int32_t entry1, int16_t lyric1,
                                int16_t staff2, int32_t entry2, int16_t lyric2)
        : Smartshape_Object(shape)
    {
        firstStaff = staff1;
        firstEntry = entry1;
        firstSyllable = lyric1;
        secondStaff = staff2;
        secondEntry = entry2;
        secondSyllable = lyric2;
    }
    int32_t GetOwnerToolId() const override { return GetShapeToolId(); }
    Lyric_Att_Smartshape_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Lyric_Att_Smartshape_Object& o) const
    {
        return SameShape(o) && Multi_Lyric_Attached_Report_Obj::IsSameItem(o);
    }
};

// The reports of items drawn across several cells of the page.
class MultiReportLists {
public:
    void Add(const Meas_Att_Smartshape_Object& report) { measAttached.push_back(report); }
    void Add(const Entry_Att_Smartshape_Object& report) { entryAttached.push_back(report); }
    void Add(const Note_Att_Smartshape_Object& report) { noteAttached.push_back(report); }
    void Add(const Lyric_Att_Smartshape_Object& report) { lyricAttached.push_back(report); }
    void Add(const Tie_Object& report) { ties.push_back(report); }
    // Removes the first report of the same class and key; false when none.
    bool Remove(const Meas_Att_Smartshape_Object& report);
    bool Remove(const Entry_Att_Smartshape_Object& report);
    bool Remove(const Note_Att_Smartshape_Object& report);
    bool Remove(const Lyric_Att_Smartshape_Object& report);
    bool Remove(const Tie_Object& report);
    // The stored report of the same class and key as the given one; null
    // when none or for a report of another class.
    const Report_Object* FindStored(const Report_Object& report) const;
    void Clear() { *this = MultiReportLists(); }
    // Appends references to the reports under the query (whole VVPU) of
    // the kinds in the mask, in the fixed order measure, entry smart
    // shapes, tuplets, group repeats, names and brackets (indexed by the
    // cell under the query), note smart shapes, ties, lyric smart shapes;
    // the tuplets and group items come from `groups` (none when null).
    // True when the result grew (page_level_hits.cpp).
    bool CollectHits(const ERECT& query, uint32_t mask, STVLIST<ITEMREF>& result,
                     const struct TrackerAuxList* groups = nullptr) const;

    std::vector<Meas_Att_Smartshape_Object> measAttached;
    std::vector<Entry_Att_Smartshape_Object> entryAttached;
    std::vector<Note_Att_Smartshape_Object> noteAttached;
    std::vector<Lyric_Att_Smartshape_Object> lyricAttached;
    std::vector<Tie_Object> ties;
};

// The multi-cell report lists of the page being drawn.
MultiReportLists& GetMultiReportLists();

class SMARTSHAPE;
// What a report names a shape by.
Smartshape_Object SmartShapeReportIdentity(const SMARTSHAPE& shape, uint16_t id);
// Removes every report of the shape from the multi-cell lists.
void RemoveSmartShapeReports(const SMARTSHAPE& shape, uint16_t id);
