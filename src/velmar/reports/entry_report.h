// Entry reports: what entry drawing records of one drawn entry (a note, chord
// or rest) of one layer in one staff measure, with one note report per
// notehead. The tracker list keeps them per staff measure; tie drawing places
// its ties from them, tools find notes under the mouse with them.
//
// The redraw of a report is left to the report redraw.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "velmar/reports/lyric_report.h"
#include "velmar/reports/report_placement.h"
#include "velmar/reports/report_objects.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class ITEMREF;

// Bits of NOTEREPORT::noteFlags.
enum : uint16_t {
    kNoteReportBelowMiddle = 0x0001,
    kNoteReportTieStart = 0x0002,
    kNoteReportTieEnd = 0x0004,
    kNoteReportLayoutKind = 0x0030,  // the note's 2-bit position class (on a line, in a space...)
};
// Bits of ENTREPORT::entryFlags read by tie drawing.
enum : uint32_t {
    kEntryReportStemUp = 0x00000001,
    kEntryReportSplitStem = 0x00000002,
    kEntryReportBothStems = 0x00000006,  // either bit: the entry counts as both stem directions
    kEntryReportVoiceSide = 0x00000100,  // the entry takes a side as a voice would
    kEntryReportFixedTieDirection = 0x00002000,
    kEntryReportGrace = 0x00800000,
    kEntryReportVoiceTwo = 0x10000000,
    kEntryReportLaunchesVoiceTwo = 0x20000000,
    kEntryReportNoteEntry = 0x40000000,
};
// Bits of ENTREPORT::reportFlags.
enum : uint16_t {
    kEntryReportHasStem = 0x0001,
    kEntryReportHasAccidentals = 0x0002,
    kEntryReportHasDots = 0x0008,
    kEntryReportHidden = 0x0010,
    // Copies of the entry's layout bits 0x1, 0x20 and 0x40, compared at both
    // ends of a slur between entries in staff-style notation.
    kEntryReportLayoutShown = 0x0020,
    kEntryReportLayoutBit20 = 0x0040,
    kEntryReportLayoutBit40 = 0x0080,
};
// Parts of ENTREPORT::RedrawPart.
enum : int32_t {
    kEntryPartWhole = 0,
    kEntryPartNotes = 2,
    kEntryPartHeads = 3,
    kEntryPartStem = 4,
};
// The note id of the single note report of a rest.
constexpr int16_t kRestNoteReportId = 31;

class NOTEREPORT : public Entry_Attached_Report_Obj {
public:
    // A bare note report belongs to no tool.
    int32_t GetOwnerToolId() const override { return kReportNoTool; }
    NOTEREPORT* Clone() const override { return CloneReport(*this); }
    // The same note: flags, note word and the two side words.
    bool IsSameItem(const NOTEREPORT& other) const;
    // Every field, a missing rectangle counting as the empty one, and the
    // same drawing.
    bool operator==(const NOTEREPORT& other) const;
    bool operator!=(const NOTEREPORT& other) const { return !(*this == other); }

    int32_t noteOffsetY = 0;  // VVPU, relative to the entry's baseY
    uint16_t noteFlags = 0;
    uint32_t noteWord = 0;    // copy of the note's ENOTE flag word (note id in bits 16-20)
    int16_t sideWords[2] = {};  // the note's staff step and alteration
    int16_t noteId = 0;
    int16_t side = 0;           // where the notehead lies at its stem, 0-3
    std::optional<ERECT> accidentalRect;  // 1/64 VVPU
    std::optional<ERECT> dotRect;

    int16_t GetDisplacement() const { return sideWords[0]; }
    int16_t GetAlteration() const { return sideWords[1]; }
    // The note's position class 0-3 kept in the flags; other values store 0.
    int32_t GetLayoutKind() const { return (noteFlags & kNoteReportLayoutKind) >> 4; }
    void SetLayoutKind(int32_t kind);
};

// One articulation drawn on an entry: its index on the entry, how it was
// drawn (the scales in force and the symbol's origin, whether it was shown
// and flipped) and its rectangle (1/64 VVPU).
class Articulation_Object : public Entry_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return kReportArticulationTool; }
    Articulation_Object* Clone() const override { return CloneReport(*this); }
    bool IsSameItem(const Articulation_Object& other) const { return articulationIndex == other.articulationIndex; }

    int16_t recordWord = 0;  // the first word of the articulation's record
    ReportPlacement drawState;  // scales when drawn; the first symbol's origin (1/64 VVPU)
    uint8_t shown = 0;
    uint8_t flipped = 0;     // drawn with the definition's flipped symbol
    ERECT rect;
    int16_t articulationIndex = 0;  // moves down when an earlier articulation of the entry is removed
    uint8_t copiedRun = 0;   // 1 when drawn as a run of copies of the symbol
};

