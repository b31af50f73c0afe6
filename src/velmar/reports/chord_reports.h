// The reports of drawn chord symbols and their fretboards, kept with the
// screen tracker of the staff measure so that the chord tool finds, selects
// and drags the chord under the mouse.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"
#include "velmar/util/stvlist_relocatable.h"
#include "velmar/reports/report_placement.h"

struct ChordAssign;

// Where a chord piece was drawn (x before alignment or centring, y on its
// baseline).
using ChordPlacement = ReportPlacement;

// A piece of a chord attached to a beat of its staff measure.
// The assignment's position is horizOffset, its two offset words (posadd,
// lineadd) the beat words and the chord's index in the staff measure
// assignmentInci.
class Chord_Beat_Report_Obj : public Beat_Attached_Object {
public:
    int32_t GetOwnerToolId() const override { return kReportChordTool; }
    bool IsSameItem(const Chord_Beat_Report_Obj& other) const { return assignmentInci == other.assignmentInci; }
    ChordPlacement placement;
};

class Chord_Object : public Chord_Beat_Report_Obj {
public:
    Chord_Object* Clone() const override { return CloneReport(*this); }
    void OnDrawnRect(int32_t kind, const ERECT& rect) const override { RedrawReportAtRect(*this, kind, rect); }
    // The chord's line to its beat (through the marking tools).
    void DrawAttachmentLine(bool highlight, UpdateRectList* list, int16_t measureNumber) const override;
    // The copy to another measure of the same staff gets a new index there
    // and sets that measure's chord flag.
    bool MoveAssignment(int16_t newMeasure, int32_t newOffset) const override;
    void DeleteAssignment() const override;
    // What the report keeps of chord `index` of the staff measure: its
    // position, its two offset words (as the drawing files them) and the
    // index.
    void FillFromAssignment(int16_t staffNumber, int16_t measureNumber, int16_t index, const ChordAssign& chord);
    // FillFromAssignment of the stored chord; false when it is missing.
    bool LoadFromAssignment(int16_t staffNumber, int16_t measureNumber, int16_t index);
};
STV_LIST_RELOCATABLE(Chord_Object);
// A fretboard has no attachment line.
class Fretboard_Object : public Chord_Beat_Report_Obj {
public:
    Fretboard_Object* Clone() const override { return CloneReport(*this); }
    void OnDrawnRect(int32_t kind, const ERECT& rect) const override { RedrawReportAtRect(*this, kind, rect); }
    // A fretboard moves and goes with its chord symbol.
    bool MoveAssignment(int16_t, int32_t) const override { return false; }
    void DeleteAssignment() const override {}
};
STV_LIST_RELOCATABLE(Fretboard_Object);
