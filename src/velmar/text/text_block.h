// TEXTBLOCK: a stored, framed piece of styled text (other record 183, one
// per block id, 26 bytes over three 12-byte incidences) that names the raw
// text holding its caret text. Staff names, group names, page texts and
// expressions point at text blocks.
//
// Least form: the record, its defaults, loading, saving, existence,
// duplicating and deleting with the raw text, and the plain text of a block
// for comparisons. The frame shape, insets and line spacing are carried but
// not yet used by the layout.
#pragma once

#include <cstdint>
#include <string>

constexpr uint16_t kTextBlockTag = 183;
// The raw-text kind of text blocks.
constexpr uint16_t kTextBlockTextTag = 2004;

enum : uint16_t {
    kTextBlockAlignMask = 0x0007,
    kTextBlockTextPlacement = 0x0008,
    kTextBlockFrameDrawn = 0x0200,
    kTextBlockNoCharJustify = 0x0400,
    kTextBlockWordWrap = 0x0800,
    kTextBlockSpacingPercent = 0x1000,
};

struct TEXTBLOCK {
    uint16_t textID = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t shapeID = 0;
    int16_t lineSpacing = 100;
    int16_t xadd = 0;
    int16_t yadd = 0;
    uint16_t flag = kTextBlockFrameDrawn | kTextBlockTextPlacement | kTextBlockWordWrap | kTextBlockSpacingPercent;
    int16_t insetHi = 0;
    int16_t insetLo = 0;
    int16_t stdLineHi = 0;
    int16_t stdLineLo = 0;
    uint16_t textTag = kTextBlockTextTag;

    // A block with the defaults of a new document.
    TEXTBLOCK() = default;
    // Defaults pointing at a raw text.
    TEXTBLOCK(uint16_t textNumber, uint16_t tag);

    // False, the record back to its defaults, when the block is missing.
    bool Load(uint16_t id);
    // Id 0 takes NewTextBlockID; answers the id saved under (0 on failure).
    uint16_t Save(uint16_t id) const;
    // A copy of block `id` with its own copy of the raw text under a new id;
    // id 0 (or a missing block) gives a new block with default settings.
    static uint16_t Duplicate(uint16_t id);
    // The caret text of the block; empty without a raw text.
    std::string GetRawText() const;
};
static_assert(sizeof(TEXTBLOCK) == 26);

// The first free block id from 1; 0 when none is free.
uint16_t NewTextBlockID();
bool TextBlockExists(uint16_t id);
// Deletes the block and its raw text; false when the block is missing.
bool DeleteTextBlock(uint16_t id);
// The block's text as plain 8-bit characters: caret commands left out, a
// doubled caret read as one caret. Empty for a missing block.
std::string GetTextBlockPlainText(uint16_t id);
