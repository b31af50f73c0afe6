#include "velmar/library/staff_style_packets.h"

#include <cstring>

#include "velmar/docfile/byte_order.h"
#include "velmar/layout/old_staff_spec.h"
#include "velmar/library/libfile.h"
#include "velmar/util/velmarfile.h"

namespace {

// The oldest style layout of a file, by its widths: the 36-byte oldest staff
// part (18 words), the two masks as one 32-bit value, three words, the style
// flags, the 48-byte name and six words after it.
void SwapOldestStyleBytes(uint8_t* bytes)
{
    SwapWordRun(bytes, 18);
    SwapLongRun(bytes + 36, 1);
    SwapWordRun(bytes + 40, 4);
    SwapWordRun(bytes + 96, 6);
}

// The staff part of a current staff record by its widths; its ten reserved
// bytes stay as stored.
void SwapStaffRecordBytes(StaffRecord& record)
{
    OldStaffRecord front;
    std::memcpy(static_cast<void*>(&front), &record, sizeof front);
    front.SwapBytes();
    std::memcpy(static_cast<void*>(&record), &front, sizeof front);
    SwapBytes16(&record.flagsD);
}

void SwapStyleRecordBytes(StaffStyleRecord& style)
{
    SwapStaffRecordBytes(style.record);
    SwapBytes16(&style.maskA);
    SwapBytes16(&style.maskB);
    SwapBytes16(&style.maskC);
    SwapBytes16(&style.reserved[0]);
    SwapBytes16(&style.reserved[1]);
    SwapBytes16(&style.styleFlags);
}

}  // namespace

STAFFSTYLELIB::STAFFSTYLELIB() : LIBPACKET(kStaffStyleLibType, kPacketFamilySpecial)
{
    record.Reset();
}

int32_t STAFFSTYLELIB::Read(VELMARFILE& file)
{
    int32_t status = file.Read(&styleId, 2);
    int32_t bytes = kStaffStyleRecordBytes;
    if (file.version < kStaffStyleOldestLayoutVersion)
        bytes = kStaffStyleOldestBytes;
    else if (file.version < kStaffStyleFullLayoutVersion)
        bytes = kStaffStyleOlderBytes;
    recordBytesRead = 0;
    if (status == 0) {
        recordBytesRead = bytes;
        if (bytes == kStaffStyleOldestBytes) {
            // Read into the front of the record, then converted in place.
            // A file of the other byte order is swapped in its own layout
            // first, so the conversion meets the numbers as they were meant.
            uint8_t raw[kStaffStyleRecordBytes] = {};
            status = file.Read(raw, bytes);
            if (status == 0) {
                if (file.swapBytes) {
                    SwapBytes16(&styleId);
                    SwapOldestStyleBytes(raw);
                }
                std::memcpy(&record, raw, sizeof record);
                record.UpgradeFromOldest(-1);
            }
        } else if (bytes == kStaffStyleOlderBytes) {
            OldStaffSpec older;
            older.ResetAsStaffStyle();
            OldStaffStyleRecord stored;
            stored.staff = older.record;
            stored.style = older.style;
            status = file.Read(&stored, bytes);
            if (status == 0) {
                older.record = stored.staff;
                older.style = stored.style;
                if (file.swapBytes) {
                    SwapBytes16(&styleId);
                    older.SwapStyleBytes();
                }
                older.CopyToStaffStyle(record);
            }
        } else {
            status = file.Read(&record, bytes);
            if (status == 0 && file.swapBytes)
                SwapBytes();
        }
    }
    // The older writers' flags are brought up whether or not the read
    // succeeded, as the record then is what the reader keeps.
    legacyFlagsUpgraded = file.version < kStaffStyleFlagsUpgradeVersion;
    if (legacyFlagsUpgraded) {
        StaffSpec spec = record.AsSpec();
        spec.UpgradeLegacyFlags();
        record.record = spec.record;
    }
    return status;
}

