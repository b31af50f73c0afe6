/*
 * Sets up an editable text block from a record, a string or stored raw text, then keeps its
 * selection, typing style and on-screen marks in step. The set-up calls lay out the text and reset
 * anchor and caret, and SetEditState then puts the outline and the caret or highlight on screen.
 * SetSelection compares the old range with the new one and draws only the difference. Calls that
 * change styles, spacing, wrapping or page numbers hide the selection, change the text and show
 * the selection again, because the highlight's rectangles are worked out afresh from the current
 * layout each time. The drawing helpers use the block's stored scale, falling back on the current
 * one while it is 0.
 */
#include "stv/texttools/edit_text_block.h"

#include <algorithm>

#include "stv/tools/stv_tool_manager.h"
#include "stv/ui/stv_paint.h"
#include "velmar/graphics/gstate.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/raw_text.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/records/fontspec.h"
#include "velmar/graphics/rect_list.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/music_window.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// The lyrics tool, whose syllable follows the anchor of a lyric's block.
constexpr int32_t kLyricsToolId = STID_Lyric;
// The one-line text the syllable is counted in.
constexpr int32_t kLyricSyncTextSize = 32767;

// The room a highlighted line gets beside and above its text, page units.
constexpr int32_t kEditHighlightMarginX = 8;
constexpr int32_t kEditHighlightMarginY = 2;

}  // namespace

EDIT_TEXT_BLOCK::~EDIT_TEXT_BLOCK()
{
    // Does nothing for a block that is not being edited, since SetEditState returns early on an
    // unchanged state. Inside a destructor virtual calls stop at this class, so a derived class's
    // override of RemoveCaret or UnhighlightRange no longer runs here.
    EndEditing();
}

// The copy constructor is defaulted and takes new fields by itself, but this list is kept by hand:
// a field added to the class must be added here too, or assignment and construction will differ.
// Nothing is drawn.
EDIT_TEXT_BLOCK& EDIT_TEXT_BLOCK::operator=(const EDIT_TEXT_BLOCK& other)
{
    if (this == &other)
        return *this;
    ALIGNED_TEXT_BLOCK::operator=(other);
    editState = other.editState;
    frameMode = other.frameMode;
    anchor = other.anchor;
    caret = other.caret;
    affinity = other.affinity;
    typingStyle = other.typingStyle;
    scale = other.scale;
    frameChanged = other.frameChanged;
    lyricSync = other.lyricSync;
    caretShown = other.caretShown;
    return *this;
}

void EDIT_TEXT_BLOCK::CopyState(const EDIT_TEXT_BLOCK& other)
{
    if (this == &other)
        return;
    // The display mode and the editing marks belong to this block's own
    // state on screen, not to the text.
    const int32_t keptMode = editMode;
    const uint8_t keptMarks = boxInserts;
    // These three members are inherited, so the base assignment below runs over them; they are
    // saved first and put back after it. The fields declared in this class are simply left out of
    // the copy where they should stay.
    void* keptWindow = ownerWindow;
    ALIGNED_TEXT_BLOCK::operator=(other);
    editMode = keptMode;
    boxInserts = keptMarks;
    ownerWindow = keptWindow;
    anchor = other.anchor;
    caret = other.caret;
    affinity = other.affinity;
    typingStyle = other.typingStyle;
    scale = other.scale;
}

// ---- Set-up ------------------------------------------------------------------------

bool EDIT_TEXT_BLOCK::LoadInFrame(uint16_t id, int32_t x, int32_t y, int32_t horizontal, int32_t vertical,
                                  int32_t fontKind, const TextColorAttributes& colour)
{
    // On failure the function leaves before this class's own fields are touched. On success
    // editState is still unchanged, so the caret appears only once SetEditState(1) is called.
    if (!ALIGNED_TEXT_BLOCK::LoadInFrame(id, x, y, horizontal, vertical, fontKind, colour))
        return false;
    frameMode = 2;
    editMode = 2;
    boxInserts = 1;
    anchor = caret = 0;
    affinity = 0;
    RefreshTypingStyle();
    // The scale of this moment is stored, and the caret and highlight are later placed with it
    // even if the global scale has changed by then.
    scale = GlobalGState.GetScale();
    return true;
}

