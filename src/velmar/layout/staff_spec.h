// StaffSpec: the attributes of one staff at one place in the score: a copy
// of the staff's stored record (StaffRecord, other record 231) with the staff
// styles in effect there applied over it, the keys of the per-staff records
// that a style can redirect, and the range over which the value holds.
//
// A plain value: copied by assignment, no owned memory. Staff spec lists
// keep their elements contiguously in exactly this layout, so it is packed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/util/measure_position.h"

struct AltNotationInfo;
struct FONTSPEC;
class NAMEPOS;

// Flag word A (byte 10): the notation style bits.
enum : uint16_t {
    kStaffFlagNoteShapes = 0x0080,  // notation style 3
    kStaffFlagTablature = 0x0200,   // notation style 4
    kStaffFlagPercussion = 0x2000,  // notation style 2
};

// Tags of the record keys a StaffSpec holds: the staff's own, or a style's.
enum : uint16_t {
    kStaffNoteShapeTag = 1062,
    kStyleNoteShapeTag = 1063,
    kStaffPercussionTag = 132,
    kStylePercussionTag = 133,
    kStaffFullNamePosTag = 181,
    kStyleFullNamePosTag = 182,
    kStaffAbbrevNamePosTag = 179,
    kStyleAbbrevNamePosTag = 180,
};

#pragma pack(push, 1)

// The stored staff record: 84 bytes, seven 12-byte incidences.
struct StaffRecord {
    int16_t bottomBarlineOffset = 0;   // VVPU
    uint16_t tabBytes = 0;
    uint16_t notationWord = 0xE700;    // bits 0-3 kind, 4-7 layer, 8-15 options
    int16_t fontId = 0;                // with flag A 0x0020
    uint16_t fontSizeEffects = 0;      // size in the high byte, effects in the low byte
    uint16_t flagsA = 0;
    uint16_t clefWord = 0;             // low byte clef, high byte transposition clef
    uint16_t lineWordLow = 0;          // bit 0 custom lines, bits 5-15 mask bits 0-10
    int16_t lineWordHigh = 5;          // line count, or mask bits 11-26
    int16_t topBarlineOffset = 0;      // VVPU
    int16_t transposition = 0;
    uint16_t flagsB = 0;
    uint16_t restStepsLong = 0xFCFC;   // low byte breve and longer, high byte whole
    uint16_t restStepsShort = 0xFCFC;  // low byte half, high byte quarter and shorter
    int16_t refLineStep = -4;
    uint16_t fullNameId = 0;
    uint16_t abbrevNameId = 0;
    uint16_t repeatDotSteps = 0xFDFB;  // high byte upper dot, low byte lower dot
    int32_t lineSpacing = 1536;        // 1/64 VVPU
    int32_t tabOffset = -1024;         // 1/64 VVPU
    uint16_t flagsC = 0x241F;
    uint16_t fretInstId = 0;
    int32_t tabMetrics[6] = {};        // 1/64 VVPU
    uint16_t flagsD = 0x001F;
    uint8_t reserved[10] = {};
};
static_assert(sizeof(StaffRecord) == 84);
static_assert(offsetof(StaffRecord, flagsA) == 10);
static_assert(offsetof(StaffRecord, lineSpacing) == 36);
static_assert(offsetof(StaffRecord, flagsC) == 44);
static_assert(offsetof(StaffRecord, tabMetrics) == 48);
static_assert(offsetof(StaffRecord, flagsD) == 72);

// A record key: tag and id (cmper).
struct StaffRecordKey {
    uint16_t tag = 0;
    uint16_t id = 0;
};
static_assert(sizeof(StaffRecordKey) == 4);

struct StaffSpec {
    StaffRecord record;
    uint16_t staffId = 0;
    StaffRecordKey noteShapeKey{kStaffNoteShapeTag, 0};
    StaffRecordKey percussionKey{kStaffPercussionTag, 0};
    StaffRecordKey fullNamePosKey{kStaffFullNamePosTag, 0};
    StaffRecordKey abbrevNamePosKey{kStaffAbbrevNamePosTag, 0};
    MeasRange validRange{};
    uint8_t stylesApplied = 0;

    // Whether the staff uses percussion notation (flag A 0x2000).
    bool IsPercussionStyle() const;