int32_t STAFFSTYLELIB::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&styleId, 2);
    if (status == 0)
        status = file.Write(&record, kStaffStyleRecordBytes);
    return status;
}

void STAFFSTYLELIB::SwapBytes()
{
    SwapBytes16(&styleId);
    SwapStyleRecordBytes(record);
}

namespace {

// The 24 stored bytes of an assignment: the style id, the five further
// words, then the range.
constexpr int32_t kAssignStoredBytes = 24;

}  // namespace

int32_t SSASSIGNLIB::Read(VELMARFILE& file)
{
    uint32_t duration = 0;
    int32_t status = file.Read(&staff, 2);
    if (status == 0)
        status = file.Read(&assignment, kAssignStoredBytes);
    if (status == 0)
        status = file.Read(&duration, 4);
    if (status != 0)
        return status;
    if (file.swapBytes) {
        SwapWords32(&duration);
        SwapBytes();
    }
    // The span of music is kept wherever its start lands; an open end stays open.
    const MeasPos openEnd(kLastMeasure, kEndOfMeasure);
    if (assignment.range.end != openEnd)
        assignment.range.SetFromPosAndLength(assignment.range.start, int32_t(duration));
    return 0;
}

int32_t SSASSIGNLIB::Write(VELMARFILE& file) const
{
    const uint32_t duration = uint32_t(assignment.range.CalcDuration());
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&staff, 2);
    if (status == 0)
        status = file.Write(&assignment, kAssignStoredBytes);
    if (status == 0)
        status = file.Write(&duration, 4);
    return status;
}

void SSASSIGNLIB::SwapBytes()
{
    SwapBytes16(&staff);
    SwapWordRun(&assignment, 6);
    assignment.range.SwapBytes();
}

int32_t SmartShapeLib::Read(VELMARFILE& file)
{
    int32_t status = file.Read(&shapeNumber, 2);
    if (status == 0)
        status = file.Read(&shape, int32_t(sizeof shape));
    if (status == 0)
        status = file.Read(tail, int32_t(sizeof tail));
    if (status == 0 && file.swapBytes)
        SwapBytes();
    // The ends come out of the stored word order whether or not the read
    // succeeded: the record is what the reader keeps either way.
    SMARTSHAPE converted;
    static_cast<SmartShapeData&>(converted) = shape;
    converted.ConvertDavOrEntry(false);
    shape = converted;
    return status;
}

int32_t SmartShapeLib::Write(VELMARFILE& file) const
{
    SMARTSHAPE stored;
    static_cast<SmartShapeData&>(stored) = shape;
    stored.ConvertDavOrEntry(true);
    const SmartShapeData& bytes = stored;
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&shapeNumber, 2);
    if (status == 0)
        status = file.Write(&bytes, int32_t(sizeof bytes));
    if (status == 0)
        status = file.Write(tail, int32_t(sizeof tail));
    return status;
}

void SmartShapeLib::SwapBytes()
{
    SwapBytes16(&shapeNumber);
    SMARTSHAPE swapped;
    static_cast<SmartShapeData&>(swapped) = shape;
    swapped.SwapBytes();
    shape = swapped;
}

int32_t CenterShapeLib::Fields(PacketField* out)
{
    out[0] = WordField(&cmp1, 1);
    out[1] = WordField(&cmp2, 1);
    out[2] = ByteField(&centre, int32_t(sizeof centre));
    return 3;
}

void CenterShapeLib::SwapBytes()
{
    SwapBytes16(&cmp1);
    SwapBytes16(&cmp2);
    centre.SwapBytes();
}

int32_t SmartShapeMeasMarkLib::Fields(PacketField* out)
{
    out[0] = WordField(&measure, 1);
    out[1] = WordField(words, 6);
    return 2;
}

int32_t SSLINESTYLELIB::Fields(PacketField* out)
{
    out[0] = WordField(&lineId, 1);
    out[1] = WordField(&line, int32_t(sizeof line) / 2);
    return 2;
}
