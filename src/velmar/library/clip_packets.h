// The packets that exist only to move a region of a score through a clip:
// the clip header, the staff slots, the frame holder, layer and duration of
// each staff measure, the entries with their notes, the measure
// specifications and the lyric texts (the first clef is firstclefclip.h).
#pragma once

#include <cstdint>

#include "velmar/layout/instused.h"
#include "velmar/library/packet_fields.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/eregion.h"

enum : uint16_t {
    kCcpiHeaderType = 9027,
    kCcpiHeaderReadType = 9048,
    kFrameDuraType = 9028,
    kEntryDataReadType = 9029,
    kGfHoldClipType = 9031,
    kLayerClipType = 9036,
    kEntryDataType = 9061,
    kInstUsedLibType = 159,
    kMspecLibType = 176,
    kLyricChorusType = 11875,
    kLyricSectionType = 11891,
    kLyricVerseType = 11894,
};

class CCPIHEADER : public FieldsLibPacket {
public:
    explicit CCPIHEADER(uint16_t type = kCcpiHeaderType);
    CCPIHEADER(const CCPIHEADER&) = default;
    CCPIHEADER& operator=(const CCPIHEADER& other);
    STV_LIBPACKET_CLONE(CCPIHEADER)
    int32_t Fields(PacketField* out) override;
    // The two points of the region (never its extension anchors), the
    // duration and the word.
    void SwapBytes() override;

    EREGION region;
    int32_t duration = 0;
    uint16_t wholeMeasures = 0;
};

class GFHOLDCLIP : public FieldsLibPacket {
public:
    GFHOLDCLIP() : FieldsLibPacket(kGfHoldClipType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(GFHOLDCLIP)
    int32_t Fields(PacketField* out) override;

    uint16_t staff = 0;
    uint16_t measure = 0;
    uint16_t clefWord = 0;
    uint16_t clefWord2 = 0;
    uint16_t flags = 0;
    uint16_t layerFrame = 0;  // the first layer's frame in the source document
};

class LAYERCLIP : public FieldsLibPacket {
public:
    LAYERCLIP() : FieldsLibPacket(kLayerClipType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(LAYERCLIP)
    int32_t Fields(PacketField* out) override;

    uint16_t staff = 0;
    uint16_t measure = 0;
    uint16_t layer = 0;  // 1 to 3
    uint16_t frame = 0;
};

class FRAMEDURA : public FieldsLibPacket {
public:
    FRAMEDURA() : FieldsLibPacket(kFrameDuraType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(FRAMEDURA)
    int32_t Fields(PacketField* out) override;

    uint16_t measure = 0;
    uint16_t staff = 0;  // 0: the measure as a whole
    int32_t duration = 0;
};

constexpr int32_t kEntryDataNoteSlots = 12;
constexpr int32_t kEntryDataFixedBytes = 22;
constexpr int32_t kEntryDataSlotBytes = 12;

#pragma pack(push, 1)
struct EntryDataNote {
    uint16_t pitch = 0;
    uint32_t note = 0;
    int16_t hints[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(EntryDataNote) == kEntryDataSlotBytes);

class ENTRYDATA : public LIBPACKET {
public:
    explicit ENTRYDATA(uint16_t type = kEntryDataType) : LIBPACKET(type, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(ENTRYDATA)
    // A note count above the 12 slots is a malformed packet (-15).
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    // The eight fields and, in every slot, the pitch, the note word and the
    // first two hints.
    void SwapBytes() override;

    int32_t entry = 0;
    int32_t splitFrom = 0;
    int16_t notated = 0;
    int16_t actualLow = 0;
    uint16_t recordWord = 0;
    uint32_t flags = 0;
    uint16_t flags2 = 0;
    uint16_t noteCount = 0;
    EntryDataNote notes[kEntryDataNoteSlots];
};

class INSTUSEDLIB : public FieldsLibPacket {
public:
    explicit INSTUSEDLIB(uint16_t list = 0) : FieldsLibPacket(kInstUsedLibType, kPacketFamilySpecial), listId(list) {}
    STV_LIBPACKET_CLONE(INSTUSEDLIB)
    int32_t Fields(PacketField* out) override;
    void SwapBytes() override;

    uint16_t listId = 0;
    INSTUSED slot;
    uint16_t notationStyle = 1;  // 1 standard, 2 percussion, 3 notehead shapes, 4 tablature
};

class MSPECLIB : public FieldsLibPacket {
public:
    MSPECLIB() : FieldsLibPacket(kMspecLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(MSPECLIB)
    int32_t Fields(PacketField* out) override;
    // The measure and the record's 13 words; the object's own measure
    // number stays as stored.
    void SwapBytes() override;

    uint16_t measure = 0;
    uint16_t objectMeasure = 0;
    MeasSpecData record;
};
static_assert(sizeof(MeasSpecData) == 26);

// A numbered text: a lyric of a clip, or a line style's text. The text is
// owned with a terminating zero; `length` counts no terminator.
class LibTextPacket : public LIBPACKET {
public:
    LibTextPacket(uint16_t type, uint32_t family) : LIBPACKET(type, family) {}
    LibTextPacket(const LibTextPacket& other);
    LibTextPacket& operator=(const LibTextPacket& other);
    ~LibTextPacket() override;

    // Exactly `length` bytes and a zero.
    void SetText(const char* source, uint16_t length);
    // A length the bytes left in the file cannot hold is a malformed packet.
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    // The number and the length only.
    void SwapBytes() override;

    uint16_t number = 0;
    uint16_t length = 0;
    char* text = nullptr;
};

class LYRCLIP : public LibTextPacket {
public:
    explicit LYRCLIP(uint16_t type = kLyricVerseType) : LibTextPacket(type, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(LYRCLIP)
};
