// Staff styles in the 132-byte layout: loading, saving, the oldest 96-byte
// layout, names, byte order, and laying an older style over an older staff.
#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/layout/staff_style_assign.h"

namespace {

// Passed as the style id to UpgradeOldestStyle, this skips the load and converts the bytes already
// held in record and style.
constexpr int32_t kOldStyleInMemory = -1;

// Mask bits whose older-layout meaning differs from the current one.
constexpr uint16_t kOldMaskBHide = 0x0100;
constexpr uint16_t kOldMaskBNotation = 0x1000;
constexpr uint16_t kOldMaskCFlagA4 = 0x0020;
constexpr uint16_t kOldHideFlagBBit = 0x0004;
constexpr uint16_t kOldFlagA4Bit = 0x0004;

// Copies a clear bit as well as a set one, so a style can also switch something off. With target
// 0x0007, source 0 and bit 0x0004 the target becomes 0x0003; its other bits stay.
void CopyOldStyleBit(uint16_t& target, uint16_t source, uint16_t bit)
{
    target = uint16_t((target & ~bit) | (source & bit));
}

}  // namespace

// Joins the two members into one block with the stored layout. Saving writes that block, and
// UpgradeOldestStyle reads it byte by byte.
OldStaffStyleRecord OldStaffSpec::AsStoredStyle() const
{
    OldStaffStyleRecord stored;
    stored.staff = record;
    stored.style = style;
    return stored;
}

void OldStaffSpec::TakeStoredStyle(const OldStaffStyleRecord& stored)
{
    record = stored.staff;
    style = stored.style;
}

void OldStaffSpec::ResetAsStaffStyle()
{
    Reset();
    style = OldStaffStylePart();
    style.styleFlags = kStyleFlagsDefault;
}

// A false answer does not mean the object is unchanged: record and style have been replaced by
// whatever was read before the size is checked.
bool OldStaffSpec::LoadStaffStyle(uint16_t styleId)
{
    OldStaffStyleRecord stored;
    const int32_t read =
        LoadOtherArrayData(kStaffStyleRecordTag, styleId, 0, &stored, int32_t(sizeof stored), nullptr);
    // The record layer clears the buffer first: a missing style reads as
    // zeros, as a current-layout style does.
    TakeStoredStyle(stored);
    if (read != int32_t(sizeof stored))
        return false;
    // A style without the current mark gets its notation-info flag from maskB bit 0x1000, whatever
    // the stored flag said. The marks set here exist in memory until SaveStaffStyle is called.
    if ((style.styleFlags & kStyleFlagsCurrent) == 0) {
        style.styleFlags = uint16_t((style.styleFlags & ~kStyleFlagsNotationInfo) |
                                    ((style.maskB & kOldMaskBNotation) ? kStyleFlagsNotationInfo : 0) |
                                    kStyleFlagsCurrent | kStyleFlagsLoaded);
    }
    return true;
}

bool OldStaffSpec::SaveStaffStyle(uint16_t styleId) const
{
    const OldStaffStyleRecord stored = AsStoredStyle();
    SaveOtherArrayData(kStaffStyleRecordTag, styleId, 0, &stored, int32_t(sizeof stored), true);
    // The answer tells whether a record exists under the id after the save; it is not a status
    // from the write itself.
    return OtherRecordExists(kStaffStyleRecordTag, styleId, 0);
}

