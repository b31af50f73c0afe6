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

#include "velmar/records/fontspec.h"
#include "velmar/records/measure_position.h"
#include "velmar/records/staff_attr_mask.h"
#include "velmar/records/staff_flags.h"

struct AltNotationInfo;
struct INSTUSED;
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
    uint16_t flagsC = kStaffCDefault;
    uint16_t fretInstId = 0;
    int32_t tabMetrics[6] = {};        // 1/64 VVPU
    uint16_t flagsD = 0x001F;
    uint8_t reserved[10] = {};

    // Reads the staff's 84 bytes in the current part; anything else read
    // leaves the slot-kind-0 defaults and answers false.
    bool Load(int16_t staff);
    // Writes the seven incidences and deletes any beyond them.
    bool Save(int16_t staff) const;
    // Kind 1 (a non-staff slot): two lines, no barlines, hide mode 1; any
    // other kind: every field up to flag word D back to its default.
    void SetDefaultsForSlotKind(int16_t kind);
};
static_assert(sizeof(StaffRecord) == 84);
static_assert(offsetof(StaffRecord, flagsA) == 10);
static_assert(offsetof(StaffRecord, lineSpacing) == 36);
static_assert(offsetof(StaffRecord, flagsC) == 44);
static_assert(offsetof(StaffRecord, tabMetrics) == 48);
static_assert(offsetof(StaffRecord, flagsD) == 72);

