// Staves in the 72-byte layout: loading and saving, styles at a point, the
// conversions to and from the current layout, the older notation word and
// the oldest 36-byte layout.
#include "velmar/layout/old_staff_spec.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/staff_style_walk.h"
#include "velmar/records/staff_flags.h"

namespace {

// Given as the staff to UpgradeFromOldestRecord, this converts the record already held, with no
// load and no save.
constexpr int16_t kOldestConvertInMemory = -1;         // staff 0xFFFF

// Both members must be 0; measure 0 with a nonzero position still counts as a point.
bool OldStylePointIsNull(const MeasPos& point)
{
    return point.measure == 0 && point.position == 0;
}

bool OldStylePointBefore(const MeasPos& a, const MeasPos& b)
{
    return CompareMeasPos(&a, &b) < 0;
}

// The first 72 bytes of a staff record, either way.
void CopyOldStaffBytes(const OldStaffRecord& from, StaffRecord& to)
{
    // The size is that of the older record, so whatever the current record holds from byte 72 on
    // keeps its value.
    std::memcpy(static_cast<void*>(&to), &from, sizeof from);
}

void CopyOldStaffBytes(const StaffRecord& from, OldStaffRecord& to)
{
    // Here the destination sets the size; using the source's would write past the older record.
    std::memcpy(static_cast<void*>(&to), &from, sizeof to);
}

}  // namespace

// ---- The stored record ----

void OldStaffRecord::SwapBytes()
{
    // The two lists together must name every field once: 20 words and 8 longs make 40 + 32 = 72
    // bytes. The two line words are swapped separately and do not trade places.
    int16_t* words[] = {&bottomBarlineOffset, reinterpret_cast<int16_t*>(&tabBytes),
                        reinterpret_cast<int16_t*>(&notationWord), &fontId,
                        reinterpret_cast<int16_t*>(&fontSizeEffects), reinterpret_cast<int16_t*>(&flagsA),
                        reinterpret_cast<int16_t*>(&clefWord), reinterpret_cast<int16_t*>(&lineWordLow),
                        &lineWordHigh, &topBarlineOffset, &transposition, reinterpret_cast<int16_t*>(&flagsB),
                        reinterpret_cast<int16_t*>(&restStepsLong), reinterpret_cast<int16_t*>(&restStepsShort),
                        &refLineStep, reinterpret_cast<int16_t*>(&fullNameId),
                        reinterpret_cast<int16_t*>(&abbrevNameId), reinterpret_cast<int16_t*>(&repeatDotSteps),
                        reinterpret_cast<int16_t*>(&flagsC), reinterpret_cast<int16_t*>(&fretInstId)};
    // The record is packed and may start at any address, so values go through an aligned local
    // instead of being read through the pointer.
    for (int16_t* word : words) {
        int16_t value;
        std::memcpy(&value, word, sizeof value);
        SwapBytes16(&value);
        std::memcpy(word, &value, sizeof value);
    }
    int32_t* longs[] = {&lineSpacing, &tabOffset, &tabMetrics[0], &tabMetrics[1], &tabMetrics[2],
                        &tabMetrics[3], &tabMetrics[4], &tabMetrics[5]};
    for (int32_t* field : longs) {
        int32_t value;
        std::memcpy(&value, field, sizeof value);
        SwapWords32(&value);
        std::memcpy(field, &value, sizeof value);
    }
}

// ---- Construction and loading ----

OldStaffSpec::OldStaffSpec(int16_t staff)
{
    LoadStaff(staff);
}

OldStaffSpec::OldStaffSpec(int16_t staff, int16_t measure, int32_t vdu)
{
    // After a failed load only the id is set here; the four keys still carry id 0.
    if (!LoadAt(staff, measure, vdu, kStaffVersionWord))
        staffId = uint16_t(staff);
}

OldStaffSpec::OldStaffSpec(int16_t staff, const MeasPos& point)
{
    if (!LoadAtPoint(staff, point, kStaffVersionWord))
        staffId = uint16_t(staff);
}

OldStaffSpec::OldStaffSpec(const INSTUSED& slot)
{
    if (slot.IsNonStaffSlot())
        SetDefaultsForSlotKind(kInstSlotNonStaff);
    else
        LoadStaff(slot.inst);
}

OldStaffSpec OldStaffSpec::ForSlotKind(int16_t kind)
{
    OldStaffSpec spec;
    // Kind 2 keeps the plain member defaults, and any other kind besides the non-staff one is
    // treated as kind 0.
    if (kind == kInstSlotNonStaff)
        spec.SetDefaultsForSlotKind(kInstSlotNonStaff);
    else if (kind != 2)
        spec.SetDefaultsForSlotKind(0);
    return spec;
}

OldStaffSpec OldStaffSpec::StaffStyle(uint16_t styleId)
{
    OldStaffSpec spec;
    spec.LoadStaffStyle(styleId);
    return spec;
}

void OldStaffSpec::Reset()
{
    // The id, keys, range, applied flag and style part are not touched.
    record = OldStaffRecord();
}