// Converts in memory and does not save, so the caller stores the result. Given a real style id it
// first replaces this object's contents with the stored style, even when the answer is then false.
bool OldStaffSpec::UpgradeOldestStyle(int32_t styleId)
{
    if (styleId != kOldStyleInMemory) {
        OldStaffStyleRecord stored;
        LoadOtherArrayData(kStaffStyleRecordTag, uint16_t(styleId), 0, &stored, int32_t(sizeof stored), nullptr);
        TakeStoredStyle(stored);
    }
    // This is a separate copy, so the writes to style further down cannot disturb the bytes the
    // oldest fields are read from.
    const OldStaffStyleRecord raw = AsStoredStyle();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&raw);
    // The last byte of the block tells the layouts apart: a style carrying the mark there is
    // already converted, and reading it as the oldest layout would scramble it.
    if (bytes[sizeof raw - 1] == uint8_t(kConvertedStyleMark))
        return false;
    // The oldest fields overlap the style part: take them all out first.
    const OldestStyleFields oldest = ReadOldestStyleFields(bytes);
    SetStyleName(oldest.name);
    style.styleFlags = oldest.styleFlags;
    style.maskA = oldest.maskA;
    style.maskB = oldest.maskB;
    // The oldest fields supply no maskC or reserved words. They are cleared because this area may
    // still hold bytes of the oldest layout.
    style.maskC = 0;
    style.reserved[0] = 0;
    style.reserved[1] = 0;
    UpgradeFromOldestRecord(kOldStyleInMemory);
    return true;
}

void OldStaffSpec::SetStyleName(const char* text)
{
    StoreStaffStyleName(style.name, text);
}

// A three-way setting: 0 makes the style force the flag off, 1 makes it force the flag on, and 2
// makes it leave the staff's own flag alone. Other values change nothing.
void OldStaffSpec::SetFlag4Mode(int16_t mode)
{
    switch (mode) {
    case 0:
        record.flagsA = uint16_t(record.flagsA & ~kOldFlagA4Bit);
        style.maskC = uint16_t(style.maskC | kOldMaskCFlagA4);
        break;
    case 1:
        record.flagsA = uint16_t(record.flagsA | kOldFlagA4Bit);
        style.maskC = uint16_t(style.maskC | kOldMaskCFlagA4);
        break;
    case 2:
        // The bit in flagsA keeps its last value, which ApplyStaffStyle does not copy while this
        // mask bit is clear.
        style.maskC = uint16_t(style.maskC & ~kOldMaskCFlagA4);
        break;
    default:
        break;
    }
}

void OldStaffSpec::SwapStyleBytes()
{
    record.SwapBytes();
    uint16_t* words[] = {&style.maskA, &style.maskB, &style.maskC,
                         &style.reserved[0], &style.reserved[1], &style.styleFlags};
    // Each word is swapped through a local variable. The style name is not among the words and
    // keeps its byte order.
    for (uint16_t* word : words) {
        uint16_t value;
        std::memcpy(&value, word, sizeof value);
        SwapBytes16(&value);
        std::memcpy(word, &value, sizeof value);
    }
}

// Lays this style over target, and only target changes. The work goes through the current layout
// and back, then finishes with the bits that need the older meaning.
void OldStaffSpec::ApplyStaffStyle(uint16_t styleId, OldStaffSpec& target, uint32_t version) const
{
    // Every group the two layouts share goes through the current rule; the
    // three bits whose meaning differs are taken out and applied below.
    StaffStyleRecord shared;
    CopyToStaffStyle(shared);
    shared.maskB = uint16_t(shared.maskB & ~(kOldMaskBHide | kOldMaskBNotation));
    StaffSpec spec = target.ToStaffSpec();
    shared.ApplyTo(styleId, spec, version);
    // This writes the converted staff back into target, so the older bits have to be set after it
    // or they could be overwritten.
    target.CopyFromStaffSpec(spec);

    if (style.maskB & kOldMaskBHide)
        CopyOldStyleBit(target.record.flagsB, record.flagsB, kOldHideFlagBBit);
    // The notation info comes from this style and is written to target in the older layout,
    // replacing what the shared rule left there.
    if (style.maskB & kOldMaskBNotation) {
        StaffAttrMask info;
        GetNotationInfo(&info);
        target.SetNotationInfoOldLayout(info);
    }
    if (style.maskC & kOldMaskCFlagA4)
        CopyOldStyleBit(target.record.flagsA, record.flagsA, kOldFlagA4Bit);
}