bool EDIT_TEXT_BLOCK::SetUpFromText(const char* text, int32_t width, int32_t height, int32_t fontKind,
                                    int16_t lineSpacing, bool spacingPercent, bool wordWrap)
{
    FONTSPEC font;
    font.SetFromDefault(fontKind);
    return SetUpFromTextInFont(text, width, height, font, lineSpacing, spacingPercent, wordWrap);
}

// A null text counts as an empty one. The text goes in first, and the frame size, spacing and
// wrapping are then written straight into the record, so the layout has to be made again before
// any position is asked for.
bool EDIT_TEXT_BLOCK::SetUpFromTextInFont(const char* text, int32_t width, int32_t height, const FONTSPEC& font,
                                          int16_t lineSpacing, bool spacingPercent, bool wordWrap)
{
    // Editors show their text in the default text colour, never as a
    // hidden item.
    if (!SetTextAndFrame(text ? text : "", 0, 0, kAnchorLeft, kAnchorTop, font, kTextAlignLeft, false,
                         EditorTextColorAttributes()))
        return false;
    textBlockID = 0;
    // The record holds 16-bit sizes, so the values are held to 0..32767 before the cast: 40000
    // becomes 32767 and -5 becomes 0, where a bare cast of 40000 would turn negative.
    textBlock.width = int16_t(std::clamp(width, 0, 0x7FFF));
    textBlock.height = int16_t(std::clamp(height, 0, 0x7FFF));
    frameMode = 1;
    editMode = 1;
    boxInserts = 1;
    textBlock.SetSpacingIsPercent(spacingPercent);
    textBlock.lineSpacing = lineSpacing;
    textBlock.SetWordWrap(wordWrap);
    // Layout runs only after the size, spacing and wrapping are in the record, and the position is
    // updated from the finished layout.
    SetFrameRect();
    Layout();
    UpdatePosition();
    anchor = caret = 0;
    affinity = 0;
    scale = GlobalGState.GetScale();
    // Reads the selection, so anchor, caret and affinity must already be reset.
    RefreshTypingStyle();
    return true;
}

bool EDIT_TEXT_BLOCK::SetUpFromRawText(uint16_t textNumber, int32_t width, int32_t height, uint16_t rawTextKind,
                                       int32_t fontKind, int16_t lineSpacing, bool spacingPercent, bool wordWrap)
{
    const char* text = nullptr;
    // The text pointer comes from the locked cache entry, so it is used up by the set-up before
    // the entry is unlocked. The unlock is reached on success and on failure alike. If no text is
    // found the pointer stays null and the block is set up empty.
    RawTextCacheEntry* entry = LockRawTextString(rawTextKind, textNumber, &text);
    const bool done = SetUpFromText(text ? text : "", width, height, fontKind, lineSpacing, spacingPercent, wordWrap);
    if (done)
        textBlock.textID = textNumber;
    UnlockRawText(entry);
    return done;
}

bool EDIT_TEXT_BLOCK::LoadTextBlock(uint16_t id)
{
    // The marks are saved around the base load and put back, and editMode is taken from frameMode
    // again, so a reload does not change how the block is shown.
    const uint8_t marks = boxInserts;
    if (!ALIGNED_TEXT_BLOCK::LoadTextBlock(id))
        return false;
    editMode = frameMode;
    boxInserts = marks;
    // The old positions belong to the previous text and could lie beyond the end of the new one.
    // Nothing is redrawn, but the typing style is taken from the new text.
    SetSelection(0, 0, false, 0);
    return true;
}

bool EDIT_TEXT_BLOCK::SetFrame(int32_t x, int32_t y, int32_t horizontal, int32_t vertical)
{
    const uint8_t marks = boxInserts;
    if (!ALIGNED_TEXT_BLOCK::SetFrame(x, y, horizontal, vertical))
        return false;
    editMode = frameMode;
    boxInserts = marks;
    return true;
}

// ---- Editing state -------------------------------------------------------------------

