/*
 * Keeps the data of a laid-out text block: it searches and shifts the segment and line lists,
 * picks the text colour, copies, compares, loads and saves blocks, and sets up the frame. A load
 * resets the block, fetches the record, fixes the default style, parses the raw text into the
 * stream and sets the frame; Layout comes last, once all of these are in place. Segments hold text
 * positions and lines hold indices into the segment list, and both are searched by bisection, so
 * both must stay in ascending order through every shift. The raw text is locked only while it is
 * being read for the style and the parse.
 */
#include "velmar/text/formatted_text_block.h"

#include <algorithm>
#include <climits>
#include <string>

#include "velmar/settings/hidden_text_shade.h"
#include "velmar/db/record_access_text.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/egraphics_context_postscript.h"
#include "velmar/graphics/element_color.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/text/raw_text.h"
#include "velmar/options/text_options.h"
#include "velmar/util/engine_math.h"
#include "velmar/graphics/rect_list.h"

// ---- Segments and lines ---------------------------------------------------------------

bool TEXTSEGMENT::IsEqual(const TEXTSEGMENT& o) const
{
    return start == o.start && left == o.left && top == o.top && right == o.right && bottom == o.bottom &&
           baseline == o.baseline && width == o.width && wordCount == o.wordCount && blankCount == o.blankCount &&
           flags == o.flags;
}

ERECT TEXTSEGMENT::GetRect() const
{
    // The limits are stored times 64, so finer positions are lost here; code that needs them reads
    // the fields themselves.
    return ERECT(VvpuFrom64(left), VvpuFrom64(top), VvpuFrom64(right), VvpuFrom64(bottom));
}

// With starts 0, 5, 5, 9 and position 7 the bisection ends on index 2, the last start not above 7;
// with firstOfEquals the walk back gives index 1. Equal starts come from segments that hold no
// text, so the flag decides which side of them the caller lands on. A negative position is
// searched as 0.
int32_t TEXT_SEGMENT_LIST::FindSegment(int32_t position, bool firstOfEquals) const
{
    const int32_t key = std::max(position, int32_t(0));
    const TEXTSEGMENT* items = GetItems();
    int32_t lo = 0;
    int32_t hi = GetCount() - 1;
    int32_t found = -1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (items[mid].start <= key) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (found > 0 && firstOfEquals) {
        while (found > 0 && items[found - 1].start == items[found].start)
            --found;
    }
    return found;
}

int32_t TEXT_SEGMENT_LIST::GetNextStart(int32_t index) const
{
    // An index of -1, as FindSegment answers when it finds nothing, is allowed and gives the start
    // of the first segment. The last segment has no successor and gives -1.
    if (index + 1 < 0 || index + 1 >= GetCount())
        return -1;
    return GetItems()[index + 1].start;
}

int32_t TEXT_SEGMENT_LIST::AddSegment(int32_t start, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      int32_t baseline)
{
    TEXTSEGMENT segment;
    segment.start = start;
    segment.left = VvpuTo64(left);
    segment.top = VvpuTo64(top);
    segment.right = VvpuTo64(right);
    segment.bottom = VvpuTo64(bottom);
    segment.baseline = baseline;
    return Add(segment);
}

// Moves the segments that start after the position; one starting exactly there stays. A negative
// position moves the whole list.
void TEXT_SEGMENT_LIST::OffsetStarts(int32_t position, int32_t delta)
{
    if (delta == 0)
        return;
    int32_t first = 0;
    if (position >= 0)
        first = FindSegment(position, false) + 1;
    else
        position = 0;
    // No start may fall below the position, or the list would lose its ascending order. With
    // starts 0, 10, 20, position 10 and delta -15, the last would become 5 and is held at 10.
    for (int32_t i = std::max(first, int32_t(0)); i < GetCount(); ++i)
        GetItems()[i].start = std::max(GetItems()[i].start + delta, position);
}

