// FORMATTED_TEXT_BLOCK: a styled text laid out inside a frame. The frame is
// the rectangle of the block's TEXTBLOCK record (width and height, 0 meaning
// automatic) or a frame shape the text flows in. The text is broken into
// lines, each line into one or more segments (several when a hollow shape
// leaves several intervals at that height).
//
// Block coordinates: VVPU, y up, the frame's top left corner at (0, 0), so
// the text lies at negative y. Segment limits, tops and bottoms are kept in
// VVPU times 64, baselines in plain VVPU. The page position is added only
// when drawing.
//
// Blocks are plain values: copies own their own frame shape, and the line
// list of a block always indexes that same block's segment list.
#pragma once

#include <cstdint>
#include <memory>

#include "velmar/records/text_block.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/text/text_color_attributes.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class SHAPEDEF;
class RECTLIST;

enum : uint16_t {
    kTextSegmentEndsText = 1,
    kTextSegmentEndsReturn = 2,
};

// Block and page points, VVPU.
struct TextBlockPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// A line's top, bottom and baseline on the page, VVPU.
struct TextLineMetrics {
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t baseline = 0;
};

struct TEXTSEGMENT {
    int32_t start = 0;
    int32_t left = 0x7FFFFFFF;   // VVPU times 64
    int32_t top = INT32_MIN;
    int32_t right = INT32_MIN;
    int32_t bottom = 0x7FFFFFFF;
    int32_t baseline = 0;        // VVPU
    int32_t width = 0;           // VVPU times 64, up to the last visible character
    int16_t wordCount = 0;
    int16_t blankCount = 0;      // a tab counts its width in spaces
    uint16_t flags = 0;

    bool IsEqual(const TEXTSEGMENT& other) const;
    // The segment's rectangle in whole VVPU.
    ERECT GetRect() const;
};

struct TEXTLINE {
    int32_t firstSegment = 0;
};

struct TEXTISECT {
    int32_t left = 0;
    int32_t right = 0;
};

class TEXT_SEGMENT_LIST : public STVLIST<TEXTSEGMENT> {
public:
    // Bisection on start with key max(position, 0): the last segment whose
    // start <= key (-1 before the first); among equal starts the first when
    // asked, else the last.
    int32_t FindSegment(int32_t position, bool firstOfEquals) const;
    int32_t GetNextStart(int32_t index) const;
    // The limits in VVPU, stored times 64; the index or -1.
    int32_t AddSegment(int32_t start, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t baseline);
    void OffsetStarts(int32_t position, int32_t delta);
    // Gives segments [first, min(end, count)) one bottom (VVPU); with
    // `useLowest` the lowest of theirs. Answers that bottom.
    int32_t EqualiseBottoms(int32_t first, int32_t end, bool useLowest, int32_t bottom);
    // The largest width (times 64); the smallest left and largest right (VVPU).
    int32_t GetExtent(int32_t* left, int32_t* right) const;
    int32_t GetTop() const;
    int32_t GetBottom() const;
    void CollectRects(int32_t first, int32_t end, int32_t dx, int32_t dy, RECTLIST& out, const ERECT* clip) const;
};

class TEXT_LINE_LIST : public STVLIST<TEXTLINE> {
public:
    explicit TEXT_LINE_LIST(TEXT_SEGMENT_LIST* segments = nullptr) : segments(segments) {}
    TEXT_LINE_LIST(const TEXT_LINE_LIST&) = delete;
    // Copies the lines only; the target keeps its own segment list.
    TEXT_LINE_LIST& operator=(const TEXT_LINE_LIST& other)
    {
        if (this != &other)
            STVLIST<TEXTLINE>::operator=(other);
        return *this;
    }
    void BindSegments(TEXT_SEGMENT_LIST* list) { segments = list; }
    // The line of a point in block coordinates: -1 without lines or
    // segments. A point above the first line is on it, one below the last
    // on the last line's last segment. The segment (index and copy) go to
    // the outputs that are given.
    int32_t FindLine(const TextBlockPoint& point, int32_t* segmentIndex, TEXTSEGMENT* segment) const;
    TEXT_SEGMENT_LIST* GetSegments() const { return segments; }
    int32_t FindLineOfSegment(int32_t segment) const;
    void OffsetFrom(int32_t segment, int32_t delta);
    // Segments [first, end) of line `index`.
    void GetLineSegments(int32_t index, int32_t* first, int32_t* end) const;

private:
    TEXT_SEGMENT_LIST* segments;
};

// The stop record of incremental breaking.
struct TextBreakStop {
    int32_t target = 0;
    int32_t reached = 0;
};

