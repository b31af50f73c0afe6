// The staff records and staff styles of documents written before flag word D
// existed: a 72-byte staff record (offsets 0-71 of StaffRecord, the notation
// word in its older bit layout) and a 132-byte style (that staff part, then
// masks, style flags and name). The document upgrade works on them through
// OldStaffSpec, the twin of StaffSpec over these layouts, and finally copies
// them into the current ones.
//
// OldStaffSpec holds both parts: as a staff only the staff part counts; as a
// style the style part travels with it. Anything that StaffSpec does alike is
// done by converting to a StaffSpec and back, so the rules live once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/measure_position.h"
#include "velmar/records/staff_attr_mask.h"

struct INSTUSED;
struct StaffStyleAssignRec;

constexpr int32_t kOldStaffRecordBytes = 72;
constexpr int32_t kOldStaffStyleBytes = 132;
constexpr int32_t kOldestStaffRecordBytes = 36;
// The oldest style layout: 96 bytes in eight incidences.
constexpr int32_t kOldestStaffStyleBytes = 96;

#pragma pack(push, 1)

// Offsets 0-71 of the staff record, the same fields and defaults.
struct OldStaffRecord {
    int16_t bottomBarlineOffset = 0;
    uint16_t tabBytes = 0;
    uint16_t notationWord = 0xE700;  // older bit layout
    int16_t fontId = 0;
    uint16_t fontSizeEffects = 0;
    uint16_t flagsA = 0;
    uint16_t clefWord = 0;
    uint16_t lineWordLow = 0;
    int16_t lineWordHigh = 5;
    int16_t topBarlineOffset = 0;
    int16_t transposition = 0;
    uint16_t flagsB = 0;
    uint16_t restStepsLong = 0xFCFC;
    uint16_t restStepsShort = 0xFCFC;
    int16_t refLineStep = -4;
    uint16_t fullNameId = 0;
    uint16_t abbrevNameId = 0;
    uint16_t repeatDotSteps = 0xFDFB;
    int32_t lineSpacing = 1536;
    int32_t tabOffset = -1024;
    uint16_t flagsC = kStaffCDefault;
    uint16_t fretInstId = 0;
    int32_t tabMetrics[6] = {};

    // Reverses the byte order of every field by its width (the line word as
    // two 16-bit words), for files of the other byte order.
    void SwapBytes();
};
static_assert(sizeof(OldStaffRecord) == kOldStaffRecordBytes);
static_assert(offsetof(OldStaffRecord, flagsA) == offsetof(StaffRecord, flagsA));
static_assert(offsetof(OldStaffRecord, flagsB) == offsetof(StaffRecord, flagsB));
static_assert(offsetof(OldStaffRecord, repeatDotSteps) == offsetof(StaffRecord, repeatDotSteps));
static_assert(offsetof(OldStaffRecord, lineSpacing) == offsetof(StaffRecord, lineSpacing));
static_assert(offsetof(OldStaffRecord, flagsC) == offsetof(StaffRecord, flagsC));
static_assert(offsetof(OldStaffRecord, tabMetrics) == offsetof(StaffRecord, tabMetrics));

// The style part of a 132-byte style: bytes 72-131.
struct OldStaffStylePart {
    uint16_t maskA = 0;
    uint16_t maskB = 0;
    uint16_t maskC = 0;
    uint16_t reserved[2] = {};
    uint16_t styleFlags = kStyleFlagsDefault;
    char name[kStaffStyleNameBytes] = {};
};
static_assert(sizeof(OldStaffStylePart) == kOldStaffStyleBytes - kOldStaffRecordBytes);

// The stored 132-byte style.
struct OldStaffStyleRecord {
    OldStaffRecord staff;
    OldStaffStylePart style;
};
static_assert(sizeof(OldStaffStyleRecord) == kOldStaffStyleBytes);
static_assert(offsetof(OldStaffStyleRecord, style) == kOldStaffRecordBytes);

#pragma pack(pop)

class OldStaffSpec {
public:
    OldStaffRecord record;
    uint16_t staffId = 0;
    StaffRecordKey noteShapeKey{kStaffNoteShapeTag, 0};
    StaffRecordKey percussionKey{kStaffPercussionTag, 0};
    StaffRecordKey fullNamePosKey{kStaffFullNamePosTag, 0};
    StaffRecordKey abbrevNamePosKey{kStaffAbbrevNamePosTag, 0};
    MeasRange validRange{};
    uint8_t stylesApplied = 0;
    OldStaffStylePart style;

    // ---- Staves (old_staff_spec.cpp) ----
    // The 72-byte defaults, the staff's own keys with id 0, a zero range.
    OldStaffSpec() = default;
    // Defaults, then LoadStaff.
    explicit OldStaffSpec(int16_t staff);
    // The staff with the styles assigned at the point applied (program
    // version word); a staff without a record keeps the defaults but names
    // itself.
    OldStaffSpec(int16_t staff, int16_t measure, int32_t vdu);
    OldStaffSpec(int16_t staff, const MeasPos& point);
    // A staff slot loads its staff; a non-staff slot takes the kind-1 defaults.
    explicit OldStaffSpec(const INSTUSED& slot);
    // Defaults, then the slot-kind defaults of kind 0 or 1 (kind 2: none).
    static OldStaffSpec ForSlotKind(int16_t kind);
    // A style definition, loaded (LoadStaffStyle).
    static OldStaffSpec StaffStyle(uint16_t styleId);