int32_t TEXT_SEGMENT_LIST::EqualiseBottoms(int32_t first, int32_t end, bool useLowest, int32_t bottom)
{
    end = std::min(end, GetCount());
    first = std::max(first, int32_t(0));
    // An empty range changes nothing and hands the caller's bottom back, so the answer can be used
    // in either case.
    if (first >= end)
        return bottom;
    // With y up the lowest bottom is the smallest number, hence min. The bottom passed in is then
    // ignored: bottoms of -300 and -340 both become -340.
    if (useLowest) {
        bottom = VvpuFrom64(GetItems()[first].bottom);
        for (int32_t i = first + 1; i < end; ++i)
            bottom = std::min(bottom, VvpuFrom64(GetItems()[i].bottom));
    }
    for (int32_t i = first; i < end; ++i)
        GetItems()[i].bottom = VvpuTo64(bottom);
    return bottom;
}

// The answer stays in VVPU times 64 while the two outputs are whole VVPU, so they can't be mixed
// without converting.
int32_t TEXT_SEGMENT_LIST::GetExtent(int32_t* left, int32_t* right) const
{
    int32_t width = 0;
    int32_t l = INT32_MAX;
    int32_t r = INT32_MIN;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const TEXTSEGMENT& s = GetItems()[i];
        width = std::max(width, s.width);
        l = std::min(l, VvpuFrom64(s.left));
        r = std::max(r, VvpuFrom64(s.right));
    }
    // An empty list answers 0 here; the starting values of the search must not reach the caller as
    // coordinates.
    if (left)
        *left = GetCount() ? l : 0;
    if (right)
        *right = GetCount() ? r : 0;
    return width;
}

// Looks at the first segment alone, as GetBottom looks at the last, so both rely on the list
// running from the top of the text to its end.
int32_t TEXT_SEGMENT_LIST::GetTop() const
{
    return GetCount() ? VvpuFrom64(GetItems()[0].top) : 0;
}

int32_t TEXT_SEGMENT_LIST::GetBottom() const
{
    return GetCount() ? VvpuFrom64(GetItems()[GetCount() - 1].bottom) : 0;
}