struct TextBlockPosition {
    int32_t x = 0;
    int32_t y = 0;
};

class FORMATTED_TEXT_BLOCK : public STYLED_TEXT_STREAM, public TextPieceHost {
public:
    FORMATTED_TEXT_BLOCK();
    FORMATTED_TEXT_BLOCK(const FORMATTED_TEXT_BLOCK& other);
    FORMATTED_TEXT_BLOCK& operator=(const FORMATTED_TEXT_BLOCK& other);
    ~FORMATTED_TEXT_BLOCK() override;

    bool IsEqual(const FORMATTED_TEXT_BLOCK* other) const;
    void Reset();

    // ---- Loading and setting text: each ends with a full Layout ----
    bool LoadTextBlockID(uint16_t id, int32_t fontKind, const TextColorAttributes& colour);
    bool LoadWithAlignment(uint16_t id, int32_t fontKind, const TextColorAttributes& colour, int32_t alignment,
                           bool characterJustify);
    bool LoadText(uint16_t id, int32_t fontKind, const TextColorAttributes& colour);
    bool SetTextWithFont(const char* text, const FONTSPEC& font, const TextColorAttributes& colour,
                         int32_t alignment, bool characterJustify);
    virtual bool SetTextAndLayout(const char* text);
    virtual bool LoadTextBlock(uint16_t id);
    // Inserted after the last character.
    void AppendText(const char* text);
    void AppendChar(char c);
    // The default style for the text: a stored style, or the default font
    // of that kind with the document's tracking, baseline shift and
    // superscript for new styles; coloured by the colour attributes (a link
    // at the end of `text` takes the link colour).
    void SetDefaultStyleFromText(const TEXTSTYLE* stored, int32_t fontKind, const TextColorAttributes& colour,
                                 const char* text = nullptr);

    // Keeps the text as the block's raw text (commands by their names) and
    // the record under its id.
    bool SaveTextBlock();

    // ---- Frame ----
    void LoadFrameShape();
    void SetFrameRect();
    // textBounds on the page (moved by position).
    ERECT GetFrameRect() const;
    void OffsetPosition(int32_t dx, int32_t dy)
    {
        position.x += dx;
        position.y += dy;
    }
    bool HasFrameShape() const { return frameShape != nullptr; }
    const SHAPEDEF* GetFrameShape() const { return frameShape.get(); }
    // No frame shape and a width (height) of 0.
    bool IsWidthAutomatic() const { return !frameShape && textBlock.width == 0; }
    bool IsHeightAutomatic() const { return !frameShape && textBlock.height == 0; }
    int32_t GetInset64() const { return int32_t((uint32_t(uint16_t(textBlock.insetHi)) << 16) | uint16_t(textBlock.insetLo)); }
    int32_t GetFrameLineWidth64() const
    {
        return int32_t((uint32_t(uint16_t(textBlock.stdLineHi)) << 16) | uint16_t(textBlock.stdLineLo));
    }

    // ---- Settings ----
    void SetLineSpacing(bool percent, int16_t value);
    void SetWordWrap(bool on);
    void SetAlignment(int32_t code) { textBlock.SetAlignment(code); }
    int32_t GetAlignment() const { return textBlock.GetAlignment(); }
    int16_t GetLineSpacing() const { return textBlock.lineSpacing; }
    bool IsLineSpacingPercent() const { return textBlock.GetSpacingIsPercent(); }
    bool GetWordWrap() const { return textBlock.GetWordWrap(); }

    // The word around a position: start, visible end, next, return.
    bool GetWordAt(int32_t position, int32_t* start, int32_t* visibleEnd, int32_t* next, bool* isReturn) const;

    // ---- Line breaking (text_line_breaking.cpp) ----
    void Layout();
    int32_t FirstBaseline(int32_t* lineTop);
    void BreakLines(int32_t position, int32_t lineTop, int32_t baseline, TEXT_LINE_LIST& lineList,
                    TEXT_SEGMENT_LIST& segmentList, bool incremental, TextBreakStop* stop);
    int32_t BreakLine(int32_t position, int32_t lineTop, int32_t baseline, TEXT_SEGMENT_LIST& out);
    void GetLineIntervals(int32_t baseline, STVLIST<TEXTISECT>& out) const;
    int32_t FitSegment(int32_t start, const TEXTISECT& interval, int32_t lineTop, int32_t* baseline,
                       TEXTSEGMENT* segment, bool* needsRoom, bool* hardBreak);
    void NextLine(int32_t position, int32_t lineTop, int32_t bottom, int32_t baseline, int32_t* nextTop,
                  int32_t* nextBaseline);
    static void AppendLine(TEXT_LINE_LIST& lineList, TEXT_SEGMENT_LIST& segmentList, const TEXT_SEGMENT_LIST& line);
    void AddFinalLine(TEXT_LINE_LIST& lineList, TEXT_SEGMENT_LIST& segmentList, int32_t position, int32_t lineTop,
                      int32_t baseline);
    ERECT ComputeTextBounds(const TEXT_SEGMENT_LIST& list) const;
    void UpdateTextBounds() { textBounds = ComputeTextBounds(segments); }
    bool MeetsOldLayout(const TEXT_SEGMENT_LIST& newSegments, int32_t position, TextBreakStop* stop) const;