// A staff's line set-up, compared byte for byte when staff lines are
// broken into stretches: 11 bytes.
struct StaffLineLayout {
    uint8_t custom = 0;
    int16_t lineCount = 0;     // standard staves, else 0
    uint32_t customMask = 0;   // custom staves, else 0
    int32_t lineSpacing = 0;   // 1/64 VVPU, quantised to whole even VVPU
};
static_assert(sizeof(StaffLineLayout) == 11);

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

    // ---- Construction and loading (staff_spec_record.cpp) ----
    // The record defaults, staff id 0, the staff's own key tags with id 0,
    // an all-zero range.
    StaffSpec() = default;
    // Defaults, then the staff's stored record (LoadStaff).
    explicit StaffSpec(int16_t staff);
    // The staff's attributes with the staff styles assigned at the point
    // applied (LoadAt with the program version word).
    StaffSpec(int16_t staff, int16_t measure, int32_t vdu);
    StaffSpec(int16_t staff, const MeasPos& point);
    // A staff slot loads its staff; a non-staff slot takes the defaults of
    // slot kind 1.
    explicit StaffSpec(const INSTUSED& slot);
    // Defaults, then the slot-kind defaults of kind 0 or 1 (other kinds: 0;
    // kind 2 keeps the plain defaults).
    static StaffSpec ForSlotKind(int16_t kind);
    // The stored record alone; on success the staff id and the four keys
    // name the staff, the range is cleared and no style counts as applied.
    // False, with the record at the slot-kind-0 defaults and the rest
    // untouched, when the staff has no full record.
    bool LoadStaff(int16_t staff);
    // LoadStaff, then the styles in effect at the point; the answer is
    // LoadStaff's.
    bool LoadAt(int16_t staff, int16_t measure, int32_t vdu, uint32_t version);
    bool LoadAtPoint(int16_t staff, const MeasPos& point, uint32_t version);
    // Writes the record; when the hide mode changed in a way the score or
    // the parts show, refreshes the staff's slot in their staff systems.
    bool SaveStaff(int16_t staff) const;
    // A default spec with the given clef, transposition clef, transposition
    // word (each when given) and names (new text blocks), saved as the staff.
    bool InitNewStaff(int16_t staff, const int16_t* clef, const int16_t* transpositionClef,
                      const int16_t* transposition, const char* fullName, const char* abbrevName);
    // Sets or clears flag A 0x1000 by whether the staff has style assignments
    // in the score or in any part; answers the finding.
    bool RefreshHasStyleAssignments(int16_t staff);

    // ---- Staff styles at a position (staff_spec_at_point.cpp) ----
    // Lays every style assigned over the point over the record just loaded,
    // in assignment order, and narrows the valid range to the stretch where
    // the same assignments apply. False, nothing changed, for point (0, 0).
    bool ApplyStylesAt(int16_t staff, const MeasPos& point, uint32_t version);
    // Moves the spec to a point: reloads only when the point lies outside
    // the valid range.
    bool UpdateAtPoint(int16_t measure, int32_t vdu);
    // The spec of the range after (before) the valid range; false at the end
    // (start) of the score or without a staff.
    bool ReloadAfterPoint();
    bool ReloadBeforePoint();
    StaffLineLayout GetLineLayout() const;
    void SetLineLayout(const StaffLineLayout& layout);

    // ---- Notation (staff_spec_accessors.cpp) ----
    // The notation info as the record stores it (current layout).
    StaffAttrMask GetNotationInfo() const;
    void GetNotationInfo(AltNotationInfo* out) const;
    // Writes kind, layer and the thirteen options; other bits stay.
    void SetNotationInfo(const StaffAttrMask& info);
    void SetNotationInfo(const AltNotationInfo& info);
    // Kind, layer, the notation-word option bits and flag word D bits 0-2
    // equal (options 12 and 13 are not compared).
    bool NotationWordEqual(const StaffSpec& other) const;
    // 2 percussion, else 4 tablature, else 3 note shapes, else 1.
    int16_t GetNotationStyle() const;
    // Clears the three style bits of flag A and sets the one of the style.
    void SetNotationStyleFlags(int16_t style);
    // Writes kind, layer and options 1-6 in the notation word's older layout
    // (see ReadOldNotationWord); bits 13-14 and the other words stay.
    void SetNotationInfoOldLayout(const StaffAttrMask& info);
    // Loads the program's notehead-shape table: from the staff's note-shape
    // key on a note-shape staff, else from the document's own shapes when
    // the document draws every staff with them. True when it loaded.
    bool PrepareNoteShapes() const;
    // The percussion map of a percussion staff (see PreparePercussionMap).
    void PreparePercussionMap() const;
    // Whether markings of the category on the layer go by a staff list.
    bool UsesStaffListForCategory(int16_t category, int16_t layer) const;

    // ---- Small accessors (staff_spec_accessors.cpp) ----
    int16_t GetTopBarlineOffset() const { return record.topBarlineOffset; }
    void SetTopBarlineOffset(int16_t v) { record.topBarlineOffset = v; }
    int16_t GetBottomBarlineOffset() const { return record.bottomBarlineOffset; }
    void SetBottomBarlineOffset(int16_t v) { record.bottomBarlineOffset = v; }
    void SetHalfRestStep(int8_t v);
    void SetQuarterRestStep(int8_t v);
    void SetLowerDotStep(int8_t v);
    void SetUpperDotStep(int8_t v);
    // n rounded up to even (at least 2), stored in 1/64 VVPU.
    void SetLineSpacingVvpu(int32_t n);
    // The stored spacing in whole VVPU: rounded, up to even, at least 2.
    int32_t GetLineSpacing() const;
    int32_t GetLineSpacing64() const { return GetLineSpacing() * 64; }
    void SetFlagsA(bool on, uint16_t bits);
    void SetFlagsB(bool on, uint16_t bits);
    void SetFlagsC(bool on, uint16_t bits);
    // Inverted flags: cleared when on is true.
    void SetNotationOption12(bool on);
    void SetNotationOption13(bool on);
    void SetFlagB0008Inverted(bool on);
    // The show-flag family: each sets its bit off when the argument is true
    // and on when it is false.
    void ShowFlagA0010(bool off) { SetFlagsA(!off, kStaffAStyledBit4); }
    void ShowFlagB0100(bool off) { SetFlagsB(!off, kStaffBNoNameInScore); }
    void ShowFlagB0080(bool off) { SetFlagsB(!off, kStaffBNoBarlines); }
    void ShowFlagB0040(bool off) { SetFlagsB(!off, kStaffBNoRepeatBars); }
    void ShowFlagA0400(bool off) { SetFlagsA(!off, kStaffANoMeasureNumbers); }
    void ShowFlagA0001(bool off) { SetFlagsA(!off, kStaffANeverHide); }
    // Flag word B bits 10 and 9 and flag word A bits 6 and 15, inverted: on
    // clears the bit, off sets it.
    void SetFlag22Bit10Inverse(bool on) { SetFlagsB(!on, kStaffBDisplayOption10); }
    void SetFlag22Bit9Inverse(bool on) { SetFlagsB(!on, kStaffBNoTextRepeats); }
    void SetFlag10Bit6Inverse(bool on) { SetFlagsA(!on, kStaffAUpperDotHidden); }
    void SetFlag10Bit15Inverse(bool on) { SetFlagsA(!on, kStaffALowerDotHidden); }
    // What a staff shows by default: the notation word's low byte and bit 11
    // cleared, its other high bits set; flag word D bits 0-2 set.
    void ResetDisplayFlags();
    // The line spacing in whole VVPU as layout uses it (see
    // QuantiseLineSpacing), and the same in 1/64 VVPU.
    int32_t LineSpacingSteps() const { return GetLineSpacing(); }
    int32_t LineSpacingVvpu64() const { return GetLineSpacing64(); }
    // Hide bits cleared to show, set to hide: 0x100 of the first flag word,
    // 0x08, 0x20 and 0x10 of the second.
    void SetShownA(bool show) { SetFlagsA(!show, kStaffANoMeasureRests); }
    void SetShownD(bool show) { SetFlagsB(!show, kStaffBNoClefs); }
    void SetShownB(bool show) { SetFlagsB(!show, kStaffBNoKeySigs); }
    void SetShownC(bool show) { SetFlagsB(!show, kStaffBNoTimeSigs); }
    int16_t GetTransposition() const { return record.transposition; }
    // The music font held in the record (words 6 and 8).
    FONTSPEC GetFontSpec() const;
    // Stores a font in words 6 and 8 (the size in the high byte).
    void SetFontSpec(const FONTSPEC& font);

    // ---- Tablature (staff_spec_tablature.cpp) ----
    // Makes the staff a tablature staff of its fret instrument's strings:
    // lines, repeat dots, tablature flags and metrics, stem mode, and the
    // line spacing its music font asks for. keepClef true keeps the clef and
    // takes the document's tablature font and a tablature offset; false sets
    // the tablature clef.
    void SetUpTablature(bool keepClef);

    // ---- The oldest record layout (staff_spec_oldest.cpp) ----
    // Converts a staff record of the oldest 36-byte layout: staff 0xFFFF
    // (-1) converts the record in memory; any other staff reads its 36
    // bytes first and saves the converted record afterwards.
    void UpgradeFromOldestRecord(int16_t staff);
    // Standard staves: the line count word; custom staves: meaningless.
    int16_t GetStaffLines() const { return record.lineWordHigh; }
    void SetLineCount(int16_t n);
    uint32_t GetCustomLineMask() const;
    void SetCustomLineMask(uint32_t mask);
    bool HasCustomLine(int32_t position) const;
    void SetCustomLine(int32_t position, bool on);
    bool IsCustomLines() const { return (record.lineWordLow & 0x0001) != 0; }
    // Custom: the set mask bits (0 without a mask); standard: the count
    // word; at most 100.
    int32_t CountStaffLines() const;
    // The rest step for a duration (VDU).
    int16_t GetRestPosition(int32_t duration) const;
    // 2 for flag C 0x0040 alone, 3 for 0x0020 alone, else 1.
    int16_t GetStemMode() const;
    void SetStemMode(int16_t mode);
    bool IsNonStaffSlot() const { return (record.flagsA & kStaffANonStaffSlot) != 0; }
    // The value plus the reference-line step times half the line spacing.
    int32_t OffsetByRefLine(int32_t value) const;

    // ---- Hide modes (staff_spec_lines.cpp) ----
    // Hide mode 1 to 4 (bits 14-15 of flag word C, plus 1).
    int16_t GetHideMode() const;
    // Modes 1-4; any other value gives mode 1.
    void SetHideMode(int16_t mode);
    // Mode 3, or mode 2 while the score is current.
    bool IsHiddenInCurrentPart() const;
    // Left out of the current view: mode 4 always, modes 2 and 3 when hidden
    // in this part while page view is shown.
    bool IsStaffHidden() const;
    bool UpgradeLegacyFlags();
    void ApplyLegacyModeFlag();
    void StoreLegacyModeFlag();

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
    // The plain text of the full or abbreviated name of the staff (the one
    // this spec was built for) on one line; see GetStaffNameAt
    // (staff_name_text.h).
    int32_t GetStaffName(int16_t staff, char* buffer, int32_t size, int32_t defaultKind, bool fullName,
                         bool useDefault) const;
    // Shown in a part when flag A bit 3 is set; in the score unless flag B
    // bit 8 is set.
    bool IsNameShown(bool inPart) const;
    // ---- Clefs (staff_spec_clef.cpp) ----
    // The staff step of the reference line counted from the clef's
    // reference step (its middle C; -10 on a percussion staff): where a note
    // on the reference line lies above middle C.
    int16_t ClefBaseStep(int16_t clef) const;

    // ---- Staff line geometry (staff_spec_lines.cpp) ----
    // Line i from the top: its offset below the reference position in 1/64
    // VVPU (0 outside the lines), and in VVPU.
    int32_t LinePos64(int32_t i) const;
    int32_t LinePosVvpu(int32_t i) const;
    int32_t TopLinePos(int32_t y) const;
    int32_t BottomLinePos(int32_t y) const;
    // For a staff whose reference is at y VVPU, at a size percentage; 1/64 VVPU.
    int32_t TopLinePosVvpu64(int32_t y, int32_t percent) const;
    int32_t BottomLinePosVvpu64(int32_t y, int32_t percent) const;
    int32_t StaffHeight(int32_t percent) const;
    // Where barlines start above the top line and end below the bottom line;
    // 1/64 VVPU.
    int32_t TopBarlinePos(int32_t y, int32_t percent) const;
    int32_t BottomBarlinePos(int32_t y, int32_t percent) const;
    // Positions v in VVPU relative to the reference position.
    bool IsWithinStaff(int32_t v) const;
    bool IsOnLinePosition(int32_t v) const;
    bool IsInSpace(int32_t v) const { return !IsOnLinePosition(v); }
    bool IsNearActualLine(int32_t v) const;
    bool IsLedgerPosition(int32_t v) const;
    bool IsSpaceInsideStaff(int32_t v) const;
    bool IsSpaceOutsideStaff(int32_t v) const;
    // Whether a line lies r line spaces below the reference.
    bool HasLineAt(int32_t r) const;
    // 0 on a staff line, 1 on a ledger-line position, 2 in a space inside
    // the staff, 3 in a space outside it.
    int32_t ClassifyPosition(int32_t v) const;
    // Moves v off the nearest staff line in the direction given.
    int32_t AvoidStaffLine(int32_t v, int32_t direction, bool centreInSpace, int32_t tolerance) const;
    // The height of the staff line nearest to v (VVPU relative to the
    // reference position) when it lies within the tolerance of v, else v;
    // between two lines equally near, the one on the direction's side (above
    // for any direction but -1). v unchanged when the staff has no lines.
    // Mode 0 is the only mode.
    int32_t SnapToNearestLine(int32_t v, int32_t direction, int32_t mode, int32_t tolerance) const;
    // Presets: 1 one line, 2 no lines, 3 one line with short barlines, else
    // the standard five lines; GetLinePreset answers 0-3 for those shapes
    // (0 the standard one) and 4 for anything else.
    void SetLinePreset(int32_t preset);
    int32_t GetLinePreset() const;
    // Draws the staff's lines from x for width VVPU, the staff's reference at
    // y, in the document's staff-line width at the percentage.
    void DrawStaffLines(int32_t x, int32_t y, int32_t width, int32_t percent) const;
};

