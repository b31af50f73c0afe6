#include "velmar/library/staff_style_packets.h"

#include <cstring>

#include "velmar/docfile/byte_order.h"
#include "velmar/library/libfile.h"
#include "velmar/util/velmarfile.h"

int32_t STAFFSTYLELIB::Read(VELMARFILE& file)
{
    int32_t status = file.Read(&styleId, 2);
    if (status != 0)
        return status;
    int32_t bytes = kStaffStyleRecordBytes;
    if (file.version < kStaffStyleOldestLayoutVersion)
        bytes = kStaffStyleOldestBytes;
    else if (file.version < kStaffStyleFullLayoutVersion)
        bytes = kStaffStyleOlderBytes;
    std::memset(record, 0, sizeof record);
    recordBytesRead = bytes;
    status = file.Read(record, bytes);
    // The older writers' flags are brought up whether or not the read
    // succeeded, as the record then is what the reader keeps.
    legacyFlagsUpgraded = file.version < kStaffStyleFlagsUpgradeVersion;
    if (status == 0 && file.swapBytes)
        SwapBytes();
    return status;
}

int32_t STAFFSTYLELIB::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status == 0)
        status = file.Write(&styleId, 2);
    if (status == 0)
        status = file.Write(record, kStaffStyleRecordBytes);
    return status;
}

void STAFFSTYLELIB::SwapBytes()
{
    SwapBytes16(&styleId);
    SwapWordRun(record, kStaffStyleRecordBytes / 2);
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

int32_t SmartShapeLib::Fields(PacketField* out)
{
    out[0] = WordField(&shapeNumber, 1);
    out[1] = ByteField(shape, int32_t(sizeof shape));
    return 2;
}

int32_t SmartShapeLib::Swapped(PacketField* out)
{
    out[0] = WordField(&shapeNumber, 1);
    out[1] = WordField(shape, 46);
    return 2;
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
    out[1] = WordField(line, 34);
    return 2;
}
