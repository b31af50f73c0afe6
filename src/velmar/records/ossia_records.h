// The records of an ossia itself, keyed by the ossia's id (the `arbnum` of
// its assignments, ossia_assign.h) and an incident: incident n of each
// describes the ossia's n-th staff. Bounds (other record 118) move its edges,
// the header (119) gives the clef, key, time signature and barline it starts
// and ends with, the music (120) names the staff measure it shows and its
// size. All three are shared with every linked part.
#pragma once

#include <cstdint>

#include "velmar/records/timesig.h"
#include "velmar/records/typed_record.h"

constexpr uint16_t kOssiaBoundsTag = 118;
constexpr uint16_t kOssiaHeaderTag = 119;
constexpr uint16_t kOssiaMusicTag = 120;

// Bits of OssiaHeader::flag.
enum : uint16_t {
    kOssiaHeaderBarlineMask = 0x00F0,      // barline kind at the right edge
    kOssiaHeaderOldBarlineMask = 0x00E0,   // the older barline code
    kOssiaHeaderCompositeBottom = 0x0200,  // TIMESIG 0x40
    kOssiaHeaderCompositeTop = 0x0400,     // TIMESIG 0x80
    kOssiaHeaderOldBarline = 0x0800,       // barline still in the older code
};

// Bits of OssiaMusic::flag.
enum : uint16_t {
    kOssiaMusicPositioningShift = 5,  // bits 5-7: positioning mode of the entries
    kOssiaMusicPositioningMask = 0x00E0,
    kOssiaMusicNoClef = 0x0100,
    kOssiaMusicNoRepeats = 0x0200,
    kOssiaMusicNoStaffLines = 0x0400,
    kOssiaMusicNoExpressions = 0x0800,
    kOssiaMusicNoTimeSig = 0x1000,
    kOssiaMusicNoKeySig = 0x2000,
    kOssiaMusicNoLeftLine = 0x4000,
};
// Positioning mode 5: the measure's own mode.
constexpr uint16_t kOssiaPositionLikeMeasure = 5;

struct OssiaBounds : TypedOtherRecord<OssiaBounds, kOssiaBoundsTag> {
    int32_t topAdd = 0;       // VVPU added to the top
    int32_t leftAdd = 0;      // VVPU added to the left edge
    int16_t rightAdd = 0;     // VVPU added to the right edge
    int16_t centerPull = 0;   // VVPU added where the music starts, after the prefix
};
static_assert(sizeof(OssiaBounds) == 12);

// Reverses the bytes of each field (32, 32, 16, 16 bits): library packets of
// ossias are kept in the other byte order.
void SwapOssiaBounds(OssiaBounds* bounds);

struct OssiaHeader : TypedOtherRecord<OssiaHeader, kOssiaHeaderTag> {
    int16_t clef = 0;
    int16_t key = 0;
    int16_t beats = 0;
    int16_t divBeat = 0;  // beat duration (VDU) or a composite id
    int16_t group = 0;    // shape list drawn at the left edge; 0 = none
    uint16_t flag = 0;

    // The time signature, with its two composite bits.
    TIMESIG GetTimeSig() const;
    // Stores beats and beat duration and exactly the composite bits the value has.
    void SetTimeSig(const TIMESIG& value);
    uint16_t GetBarline() const { return uint16_t(flag & kOssiaHeaderBarlineMask); }
    void SetBarline(uint16_t kind)
    {
        flag = uint16_t((flag & ~kOssiaHeaderBarlineMask) | (kind & kOssiaHeaderBarlineMask));
    }
    // Converts a barline still in the older code; nothing otherwise.
    void UpgradeBarline();
};
static_assert(sizeof(OssiaHeader) == 12);

struct OssiaMusic : TypedOtherRecord<OssiaMusic, kOssiaMusicTag> {
    int16_t percent = 0;   // size; 0 means 100
    int16_t bounds = 0;    // id of the bounds record (drawing reads the ossia's own)
    int16_t header = 0;    // id of the header record (likewise)
    int16_t qinst = 0;     // staff whose music is shown
    int16_t qmeasure = 0;  // measure whose music is shown
    uint16_t flag = 0;

    uint16_t GetPositioning() const { return uint16_t((flag >> kOssiaMusicPositioningShift) & 7u); }
    void SetPositioning(uint16_t mode)
    {
        flag = uint16_t((flag & ~kOssiaMusicPositioningMask) | ((mode & 7u) << kOssiaMusicPositioningShift));
    }
    // The size drawing uses: `percent`, or 100 for 0.
    int16_t GetEffectivePercent() const { return percent != 0 ? percent : int16_t(100); }
};
static_assert(sizeof(OssiaMusic) == 12);