// The program's notehead-shape table as the last staff that prepared one left it.
class NOTESHAPES_LIST;
NOTESHAPES_LIST& GetCurrentNoteShapes();
static_assert(sizeof(StaffSpec) == 115);
static_assert(offsetof(StaffSpec, staffId) == 84);
static_assert(offsetof(StaffSpec, validRange) == 102);

#pragma pack(pop)

// The other records of staves, staff styles and style assignments.
constexpr uint16_t kStaffRecordTag = 231;
constexpr uint16_t kStaffStyleRecordTag = 232;
constexpr uint16_t kStaffStyleAssignTag = 233;
// The program version word every load of staff attributes passes; older
// words select older rules.
constexpr uint32_t kStaffVersionWord = 0x10000402;
// Below this version word mask A bit 0x0800 of a style is applied.
constexpr uint32_t kStaffVersionOldA0800 = 0x0E000220;
// The staff of internal scratch frames; it cannot be deleted.
constexpr int16_t kPlaceholderStaffId = 0x7FFF;
// Custom-line mask position of the reference (a standard staff's top line).
constexpr int32_t kCustomLineReference = 11;
constexpr int32_t kMaxCustomStaffLines = 27;
constexpr int32_t kMaxCountedStaffLines = 100;
inline int32_t MaxCustomStaffLines() { return kMaxCustomStaffLines; }
inline int32_t GetMaxCustomStaffLine() { return kCustomLineReference; }