class ENTREPORT;

// The note reports of a drawn entry in note order (index = note index), with
// the entry's articulation and lyric reports.
class NOTERPTTABLE : public std::vector<NOTEREPORT> {
public:
    // The note report at an index; outside the table one shared empty note
    // report, reset on every such call, so that callers never get null.
    NOTEREPORT& ItemAt(int32_t index);
    const NOTEREPORT& ItemAt(int32_t index) const;
    // Stores the note report at index i, padding with default ones first.
    void SetNoteAt(int32_t index, const NOTEREPORT& note);
    // The index of the first note report that is the same note; -1 when none.
    int32_t FindNote(const NOTEREPORT& key, NOTEREPORT* out = nullptr) const;
    // The stored articulation, lyric or note report that is the same item as
    // the given one; null when none or for another class.
    const Report_Object* FindAttached(const Report_Object& report) const;
    Report_Object* FindAttached(const Report_Object& report);
    // Updates the same articulation (keeping a display object it has) or
    // lyric syllable, else appends it; false for a note report.
    bool AddOrUpdateAttached(const Report_Object& report);
    // Appends the other table's articulations, then, when none were there
    // before, its lyrics; false when either was appended after existing ones.
    bool AppendAttachedFrom(const NOTERPTTABLE& other);
    // Removes the same articulation or lyric syllable; the later ones of the
    // entry move down one place. False when none was removed.
    bool RemoveAttached(const Report_Object& report);
    // Appends the notes (kinds 0x2), articulations (0x4) and lyrics (0x200)
    // under the query to the results, each with the entry report; true when
    // a note was hit or the results grew (entry_report_list.cpp).
    bool HitTest(const ERECT& query, uint32_t kinds, uint32_t options, int32_t index, const ENTREPORT& entry,
                 STVLIST<ITEMREF>& results) const;
    bool operator==(const NOTERPTTABLE& other) const;
    bool operator!=(const NOTERPTTABLE& other) const { return !(*this == other); }

    std::vector<Articulation_Object> articulations;
    std::vector<Lyric_Object> lyrics;
};

class ENTREPORT : public IMT_Attached_Report_Obj {
public:
    int16_t layer = 0;
    int32_t entryNumber = 0;
    int32_t elapsed = 0;
    int16_t notatedDuration = 0;
    int16_t duration = 0;
    int16_t noteCount = 0;
    uint32_t layoutWord = 0;
    uint32_t entryFlags = 0;
    uint32_t shortNoteMark = 0;
    ERECT stemRect;
    ERECT stemExtraRect;
    int16_t stemOffset = 0;   // VVPU from the left edge to the stem; chords with seconds only
    uint16_t reportFlags = 0;
    int32_t rightExtent = 0;  // VVPU: right edge of the dots, else of the bounds
    int32_t leftExtent = 0;   // VVPU: left edge of the accidentals, else of the bounds
    int32_t baseY = 0;        // VVPU: a note's y is baseY + its noteOffsetY (the vertical offset)
    int16_t columnWidth = 0;  // VVPU: 0 unless the noteheads lie on both sides of the stem
    int32_t rightColumnX = 0; // VVPU: the x of the right column of noteheads
    NOTERPTTABLE noteTable;
    int32_t entryX = 0;
    int32_t noteLeft = 0;
    int32_t dotStart = 0;
    int32_t stemX = 0;
    float drawScale = 100.0f;
    int32_t refLineOffset = 0;
    uint8_t drawFlag = 0;
    // 1 or 2 while the entry is drawn in a staff-style notation, else 0.
    int32_t notationMode = 0;

