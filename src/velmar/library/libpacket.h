// LIBPACKET: the base of every typed packet that library and clip files
// carry. On disk a packet is its 16-bit type code followed directly by the
// fields of its class: there is no length field, so a reader must know every
// class that can occur. In memory it also has a 32-bit packet family.
// Packets are owned through the base and destroyed through its virtual
// destructor.
//
// Also here: the end packet, the other-record packet OTLIB, the packet
// cursor, and the factory ReadLibPacket with the whole table of type codes.
#pragma once

#include <cstdint>

class VELMARFILE;
class LIBFILE;

// Packet families.
enum : uint32_t {
    kPacketFamilyPlain = 0,    // the end packet and text packets
    kPacketFamilyOther = 1,    // other-record packets
    kPacketFamilyDetail = 2,   // detail-record packets
    kPacketFamilySpecial = 3,  // every other class
};

// Versions at which the stream changed.
constexpr uint32_t kFixedRecordStreamVersion = 0x05000000;  // below: 24 bytes after each code
constexpr uint32_t kTwoCharacterTagVersion = 0x0B000106;    // below: record codes in their old form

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
    // A new copy owned by the caller; null when no copy can be made.
    virtual LIBPACKET* Clone() const;
    // Reverses the byte order of the class's numbers in place; a class
    // without numbers does nothing.
    virtual void SwapBytes();

    uint16_t packetType;
    uint32_t packetFamily;
};

// The end of a run: type code 0, no fields.
class NULLPACKET : public LIBPACKET {
public:
    NULLPACKET() : LIBPACKET(0, kPacketFamilyPlain) {}
    LIBPACKET* Clone() const override;
};

constexpr int32_t kOtLibPayloadSize = 12;

// One other record: its number (cmper) and 12 data bytes. The incident is
// not carried: records of one tag and number come in incident order.
class OTLIB : public LIBPACKET {
public:
    OTLIB(uint16_t tag, uint16_t recordNumber, const void* payload);
    LIBPACKET* Clone() const override;
    // A file of the other byte order has the record swapped by its tag's
    // layout for the file's version and the record's incident; records of
    // older files are brought up to date.
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    // The numbers are swapped by Read with the record's layout instead.
    void SwapBytes() override {}
    void SwapRecordData(uint32_t fileVersion, uint32_t writerRevision, int16_t incident);

    uint16_t recordNumber = 0;
    uint8_t payload[kOtLibPayloadSize] = {};
};

// The flag word that older files spread over records 23, 30 and 36 and
// that record 55 receives; reset to its first value.
void ResetOldOptionFlagWord();

// The current packet of a file. A copy holds a clone of the packet and no
// file; an assignment takes a clone and keeps its own file.
class LibPacketCursor {
public:
    LibPacketCursor() = default;
    explicit LibPacketCursor(LIBFILE* boundFile) : file(boundFile) {}
    LibPacketCursor(const LibPacketCursor& other);
    LibPacketCursor& operator=(const LibPacketCursor& other);
    ~LibPacketCursor();

    // Deletes the current packet.
    void Clear();
    // Whether the cursor took or let go of a packet since `changes` read
    // `since`. A loop asking whether a step moved it on must ask this, not
    // compare packet addresses: a packet freed by a step may hand its
    // address straight to the next one read, and a lent reading read again
    // is the same object.
    bool ChangedSince(uint64_t since) const { return changes != since; }

    LIBPACKET* packet = nullptr;  // owned, unless lent
    LIBFILE* file = nullptr;      // not owned
    // The packet is a ParsedPacketKeeper's own reading, lent while the
    // keeper lives: a copy of the cursor shares it, a clear only lets go.
    bool lent = false;
    // Counts every packet taken and every packet let go.
    uint64_t changes = 0;
};

// The next type code and a new packet of that code, its Read not yet called:
// 0 in `error` and the packet, or the error and null (-4 at the end of the
// file, -15 for a code without a class or no memory).
LIBPACKET* ReadLibPacket(LIBFILE& file, int32_t* error);
// Replaces the cursor's packet by the next one, read: the factory's error
// (the packet then null), else the packet's Read (it stays current also
// when its Read failed). -15 for a cursor without file.
int32_t ReadNextLibPacket(LibPacketCursor& cursor);
// The code table alone: a new packet of the code made for reading, or null
// for a code without a class.
LIBPACKET* CreateLibPacketForType(uint16_t type);

// While one lives, the packets of `file` that are their fields alone and
// nothing else (entries, frame holders, layers, frame durations, measure
// specs) are parsed once: ReadNextLibPacket lends the cursor the first
// reading at a place read before, and leaves the file where that reading
// left it. The file's cursor still holding a lent packet when the keeper
// ends takes that packet as its own. For a reader that walks one file,
// unchanged while it reads, many times over (a paste walks its clip once per
// staff and layer). One at a time; a file read with another open is read as
// ever.
class ParsedPacketKeeper {
public:
    explicit ParsedPacketKeeper(LIBFILE& file);
    ~ParsedPacketKeeper();
    ParsedPacketKeeper(const ParsedPacketKeeper&) = delete;
    ParsedPacketKeeper& operator=(const ParsedPacketKeeper&) = delete;

private:
    bool active = false;
};