// The stored spacing (1/64 VVPU) as whole VVPU: rounded half away from zero,
// up to even, at least 2.
int32_t QuantiseLineSpacing(int32_t spacing64);
// value x percent / 100 rounded half away from zero.
int32_t ScalePercentRounded(int32_t value, int32_t percent);

// Staff ids (staff_spec_record.cpp). Mode 1: the highest free id below
// 32000; otherwise the first free from start. 0 when none is free.
uint16_t NewStaffId(int32_t mode, uint16_t start);
// The next (previous) staff with a record in the current part.
bool NextStaffId(int16_t* staff);
bool PreviousStaffId(int16_t* staff);
bool StaffExists(int16_t staff);
// False for the placeholder staff; otherwise deletes the record and the
// name text blocks it names.
bool DeleteStaffRecord(int16_t staff);
// DeleteStaffRecord, then the staff's note shapes, percussion setting,
// name positions and style assignments.
bool DeleteStaff(int16_t staff);
bool CreateStaffWithAttributes(int16_t staff, const int16_t* clef, const int16_t* transpositionClef,
                               const int16_t* transposition, const char* fullName, const char* abbrevName);
// The one-line placeholder staff 0x7FFF, saved.
bool InitPlaceholderStaff();
// The placeholder staff's record, not saved.
StaffRecord PlaceholderStaffRecord();
// DeleteStaffRecord over a stored record of `bytes` bytes (the older layouts
// keep the name text ids at the same places).
bool DeleteStaffRecordOfSize(int16_t staff, int32_t bytes);
// Reads up to 36 bytes of the staff's record (the oldest layout) into the
// buffer; the bytes read.
int32_t LoadOldestStaffRecord(void* buffer, int16_t staff);
// The oldest-layout conversion of the record's first 72 bytes in memory;
// both staff record types convert through it.
void UpgradeOldestStaffBytes(StaffRecord& record);
// ClefBaseStep of the staff's spec at the place.
int16_t ClefBaseStepAt(int16_t clef, int16_t staff, int16_t measure, int32_t vdu);