int32_t EDIT_TEXT_BLOCK::SetEditState(int32_t state)
{
    const int32_t old = editState;
    // An unchanged state draws nothing. This matters because the outline is inverting: drawing it
    // a second time would remove it.
    if (state == old)
        return old;
    editState = state;
    if (state == 1) {
        // Set before the draw below, so that the inserts already appear marked. The outline and
        // selection come last, on top of the redrawn text.
        boxInserts = 1;
        // Inserts are drawn marked while the text is edited.
        if (HasInserts()) {
            STVPAINT paint(scale > 0.0f ? scale : GlobalGState.GetScale());
            DrawTextBlockAt(0, nullptr, 0, 0);
        }
        editMode = frameMode;
        DrawEditOutline(nullptr);
        DrawSelection();
    } else {
        // Drawn once more, the inverting outline goes away.
        DrawEditOutline(nullptr);
        editMode = 0;
        // Called directly and not through HideSelection, which would do nothing now that editState
        // is no longer 1.
        EraseSelection();
        STVPAINT paint(scale > 0.0f ? scale : GlobalGState.GetScale());
        // Cleared before the redraw so that the inserts lose their marks; a block without inserts
        // looks the same either way and is not redrawn.
        boxInserts = 0;
        if (HasInserts())
            DrawTextBlockAt(1, nullptr, 0, 0);
    }
    return old;
}

void EDIT_TEXT_BLOCK::Redraw(int32_t mode, const ERECT* clip)
{
    HideSelection();
    DrawTextBlockAt(mode, clip, 0, 0);
    ShowSelection();
}

HWND EDIT_TEXT_BLOCK::GetDrawWindow() const
{
    return ownerWindow ? static_cast<HWND>(ownerWindow) : GetMusicWindowItem(kMusicViewItem);
}

// ---- Selection ---------------------------------------------------------------------

void EDIT_TEXT_BLOCK::SetSelection(int32_t anchorPosition, int32_t caretPosition, bool redraw,
                                   uint8_t caretAffinity)
{
    const int32_t length = GetCount();
    // Out-of-range values are allowed and held to the text, which SelectAll relies on when it
    // passes 0x7FFFFFFF as the caret.
    anchorPosition = std::clamp(anchorPosition, 0, length);
    caretPosition = std::clamp(caretPosition, 0, length);
    if (editState == 1 && redraw) {
        // The old range is read from anchor and caret, so these are stored only after the drawing.
        // Here e..f is the old range and s..t the new one, each with its lower end first.
        const int32_t e = GetSelectionStart();
        const int32_t f = GetSelectionEnd();
        const int32_t s = std::min(anchorPosition, caretPosition);
        const int32_t t = std::max(anchorPosition, caretPosition);
        const bool oldEmpty = e == f;
        const bool newEmpty = s == t;
        if (s == e && t == f) {
            // The same range: a swap of the ends or a new affinity draws nothing.
        } else if (oldEmpty && newEmpty) {
            RemoveCaret();
            ShowCaretAt(s, caretAffinity);
        } else if (oldEmpty) {
            RemoveCaret();
            HighlightRange(s, t, 0, 1);
        } else if (newEmpty) {
            UnhighlightRange(e, f, 0, 1);
            ShowCaretAt(s, caretAffinity);
        } else if (std::max(s, e) < std::min(t, f)) {
            // Overlapping: only the pieces at either end change.
            if (s != e) {
                // With 2..8 selected and 4..8 wanted, s is 4 and e is 2, so only 2..4 loses its
                // highlight. The piece ends with affinity 0, the same as the start of a whole
                // range, so that both meet at one point even at a soft break.
                if (s < e)
                    HighlightRange(s, e, 0, 0);
                else
                    UnhighlightRange(e, s, 0, 0);
            }
            if (t != f) {
                // Going from 2..8 to 2..10 highlights only 8..10. Both ends take affinity 1, as
                // the end of a whole range does, so the piece joins the old highlight exactly.
                if (t > f)
                    HighlightRange(f, t, 1, 1);
                else
                    UnhighlightRange(t, f, 1, 1);
            }
        } else {
            // Ranges that only touch, such as 2..5 and 5..8, also come here, as they share no
            // unit.
            UnhighlightRange(e, f, 0, 1);
            HighlightRange(s, t, 0, 1);
        }
    }
    anchor = anchorPosition;
    caret = caretPosition;
    affinity = caretAffinity;
    // Uses the new anchor, so it has to follow the assignments above. The offset is counted in the
    // one-line form of the whole text.
    if (lyricSync && GetCurrentToolID() == kLyricsToolId) {
        std::string line(size_t(kLyricSyncTextSize), '\0');
        GetTextOnOneLine(line.data(), kLyricSyncTextSize, 0, GetCount());
        SetCurrentSyllable(int16_t(SyllableAtOffset(line.c_str(), anchor)), false);
    }
    RefreshTypingStyle();
}

