// LIBPACKET: the base of every typed packet that library and clip files
// carry: the packet's 16-bit type code and its 32-bit packet family, then the
// fields of the derived class. Packets are owned through the base and
// destroyed through its virtual destructor.
#pragma once

#include <cstdint>

class VELMARFILE;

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

    // The fields after the type code (which the reader of the stream has
    // taken); 0 or the file's error code. The base has no fields.
    virtual int32_t Read(VELMARFILE& file);
    // The 16-bit type code; every class writes it first, then its fields,
    // stopping at the first error.
    virtual int32_t Write(VELMARFILE& file) const;
    // A new copy owned by the caller; null when no copy can be made (also
    // for classes that have not defined their own yet).
    virtual LIBPACKET* Clone() const;
    // Reverses the byte order of the class's numbers in place; a class
    // without numbers does nothing.
    virtual void SwapBytes();

    uint16_t packetType;
    uint32_t packetFamily;
};

// A packet of the type code, made for reading (its Read not yet called):
// the fretted instrument packet holds the default instrument until its Read
// fills it. Null for the types this factory does not make.
LIBPACKET* CreateLibPacketForType(uint16_t type);