// The line layout of a staff over a query range: the first stretch's layout
// and how far it holds unchanged (stops at the query end).
bool FindLineLayoutRange(int16_t staff, const MeasRange& query, StaffLineLayout* layout, MeasRange* found);
// The notation info at a point and the stretch around it where it holds.
bool FindNotationInfoRange(int16_t staff, const MeasPos& point, StaffAttrMask* info, MeasRange* found);
bool FindNotationInfoRange(int16_t staff, int16_t measure, int32_t vdu, StaffAttrMask* info, MeasRange* found);

// A plain five-line staff of the default spacing from x1 to x2 (VVPU), its
// top line at y, in the unscaled staff-line width.
void DrawStaffSegment(int32_t y, int32_t x1, int32_t x2);

// The staff transposition word (16 bits). Bit 15: a second setting is
// attached. Bit 14 is read two ways: the layout code keeps it clear for one
// of the standard intervals (UpdateStandardFlag), and the editing state reads
// it as "keys not simplified"; both readings share the one bit. Bit 13: the
// chromatic form. Key form: bits 6-11 the signed interval in diatonic steps,
// bits 0-5 the signed change of the key in accidentals. Chromatic form:
// bits 0-7 the signed interval in steps, bits 8-11 the signed alteration in
// half steps.
struct TranspositionWord {
    static constexpr uint16_t kSecondSetting = 0x8000;
    static constexpr uint16_t kKeysNotSimplified = 0x4000;
    static constexpr uint16_t kChromaticForm = 0x2000;
    // The built-in table has this many rows; index 12 matches none.
    static constexpr int16_t kTableRows = 12;
    static constexpr int16_t kNoTableRow = 12;

