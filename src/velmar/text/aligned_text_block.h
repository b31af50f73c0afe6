// ALIGNED_TEXT_BLOCK: a text block placed on a page at an anchor point and
// drawn there: staff and group names, measure numbers, page texts,
// expressions and the text being edited.
//
// This is the block's least form, enough to draw a one-line text in one
// style at its place and to repaint it in other colours (the selection
// highlight). It waits for the styled text stream below it (caret commands
// parsed into style runs), the block's TEXTBLOCK record (frame, frame shape,
// insets, alignment code, justification) and line breaking; until they
// arrive the text is taken as it stands, in the default style, as one
// left-aligned line whose frame is its own extent.
#pragma once

#include <cstdint>

#include "velmar/text/text_color_attributes.h"
#include "velmar/text/text_style.h"
#include "velmar/util/erect.h"
#include "velmar/util/fontspec.h"
#include "velmar/util/stvlist.h"

// Which edge of the text goes through the anchor.
enum : int32_t {
    kAnchorLeft = 0, kAnchorRight = 1, kAnchorCentreX = 2,   // hAlign
    kAnchorTop = 0, kAnchorBottom = 1, kAnchorMiddleY = 2,   // vAlign
};

// Alignment codes of the lines within the frame.
enum : int32_t {
    kTextAlignLeft = 0,
    kTextAlignRight = 1,
    kTextAlignCentre = 2,
    kTextAlignJustify = 3,      // justified, except a line that ends the text
    kTextAlignFullJustify = 4,  // justified, every line
};
// Where a line of `lineWidth` starts in a frame of `width` for an alignment
// code: right and centred lines move, left and justified ones start at 0 (a
// justified line is widened, not moved); a line wider than the frame starts
// at 0.
int32_t LineStartInFrame(int32_t alignment, int32_t width, int32_t lineWidth);

// Block and page positions, VVPU.
struct TextBlockPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class ALIGNED_TEXT_BLOCK {
public:
    ALIGNED_TEXT_BLOCK() = default;

    // Takes the text (bytes of the font's code page; line feeds dropped) in
    // the font, in the default text colour, lays it out and places it at the
    // anchor. The alignment code and the character justification are kept
    // by the TEXTBLOCK record, which the least form does not hold yet. False
    // for a null text.
    bool SetTextAndFrame(const char* text, int32_t anchorX, int32_t anchorY, int32_t hAlign, int32_t vAlign,
                         const FONTSPEC& font, int32_t alignment, int32_t characterJustify);
    // Moves the block so that the point becomes its anchor; nothing is laid
    // out or drawn.
    void MoveTo(const TextBlockPoint& point);
    // Where the block's origin lies for its anchor and alignment.
    TextBlockPoint ComputePosition() const;
    void UpdatePosition() { position = ComputePosition(); }
    TextBlockPoint GetPosition() const { return position; }
    // The laid-out text on the page: textBounds moved by position.
    ERECT GetFrameRect() const;

    // Draws the block moved by (dx, dy) through the current graphics context
    // in its own colour, keeping the context's font and drawing colour. With
    // eraseFirst its area goes back to the paper first; with a clip (page
    // rectangle) the text is drawn only when it meets the clip. False when
    // nothing was drawn.
    bool DrawTextBlockAt(int32_t eraseFirst, const ERECT* clip, int32_t dx, int32_t dy);

    // The text, one 16-bit unit per character.
    STVLIST<uint16_t> units;
    // The style of the whole text; its colour is the text colour.
    TEXTSTYLE defaultStyle;
    TextBlockPoint position;
    // The laid-out text in block coordinates: the frame's top left corner
    // at (0, 0), y growing upwards, the text below it.
    ERECT textBounds{0, 0, 0, 0};
    int32_t baseline = 0;  // of the line, block coordinates
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    int32_t hAlign = kAnchorLeft;
    int32_t vAlign = kAnchorTop;
    // The alignment code of the line within the frame (TEXTBLOCK bits 0-2:
    // 0 left, 1 right, 2 centre, 3 and 4 justified), the frame's width
    // (VVPU; 0 or less: the text's own width) and where the line starts in
    // it, block coordinates.
    int32_t alignment = kTextAlignLeft;
    int32_t frameWidth = 0;
    int32_t lineX = 0;

    // ---- Stored blocks (aligned_text_block_load.cpp) ----
    // Loads text block `id` and lays its text out at the anchor in the font
    // of the default-font entry, coloured by the attributes, in the block's
    // frame width with the alignment code `justification` (its character
    // justification: `optionBit`). False when the block or its text is
    // missing or empty.
    bool LoadInFrame(uint16_t id, int32_t x, int32_t y, int32_t horizontal, int32_t vertical, int32_t fontEntry,
                     int32_t justification, bool optionBit, const TextColorAttributes& attributes);
    // Lays a given text out the same way, in the given font, in a frame of
    // the text's own width.
    bool SetTextAndFrame(const char* text, int32_t x, int32_t y, int32_t horizontal, int32_t vertical,
                         const FONTSPEC& font, int32_t justification, bool optionBit,
                         const TextColorAttributes& attributes);
    // The values of the page-number and value inserts of the text.
    int32_t pageNumber = 0;
    int32_t insertValue = 0;

private:
    // Measures the text in its style and sets textBounds and baseline.
    void Layout();
};

// Draws the block where it stands and grows the innermost drawn-bounds frame
// by its frame rectangle (aligned_text_block_load.cpp). False when nothing
// was drawn.
bool DrawTextBlockGrowingBounds(ALIGNED_TEXT_BLOCK& block);