bool OldStaffSpec::LoadRaw(int16_t staff)
{
    // Reading into a local keeps a short read from leaving a mixture of stored and earlier bytes
    // in the record.
    OldStaffRecord stored;
    if (staff > 0 && LoadOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &stored, kOldStaffRecordBytes,
                                        nullptr) == kOldStaffRecordBytes) {
        record = stored;
        return true;
    }
    SetDefaultsForSlotKind(0);
    return false;
}

bool OldStaffSpec::Save(int16_t staff) const
{
    if (staff <= 0)
        return false;
    SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &record, kOldStaffRecordBytes, true);
    // Success is judged by looking the record up again after the write.
    return OtherRecordExists(kStaffRecordTag, uint16_t(staff), 0);
}

bool OldStaffSpec::LoadStaff(int16_t staff)
{
    // On failure the record has already been given the defaults, while the id, keys, range and
    // applied flag still describe whatever was held before.
    if (!LoadRaw(staff))
        return false;
    staffId = uint16_t(staff);
    noteShapeKey = {kStaffNoteShapeTag, uint16_t(staff)};
    percussionKey = {kStaffPercussionTag, uint16_t(staff)};
    fullNamePosKey = {kStaffFullNamePosTag, uint16_t(staff)};
    abbrevNamePosKey = {kStaffAbbrevNamePosTag, uint16_t(staff)};
    validRange = MeasRange{};
    stylesApplied = 0;
    return true;
}

bool OldStaffSpec::LoadAt(int16_t staff, int16_t measure, int32_t vdu, uint32_t version)
{
    return LoadAtPoint(staff, MeasPos(measure, vdu), version);
}

bool OldStaffSpec::LoadAtPoint(int16_t staff, const MeasPos& point, uint32_t version)
{
    if (!LoadStaff(staff))
        return false;
    // Styles go over the freshly loaded record, so the load has to come first. The result is not
    // passed on: at point (0, 0) the unstyled staff still counts as loaded.
    ApplyStylesAt(staff, point, version);
    return true;
}

bool OldStaffSpec::ApplyStylesAt(int16_t staff, const MeasPos& point, uint32_t version)
{
    if (OldStylePointIsNull(point))
        return false;
    // The walk narrows this range, so it must start at the whole score. A staff without style
    // assignments keeps it whole, because its record is the same at every point.
    validRange = StaffStyleWholeScoreRange();
    if ((record.flagsA & kStaffAHasStyleAssigns) == 0)
        return true;
    // Each style the walk reports is loaded into a temporary and laid over this record at once, so
    // a later one works on the result of the earlier ones. The flag then records that the record
    // no longer holds the plain staff.
    WalkStyleAssignsAt(staff, point, validRange, [&](uint16_t styleId) {
        const OldStaffSpec style = StaffStyle(styleId);
        style.ApplyStaffStyle(styleId, *this, version);
        stylesApplied = 1;
    });
    return true;
}

// Moves a loaded staff to another point with as little reloading as possible. The valid range
// tells where the present record holds, and stylesApplied tells whether the plain staff must be
// read again before other styles are laid on.
bool OldStaffSpec::UpdateAtPoint(int16_t measure, int32_t vdu)
{
    const MeasRange whole = StaffStyleWholeScoreRange();
    if ((record.flagsA & kStaffAHasStyleAssigns) == 0) {
        validRange = whole;
        return true;
    }
    const MeasPos point(measure, vdu);
    if (OldStylePointIsNull(point)) {
        // Applied styles have overwritten fields of the record, and only a reload brings the plain
        // values back.
        if (stylesApplied)
            return LoadStaff(int16_t(staffId));
        if (validRange == whole || validRange == MeasRange{})
            validRange = MeasRange{};
        return true;
    }
    // Both ends belong to the range: if it runs from measure 5 to measure 8, a point in measure 6
    // or exactly at either end needs no work.
    if (!OldStylePointBefore(point, validRange.start) && !OldStylePointBefore(validRange.end, point))
        return true;
    // Outside the range the old styles must go first; laying new ones over them would leave fields
    // behind that the new styles do not set.
    if (stylesApplied)
        return LoadAtPoint(int16_t(staffId), point, kStaffVersionWord);
    // Nothing has been laid on yet, so the record is still the plain staff and can be styled
    // without reading it again.
    ApplyStylesAt(int16_t(staffId), point, kStaffVersionWord);
    return true;
}

void OldStaffSpec::SetDefaultsForSlotKind(int16_t kind)
{
    StaffRecord full;
    // The present bytes go in first, so fields that the shared defaults leave alone come back
    // unchanged. The part beyond 72 bytes exists only in the temporary and is dropped.
    CopyOldStaffBytes(record, full);
    full.SetDefaultsForSlotKind(kind);
    if (kind == kInstSlotNonStaff) {
        // The older layout keeps the hide setting in flag B 0x0004: the
        // hide-mode bits stay as they were and that flag goes.
        full.flagsC = uint16_t((full.flagsC & ~kStaffCHideModeMask) | (record.flagsC & kStaffCHideModeMask));
        full.flagsB = uint16_t(full.flagsB & ~kStaffBOldHideAll);
    }
    CopyOldStaffBytes(full, record);
}