    // Bit 14 cleared for one of the standard intervals, set otherwise (and
    // whenever bit 13 is set).
    static uint16_t UpdateStandardFlag(uint16_t word);

    // Fields of the two forms, sign-extended.
    static int16_t KeyFormSteps(uint16_t word);
    static int16_t KeyFormKeyChange(uint16_t word);
    static int16_t ChromaticSteps(uint16_t word);
    static int16_t ChromaticAlteration(uint16_t word);

    // The first built-in row the word matches (by its form), 0-11; 12 when
    // none does. The 1-based form adds one.
    static int16_t TableIndex(uint16_t word);
    static int16_t TableIndexOneBased(uint16_t word) { return int16_t(TableIndex(word) + 1); }
    // The word of a 1-based row: false for 13 and outside 1-12. The key-form
    // row is used (the chromatic one with the Chromatic variant); a word with
    // bit 15 makes `value` 0, else `value` is left.
    static bool FromIndex(int16_t oneBasedIndex, uint16_t* word, int16_t* value);
    static bool FromIndexChromatic(int16_t oneBasedIndex, uint16_t* word, int16_t* value);
};

// One row of the built-in transposition table: the key form (steps, key
// change, bit 15, bit 14) and the chromatic form (steps, alteration, bit 15).
struct TranspositionTableRow {
    int16_t keySteps;
    int16_t keyChange;
    uint8_t keySecondSetting;
    uint8_t keyNotSimplified;
    int16_t chromaticSteps;
    int16_t chromaticAlteration;
    uint8_t chromaticSecondSetting;
};
// Row 0-11; null outside.
const TranspositionTableRow* GetTranspositionTableRow(int16_t index);

// The editing state of a transposition setting.
struct TranspositionDialogState {
    static constexpr int32_t kKeyFormRadio = 5;
    static constexpr int32_t kChromaticRadio = 12;

    int16_t tableIndex = 0;
    int16_t keySteps = 0;
    int16_t keyChange = 0;
    int16_t chromaticSteps = 0;
    int16_t chromaticAlteration = 0;
    uint8_t secondSetting = 0;
    uint8_t simplify = 0;
    int32_t formRadio = kKeyFormRadio;
    int16_t value = 0;
    uint8_t spare[2] = {};

    // Reads a word and its accompanying value (kept only with bit 15).
    void Decode(uint16_t word, int16_t secondValue);
    // The word and value back.
    void Encode(uint16_t* word, int16_t* secondValue) const;
    // Takes the row's key-form steps, key change, bit 15 and simplify, and
    // its chromatic steps, alteration and bit 15.
    void ChooseTableRow(int16_t index);
    // The table index again from the key-form steps and key change.
    void LookUpKeyFormIndex();
};
// The staff line mask holds this many lines.
constexpr int32_t kStaffLineMaskBits = kMaxCustomStaffLines;
// Notation styles of a staff.
constexpr int16_t kPercussionStyle = 2;
constexpr int16_t kTablatureStyle = 4;
