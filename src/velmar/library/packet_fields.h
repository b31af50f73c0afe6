// The fixed bodies of packet classes told as lists of fields: where each
// field lies in the object, how many bytes it takes on disk, and in which
// unit its numbers are reversed for a file of the other byte order. The
// classes with a fixed body derive from FieldsLibPacket and only list their
// fields; reading, writing and swapping follow from the list.
#pragma once

#include <cstdint>
#include <new>

#include "velmar/library/libpacket.h"

// How a field's bytes are reversed: as 16-bit words, as 32-bit values, or
// not at all (texts and bytes kept as stored).
enum class PacketSwap : uint8_t { None, Words, Longs };

struct PacketField {
    void* data;
    int32_t size;  // bytes on disk
    PacketSwap swap;
};

constexpr int32_t kMaxPacketFields = 24;

int32_t ReadPacketFields(VELMARFILE& file, const PacketField* fields, int32_t count);
int32_t WritePacketFields(VELMARFILE& file, const PacketField* fields, int32_t count);
void SwapPacketFields(const PacketField* fields, int32_t count);
// Reverses `count` 16-bit words (32-bit values) in place.
void SwapWordRun(void* data, int32_t count);
void SwapLongRun(void* data, int32_t count);
// Reads a 16-bit length, swapped in a file of the other byte order.
int32_t ReadPacketLength(VELMARFILE& file, uint16_t* length);
// True when `count` bytes are still left in the file (the bytes a length
// read from the file claims must be there before they are allocated).
bool PacketBytesLeft(VELMARFILE& file, int64_t count);

class FieldsLibPacket : public LIBPACKET {
public:
    using LIBPACKET::LIBPACKET;
    // The fields in file order; `Swapped` the fields SwapBytes reverses
    // (by default the same list).
    virtual int32_t Fields(PacketField* out) = 0;
    virtual int32_t Swapped(PacketField* out) { return Fields(out); }

    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    void SwapBytes() override;
};

// Clone through the copy constructor.
#define STV_LIBPACKET_CLONE(Class) \
    LIBPACKET* Clone() const override { return new (std::nothrow) Class(*this); }

// Field list helpers.
inline PacketField WordField(void* data, int32_t count) { return {data, 2 * count, PacketSwap::Words}; }
inline PacketField LongField(void* data, int32_t count) { return {data, 4 * count, PacketSwap::Longs}; }
inline PacketField ByteField(void* data, int32_t size) { return {data, size, PacketSwap::None}; }