void EDIT_TEXT_BLOCK::SetAnchor(int32_t position)
{
    // The screen is not updated, so while the block is edited the selection should be hidden
    // before this call; a later erase would otherwise work on the new range, not the one drawn.
    anchor = std::clamp(position, 0, GetCount());
}

void EDIT_TEXT_BLOCK::SetCaret(int32_t position)
{
    caret = std::clamp(position, 0, GetCount());
}

void EDIT_TEXT_BLOCK::ShowSelection()
{
    if (editState == 1)
        DrawSelection();
}

void EDIT_TEXT_BLOCK::HideSelection()
{
    if (editState == 1)
        EraseSelection();
}

void EDIT_TEXT_BLOCK::DrawSelection()
{
    // The affinities 0 and 1 are the same in EraseSelection and for whole ranges in SetSelection,
    // so what is erased covers exactly what was drawn.
    if (IsSelectionEmpty())
        ShowCaretAt(caret, affinity);
    else
        HighlightRange(GetSelectionStart(), GetSelectionEnd(), 0, 1);
}

void EDIT_TEXT_BLOCK::EraseSelection()
{
    if (IsSelectionEmpty())
        RemoveCaret();
    else
        UnhighlightRange(GetSelectionStart(), GetSelectionEnd(), 0, 1);
}

void EDIT_TEXT_BLOCK::RemoveCaret()
{
    // DestroyCaret acts on the one caret of the thread's message queue, whichever of its windows
    // owns it, so it is called only when the flag says that this block has put one up.
    if (caretShown)
        ::DestroyCaret();
    caretShown = false;
}

void EDIT_TEXT_BLOCK::GetRangeRects(int32_t start, int32_t end, uint8_t startAffinity, uint8_t endAffinity,
                                    RECTLIST& out)
{
    out.SetCount(0);
    if (start >= end)
        return;
    TextBlockPoint first, last;
    int32_t top = 0, bottom = 0, segment = 0;
    GetCaretPoint(start, startAffinity != 0, &first, &top, &bottom, &segment);
    const int32_t firstLine = std::max(FindLineAt(TextBlockPoint{first.x, (top + bottom) / 2}), 0);
    GetCaretPoint(end, endAffinity != 0, &last, &top, &bottom, &segment);
    const int32_t lastLine = std::max(FindLineAt(TextBlockPoint{last.x, (top + bottom) / 2}), firstLine);
    const ERECT frame = GetFrameRect();
    for (int32_t line = firstLine; line <= lastLine && line < lines.GetCount(); ++line) {
        TextLineMetrics metrics{};
        GetLineMetrics(line, &metrics);
        // The rectangle is wider than the frame by 8 on each side but 2 shorter at top and bottom:
        // a line from 100 to 130 gives 102 to 128. Middle lines keep the full width; the first and
        // last are cut at the caret's x, and a piece left without width is dropped.
        ERECT rect{frame.left - kEditHighlightMarginX, metrics.top + kEditHighlightMarginY,
                   frame.right + kEditHighlightMarginX, metrics.bottom - kEditHighlightMarginY};
        if (line == firstLine)
            rect.left = std::max(rect.left, first.x);
        if (line == lastLine)
            rect.right = std::min(rect.right, last.x);
        if (rect.left < rect.right)
            out.Add(rect);
    }
}

void EDIT_TEXT_BLOCK::HighlightRange(int32_t start, int32_t end, uint8_t startAffinity, uint8_t endAffinity)
{
    RECTLIST rects;
    GetRangeRects(start, end, startAffinity, endAffinity, rects);
    STVPAINT paint(scale > 0.0f ? scale : GlobalGState.GetScale());
    rects.HighlightRects(this);
}

