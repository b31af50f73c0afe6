// The packets of text and shape expressions, marking categories, measure
// expression assignments and articulations. Each carries one definition
// (or assignment) with its id; the companion packets of a group (text
// block, enclosure, executable shape, playback records, category and its
// fonts, shapes) are written and taken by the group writers and importers
// of the library layer. Older file layouts are read here: a text expression
// of an older file is a run of packets (the definition, then its
// description in 12-byte pieces), an articulation four packets, one per
// incident; the state that ties such a run together lives in the file
// object, so that every file starts from scratch.
#pragma once

#include <cstdint>

#include "velmar/records/expression_defs.h"
#include "velmar/records/marking_category.h"
#include "velmar/library/packet_fields.h"

enum : uint16_t {
    kArticDefLibType = 121,
    kMeasExprAssignLibType = 177,
    kShapeExprLibType = 235,
    kTextExprLibType = 241,
    kMarkingCategoryLibType = 301,
    kArticAssignLibType = 1009,
};

// File versions at which the packets took their current form.
constexpr uint32_t kTextExprCurrentLayoutVersion = 0x0900000A;
constexpr uint32_t kShapeExprCurrentLayoutVersion = 0x09000000;
constexpr uint32_t kArticDefCurrentLayoutVersion = 0x0C000205;
// Files up to this version carry no marking category groups.
constexpr uint32_t kLastVersionWithoutCategories = 0x0E00020A;

// Characters a description and a category name hold (a terminator after).
constexpr int32_t kExprPacketDescriptionChars = 96;
constexpr int32_t kCategoryPacketNameChars = 64;
// Pieces of an older description run.
constexpr int32_t kOlderDescriptionPieces = 8;

// The packet for a type code of this family, made for reading; null for
// other codes.
LIBPACKET* CreateExpressionPacketForType(uint16_t type);
bool IsExpressionPacketType(uint16_t type);

class TEXTEXPRLIB : public LIBPACKET {
public:
    TEXTEXPRLIB() : LIBPACKET(kTextExprLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(TEXTEXPRLIB)
    // Current layout: id, words 1-16, description. Older layout: the
    // definition packet or, when the id repeats the file's last one, the
    // whole description run behind it (the cursor left on the packet that
    // ended the run). A description over 96 characters or a run of more
    // than eight pieces is malformed (-15).
    int32_t Read(VELMARFILE& file) override;
    // The current layout (word 0, the text block id, is not written).
    int32_t Write(VELMARFILE& file) const override;
    void SwapBytes() override;

    uint16_t id = 0;
    ExprDefWords definition;
    char description[kExprPacketDescriptionChars + 1] = {};
    // Older layout.
    bool older = false;
    bool descriptionRun = false;      // this packet holds the description pieces
    int16_t olderRecord[6] = {};
    int16_t olderPieces = 0;
    char olderDescription[kExprPacketDescriptionChars + 1] = {};
};

class SHAPEEXPRLIB : public LIBPACKET {
public:
    SHAPEEXPRLIB() : LIBPACKET(kShapeExprLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(SHAPEEXPRLIB)
    // Older layout: an ignored word and words 0-5; the rest the defaults.
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    void SwapBytes() override;

    uint16_t id = 0;
    ExprDefWords definition;
    char description[kExprPacketDescriptionChars + 1] = {};
};

class MARKINGCATEGORYLIB : public LIBPACKET {
public:
    MARKINGCATEGORYLIB() : LIBPACKET(kMarkingCategoryLibType, kPacketFamilySpecial) {}
    // The category of that id from the current document with its name.
    explicit MARKINGCATEGORYLIB(int16_t categoryId);
    STV_LIBPACKET_CLONE(MARKINGCATEGORYLIB)
    // A name length below 0 or over 64 is malformed (-15).
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    void SwapBytes() override;

    uint16_t id = 0;
    MarkingCategoryRecord record;
    int16_t nameLength = 0;
    char name[kCategoryPacketNameChars + 1] = {};
};

class MEASEXPRASSIGNLIB : public LIBPACKET {
public:
    MEASEXPRASSIGNLIB() : LIBPACKET(kMeasExprAssignLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(MEASEXPRASSIGNLIB)
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    // The first eleven words of the record; its last two bytes stay.
    void SwapBytes() override;

    uint16_t measure = 0;
    uint8_t record[24] = {};
    int32_t clipPosition = -1;
};

class ArticDefLib : public LIBPACKET {
public:
    ArticDefLib() : LIBPACKET(kArticDefLibType, kPacketFamilySpecial) {}
    // The definition of that id from the current document.
    explicit ArticDefLib(uint16_t definitionId);
    STV_LIBPACKET_CLONE(ArticDefLib)
    // Older layout: one incident, numbered by the file's counter 0..3.
    int32_t Read(VELMARFILE& file) override;
    // The nineteen carried words (2, 3, 4, 12 and 13 are not carried).
    int32_t Write(VELMARFILE& file) const override;
    void SwapBytes() override;

    uint16_t id = 0;
    uint16_t words[24] = {};
    int16_t incident = -1;
};

class ArticAssignLib : public LIBPACKET {
public:
    ArticAssignLib() : LIBPACKET(kArticAssignLibType, kPacketFamilySpecial) {}
    explicit ArticAssignLib(uint32_t entry)
        : LIBPACKET(kArticAssignLibType, kPacketFamilySpecial), cmp1(uint16_t(entry >> 16)), cmp2(uint16_t(entry))
    {
    }
    STV_LIBPACKET_CLONE(ArticAssignLib)
    // Words 0-5; words 6-9 are not carried.
    int32_t Read(VELMARFILE& file) override;
    int32_t Write(VELMARFILE& file) const override;
    void SwapBytes() override;

    uint16_t cmp1 = 0;
    uint16_t cmp2 = 0;
    uint16_t words[10] = {};
};

// The words the current articulation layout carries, in file order.
extern const int32_t kArticDefCarriedWords[19];