void TEXT_SEGMENT_LIST::CollectRects(int32_t first, int32_t end, int32_t dx, int32_t dy, RECTLIST& out,
                                     const ERECT* clip) const
{
    out.SetCount(0);
    first = std::max(first, int32_t(0));
    end = std::min(end, GetCount());
    for (int32_t i = first; i < end; ++i) {
        ERECT r = GetItems()[i].GetRect();
        r = ERECT(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
        // The intersection serves only as a test. A rectangle that meets the clip is added whole,
        // not cut to it.
        ERECT common;
        if (!clip || common.Intersect(r, *clip))
            out.Add(r);
    }
}

int32_t TEXT_LINE_LIST::FindLineOfSegment(int32_t segment) const
{
    const int32_t key = std::max(segment, int32_t(0));
    int32_t lo = 0;
    int32_t hi = GetCount() - 1;
    int32_t found = -1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (GetItems()[mid].firstSegment <= key) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

void TEXT_LINE_LIST::OffsetFrom(int32_t segment, int32_t delta)
{
    if (delta == 0)
        return;
    // The line holding the segment keeps its first segment, since segments added or removed behind
    // that one don't move it. Only the lines after it shift; a negative segment shifts them all.
    const int32_t first = segment < 0 ? 0 : FindLineOfSegment(segment) + 1;
    for (int32_t i = std::max(first, int32_t(0)); i < GetCount(); ++i)
        GetItems()[i].firstSegment += delta;
}

void TEXT_LINE_LIST::GetLineSegments(int32_t index, int32_t* first, int32_t* end) const
{
    *first = *end = 0;
    if (index < 0 || index >= GetCount())
        return;
    *first = GetItems()[index].firstSegment;
    *end = index + 1 < GetCount() ? GetItems()[index + 1].firstSegment : (segments ? segments->GetCount() : *first);
}

// ---- Colour ---------------------------------------------------------------------------

uint32_t ResolveTextColor(const char* text, const TextColorAttributes& colour, TEXTSTYLE& style)
{
    // This colour stands when useDefault is set, and then neither a link in the text nor the
    // hidden attribute is looked at.
    COLORREF result = kDefaultTextColor;
    if (!colour.useDefault) {
        int32_t kind = colour.HasColorIndex() ? colour.colorIndex : 0;
        if (text) {
            // Only the style in effect at the end of the text matters here.
            STYLED_TEXT_STREAM scratch;
            // The scratch stream starts from the caller's style, so a link already in that style
            // counts as well unless the text ends it.
            scratch.defaultStyle = style;
            TEXTSTYLE_LISTELEM element;
            element.style = style;
            scratch.ParseCaretText(text, element, false);
            if (element.style.url != 0) {
                style.url = element.style.url;
                kind = kTextElementLink;
                PostScriptGraphicsContext.SetColorOutput(true);
            }
        }
        // Kind 0 means no element colour was asked for and no link was found, so the default
        // colour is kept.
        if (kind != 0)
            GetElementColor(&result, kind, false, 0);
        // Comes after the choice of colour, so a hidden link is a lightened link colour.
        if (colour.hidden)
            result = LightenColor(result, GetHiddenTextShade());
    }
    style.color = result;
    return result;
}

// ---- Life -----------------------------------------------------------------------------

FORMATTED_TEXT_BLOCK::FORMATTED_TEXT_BLOCK() = default;

// The fresh object's line list is already bound to its own segments by the member initialiser; the
// fields after the stream are then filled as in an assignment.
FORMATTED_TEXT_BLOCK::FORMATTED_TEXT_BLOCK(const FORMATTED_TEXT_BLOCK& other)
    : STYLED_TEXT_STREAM(other), TextPieceHost()
{
    CopyBlockFields(other);
}

FORMATTED_TEXT_BLOCK& FORMATTED_TEXT_BLOCK::operator=(const FORMATTED_TEXT_BLOCK& other)
{
    if (this != &other) {
        STYLED_TEXT_STREAM::operator=(other);
        CopyBlockFields(other);
    }
    return *this;
}

FORMATTED_TEXT_BLOCK::~FORMATTED_TEXT_BLOCK() = default;

void FORMATTED_TEXT_BLOCK::CopyBlockFields(const FORMATTED_TEXT_BLOCK& other)
{
    textBlockID = other.textBlockID;
    textBlock = other.textBlock;
    position = other.position;
    rotation = other.rotation;
    rotationOrigin = other.rotationOrigin;
    shapeOffset = other.shapeOffset;
    // Each block owns its shape alone, so the copy needs a new one; sharing the pointer would
    // delete the shape twice.
    frameShape.reset(other.frameShape ? new SHAPEDEF(*other.frameShape) : nullptr);
    segments = other.segments;
    lines = other.lines;
    // The lines index this block's own segments, never the source's.
    lines.BindSegments(&segments);
    frameRect = other.frameRect;
    textBounds = other.textBounds;
    editMode = other.editMode;
    boxInserts = other.boxInserts;
    ownerWindow = other.ownerWindow;
}

namespace {

bool FormattedRectEqual(const ERECT& a, const ERECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Compares the layout as well as the content: two blocks with the same text but different breaks,
// bounds or owner window are unequal. Shapes are compared by content, the window by its pointer.
bool FORMATTED_TEXT_BLOCK::IsEqual(const FORMATTED_TEXT_BLOCK* other) const
{
    if (!other)
        return false;
    if (!STYLED_TEXT_STREAM::IsEqual(*other) || textBlockID != other->textBlockID ||
        textBlock.Differs(other->textBlock))
        return false;
    if (position.x != other->position.x || position.y != other->position.y || rotation != other->rotation ||
        rotationOrigin.x != other->rotationOrigin.x || rotationOrigin.y != other->rotationOrigin.y ||
        shapeOffset.x != other->shapeOffset.x || shapeOffset.y != other->shapeOffset.y)
        return false;
    // Both must have a shape or both lack one; after this, testing one pointer is enough to
    // dereference the two.
    if (bool(frameShape) != bool(other->frameShape))
        return false;
    if (frameShape && !frameShape->Equals(*other->frameShape))
        return false;
    if (segments.GetCount() != other->segments.GetCount() || lines.GetCount() != other->lines.GetCount())
        return false;
    for (int32_t i = 0; i < segments.GetCount(); ++i)
        if (!segments.GetItems()[i].IsEqual(other->segments.GetItems()[i]))
            return false;
    for (int32_t i = 0; i < lines.GetCount(); ++i)
        if (lines.GetItems()[i].firstSegment != other->lines.GetItems()[i].firstSegment)
            return false;
    return FormattedRectEqual(frameRect, other->frameRect) && FormattedRectEqual(textBounds, other->textBounds) &&
           editMode == other->editMode && boxInserts == other->boxInserts && ownerWindow == other->ownerWindow;
}

// Empties the text, the record, the layout and the placement, edit mode and owner window too. The
// loading methods therefore copy what must survive, such as insertContext, before the call and put
// it back after it.
void FORMATTED_TEXT_BLOCK::Reset()
{
    Clear();
    textBlockID = 0;
    textBlock = TEXTBLOCK();
    segments.SetCount(0);
    lines.SetCount(0);
    frameShape.reset();
    position = TextBlockPosition{};
    rotation = 0;
    rotationOrigin = TextBlockPosition{};
    shapeOffset = TextBlockPosition{};
    frameRect.SetZero();
    textBounds.SetZero();
    editMode = 0;
    boxInserts = 0;
    ownerWindow = nullptr;
}

// ---- Loading --------------------------------------------------------------------------

void FORMATTED_TEXT_BLOCK::ParseIntoStream(const char* text)
{
    SetTextCore(text ? text : "", nullptr, true);
}

void FORMATTED_TEXT_BLOCK::SetDefaultStyleFromText(const TEXTSTYLE* stored, int32_t fontKind,
                                                   const TextColorAttributes& colour, const char* text)
{
    // A stored style is taken as it is; the document's tracking, baseline shift and superscript go
    // only into a style made from the default font. The colour is resolved afresh for both.
    if (stored) {
        defaultStyle = *stored;
    } else {
        FONTSPEC font{};
        font.SetFromDefault(fontKind);
        defaultStyle = TEXTSTYLE(font, kDefaultTextColor);
        defaultStyle.tracking = DocumentTextBlockDefaults.styleTracking;
        defaultStyle.baselineShiftVVPU = DocumentTextBlockDefaults.styleBaselineShift;
        defaultStyle.superscript = DocumentTextBlockDefaults.styleSuperscript;
    }
    // A link in the text switches PostScript colour on only for the choice
    // of this colour.
    const bool keptColourOutput = PostScriptGraphicsContext.GetColorOutput();
    ResolveTextColor(text, colour, defaultStyle);
    PostScriptGraphicsContext.SetColorOutput(keptColourOutput);
}

bool FORMATTED_TEXT_BLOCK::LoadTextBlockID(uint16_t id, int32_t fontKind, const TextColorAttributes& colour)
{
    const TEXTINSERTCONTEXT kept = insertContext;
    Reset();
    insertContext = kept;
    // Id 0 stands for a block without a record: the load is skipped and the default TEXTBLOCK from
    // Reset is laid out. When a record fails to load, the second Reset drops whatever the attempt
    // left behind.
    if (id != 0 && !textBlock.Load(id)) {
        Reset();
        insertContext = kept;
        return false;
    }
    return LoadText(id, fontKind, colour);
}

bool FORMATTED_TEXT_BLOCK::LoadWithAlignment(uint16_t id, int32_t fontKind, const TextColorAttributes& colour,
                                             int32_t alignment, bool characterJustify)
{
    const TEXTINSERTCONTEXT kept = insertContext;
    Reset();
    insertContext = kept;
    if (id != 0 && !textBlock.Load(id)) {
        Reset();
        insertContext = kept;
        return false;
    }
    // Must come between loading the record, which would overwrite the two settings, and LoadText,
    // which lays out. The change stays in this block until SaveTextBlock.
    textBlock.SetAlignment(alignment);
    textBlock.SetCharacterJustify(characterJustify);
    return LoadText(id, fontKind, colour);
}

// Expects textBlock to be filled already: the id is only noted, and the text comes from the
// record's textID. A textID of 0 or a text that can't be locked gives an empty block, and the
// answer is still true.
bool FORMATTED_TEXT_BLOCK::LoadText(uint16_t id, int32_t fontKind, const TextColorAttributes& colour)
{
    textBlockID = id;
    const char* text = nullptr;
    RawTextCacheEntry* entry =
        textBlock.textID ? LockRawTextString(textBlock.GetRawTextKind(), textBlock.textID, &text) : nullptr;
    SetDefaultStyleFromText(nullptr, fontKind, colour, entry ? text : nullptr);
    ParseIntoStream(entry ? text : "");
    // The text pointer is used up to the parse, so the lock is released only after it. An entry
    // that was never locked must not be unlocked.
    if (entry)
        UnlockRawText(entry);
    LoadFrameShape();
    Layout();
    return true;
}

bool FORMATTED_TEXT_BLOCK::SetTextWithFont(const char* text, const FONTSPEC& font, const TextColorAttributes& colour,
                                           int32_t alignment, bool characterJustify)
{
    const TEXTINSERTCONTEXT kept = insertContext;
    Reset();
    insertContext = kept;
    textBlock.SetAlignment(alignment);
    textBlock.SetCharacterJustify(characterJustify);
    defaultStyle = TEXTSTYLE(font, kDefaultTextColor);
    // The default style has to be complete before the parse, because the stream is parsed in that
    // style.
    ResolveTextColor(text, colour, defaultStyle);
    LoadFrameShape();
    ParseIntoStream(text);
    Layout();
    return true;
}

// Replaces the text while keeping the record, its id, the insert context and the default style.
// Position, rotation, edit mode and owner window go back to their defaults, so a caller that needs
// them sets them again. The text is read after Reset and must not point into this block's own
// data.
bool FORMATTED_TEXT_BLOCK::SetTextAndLayout(const char* text)
{
    const uint16_t keptId = textBlockID;
    const TEXTBLOCK keptRecord = textBlock;
    const TEXTINSERTCONTEXT keptContext = insertContext;
    const TEXTSTYLE keptStyle = defaultStyle;
    Reset();
    textBlockID = keptId;
    textBlock = keptRecord;
    insertContext = keptContext;
    defaultStyle = keptStyle;
    LoadFrameShape();
    ParseIntoStream(text);
    Layout();
    return true;
}

// Unlike LoadTextBlockID this takes no font or colour: the text is parsed in the default style the
// block already has. After a failed load textBlockID is 0, since it is set only once the record is
// there.
bool FORMATTED_TEXT_BLOCK::LoadTextBlock(uint16_t id)
{
    const TEXTINSERTCONTEXT keptContext = insertContext;
    const TEXTSTYLE keptStyle = defaultStyle;
    Reset();
    insertContext = keptContext;
    defaultStyle = keptStyle;
    if (id != 0 && !textBlock.Load(id))
        return false;
    textBlockID = id;
    const char* text = nullptr;
    RawTextCacheEntry* entry =
        textBlock.textID ? LockRawTextString(textBlock.GetRawTextKind(), textBlock.textID, &text) : nullptr;
    ParseIntoStream(entry ? text : "");
    if (entry)
        UnlockRawText(entry);
    LoadFrameShape();
    Layout();
    return true;
}

void FORMATTED_TEXT_BLOCK::AppendText(const char* text)
{
    const int32_t end = GetCount();
    // An empty range at the end makes this an insertion, and the virtual call lets a derived
    // block's ReplaceRange handle it. The text is parsed for caret commands.
    ReplaceRange(end, end, nullptr, text, true);
}

void FORMATTED_TEXT_BLOCK::AppendChar(char c)
{
    const char text[2] = {c, 0};
    AppendText(text);
}

// The text number is settled before the record is saved, so the record on file names the right
// text. A new text takes a free number; one that has become empty is deleted and its number
// cleared. With textID 7 and an empty stream, text 7 goes, the record is saved with 0 and no text
// is written.
bool FORMATTED_TEXT_BLOCK::SaveTextBlock()
{
    const uint16_t kind = textBlock.GetRawTextKind();
    if (textBlock.textID == 0 && GetCount() != 0) {
        textBlock.textID = GetFreeTextNumber(kind);
    } else if (textBlock.textID != 0 && GetCount() == 0) {
        DeleteText(kind, textBlock.textID);
        // The cached copy has to go with the stored text, or a later lock could still find the old
        // one.
        InvalidateRawText(kind, textBlock.textID);
        textBlock.textID = 0;
    }
    const uint16_t saved = textBlock.Save(textBlockID);
    if (saved == 0)
        return false;
    // Save answers the id the record was stored under, which may be a new one for a block that had
    // none.
    textBlockID = saved;
    if (textBlock.textID != 0)
        return SaveStreamText(kind, textBlock.textID, nullptr, true);
    return true;
}

// ---- Frame ----------------------------------------------------------------------------

void FORMATTED_TEXT_BLOCK::LoadFrameShape()
{
    if (textBlock.shapeID == 0) {
        frameShape.reset();
        SetFrameRect();
        return;
    }
    frameShape.reset();
    std::unique_ptr<SHAPEDEF> shape(new SHAPEDEF);
    if (shape->Load(uint16_t(textBlock.shapeID))) {
        shape->SetInstFlag(1);
        // Drawn first because the bounds are read from what the drawing cached. A shape is
        // accepted only if those bounds are not all zero and lie the right way round for y up;
        // otherwise the block falls back to the rectangle of its record.
        shape->Draw(0, 0, false);
        const ERECT drawn = shape->GetCachedBoundsRect();
        if (!(drawn.left == 0 && drawn.right == 0 && drawn.top == 0 && drawn.bottom == 0) &&
            drawn.left <= drawn.right && drawn.bottom <= drawn.top)
            frameShape = std::move(shape);
    }
    if (frameShape && (textBlock.flag & kTextBlockTextPlacement)) {
        const ERECT bounds = frameShape->GetCachedBoundsRect();
        // Moves the shape so that its top left corner comes to the block's origin: bounds with
        // left 100 and top -50 give the offset (-100, 50). The second drawing renews the bounds at
        // the new place before SetFrameRect reads them.
        shapeOffset = TextBlockPosition{-bounds.left, -bounds.top};
        frameShape->Draw(shapeOffset.x, shapeOffset.y, false);
    }
    SetFrameRect();
}

void FORMATTED_TEXT_BLOCK::SetFrameRect()
{
    if (frameShape) {
        frameRect = frameShape->GetCachedBoundsRect();
    } else {
        // An automatic side still needs a number to lay out in. Width 0 and height 500 give the
        // rectangle (0, 0, 13824, -500), the bottom negative because the text runs down from the
        // origin.
        const int32_t width = textBlock.width == 0 ? 13824 : textBlock.width;
        const int32_t height = textBlock.height == 0 ? 13824 : textBlock.height;
        frameRect = ERECT(0, 0, width, -height);
    }
    // A starting value only; UpdateTextBounds replaces it with bounds computed from the segments.
    textBounds = frameRect;
}

ERECT FORMATTED_TEXT_BLOCK::GetFrameRect() const
{
    return ERECT(textBounds.left + position.x, textBounds.top + position.y, textBounds.right + position.x,
                 textBounds.bottom + position.y);
}

void FORMATTED_TEXT_BLOCK::SetLineSpacing(bool percent, int16_t value)
{
    textBlock.SetSpacingIsPercent(percent);
    textBlock.lineSpacing = value;
    // Breaks the whole text again at once but draws nothing; SetLineSpacingAndRedraw is the one
    // for a block on screen.
    Layout();
}

void FORMATTED_TEXT_BLOCK::SetWordWrap(bool on)
{
    textBlock.SetWordWrap(on);
    Layout();
}

// The position is a place in the text; the parameter hides the member of the same name, which is
// the page position. The walk begins at the start of the segment, the nearest known word start,
// and goes word by word.
bool FORMATTED_TEXT_BLOCK::GetWordAt(int32_t position, int32_t* start, int32_t* visibleEnd, int32_t* next,
                                     bool* isReturn) const
{
    const int32_t index = segments.FindSegment(position, true);
    if (index < 0)
        return false;
    int32_t cur = segments.GetItems()[index].start;
    int32_t e = cur, n = cur;
    bool ret = false;
    int32_t wordStart = cur;
    while (true) {
        wordStart = cur;
        // With no further word, as at the end of the text, the answer is an empty word at the
        // current place.
        if (!NextWord(cur, &e, &n, &ret)) {
            e = n = cur;
            ret = false;
            break;
        }
        // Stops at the first word whose visible end reaches the position, so a position right
        // behind a word still belongs to it, while one further into the blanks goes to the next
        // word. If words end at 2 and 6 with the second starting at 4, position 2 gives the first
        // and 3 the second. The other test ends the walk when NextWord makes no progress.
        if (e >= position || n <= cur)
            break;
        cur = n;
    }
    if (start)
        *start = wordStart;
    if (visibleEnd)
        *visibleEnd = e;
    if (next)
        *next = n;
    if (isReturn)
        *isReturn = ret;
    return true;
}