    // The staff part back to the 72-byte defaults.
    void Reset();
    // Reads 72 bytes of the staff's record; any other count gives the
    // kind-0 defaults and false.
    bool LoadRaw(int16_t staff);
    // Writes the 72 bytes (six incidences) and deletes any beyond them.
    bool Save(int16_t staff) const;
    // LoadRaw; on success the staff id and keys name the staff, the range is
    // cleared and no style counts as applied.
    bool LoadStaff(int16_t staff);
    // A plain Save: the older layout never refreshes a layout.
    bool SaveStaff(int16_t staff) const { return Save(staff); }
    bool LoadAt(int16_t staff, int16_t measure, int32_t vdu, uint32_t version);
    bool LoadAtPoint(int16_t staff, const MeasPos& point, uint32_t version);
    // The styles assigned over the point, loaded in the older layout and
    // laid on with ApplyStaffStyle, narrowing the valid range as a StaffSpec
    // does. False, nothing changed, for point (0, 0).
    bool ApplyStylesAt(int16_t staff, const MeasPos& point, uint32_t version);
    // As StaffSpec::UpdateAtPoint, except that point (0, 0) without applied
    // styles clears the range only when it is the whole score or already
    // zero.
    bool UpdateAtPoint(int16_t measure, int32_t vdu);
    // As StaffSpec, except that kind 1 clears flag word B 0x0004 instead of
    // setting hide mode 1 (and there is no flag word D).
    void SetDefaultsForSlotKind(int16_t kind);
    // The placeholder staff 0x7FFF, saved as 72 bytes.
    bool InitPlaceholderStaff();

    // ---- Conversions ----
    // The staff part into the first 72 bytes of the target's record, and the
    // staff id, keys, range and flag; flag word D and the reserved bytes of
    // the target stay.
    void CopyToStaffSpec(StaffSpec& target) const;
    // The reverse: the target's first 72 bytes, id, keys, range and flag.
    void CopyFromStaffSpec(const StaffSpec& source);
    // A StaffSpec of the default record with this value copied in.
    StaffSpec ToStaffSpec() const;
    // The style: staff part into bytes 0-71 and style part into 84-143 of a
    // current style; its flag word D and reserved bytes stay.
    void CopyToStaffStyle(StaffStyleRecord& target) const;
    void CopyFromStaffStyle(const StaffStyleRecord& source);
    // Same as CopyToStaffStyle: the name the upgrade knows it by.
    void CopyToStaffSpec(StaffStyleRecord& target) const { CopyToStaffStyle(target); }

    // ---- Notation, older layout ----
    int16_t GetNotationStyle() const;
    // Kind, layer and options 1-6; options 7-13 keep the caller's values.
    void GetNotationInfo(StaffAttrMask* info) const;
    void SetNotationInfoOldLayout(const StaffAttrMask& info);
    bool NotationWordEqual(const OldStaffSpec& other) const;
    // With mask B 0x1000.
    void GetNotationInfoEx(StaffAttrMask* info, bool* overridden) const;
    void SetNotationInfoOldLayoutEx(bool overridden, const StaffAttrMask& info);

    // ---- The oldest layout ----
    // As StaffSpec::UpgradeFromOldestRecord, saving 72 bytes.
    void UpgradeFromOldestRecord(int16_t staff);

    // ---- Styles (old_staff_style.cpp) ----
    // Staff part at the defaults, masks and the two words 0, flags 5, name
    // all zero.
    void ResetAsStaffStyle();
    // Reads the 132 bytes; false when another size was read. Flags not yet
    // derived (bit 0 clear) get bit 1 from mask B 0x1000 and bits 0 and 2.
    bool LoadStaffStyle(uint16_t styleId);
    bool SaveStaffStyle(uint16_t styleId) const;
    // Unless styleId is -1 the raw 132 bytes are read first. Unless byte 131
    // holds '7', the style is rebuilt from the oldest layout (name at 48,
    // flags at 46, masks at 36, oldest staff part); true when it was.
    bool UpgradeOldestStyle(int32_t styleId);
    void SetStyleName(const char* text);
    // 0: flag A 0x0004 clear and set by the style; 1: set and set by the
    // style; 2: not set by the style; other values change nothing.
    void SetFlag4Mode(int16_t mode);
    // The staff part's fields and the six style words, for files of the
    // other byte order.
    void SwapStyleBytes();
    // Lays this style (id styleId) over the target as a current style is laid
    // over a staff spec, with the older layout's differences: mask B 0x0100
    // copies flag B 0x0004, mask B 0x1000 copies the older notation word,
    // mask C 0x0020 copies flag A 0x0004.
    void ApplyStaffStyle(uint16_t styleId, OldStaffSpec& target, uint32_t version) const;

private:
    OldStaffStyleRecord AsStoredStyle() const;
    void TakeStoredStyle(const OldStaffStyleRecord& stored);
};

// DeleteStaffRecord over the 72-byte layout.
bool DeleteOldStaffRecord(int16_t staff);