bool OldStaffSpec::InitPlaceholderStaff()
{
    CopyOldStaffBytes(PlaceholderStaffRecord(), record);
    // Save accepts this id because 0x7FFF is still positive as a 16-bit signed number.
    return Save(kPlaceholderStaffId);
}

// ---- Conversions ----

void OldStaffSpec::CopyToStaffSpec(StaffSpec& target) const
{
    // The style part has no place in a StaffSpec and does not travel; use CopyToStaffStyle when it
    // matters.
    CopyOldStaffBytes(record, target.record);
    target.staffId = staffId;
    target.noteShapeKey = noteShapeKey;
    target.percussionKey = percussionKey;
    target.fullNamePosKey = fullNamePosKey;
    target.abbrevNamePosKey = abbrevNamePosKey;
    target.validRange = validRange;
    target.stylesApplied = stylesApplied;
}

void OldStaffSpec::CopyFromStaffSpec(const StaffSpec& source)
{
    CopyOldStaffBytes(source.record, record);
    staffId = source.staffId;
    noteShapeKey = source.noteShapeKey;
    percussionKey = source.percussionKey;
    fullNamePosKey = source.fullNamePosKey;
    abbrevNamePosKey = source.abbrevNamePosKey;
    validRange = source.validRange;
    stylesApplied = source.stylesApplied;
}

StaffSpec OldStaffSpec::ToStaffSpec() const
{
    StaffSpec spec;
    CopyToStaffSpec(spec);
    return spec;
}

void OldStaffSpec::CopyToStaffStyle(StaffStyleRecord& target) const
{
    // One 132-byte copy would not do: the style part begins at byte 72 here but at byte 84 in the
    // current style, so it is moved field by field.
    CopyOldStaffBytes(record, target.record);
    target.maskA = style.maskA;
    target.maskB = style.maskB;
    target.maskC = style.maskC;
    target.reserved[0] = style.reserved[0];
    target.reserved[1] = style.reserved[1];
    target.styleFlags = style.styleFlags;
    std::memcpy(target.name, style.name, sizeof target.name);
}

void OldStaffSpec::CopyFromStaffStyle(const StaffStyleRecord& source)
{
    CopyOldStaffBytes(source.record, record);
    style.maskA = source.maskA;
    style.maskB = source.maskB;
    style.maskC = source.maskC;
    style.reserved[0] = source.reserved[0];
    style.reserved[1] = source.reserved[1];
    style.styleFlags = source.styleFlags;
    // The whole array is copied, including bytes after a terminator. Its size is taken from the
    // destination in both directions, so the two name arrays must stay equally long.
    std::memcpy(style.name, source.name, sizeof style.name);
}

// ---- Notation, older layout ----

int16_t OldStaffSpec::GetNotationStyle() const
{
    return ToStaffSpec().GetNotationStyle();
}

void OldStaffSpec::GetNotationInfo(StaffAttrMask* info) const
{
    ReadOldNotationWord(record.notationWord, info);
}

void OldStaffSpec::SetNotationInfoOldLayout(const StaffAttrMask& info)
{
    record.notationWord = WriteOldNotationWord(record.notationWord, info);
}

bool OldStaffSpec::NotationWordEqual(const OldStaffSpec& other) const
{
    return OldNotationWordsEqual(record.notationWord, other.record.notationWord);
}

void OldStaffSpec::GetNotationInfoEx(StaffAttrMask* info, bool* overridden) const
{
    GetNotationInfo(info);
    // The caller may pass null when only the notation itself is wanted.
    if (overridden)
        *overridden = (style.maskB & 0x1000) != 0;
}

void OldStaffSpec::SetNotationInfoOldLayoutEx(bool overridden, const StaffAttrMask& info)
{
    // The mask bit alone says whether the style sets the notation; the word below is written in
    // either case.
    style.maskB = overridden ? uint16_t(style.maskB | 0x1000) : uint16_t(style.maskB & ~0x1000);
    SetNotationInfoOldLayout(info);
}

// ---- The oldest layout ----

void OldStaffSpec::UpgradeFromOldestRecord(int16_t staff)
{
    // Starting from the present record supplies the bytes from 36 on, which the oldest layout does
    // not have.
    StaffRecord full;
    CopyOldStaffBytes(record, full);
    // A real staff is read before the upgrade and saved after it. Staff 0, or a negative one other
    // than -1, is refused by both the load and the save, so only the record in memory is
    // converted.
    if (staff != kOldestConvertInMemory)
        LoadOldestStaffRecord(&full, staff);
    UpgradeOldestStaffBytes(full);
    CopyOldStaffBytes(full, record);
    if (staff != kOldestConvertInMemory)
        Save(staff);
}

bool DeleteOldStaffRecord(int16_t staff)
{
    return DeleteStaffRecordOfSize(staff, kOldStaffRecordBytes);
}
