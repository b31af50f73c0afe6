// Staff styles and their assignments, smart shapes with their centre shapes
// and marks, and custom line styles with their texts, as packets.
#pragma once

#include <cstdint>

#include "velmar/library/clip_packets.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/library/packet_fields.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/layout/staff_style_assign.h"

enum : uint16_t {
    kSmartShapeLibType = 217,
    kSmartShapeMeasMarkLibType = 218,
    kSsLineStyleLibType = 222,
    kStaffStyleLibType = 232,
    kCenterShapeLibType = 1030,
    kSsLineStyleTextLibType = 2005,
    kSsAssignLibType = 9043,
};

constexpr int32_t kStaffStyleRecordBytes = 144;
// Staff style layouts of older files.
constexpr uint32_t kStaffStyleOldestLayoutVersion = 0x08000002;  // below: 108 bytes
constexpr uint32_t kStaffStyleFullLayoutVersion = 0x0F000217;    // from: 144 bytes, else 132
constexpr uint32_t kStaffStyleFlagsUpgradeVersion = 0x10000113;  // below: the flag upgrade
constexpr int32_t kStaffStyleOldestBytes = 108;
constexpr int32_t kStaffStyleOlderBytes = 132;

// The style travels as the stored 144-byte definition (the staff record the
// style sets, its masks, flags and name), not as the engine's in-memory
// staff spec, so that the bytes are those of a document's style record.
class STAFFSTYLELIB : public LIBPACKET {
public:
    // Style id 0 and a definition reset as a new style.
    STAFFSTYLELIB();
    STV_LIBPACKET_CLONE(STAFFSTYLELIB)
    // As many record bytes as the file's version stored, brought into the
    // current layout: the oldest 108-byte form converted in place, the
    // 132-byte form through the older style record; styles of writers
    // before the hide modes get their legacy flags upgraded.
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    // The id and the definition field by field by their widths; the name
    // and the reserved bytes stay as stored.
    void SwapBytes() override;

    uint16_t styleId = 0;
    StaffStyleRecord record;
    // What the last Read took: the record bytes read and whether the older
    // writers' flag upgrade was due.
    int32_t recordBytesRead = 0;
    bool legacyFlagsUpgraded = false;
};

// The staff, the 24 stored bytes of the assignment, then the range's
// duration, from which Read lays the range again over the current
// document's measures.
class SSASSIGNLIB : public LIBPACKET {
public:
    SSASSIGNLIB() : LIBPACKET(kSsAssignLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(SSASSIGNLIB)
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    void SwapBytes() override;

    uint16_t staff = 0;
    StaffStyleAssignRec assignment;
};

// The shape number, the 92-byte shape and the three bytes the shape object
// keeps after it (stored as they are, never swapped).
class SmartShapeLib : public LIBPACKET {
public:
    SmartShapeLib() : LIBPACKET(kSmartShapeLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(SmartShapeLib)
    // The shape's ends are brought from the stored word order after reading
    // (whether or not the read succeeded) and into it for writing.
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    void SwapBytes() override;
    uint16_t shapeNumber = 0;
    SmartShapeData shape;
    uint8_t tail[3] = {};
};

class CenterShapeLib : public FieldsLibPacket {
public:
    CenterShapeLib() : FieldsLibPacket(kCenterShapeLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(CenterShapeLib)
    int32_t Fields(PacketField* out) override;
    void SwapBytes() override;
    uint16_t cmp1 = 0;
    uint16_t cmp2 = 0;
    SmartShapeCenterShape centre;
};

class SmartShapeMeasMarkLib : public FieldsLibPacket {
public:
    SmartShapeMeasMarkLib() : FieldsLibPacket(kSmartShapeMeasMarkLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(SmartShapeMeasMarkLib)
    int32_t Fields(PacketField* out) override;
    uint16_t measure = 0;
    int16_t words[6] = {};
};

// The line id and the 68-byte custom line. Every field of the line is a
// 16-bit word (its 32-bit values are kept as word pairs in a fixed order),
// so its layout swaps word by word. A new packet holds the default line.
class SSLINESTYLELIB : public FieldsLibPacket {
public:
    SSLINESTYLELIB() : FieldsLibPacket(kSsLineStyleLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(SSLINESTYLELIB)
    int32_t Fields(PacketField* out) override;
    uint16_t lineId = 0;
    CustomLineData line;
};

class SSLINESTYLE_TEXT_LIB : public LibTextPacket {
public:
    SSLINESTYLE_TEXT_LIB() : LibTextPacket(kSsLineStyleTextLibType, kPacketFamilyPlain) {}
    STV_LIBPACKET_CLONE(SSLINESTYLE_TEXT_LIB)
};