    // ---- Measuring and drawing runs (text_runs.cpp) ----
    // Width of [start, end) in VVPU times 64; the largest ascent and descent
    // (VVPU); for an empty range those of the style at start.
    int32_t MeasureRange(int32_t start, int32_t end, int32_t extraPerBlank, int32_t extraPerChar,
                         int32_t* ascent, int32_t* descent);
    int32_t MeasureRun(int32_t runStart, int32_t runEnd, const TEXTSTYLE_LISTELEM& element, int32_t extraPerBlank,
                       int32_t extraPerChar, int32_t* ascent, int32_t* descent);
    // Draws the runs of [start, end) from the pen; the pen x after them.
    int32_t DrawRange(int32_t start, int32_t end, int32_t penX, int32_t penY, int32_t extraPerBlank,
                      int32_t extraPerChar);
    // Draws one run at the pen; the pen x after it.
    int32_t DrawRun(int32_t runStart, int32_t runEnd, const TEXTSTYLE_LISTELEM& element, int32_t penX,
                    int32_t baselineY, int32_t extraPerBlank, int32_t extraPerChar, bool boxFlag, ERECT* outRect);
    // The character walk: tabs as spaces, returns as a space width unless
    // rotated, other control codes skipped; the pen x after the characters.
    int32_t DrawCharacters(const uint16_t* chars, int32_t count, int32_t penX, int32_t penY, int32_t extraPerChar,
                           int32_t extraPerBlank, bool measureOnly, bool hitMode, int32_t hitX, int32_t* hitIndex);
    bool BoxesInserts() const override { return boxInserts != 0; }
    void DrawInsertBox(int32_t start, int32_t end, const ERECT& rect) override;

    // ---- Alignment and drawing (aligned_text_block.cpp) ----
    // The aligned start x of a segment of `list` (this block's segments when
    // null; another list is a re-layout being merged) in VVPU times 64, and
    // its justification amounts.
    int32_t GetSegmentX(int32_t segment, int32_t end, int32_t* extraPerBlank, int32_t* extraPerChar,
                        const TEXT_SEGMENT_LIST* otherList = nullptr) const;
    // Draws the block moved by (dx, dy): its frame, then its lines segment
    // by segment, keeping the context's font and drawing colour. With
    // eraseFirst each segment's area goes back to the paper first; with a
    // clip (page rectangle) only segments meeting it are drawn. A block
    // outside the update area is skipped. False when nothing was drawn.
    bool DrawTextBlockAt(int32_t eraseFirst, const ERECT* clip, int32_t dx, int32_t dy);
    // The frame rectangle moved by (dx, dy) meets the update area.
    bool IsVisible(int32_t dx, int32_t dy) const;
    void DrawFrame(int32_t dx, int32_t dy);
    void DrawLines(int32_t eraseFirst, const ERECT* clip, int32_t dx, int32_t dy);
    // One segment of `list` (null: the block's own).
    bool DrawSegment(int32_t segment, int32_t eraseFirst, int32_t endFallback, const ERECT* clip, int32_t dx,
                     int32_t dy, const TEXT_SEGMENT_LIST* list = nullptr);
    bool IsSegmentInFrame(const TEXTSEGMENT& segment, int32_t dy) const;