void EDIT_TEXT_BLOCK::UnhighlightRange(int32_t start, int32_t end, uint8_t startAffinity, uint8_t endAffinity)
{
    RECTLIST rects;
    GetRangeRects(start, end, startAffinity, endAffinity, rects);
    STVPAINT paint(scale > 0.0f ? scale : GlobalGState.GetScale());
    rects.UnhighlightRects(this);
}

void EDIT_TEXT_BLOCK::ShowCaretAt(int32_t position, uint8_t caretAffinity)
{
    HWND window = GetDrawWindow();
    if (!window)
        return;
    TextBlockPoint point;
    int32_t top = 0, bottom = 0, segment = 0;
    GetCaretPoint(position, caretAffinity != 0, &point, &top, &bottom, &segment);
    // The caret stands where the block is drawn: at the block's own scale.
    STVPAINT paint(scale > 0.0f ? scale : GlobalGState.GetScale());
    // Top and bottom are converted separately, and the caret's height is their distance in device
    // units, at least 1 so that it survives a very small scale.
    POINT upper{point.x, top};
    POINT lower{point.x, bottom};
    GlobalGState.PagePointToDev(upper, upper);
    GlobalGState.PagePointToDev(lower, lower);
    if (caretShown)
        ::DestroyCaret();
    ::CreateCaret(window, nullptr, 0, std::max<int>(1, std::abs(int(lower.y - upper.y))));
    ::SetCaretPos(upper.x, std::min(upper.y, lower.y));
    ::ShowCaret(window);
    caretShown = true;
}

void EDIT_TEXT_BLOCK::GetSelectionLineExtents(TextLineMetrics* start, TextLineMetrics* end)
{
    TextLineMetrics first{};
    GetLineMetricsAt(GetSelectionStart(), affinity != 0, &first);
    TextLineMetrics last = first;
    // The end is measured with affinity set, so a selection ending at a soft break reports the
    // line it ends on, not the one that follows. An empty selection gives the same line twice.
    if (!IsSelectionEmpty())
        GetLineMetricsAt(GetSelectionEnd(), true, &last);
    if (start)
        *start = first;
    if (end)
        *end = last;
}

std::string EDIT_TEXT_BLOCK::GetSelectionCaretText()
{
    CHAR_LIST list;
    const int32_t start = GetSelectionStart();
    if (GetSelectionEnd() > start)
        ExportCaretText(start, GetSelectionEnd() - start, list, true);
    return list.GetCount() > 0 ? std::string(list.GetItems()) : std::string();
}

void EDIT_TEXT_BLOCK::ExportSelectionCaretText(CHAR_LIST& out, bool selectionOnly)
{
    const int32_t start = selectionOnly ? GetSelectionStart() : 0;
    const int32_t end = selectionOnly ? GetSelectionEnd() : GetCount();
    if (end > start)
        ExportCaretText(start, end - start, out, false);
}

int32_t EDIT_TEXT_BLOCK::GetSelectionOnOneLine(char* buffer, int32_t size)
{
    return GetTextOnOneLine(buffer, size, GetSelectionStart(), GetSelectionEnd());
}

std::string EDIT_TEXT_BLOCK::GetCaretText()
{
    CHAR_LIST list;
    if (GetCount() > 0)
        ExportCaretText(0, GetCount(), list, true);
    return list.GetCount() > 0 ? std::string(list.GetItems()) : std::string();
}

// ---- Styles ----------------------------------------------------------------------

void EDIT_TEXT_BLOCK::RefreshTypingStyle()
{
    int32_t position = GetSelectionStart();
    // Typed text takes the style of the unit before the caret: with the caret at 5 it is unit 4's.
    // A selection 3..7 uses unit 3, or unit 2 when the affinity is 1. At position 0 there is
    // nothing before, so unit 0 is asked.
    if (position > 0 && (affinity == 1 || IsSelectionEmpty()))
        --position;
    TEXTSTYLE style;
    typingStyle = GetStyleAt(position, &style) ? style : defaultStyle;
}

