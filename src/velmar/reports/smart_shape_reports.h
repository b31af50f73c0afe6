// The reports the page drawer keeps of drawn smart shapes, one per drawn
// segment, and the lists of multi-cell reports that hold them (with the
// ties). A report names its shape by id and identity (built-in or custom,
// the type or -1, the custom record id) and by its two ends.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/reports/report_objects.h"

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

class Smartshape_Object : public Report_Object {
public:
    Smartshape_Object() = default;
    Smartshape_Object(uint16_t id, bool builtIn, int16_t type, int16_t customId)
        : shapeId(id), builtIn(builtIn), shapeType(type), customRecordId(customId)
    {
    }
    // The tool that owns the shape's type (0 for none and for custom shapes).
    int32_t GetOwnerToolId() const override;
    Smartshape_Object* Clone() const override { return CloneReport(*this); }
    bool SameShape(const Smartshape_Object& other) const
    {
        return shapeId == other.shapeId && builtIn == other.builtIn && shapeType == other.shapeType &&
               customRecordId == other.customRecordId;
    }

    uint16_t shapeId = 0;
    bool builtIn = true;
    int16_t shapeType = -1;
    int16_t customRecordId = 0;

    // Where the segment was drawn (not part of the key): its system and
    // centre-shape key, the direction of an entry-attached shape (0 for the
    // others), its handle points (VVPU) and the caller's report reference.
    struct HandlePoint {
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const HandlePoint&) const = default;
    };
    int16_t system = 0;
    int16_t centreKey = 0;
    int32_t direction = 0;
    std::vector<HandlePoint> handles;
    int32_t reportReference = 0;
};

// A shape attached to measures: staff and measure of each end.
class Meas_Att_Smartshape_Object : public Smartshape_Object {
public:
    Meas_Att_Smartshape_Object() = default;
    Meas_Att_Smartshape_Object* Clone() const override { return CloneReport(*this); }
    Meas_Att_Smartshape_Object(const Smartshape_Object& shape, int16_t staff1, int16_t measure1, int16_t staff2,
                               int16_t measure2)
        : Smartshape_Object(shape), startStaff(staff1), startMeasure(measure1), endStaff(staff2),
          endMeasure(measure2)
    {
    }
    bool IsSameItem(const Meas_Att_Smartshape_Object& o) const
    {
        return SameShape(o) && startStaff == o.startStaff && startMeasure == o.startMeasure &&
               endStaff == o.endStaff && endMeasure == o.endMeasure;
    }
    int16_t startStaff = 0;
    int16_t startMeasure = 0;
    int16_t endStaff = 0;
    int16_t endMeasure = 0;
};

// A shape attached to two entries.
class Entry_Att_Smartshape_Object : public Smartshape_Object {
public:
    Entry_Att_Smartshape_Object() = default;
    Entry_Att_Smartshape_Object* Clone() const override { return CloneReport(*this); }
    Entry_Att_Smartshape_Object(const Smartshape_Object& shape, int16_t staff1, int32_t entry1, int16_t staff2,
                                int32_t entry2)
        : Smartshape_Object(shape), startStaff(staff1), startEntry(entry1), endStaff(staff2), endEntry(entry2)
    {
    }
    bool IsSameItem(const Entry_Att_Smartshape_Object& o) const
    {
        return SameShape(o) && startStaff == o.startStaff && startEntry == o.startEntry && endStaff == o.endStaff &&
               endEntry == o.endEntry;
    }
    int16_t startStaff = 0;
    int32_t startEntry = 0;
    int16_t endStaff = 0;
    int32_t endEntry = 0;
};

// A shape attached to one note at each end.
class Note_Att_Smartshape_Object : public Smartshape_Object {
public:
    Note_Att_Smartshape_Object() = default;
    Note_Att_Smartshape_Object* Clone() const override { return CloneReport(*this); }
    Note_Att_Smartshape_Object(const Smartshape_Object& shape, int16_t staff1, int32_t entry1, int16_t note1,
                               int16_t staff2, int32_t entry2, int16_t note2)
        : Smartshape_Object(shape), startStaff(staff1), startEntry(entry1), startNoteId(note1), endStaff(staff2),
          endEntry(entry2), endNoteId(note2)
    {
    }
    bool IsSameItem(const Note_Att_Smartshape_Object& o) const
    {
        return SameShape(o) && startStaff == o.startStaff && startEntry == o.startEntry &&
               startNoteId == o.startNoteId && endStaff == o.endStaff && endEntry == o.endEntry &&
               endNoteId == o.endNoteId;
    }
    int16_t startStaff = 0;
    int32_t startEntry = 0;
    int16_t startNoteId = 0;
    int16_t endStaff = 0;
    int32_t endEntry = 0;
    int16_t endNoteId = 0;
};

// A lyric hyphen or word extension: the syllable at each end.
class Lyric_Att_Smartshape_Object : public Smartshape_Object {
public:
    Lyric_Att_Smartshape_Object() = default;
    Lyric_Att_Smartshape_Object* Clone() const override { return CloneReport(*this); }
    Lyric_Att_Smartshape_Object(const Smartshape_Object& shape, int16_t staff1, int32_t entry1, int16_t lyric1,
                                int16_t staff2, int32_t entry2, int16_t lyric2)
        : Smartshape_Object(shape), startStaff(staff1), startEntry(entry1), startLyricNum(lyric1), endStaff(staff2),
          endEntry(entry2), endLyricNum(lyric2)
    {
    }
    bool IsSameItem(const Lyric_Att_Smartshape_Object& o) const
    {
        return SameShape(o) && startStaff == o.startStaff && startEntry == o.startEntry &&
               startLyricNum == o.startLyricNum && endStaff == o.endStaff && endEntry == o.endEntry &&
               endLyricNum == o.endLyricNum;
    }
    int16_t startStaff = 0;
    int32_t startEntry = 0;
    int16_t startLyricNum = 0;
    int16_t endStaff = 0;
    int32_t endEntry = 0;
    int16_t endLyricNum = 0;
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
    void Clear() { *this = MultiReportLists(); }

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
