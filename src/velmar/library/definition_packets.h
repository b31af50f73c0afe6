// Definitions that clips and libraries take along: page formats, page
// layout options, notehead entries, name positions, percussion settings and
// maps, text blocks with their text, fonts by name and executable shapes
// (fretted instruments are fretinstlib.h).
#pragma once

#include <cstdint>
#include <array>
#include <vector>

#include "velmar/library/packet_fields.h"
#include "velmar/records/font_table.h"
#include "resources/resource_ids.h"

enum : uint16_t {
    kDrumStaffOldType = 132,
    kDrumStaffLibType = 133,
    kExecShapeLibType = 136,
    kNamePosFirstType = 179,
    kNamePosLibType = 181,
    kNamePosLastType = 182,
    kTextBlockLibType = 183,
    kNoteShapeOldType = 1062,
    kNoteShapeLibType = 1063,
    kPageFormatLib2Type = 9010,
    kFontNameLibType = 9030,
    kLayOptLibType = 9039,
    kPageFormatLibType = 9040,
    kDrumMapLibType = 9042,
    kExtractPartsInfoLibType = 9072,
};

constexpr uint32_t kLayOptFullVersion = 0x0A000004;      // below: c, d, e not in the file
constexpr uint32_t kDrumStaffFullVersion = 0x0F000000;   // below: the older 24-byte setting
constexpr uint32_t kDrumMapOldestVersion = 0x06000000;   // below: refused
constexpr uint32_t kTextBlockTailVersion = 0x0900000A;   // below: 22 more bytes of block
constexpr int32_t kDrumMapTooOldMessage = IDS_DRUM_MAP_TOO_OLD_MESSAGE;
constexpr int16_t kLayOptOldDefaultD = 84;
constexpr int32_t kLayoutOptionsRecordBytes = 45;

class LAYOPTLIB : public FieldsLibPacket {
public:
    LAYOPTLIB() : FieldsLibPacket(kLayOptLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(LAYOPTLIB)
    // Files below 0x0A000004 lack c, d and e: c and e come from the current
    // document's layout options, d is 84.
    int32_t Read(VELMARFILE& file) override;
    int32_t Fields(PacketField* out) override;
    // Into the 45-byte page layout options record; every byte is set.
    void ToLayoutOptions(uint8_t out[kLayoutOptionsRecordBytes]) const;

    int16_t p = 0, q = 0, r = 0, s = 0, t = 0;
    uint16_t u = 0;
    uint16_t flag = 0;
    int32_t a = 0, b = 0, scale = 0, c = 0;
    int16_t d = 0;
    uint16_t e = 0;
};

// Where LAYOPTLIB finds the current document's layout options record for
// older files (null: a zero record). Installed by whoever owns the options.
using LayoutOptionsSource = bool (*)(uint8_t out[kLayoutOptionsRecordBytes]);
void SetLayoutOptionsSource(LayoutOptionsSource source);

class NOTESHAPELIB : public FieldsLibPacket {
public:
    NOTESHAPELIB() : FieldsLibPacket(kNoteShapeLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(NOTESHAPELIB)
    int32_t Fields(PacketField* out) override;
    uint16_t id = 0;
    uint16_t entry[4] = {};
};

// The 12-byte name position and two key words that are never swapped.
class NAMEPOSLIB : public FieldsLibPacket {
public:
    // The factory's packet: kind 181, id 0, a zero position.
    NAMEPOSLIB();
    // The position of that kind (179 to 182) and id, loaded from the current
    // document (zero when it has none).
    NAMEPOSLIB(uint16_t kind, uint16_t id);
    STV_LIBPACKET_CLONE(NAMEPOSLIB)
    int32_t Fields(PacketField* out) override;
    int32_t Swapped(PacketField* out) override;
    uint16_t id = 0;
    int16_t position[6] = {};
    uint16_t keyKind = 0;
    uint16_t keyId = 0;
};

class DRUMSTAFFLIB : public FieldsLibPacket {
public:
    explicit DRUMSTAFFLIB(uint16_t type = kDrumStaffLibType) : FieldsLibPacket(type, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(DRUMSTAFFLIB)
    int32_t Read(VELMARFILE& file) override;
    int32_t Fields(PacketField* out) override;
    uint16_t id = 0;
    int16_t setting[6] = {};  // word 0: the percussion map
};

// A text block and its text (owned, with its terminating zero).
class TEXTBLOCKLIB : public LIBPACKET {
public:
    TEXTBLOCKLIB() : LIBPACKET(kTextBlockLibType, kPacketFamilySpecial) {}
    // The block of that id from the current document with its text, so that
    // Write carries what the document holds (no text when the block names
    // none or its text is missing).
    explicit TEXTBLOCKLIB(uint16_t blockId);
    TEXTBLOCKLIB(const TEXTBLOCKLIB& other);
    TEXTBLOCKLIB& operator=(const TEXTBLOCKLIB& other);
    ~TEXTBLOCKLIB() override;
    STV_LIBPACKET_CLONE(TEXTBLOCKLIB)
    // When the file's texts are converted, the packet's own text is.
    int32_t Read(VELMARFILE& file) override;
    // The text as length + 1 and the bytes with their zero; 0 without text.
    int32_t Write(VELMARFILE& file) const override;
    void SwapBytes() override;
    void SetText(const char* value);