    // ---- The spec in effect at a point, and what layout asks of it ----
    StaffSpec() = default;
    // The staff's attributes at a measure and VDU position. Least form: the
    // staff's own stored record (the defaults for a staff without one);
    // staff styles are not applied yet, so the range is the whole score.
    StaffSpec(int16_t staff, int16_t measure, int32_t vdu);
    // The alternate notation: kind and layer from bits 0-3 and 4-7 of the
    // notation word; the switches keep their defaults.
    void GetNotationInfo(AltNotationInfo* out) const;
    // 2 percussion, else 4 tablature, else 3 note shapes, else 1.
    int16_t GetNotationStyle() const;
    // 2 for flag C 0x0040, 3 for 0x0020, else 1.
    int16_t GetStemMode() const;
    // The value plus the reference-line step times half the line spacing.
    int32_t OffsetByRefLine(int32_t value) const;
    // Loads the program's notehead-shape table from the staff's note-shape
    // key on a note-shape staff; true when it did.
    bool PrepareNoteShapes() const;
    // The percussion map of a percussion staff (see PreparePercussionMap).
    void PreparePercussionMap() const;
    // The staff's stored record alone (no staff styles applied yet); false
    // when the staff does not exist.
    bool LoadStaff(int16_t staff);
    // Hide mode 1 to 4 (bits 14-15 of flag word C, plus 1).
    int16_t GetHideMode() const;
    // Mode 3, or mode 2 while the score is current.
    bool IsHiddenInCurrentPart() const;
    // Left out of the current view: mode 4 always, modes 2 and 3 when hidden
    // in this part while page view is shown.
    bool IsStaffHidden() const;
    // The bottom staff line for a staff whose top is at y VVPU, at a size
    // percentage; 1/64 VVPU.
    int32_t BottomLinePosVvpu64(int32_t y, int32_t percent) const;
    // ---- Used by entry layout (staff_spec_layout.cpp) ----
    // The staff's own music font (flag A 0x0020) or the document's default
    // music font.
    void GetMusicFont(FONTSPEC* out) const;
    // Whether the staff shows its transposition clef (high byte of the clef
    // word) in place of its own clef: the view shows the score transposed and
    // the transposition word's bit 15 asks for it.
    bool UsesTranspositionClef() const;
    // ---- Names (staff_spec_names.cpp) ----
    // The name position of the staff: its own (full or abbreviated) when the
    // stored position has bit 3, else the document default of that kind.
    void GetNamePosition(bool abbreviated, NAMEPOS* out) const;
    // The text-block id of the full or abbreviated name (0 = none).
    uint16_t GetNameBlock(bool abbreviated) const { return abbreviated ? record.abbrevNameId : record.fullNameId; }
    // Shown in a part when flag A bit 3 is set; in the score unless flag B
    // bit 8 is set.
    bool IsNameShown(bool inPart) const;
    // ---- Clefs (staff_spec_clef.cpp) ----
    // The staff step of the reference line counted from the clef's
    // reference step (its middle C; -10 on a percussion staff): where a note
    // on the reference line lies above middle C.
    int16_t ClefBaseStep(int16_t clef) const;
    // ---- Staff lines (staff_spec_draw_lines.cpp) ----
    // The line indices from the top reference line down (0 = the reference
    // line): 0 .. count - 1 for standard lines, the set mask bits less 11 for
    // custom lines. At most 27.
    int32_t GetLineIndices(int32_t* indices) const;
    // The top staff line for a staff whose reference is at y VVPU, at a size
    // percentage; 1/64 VVPU.
    int32_t TopLinePosVvpu64(int32_t y, int32_t percent) const;
    // Where barlines end below the staff: the bottom line plus the bottom
    // barline offset, scaled; 1/64 VVPU.
    int32_t BottomBarlinePos(int32_t y, int32_t percent) const;
    // Draws the staff's lines from x for width VVPU, the staff's reference at
    // y, in the document's staff-line width.
    void DrawStaffLines(int32_t x, int32_t y, int32_t width, int32_t percent) const;
};

// The program's notehead-shape table as the last staff that prepared one left it.
class NOTESHAPES_LIST;
NOTESHAPES_LIST& GetCurrentNoteShapes();
static_assert(sizeof(StaffSpec) == 115);
static_assert(offsetof(StaffSpec, staffId) == 84);
static_assert(offsetof(StaffSpec, validRange) == 102);

#pragma pack(pop)

// The other record that stores a staff.
constexpr uint16_t kStaffRecordTag = 231;
// The staff line mask holds this many lines.
constexpr int32_t kStaffLineMaskBits = 27;
// Notation styles of a staff.
constexpr int16_t kPercussionStyle = 2;
constexpr int16_t kTablatureStyle = 4;
