// ALIGNED_TEXT_BLOCK: a formatted text block placed on a page at an anchor
// point and drawn there: staff and group names, measure numbers, page texts,
// expressions and the text being edited. The anchor says which edge of the
// laid-out text goes through it; the alignment code of the block's record
// places (and justifies) each segment within its interval.
#pragma once

#include <cstdint>

#include "velmar/text/formatted_text_block.h"
#include "velmar/text/text_color_attributes.h"
#include "velmar/text/text_style.h"
#include "velmar/util/erect.h"
#include "velmar/records/fontspec.h"

// Which edge of the text goes through the anchor.
enum : int32_t {
    kAnchorLeft = 0, kAnchorRight = 1, kAnchorCentreX = 2,   // hAlign
    kAnchorTop = 0, kAnchorBottom = 1, kAnchorMiddleY = 2,   // vAlign
};

// Alignment codes of the segments within their intervals.
enum : int32_t {
    kTextAlignLeft = 0,
    kTextAlignRight = 1,
    kTextAlignCentre = 2,
    kTextAlignJustify = 3,      // justified, except segments ending the text or at a return
    kTextAlignFullJustify = 4,  // justified, every segment
};
// Where a line of `lineWidth` starts in a frame of `width` for an alignment
// code: right and centred lines move, left and justified ones start at 0 (a
// justified line is widened, not moved); a line wider than the frame starts
// at 0.
int32_t LineStartInFrame(int32_t alignment, int32_t width, int32_t lineWidth);

class ALIGNED_TEXT_BLOCK : public FORMATTED_TEXT_BLOCK {
public:
    ALIGNED_TEXT_BLOCK() = default;
    ALIGNED_TEXT_BLOCK(const ALIGNED_TEXT_BLOCK& other) = default;
    ALIGNED_TEXT_BLOCK& operator=(const ALIGNED_TEXT_BLOCK& other);
    ~ALIGNED_TEXT_BLOCK() override = default;

    bool IsEqual(const ALIGNED_TEXT_BLOCK* other) const;

    // ---- Operations of the stream family, position kept at the anchor ----
    int32_t ReplaceRange(int32_t start, int32_t end, const TEXTSTYLE_LISTELEM* element, const char* text,
                         bool parse) override;
    bool SetTextAndLayout(const char* text) override;
    bool LoadTextBlock(uint16_t id) override;
    // Loads the block again from its own record and sets the anchor.
    virtual bool SetFrame(int32_t x, int32_t y, int32_t horizontal, int32_t vertical);

    // Sets the anchor, then the text (caret text) in the font with the
    // alignment code and character justification. False for a null text.
    bool SetTextAndFrame(const char* text, int32_t x, int32_t y, int32_t horizontal, int32_t vertical,
                         const FONTSPEC& font, int32_t alignment, bool characterJustify,
                         const TextColorAttributes& colour);
    // The same in the default text colour.
    bool SetTextAndFrame(const char* text, int32_t x, int32_t y, int32_t horizontal, int32_t vertical,
                         const FONTSPEC& font, int32_t alignment, int32_t characterJustify);
    // Sets the anchor, then loads text block `id` in the default font of
    // `fontKind` with the alignment code and character justification.
    bool LoadInFrame(uint16_t id, int32_t x, int32_t y, int32_t horizontal, int32_t vertical, int32_t fontKind,
                     int32_t alignment, bool characterJustify, const TextColorAttributes& colour);
    bool LoadInFrame(uint16_t id, int32_t x, int32_t y, int32_t horizontal, int32_t vertical, int32_t fontKind,
                     const TextColorAttributes& colour);

    // Moves the block so that the point becomes its anchor; nothing is laid
    // out or drawn.
    void MoveTo(const TextBlockPoint& point);
    TextBlockPoint GetPosition() const { return TextBlockPoint{position.x, position.y}; }
    // Where the block's origin lies for its anchor and alignment.
    TextBlockPoint ComputePosition() const;
    void UpdatePosition();
    void FollowAnchor() override { UpdatePosition(); }
    // The block follows its anchor: no frame shape, or record flag 0x8.
    bool AlignsToAnchor() const;
    // The page baseline of the first line.
    int32_t GetFirstBaseline();
    // The laid-out text's bounds (textBounds).
    void GetTextBounds(ERECT& out) const { out = textBounds; }
    bool GetCharacterJustify() const { return textBlock.GetCharacterJustify(); }
    void SetCharacterJustify(bool on) { textBlock.SetCharacterJustify(on); }

    // A new record: when a word that shapes the frame differs the block is
    // loaded again from its own record id (the record given is not kept);
    // otherwise the record is taken without a new layout.
    void SetTextBlockRecord(const TEXTBLOCK& record);
    // The formatted restyling, then the position check and redraw of an edit.
    void ApplyStyleToRange(int32_t start, int32_t end, const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask,
                           bool relative);
    void ApplyStyleToAll(const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, bool relative)
    {
        ApplyStyleToRange(0, 0x7FFFFFFF, style, mask, relative);
    }
    // After an edit: when the anchor now puts the block elsewhere, the old
    // area is erased and the block drawn at its new position (the edit
    // outline taken away and drawn again around it).
    void FollowAnchorAfterEdit();
    // An edit redraws the whole block when the frame width is automatic and
    // the anchor's side differs from the text's alignment.
    bool EditNeedsFullRedraw() const;

    int32_t anchorX = 0;
    int32_t anchorY = 0;
    int32_t hAlign = kAnchorLeft;
    int32_t vAlign = kAnchorTop;
};

// Draws the block where it stands and grows the innermost drawn-bounds frame
// by its frame rectangle (aligned_text_block_load.cpp). False when nothing
// was drawn.
bool DrawTextBlockGrowingBounds(ALIGNED_TEXT_BLOCK& block);