    uint16_t id = 0;
    int16_t block[13] = {};
    char* text = nullptr;
    int32_t textSize = 0;  // bytes held, the zero included
};

class FONTNAMELIB : public LIBPACKET {
public:
    FONTNAMELIB() : LIBPACKET(kFontNameLibType, kPacketFamilySpecial) {}
    // The font number alone; Fill loads the rest.
    explicit FONTNAMELIB(uint16_t number) : LIBPACKET(kFontNameLibType, kPacketFamilySpecial), fontNumber(number) {}
    STV_LIBPACKET_CLONE(FONTNAMELIB)
    // The definition and name of the packet's font number from the current
    // document's font table; false, both zero, when the font is missing.
    bool Fill();
    // A name longer than the buffer holds is malformed (-15).
    int32_t Read(VELMARFILE& file) override;
    // The name's length without its zero, then the name.
    int32_t Write(VELMARFILE& file) const override;
    void SwapBytes() override;

    uint16_t fontNumber = 0;
    int16_t definition[6] = {};
    uint16_t nameLength = 0;
    char name[kFontNameBufferSize] = {};
};

constexpr int32_t kDrumMapNameSize = 49;
constexpr int32_t kDrumMapNoteBytes = 12;

class DRUMMAPLIB : public LIBPACKET {
public:
    DRUMMAPLIB() : LIBPACKET(kDrumMapLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(DRUMMAPLIB)
    // Files below 0x06000000 are refused with message 7516 (-15); a name
    // longer than 48 characters or more notes than the bytes left are
    // malformed (-15).
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    void SwapBytes() override;

    uint16_t mapId = 0;
    char name[kDrumMapNameSize] = {};
    std::vector<std::array<int16_t, 6>> notes;
};

class PAGEFORMATLIB : public FieldsLibPacket {
public:
    PAGEFORMATLIB();
    STV_LIBPACKET_CLONE(PAGEFORMATLIB)
    int32_t Fields(PacketField* out) override;
    int32_t longs[2] = {};
    int16_t words[21] = {};
};

class PAGEFORMATLIB2 : public FieldsLibPacket {
public:
    PAGEFORMATLIB2() : FieldsLibPacket(kPageFormatLib2Type, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(PAGEFORMATLIB2)
    // The third word always reads as 0.
    int32_t Read(VELMARFILE& file) override;
    int32_t Fields(PacketField* out) override;
    uint16_t words[3] = {};
};

class EXTRACTPARTSINFOLIB : public FieldsLibPacket {
public:
    EXTRACTPARTSINFOLIB();
    STV_LIBPACKET_CLONE(EXTRACTPARTSINFOLIB)
    int32_t Fields(PacketField* out) override;
    int32_t longs[2] = {};
    int16_t words[46] = {};
};

// The shape's companions are written by the definition writer.
class EXECSHAPELIB : public FieldsLibPacket {
public:
    EXECSHAPELIB() : FieldsLibPacket(kExecShapeLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(EXECSHAPELIB)
    int32_t Fields(PacketField* out) override;
    uint16_t id = 0;
    uint16_t words[6] = {};
};
