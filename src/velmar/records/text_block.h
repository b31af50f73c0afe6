// TEXTBLOCK: a stored, framed piece of styled text (other record 183, one
// per block id, 26 bytes over three 12-byte incidences) that names the raw
// text holding its caret text. Staff names, group names, page texts and
// expressions point at text blocks.
//
// The frame shape, insets and line spacing are carried here and used by the
// layout of formatted text blocks.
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
    uint16_t textID;
    int16_t width;
    int16_t height;
    int16_t shapeID;
    int16_t lineSpacing;  // 0 automatic; a percentage with flag 0x1000, else VVPU
    int16_t xadd;
    int16_t yadd;
    uint16_t flag;
    int16_t insetHi;
    int16_t insetLo;
    int16_t stdLineHi;
    int16_t stdLineLo;
    uint16_t textTag;

    // A block with the current document's defaults (its text-block options).
    TEXTBLOCK();
    // The block `id`, or the defaults when it is missing.
    explicit TEXTBLOCK(uint16_t id);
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
    // A raw text is named and exists.
    bool HasText() const;

    // The raw-text kind: 2001-2007 as stored, a two-letter tag converted.
    uint16_t GetRawTextKind() const;
    // A kind is stored as it is; any other value is read as a two-letter tag
    // (0 when it names none).
    void SetTextTag(uint16_t tag);

    int32_t GetAlignment() const { return flag & kTextBlockAlignMask; }
    void SetAlignment(int32_t alignment)
    {
        flag = uint16_t((flag & ~kTextBlockAlignMask) | (uint16_t(alignment) & kTextBlockAlignMask));
    }
    bool GetTextPlacement() const { return (flag & kTextBlockTextPlacement) != 0; }
    void SetTextPlacement(bool on) { SetFlagBit(kTextBlockTextPlacement, on); }
    bool GetFrameDrawn() const { return (flag & kTextBlockFrameDrawn) != 0; }
    void SetFrameDrawn(bool on) { SetFlagBit(kTextBlockFrameDrawn, on); }
    bool GetWordWrap() const { return (flag & kTextBlockWordWrap) != 0; }
    void SetWordWrap(bool on) { SetFlagBit(kTextBlockWordWrap, on); }
    bool GetSpacingIsPercent() const { return (flag & kTextBlockSpacingPercent) != 0; }
    void SetSpacingIsPercent(bool on) { SetFlagBit(kTextBlockSpacingPercent, on); }
    bool GetCharacterJustify() const { return (flag & kTextBlockNoCharJustify) == 0; }
    void SetCharacterJustify(bool on) { SetFlagBit(kTextBlockNoCharJustify, !on); }
    // A frame shape or an offset.
    bool HasFrameAdjust() const { return shapeID != 0 || xadd != 0 || yadd != 0; }

    // Any of the words textID to stdLineLo differ (not the tag).
    bool Differs(const TEXTBLOCK& other) const;
    // Layout words differ, or the caret texts do (byte for byte).
    bool ContentDiffers(const TEXTBLOCK& other) const;
    // The frame differs: shape, offsets and inset, and for a rectangle its
    // size and line width.
    bool FrameDiffers(const TEXTBLOCK& other) const;

private:
    void SetFlagBit(uint16_t bit, bool on) { flag = on ? uint16_t(flag | bit) : uint16_t(flag & ~bit); }
};
static_assert(sizeof(TEXTBLOCK) == 26);

// The first free block id from 1; 0 when none is free.
uint16_t NewTextBlockID();
bool TextBlockExists(uint16_t id);
// Deletes the block and its raw text; false when the block is missing.
bool DeleteTextBlock(uint16_t id);
// A copy of block `id` with its own copy of the raw text, under a new id;
// 0 when the block does not exist.
uint16_t DuplicateTextBlock(uint16_t id);
// Saves a copy of the record, with its own copy of its raw text, under a
// new id; that id (0 on failure).
uint16_t SaveTextBlockCopy(const TEXTBLOCK& block);
// The next id above `id` with a text block in the current part (0 at the
// end); the previous one below it.
uint16_t FindTextBlock(uint16_t id);
uint16_t FindPreviousTextBlock(uint16_t id);
// The block's text as plain 8-bit characters: caret commands left out, a
// doubled caret read as one caret. Empty for a missing block.
std::string GetTextBlockPlainText(uint16_t id);
