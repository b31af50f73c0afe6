/*
 * Moves packet bodies between file and object by walking a list of fields, whose order is the
 * order on disk. Reading stores the bytes as they come and swaps them afterwards if the file has
 * the other byte order; writing puts out the base class's part and then the fields unswapped.
 * Status 0 means success, and the first other status ends the walk.
 */
#include "velmar/library/packet_fields.h"

#include "velmar/docfile/byte_order.h"
#include "velmar/util/velmarfile.h"

int32_t ReadPacketFields(VELMARFILE& file, const PacketField* fields, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // On a failure the fields before this one already hold the new data.
        const int32_t status = file.Read(fields[i].data, fields[i].size);
        if (status != 0)
            return status;
    }
    return 0;
}

int32_t WritePacketFields(VELMARFILE& file, const PacketField* fields, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const int32_t status = file.Write(fields[i].data, fields[i].size);
        if (status != 0)
            return status;
    }
    return 0;
}

void SwapWordRun(void* data, int32_t count)
{
    auto* bytes = static_cast<uint8_t*>(data);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t low = bytes[2 * i];
        bytes[2 * i] = bytes[2 * i + 1];
        bytes[2 * i + 1] = low;
    }
}

void SwapLongRun(void* data, int32_t count)
{
    auto* bytes = static_cast<uint8_t*>(data);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* v = bytes + 4 * i;
        const uint8_t b0 = v[0], b1 = v[1];
        v[0] = v[3];
        v[1] = v[2];
        v[2] = b1;
        v[3] = b0;
    }
}

void SwapPacketFields(const PacketField* fields, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // Sizes are in bytes, so they are divided into element counts; a field marked None is left
        // as it is.
        if (fields[i].swap == PacketSwap::Words)
            SwapWordRun(fields[i].data, fields[i].size / 2);
        else if (fields[i].swap == PacketSwap::Longs)
            SwapLongRun(fields[i].data, fields[i].size / 4);
    }
}

int32_t ReadPacketLength(VELMARFILE& file, uint16_t* length)
{
    const int32_t status = file.Read(length, 2);
    if (status == 0 && file.swapBytes)
        SwapBytes16(length);
    return status;
}

// A count of zero or less needs no bytes and answers true without asking the file. A failed query
// counts as too few bytes.
bool PacketBytesLeft(VELMARFILE& file, int64_t count)
{
    if (count <= 0)
        return true;
    int32_t position = 0;
    int32_t size = 0;
    if (file.GetPosition(&position) != 0 || file.GetSize(&size) != 0)
        return false;
    return int64_t(size) - position >= count;
}

int32_t FieldsLibPacket::Read(VELMARFILE& file)
{
    PacketField fields[kMaxPacketFields];
    const int32_t count = Fields(fields);
    const int32_t status = ReadPacketFields(file, fields, count);
    // Swapping waits until every field has been read, so a failed read leaves the bytes in file
    // order.
    if (status == 0 && file.swapBytes)
        SwapBytes();
    return status;
}

int32_t FieldsLibPacket::Write(VELMARFILE& file) const
{
    int32_t status = LIBPACKET::Write(file);
    if (status != 0)
        return status;
    // The list points into the object; writing reads through it only.
    PacketField fields[kMaxPacketFields];
    const int32_t count = const_cast<FieldsLibPacket*>(this)->Fields(fields);
    return WritePacketFields(file, fields, count);
}

void FieldsLibPacket::SwapBytes()
{
    PacketField fields[kMaxPacketFields];
    // Swapped fills the array while the arguments are evaluated, so the list is complete before
    // the swap starts.
    SwapPacketFields(fields, Swapped(fields));
}
