// StaffStyleRecord: a staff style definition (other record 232, 144 bytes):
// a staff record holding the values the style sets, three override masks
// naming the attribute groups it sets, style flags and a 48-byte name.
// Applying a style lays the groups its masks name over a StaffSpec;
// comparing two styles finds whether they disagree where both apply, or
// differ at all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/records/staff_spec.h"

constexpr int32_t kStaffStyleNameBytes = 48;
// The mark of a style record already converted from the oldest layout: its
// last byte.
constexpr char kConvertedStyleMark = '7';

// A style name into a 48-byte field: shorter texts with their terminator,
// longer ones cut to their first 48 bytes without one.
void StoreStaffStyleName(char* field, const char* text);

// The style fields of a definition in the oldest 96-byte layout, read from
// its raw bytes before a conversion overwrites them: the name at 48 (cut to
// 47 characters), the style flags at 46, and mask A and mask B (bits 13-15
// cleared) from the low and high halves of the 32-bit word at 36.
struct OldestStyleFields {
    char name[kStaffStyleNameBytes] = {};
    uint16_t styleFlags = 0;
    uint16_t maskA = 0;
    uint16_t maskB = 0;
};
OldestStyleFields ReadOldestStyleFields(const void* bytes);

// Style-flag bits.
enum : uint16_t {
    kStyleFlagsCurrent = 0x0001,      // bit 1 has been derived
    kStyleFlagsNotationInfo = 0x0002, // copy of mask B 0x1000
    kStyleFlagsLoaded = 0x0004,
    kStyleFlagsDefault = 0x0005,
};

// Tri-state answers: the value in its sense, or not set by the style.
constexpr int32_t kStyleOverrideNotSet = 2;

#pragma pack(push, 1)

struct StaffStyleRecord {
    StaffRecord record;
    uint16_t maskA = 0;
    uint16_t maskB = 0;
    uint16_t maskC = 0;
    uint16_t reserved[2] = {};
    uint16_t styleFlags = kStyleFlagsDefault;
    char name[kStaffStyleNameBytes] = {};

    StaffStyleRecord() = default;
    // Loaded (all zeros when the style does not exist).
    explicit StaffStyleRecord(uint16_t styleId);

    // Reads the 144 bytes (false for any other size); derives style-flag
    // bit 1 from mask B 0x1000 unless the flags are current.
    bool Load(uint16_t styleId);
    // Writes the twelve incidences and deletes any beyond them.
    bool Save(uint16_t styleId) const;
    // Staff-record defaults, masks 0, flags 5, name empty.
    void Reset();
    // At most size - 1 and at most 48 characters, terminated.
    void GetStyleName(char* buffer, size_t size) const;
    // Shorter than 48: copied with its terminator; longer: the first 48
    // bytes without one.
    void SetStyleName(const char* text);

    // The record as a staff spec, for its accessors.
    StaffSpec AsSpec() const;

    // Lays the groups the masks name over the spec.
    void ApplyTo(uint16_t styleId, StaffSpec& spec, uint32_t version) const;
    // Whether the style moves notes (whole measures only).
    bool AffectsNotePositions() const;
    // This record is style a, other style b: true at the first group both set
    // to different values.
    bool ConflictsWith(uint16_t a, uint16_t b, const StaffStyleRecord& other) const;
    // True at the first difference of masks, flags, names or set groups.
    bool DiffersFrom(uint16_t a, uint16_t b, const StaffStyleRecord& other) const;

    // Tri-state override of one bit: mask is A, B or C ('A', 'B', 'C') and
    // bit its mask bit. 0/1 the value in the override's sense, 2 not set.
    // Unknown overrides answer 2 and set nothing.
    int32_t GetOverride(char mask, uint16_t bit) const;
    // 0 and 1 store the value and set the mask bit; 2 clears the mask bit;
    // anything else changes nothing. False for an override without a setter.
    bool SetOverride(char mask, uint16_t bit, int32_t value);

    // Mask B 0x1000 and the notation info.
    void GetNotationInfoEx(StaffAttrMask* info, bool* overridden) const;
    void SetNotationInfoEx(bool overridden, const StaffAttrMask& info);

    // A tablature style: the staff part set up for tablature, lines and
    // transposition set by the style, the default notation info set, and the
    // display options a tablature staff turns off set to 0.
    void InitTablatureStyle();

    // Converts a definition of the oldest 96-byte layout (style flags at 46,
    // masks at 36, name at 48, oldest staff part). Unless styleId is -1 the
    // record is read first; a record whose last byte is '7' is taken as
    // converted and left alone (false). Nothing is saved.
    bool UpgradeFromOldest(int32_t styleId);
};
static_assert(sizeof(StaffStyleRecord) == 144);
static_assert(offsetof(StaffStyleRecord, maskA) == 84);
static_assert(offsetof(StaffStyleRecord, styleFlags) == 94);
static_assert(offsetof(StaffStyleRecord, name) == 96);

#pragma pack(pop)