    int32_t GetOwnerToolId() const override { return kReportSimpleEntryTool; }
    ENTREPORT* Clone() const override { return CloneReport(*this); }
    // The bounds in 1/64 VVPU, united with the two stem rectangles when the
    // stem belongs to the entry's extent.
    ERECT GetRect() const override;
    ERECT GetRectCopy() const override;
    // The same entry.
    bool IsSameItem(const ENTREPORT& other) const { return entryNumber == other.entryNumber; }
    // Every field, the note table with its lists, and the same drawing.
    bool operator==(const ENTREPORT& other) const;
    bool operator!=(const ENTREPORT& other) const { return !(*this == other); }
    // Redraws the whole entry (part 0).
    void Redraw(int32_t kind) const override { RedrawPart(kEntryPartWhole, kind, nullptr); }
    // Paints one part of the entry in a redraw kind, its device rectangle
    // into the list when given: the whole entry with its stem, the
    // noteheads alone, the stem widened by 4 VVPU each side, or each note
    // report; any other part paints nothing.
    void RedrawPart(int32_t part, int32_t kind, UpdateRectList* list) const;
    // Redraws every note report, or only those with the note id when it is
    // not 0.
    void RedrawNotes(int32_t kind, int16_t noteId) const;
    // Moves the bounds and, when they belong to the extent, the stem
    // rectangles by (dx, dy) VVPU.
    void OffsetBy(int32_t dx, int32_t dy);
    bool IsStemUp() const { return (entryFlags & kEntryReportStemUp) != 0; }
    bool IsNoteEntry() const { return (entryFlags & kEntryReportNoteEntry) != 0; }
    bool IsHidden() const { return (reportFlags & kEntryReportHidden) != 0; }

    // The note report at an index; a shared empty report outside the table.
    const NOTEREPORT& NoteAt(int32_t index) const;
    // The y of note i in the staff (baseY + its offset).
    int32_t NoteY(int32_t index) const { return baseY + NoteAt(index).noteOffsetY; }
    int16_t FindNoteById(int16_t id) const;
    // The note report with the id; the first note's when no note has it
    // (shapes made without notes name note 0), null for an entry without
    // note reports.
    const NOTEREPORT* FindNoteOrFirst(int16_t id) const;
    bool IsFirstNote(int32_t index) const { return index == 0; }
    bool IsLastNote(int32_t index) const { return noteCount == index + 1; }
    bool IsAtOrAboveTopNote(int32_t y) const;
    bool IsAtOrBelowBottomNote(int32_t y) const;
    // The note above (below) lies less than 24 VVPU away.
    bool HasSecondAbove(int32_t index) const;
    bool HasSecondBelow(int32_t index) const;
    // Notes below index n (all for n outside 0..noteCount) whose note word has
    // bit 29 (kind 1) or bit 30 (other kinds).
    int16_t CountNotesWithWordBit(int32_t n, int16_t kind) const;
    // Notes whose flag word has the tie end (kind 1) or tie start bit.
    int16_t CountNotesWithFlag(int16_t kind) const;
    bool NoteHasFlag(int32_t index, int16_t kind) const;
    // A hidden entry's report keeps no notes: note count 0 and not a note
    // entry.
    void DropNotesIfHidden();
};

class TENTRY;

// What drawing measured of one entry, for its report. Rectangles in 1/64
// VVPU; a part that was not drawn stays empty. The per-note arrays hold one
// rectangle per note slot (twelve) and may be null.
struct DrawnEntryReportArgs {
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
    uint32_t shortNoteMark = 0;  // 4 below a quarter drawn alone; 1, 2, 3 first, inner, last of a group
    ERECT bounds;                // the noteheads, or the rest
    ERECT stemRect;
    ERECT stemExtraRect;         // the flags of an entry drawn alone
    bool stemUp = false;
    ERECT dotsBounds;
    ERECT accidentalsBounds;
    const ERECT* dotRects = nullptr;
    const ERECT* accidentalRects = nullptr;
    const ERECT* noteRects = nullptr;
    float drawScale = 100.0f;
    uint8_t drawFlag = 0;        // the entry begins its voice in the system
};
// The report of a drawn entry: the entry's identity and layout values, its
// extents, and one note report per note (a rest: one with note id 31 and
// the rest's bounds, note count 0). A stem that was not drawn (whole notes,
// rests) shrinks to the point where it would attach.
ENTREPORT MakeDrawnEntryReport(const TENTRY& entry, const DrawnEntryReportArgs& args);

STV_LIST_RELOCATABLE(ENTREPORT);

// An entry report kept by a measuring tie collector with its keys.
struct TEMP_ENTREPORT {
    int16_t systemId = 0;
    int16_t staffId = 0;
    int16_t measure = 0;
    ENTREPORT report;
};
