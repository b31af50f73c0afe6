// LIBPACKET: the base of every typed packet that library and clip files
// carry: the packet's 16-bit type code and its 32-bit packet family, then the
// fields of the derived class. Packets are owned through the base and
// destroyed through its virtual destructor.
#pragma once

#include <cstdint>

// Packet families.
enum : uint32_t {
    kPacketFamilyPlain = 0,    // the end packet and text packets
    kPacketFamilyOther = 1,    // other-record packets
    kPacketFamilyDetail = 2,   // detail-record packets
    kPacketFamilySpecial = 3,  // every other class
};

class LIBPACKET {
public:
    LIBPACKET(uint16_t type, uint32_t family) : packetType(type), packetFamily(family) {}
    // Copies the type code and the family.
    LIBPACKET(const LIBPACKET& other) = default;
    LIBPACKET& operator=(const LIBPACKET& other) = default;
    virtual ~LIBPACKET();

    uint16_t packetType;
    uint32_t packetFamily;
};