    // ---- Caret and hit mapping (text_caret_mapping.cpp) ----
    // Where the caret for a text position stands on the page: its point on
    // the baseline, the line's top and bottom and the segment index. With
    // preferPrevious a position at the start of a segment (not the first)
    // belongs to the end of the previous one. Without a layout the caret
    // stands at the top left of the text bounds in the default style.
    void GetCaretPoint(int32_t position, bool preferPrevious, TextBlockPoint* point, int32_t* top, int32_t* bottom,
                       int32_t* segment);
    void GetLineMetricsAt(int32_t position, bool preferPrevious, TextLineMetrics* out);
    void GetLineMetrics(int32_t line, TextLineMetrics* out);
    // The start of the segment holding the position and the start of the one
    // after it (or the text length); 0 without segments.
    int32_t GetSegmentStartAt(int32_t position, bool preferPrevious) const;
    int32_t GetSegmentEndAt(int32_t position, bool preferPrevious) const;
    // The text position at a page point; `after` tells that it lies after
    // the character before it (end of a segment). For a caret a click past
    // a return lands before it; positions inside an insert snap to its
    // nearer edge.
    int32_t HitTest(const TextBlockPoint& pagePoint, bool* after, bool forCaret);
    // One run of a hit test: the position the target falls at (the run
    // start when it does not), the pen moved past the run when it was hit.
    int32_t HitTestRun(int32_t runStart, int32_t runEnd, const TEXTSTYLE_LISTELEM& element, int32_t extraPerBlank,
                       int32_t extraPerChar, int32_t* penX, int32_t target);
    int32_t FindLineAt(const TextBlockPoint& pagePoint) const;
    // Page rectangles of segments [first, end) that meet the block's area.
    void CollectSegmentRects(int32_t first, int32_t end, RECTLIST& out) const;

    // ---- Layout update after edits (text_layout_update.cpp) ----
    // Replaces [start, end) by the text and lays out again only from the
    // line before the edit until the new lines meet the old ones, redrawing
    // what changed (everything with fullRedraw). The stream's result; 0 with
    // nothing done for an empty text at an empty range.
    int32_t ReplaceRange(int32_t start, int32_t end, const TEXTSTYLE_LISTELEM* element, const char* text,
                         bool parse) override;
    int32_t ReplaceRangeWithRedraw(int32_t start, int32_t end, const TEXTSTYLE_LISTELEM* element,
                                   const char* text, bool parse, bool fullRedraw);
    // Restyles [start, end) and re-lays out the lines it touches; nothing
    // when start >= end.
    void ApplyStyleToRange(int32_t start, int32_t end, const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask,
                           bool relative);
    // Merges a partial re-layout (lines from `firstLine`, reaching text
    // position `reached`) for a change of [changeStart, changeEnd) into the
    // block's lists, erasing and drawing the segments that changed.
    void MergeLayout(int32_t firstLine, const TEXT_LINE_LIST& newLines, const TEXT_SEGMENT_LIST& newSegments,
                     int32_t reached, int32_t changeStart, int32_t changeEnd, bool fullRedraw);
    // Sets the value of the page inserts in [start, end); when that changed
    // anything the block is laid out and drawn again. Whether it changed.
    bool ApplyEditAndRedraw(int32_t start, int32_t end, int16_t value);
    void SetLineSpacingAndRedraw(bool percent, int16_t value, bool redraw);
    void SetWordWrapAndRedraw(bool on);
    void EraseBlock();
    void EraseSegment(int32_t segment, int32_t dx, int32_t dy, const TEXT_SEGMENT_LIST* list = nullptr);
    void EraseRect(const ERECT& pageRect);
    // The frame on the device; widened for the dotted edit outline.
    RECT GetOutlineRect(bool widen) const;
    // The dotted edit outline (drawing it twice removes it); only with
    // editMode 2. A null rectangle takes GetOutlineRect (widened).
    void DrawEditOutline(const RECT* deviceRect);
    // The block's area on the page grown for erasing.
    ERECT GetEraseArea(int32_t dx, int32_t dy) const;
    // Where a block placed at an anchor recomputes its position after a
    // setting changed its bounds; a plain block stays.
    virtual void FollowAnchor() {}

    uint16_t textBlockID = 0;
    TEXTBLOCK textBlock;
    TextBlockPosition position;
    int32_t rotation = 0;
    TextBlockPosition rotationOrigin;
    TextBlockPosition shapeOffset;
    std::unique_ptr<SHAPEDEF> frameShape;
    TEXT_SEGMENT_LIST segments;
    TEXT_LINE_LIST lines{&segments};
    ERECT frameRect{0, 0, 0, 0};
    ERECT textBounds{0, 0, 0, 0};
    int32_t editMode = 0;
    uint8_t boxInserts = 0;
    void* ownerWindow = nullptr;

protected:
    // Copies every field after the stream (the shape deeply).
    void CopyBlockFields(const FORMATTED_TEXT_BLOCK& other);
    // Parses caret text into the stream in the default style.
    void ParseIntoStream(const char* text);
};

// The colour of a text for its colour attributes, stored in the style: the
// default text colour when asked for (or without an element kind), else
// the element colour of the kind. A text whose style at its end carries a
// link takes the link and the link colour, and PostScript output switches
// colour on for it.
uint32_t ResolveTextColor(const char* text, const TextColorAttributes& colour, TEXTSTYLE& style);