void EDIT_TEXT_BLOCK::GetSelectionStyle(TEXTSTYLE* style, TEXT_STYLE_MASK* mask) const
{
    TEXT_STYLE_MASK own;
    // Callers may pass null for either result; the comparison then works on a local mask.
    TEXT_STYLE_MASK& bits = mask ? *mask : own;
    bits.SetAll(true);
    if (IsSelectionEmpty()) {
        if (style)
            *style = typingStyle;
        return;
    }
    TEXTSTYLE found;
    if (GetCommonStyle(GetSelectionStart(), GetSelectionEnd(), &found, &bits)) {
        if (style)
            *style = found;
    } else if (style) {
        *style = defaultStyle;
    }
    // Set whatever the comparison found, so these two bits do not tell whether the font kind or
    // URL is the same throughout the selection.
    bits.Set(TEXT_STYLE_MASK::kFontKind);
    bits.Set(TEXT_STYLE_MASK::kUrl);
}

void EDIT_TEXT_BLOCK::ApplyStyle(const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, int32_t mode)
{
    if (IsSelectionEmpty()) {
        mask.Apply(style, &typingStyle, mode == 1);
        return;
    }
    // Must come before the change: new styles can move the lines, and the old highlight could then
    // no longer be found.
    HideSelection();
    ApplyStyleToRange(GetSelectionStart(), GetSelectionEnd(), style, mask, mode == 1);
    ShowSelection();
}

void EDIT_TEXT_BLOCK::SetAlignment(int32_t code)
{
    HideSelection();
    FORMATTED_TEXT_BLOCK::SetAlignment(std::clamp(code, 0, 4));
    DrawTextBlockAt(1, nullptr, 0, 0);
    ShowSelection();
}

void EDIT_TEXT_BLOCK::SetJustifyOption(bool on)
{
    HideSelection();
    SetCharacterJustify(on);
    const int32_t alignment = GetAlignment();
    // Only the two justified alignments show the option, so only then is the alignment applied
    // again, which redraws the block.
    if (alignment == kTextAlignJustify || alignment == kTextAlignFullJustify)
        SetAlignment(alignment);
    ShowSelection();
}

void EDIT_TEXT_BLOCK::SetLineSpacing(bool percent, int16_t value)
{
    HideSelection();
    SetLineSpacingAndRedraw(percent, value, true);
    ShowSelection();
}

void EDIT_TEXT_BLOCK::SetWordWrap(bool on)
{
    HideSelection();
    SetWordWrapAndRedraw(on);
    ShowSelection();
}

int16_t EDIT_TEXT_BLOCK::GetSelectionPageNumberFormat() const
{
    return GetPageInsertOffset(GetSelectionStart(), GetSelectionEnd());
}

bool EDIT_TEXT_BLOCK::SetSelectionPageNumberFormat(int16_t format)
{
    if (IsSelectionEmpty())
        return false;
    HideSelection();
    // Taken before the edit, to measure how far the text grows or shrinks. With 20 units, 4..8
    // selected and codes growing by 2 in all, the right end becomes 8 + 22 - 20 = 10.
    const int32_t length = GetCount();
    const int32_t start = GetSelectionStart();
    const bool changed = ApplyEditAndRedraw(start, GetSelectionEnd(), format);
    // The left end stays; the right end follows the codes' new length.
    const int32_t right = Snap(GetSelectionEnd() + GetCount() - length, 1);
    // Keeps the caret on the side it was on. The selection is hidden at this point, so
    // SetSelection draws nothing and ShowSelection does.
    if (anchor <= caret)
        SetSelection(start, right, false, 0);
    else
        SetSelection(right, start, false, 0);
    ShowSelection();
    return changed;
}

std::string EDIT_TEXT_BLOCK::GetSelectionBytes(bool keepLineBreaks)
{
    std::string bytes;
    GetRangeBytes(bytes, GetSelectionStart(), GetSelectionEnd(), true);
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        // The raw form writes a return as a return and a line feed.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        // A return with its line feed counts as one break, so "A\r\nB" becomes "A B", with a
        // single blank. When breaks are kept, a lone return gains a line feed, while a lone line
        // feed stays as it is.
        out += keepLineBreaks ? (c == '\r' ? "\r\n" : "\n") : " ";
    }
    return out;
}

int32_t EDIT_TEXT_BLOCK::Snap(int32_t position, int32_t direction) const
{
    // Held to the text both before and after the move, so any input gives a position from 0 to the
    // length.
    return std::clamp(SnapOutOfInsert(std::clamp(position, 0, GetCount()), direction, nullptr), 0, GetCount());
}
