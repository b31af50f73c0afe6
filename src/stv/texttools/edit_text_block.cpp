#include "stv/texttools/edit_text_block.h"

#include <algorithm>

#include "velmar/graphics/gstate.h"
#include "velmar/util/fontspec.h"
#include "velmar/util/stvlist.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Half a line's width of room around the highlighted text, page units.
constexpr int32_t kEditHighlightMarginX = 8;
constexpr int32_t kEditHighlightMarginY = 2;

TEXTSTYLE_LISTELEM EditElementOf(const TEXTSTYLE& style)
{
    TEXTSTYLE_LISTELEM element;
    element.kind = kStyleElemPlain;
    element.style = style;
    return element;
}

}  // namespace

EDIT_TEXT_BLOCK::~EDIT_TEXT_BLOCK()
{
    EndEditing();
}

bool EDIT_TEXT_BLOCK::SetUpFromText(const char* text, int32_t width, int32_t height, int32_t fontKind,
                                    int16_t lineSpacing, bool spacingPercent, bool wordWrap)
{
    FONTSPEC font;
    font.SetFromDefault(fontKind);
    TextColorAttributes colour;
    colour.hidden = true;
    if (!SetTextAndFrame(text ? text : "", 0, 0, kAnchorLeft, kAnchorTop, font, kTextAlignLeft, false, colour))
        return false;
    textBlockID = 0;
    textBlock.width = int16_t(std::clamp(width, 0, 0x7FFF));
    textBlock.height = int16_t(std::clamp(height, 0, 0x7FFF));
    frameMode = 1;
    editMode = 1;
    textBlock.SetSpacingIsPercent(spacingPercent);
    textBlock.lineSpacing = lineSpacing;
    textBlock.SetWordWrap(wordWrap);
    SetFrameRect();
    Layout();
    UpdatePosition();
    anchor = caret = 0;
    affinity = 0;
    scale = GlobalGState.GetScale();
    RefreshTypingStyle();
    return true;
}

// ---- Editing state ---------------------------------------------------------------

int32_t EDIT_TEXT_BLOCK::SetEditState(int32_t state)
{
    const int32_t old = editState;
    if (state == old)
        return old;
    editState = state;
    if (state == 1) {
        editMode = frameMode;
        DrawSelection();
    } else {
        editMode = 0;
        EraseSelection();
    }
    return old;
}

void EDIT_TEXT_BLOCK::Redraw(int32_t mode, const ERECT* clip)
{
    HideSelection();
    DrawTextBlockAt(mode, clip, 0, 0);
    ShowSelection();
}

// ---- Selection ---------------------------------------------------------------------

void EDIT_TEXT_BLOCK::SetSelection(int32_t anchorPosition, int32_t caretPosition, bool redraw,
                                   uint8_t caretAffinity)
{
    const int32_t length = GetCount();
    anchorPosition = std::clamp(anchorPosition, 0, length);
    caretPosition = std::clamp(caretPosition, 0, length);
    const int32_t oldStart = GetSelectionStart();
    const int32_t oldEnd = GetSelectionEnd();
    const int32_t newStart = std::min(anchorPosition, caretPosition);
    const int32_t newEnd = std::max(anchorPosition, caretPosition);
    const bool changed = oldStart != newStart || oldEnd != newEnd;
    if (editState == 1 && redraw && changed)
        EraseSelection();
    anchor = anchorPosition;
    caret = caretPosition;
    affinity = caretAffinity;
    if (editState == 1 && redraw && changed)
        DrawSelection();
    RefreshTypingStyle();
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
    if (IsSelectionEmpty())
        ShowCaretAt(caret, affinity);
    else
        InvertRange(GetSelectionStart(), GetSelectionEnd());
}

void EDIT_TEXT_BLOCK::EraseSelection()
{
    if (IsSelectionEmpty()) {
        if (caretShown)
            ::DestroyCaret();
        caretShown = false;
    } else {
        InvertRange(GetSelectionStart(), GetSelectionEnd());
    }
}

// The highlight inverts the lines of the range from the start's caret x to
// the end's; inverting the same range again takes it away.
void EDIT_TEXT_BLOCK::InvertRange(int32_t start, int32_t end)
{
    HWND window = GetWindow();
    if (!window || start >= end)
        return;
    TextBlockPoint first, last;
    int32_t top = 0, bottom = 0, segment = 0;
    GetCaretPoint(start, false, &first, &top, &bottom, &segment);
    TextLineMetrics startLine{}, endLine{};
    GetLineMetricsAt(start, false, &startLine);
    GetCaretPoint(end, true, &last, &top, &bottom, &segment);
    GetLineMetricsAt(end, true, &endLine);
    const ERECT frame = GetFrameRect();
    HDC dc = ::GetDC(window);
    if (!dc)
        return;
    for (int32_t line = 0; line < lines.GetCount(); ++line) {
        TextLineMetrics metrics{};
        GetLineMetrics(line, &metrics);
        if (metrics.top > startLine.top || metrics.top < endLine.top)
            continue;
        int32_t left = frame.left - kEditHighlightMarginX;
        int32_t right = frame.right + kEditHighlightMarginX;
        if (metrics.top == startLine.top)
            left = std::max(left, first.x);
        if (metrics.top == endLine.top)
            right = std::min(right, last.x);
        POINT a{left, metrics.top + kEditHighlightMarginY};
        POINT b{right, metrics.bottom - kEditHighlightMarginY};
        GlobalGState.PagePointToDev(a, a);
        GlobalGState.PagePointToDev(b, b);
        const RECT rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        ::InvertRect(dc, &rect);
    }
    ::ReleaseDC(window, dc);
}

void EDIT_TEXT_BLOCK::ShowCaretAt(int32_t position, uint8_t caretAffinity)
{
    HWND window = GetWindow();
    if (!window)
        return;
    TextBlockPoint point;
    int32_t top = 0, bottom = 0, segment = 0;
    GetCaretPoint(position, caretAffinity != 0, &point, &top, &bottom, &segment);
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
    if (position > 0 && (affinity == 1 || IsSelectionEmpty()))
        --position;
    TEXTSTYLE style;
    typingStyle = GetStyleAt(position, &style) ? style : defaultStyle;
}

void EDIT_TEXT_BLOCK::GetSelectionStyle(TEXTSTYLE* style, TEXT_STYLE_MASK* mask) const
{
    TEXT_STYLE_MASK own;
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
    bits.Set(TEXT_STYLE_MASK::kFontKind);
    bits.Set(TEXT_STYLE_MASK::kUrl);
}

void EDIT_TEXT_BLOCK::ApplyStyle(const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, int32_t mode)
{
    if (IsSelectionEmpty()) {
        mask.Apply(style, &typingStyle, mode == 1);
        return;
    }
    HideSelection();
    ApplyStyleToRange(GetSelectionStart(), GetSelectionEnd(), style, mask, mode == 1);
    ShowSelection();
}

// ---- Keyboard and mouse ---------------------------------------------------------

int32_t EDIT_TEXT_BLOCK::Snap(int32_t position, int32_t direction) const
{
    return std::clamp(SnapOutOfInsert(std::clamp(position, 0, GetCount()), direction, nullptr), 0, GetCount());
}

// The position on the line above (direction -1) or below (+1) at the
// caret's x; the start or the end of the text past the first or last line.
int32_t EDIT_TEXT_BLOCK::LineStep(int32_t position, int32_t direction)
{
    TextBlockPoint point;
    int32_t top = 0, bottom = 0, segment = 0;
    GetCaretPoint(position, affinity != 0, &point, &top, &bottom, &segment);
    const int32_t line = FindLineAt(point);
    const int32_t target = line + direction;
    if (line < 0 || target < 0)
        return 0;
    if (target >= lines.GetCount())
        return GetCount();
    TextLineMetrics metrics{};
    GetLineMetrics(target, &metrics);
    bool after = false;
    return HitTest(TextBlockPoint{point.x, metrics.baseline}, &after, true);
}

void EDIT_TEXT_BLOCK::ReplaceSelection(const char* caretText)
{
    const int32_t start = GetSelectionStart();
    const int32_t end = GetSelectionEnd();
    const int32_t before = GetCount();
    HideSelection();
    const TEXTSTYLE_LISTELEM element = EditElementOf(typingStyle);
    ReplaceRange(start, end, &element, caretText ? caretText : "", true);
    const int32_t after = start + (GetCount() - (before - (end - start)));
    anchor = caret = std::clamp(after, 0, GetCount());
    affinity = 0;
    ShowSelection();
}

bool EDIT_TEXT_BLOCK::HandleKeyForSelf(int32_t key, bool shift, bool ctrl)
{
    const int32_t length = GetCount();
    const int32_t start = GetSelectionStart();
    const int32_t end = GetSelectionEnd();
    auto moveTo = [&](int32_t position, int32_t direction) {
        position = Snap(position, direction);
        SetSelection(shift ? anchor : position, position, true, 0);
        return true;
    };
    switch (key) {
    case kEditKeyLeft:
        if (!shift && start != end)
            return moveTo(start, -1);
        return moveTo(caret - 1, -1);
    case kEditKeyRight:
        if (!shift && start != end)
            return moveTo(end, 1);
        return moveTo(caret + 1, 1);
    case kEditKeyHome:
        return moveTo(ctrl ? 0 : GetSegmentStartAt(caret, affinity != 0), -1);
    case kEditKeyEnd:
        return moveTo(ctrl ? length : GetSegmentEndAt(caret, affinity != 0), 1);
    case kEditKeyUp:
        return moveTo(LineStep(caret, -1), 0);
    case kEditKeyDown:
        return moveTo(LineStep(caret, 1), 0);
    case kEditKeyBackspace:
    case kEditKeyDelete: {
        if (start == end) {
            const int32_t from = key == kEditKeyBackspace ? Snap(start - 1, -1) : start;
            const int32_t to = key == kEditKeyBackspace ? start : Snap(start + 1, 1);
            if (from == to)
                return false;
            HideSelection();
            anchor = from;
            caret = to;
        }
        ReplaceSelection("");
        RefreshTypingStyle();
        return true;
    }
    default:
        break;
    }
    if (key >= 0x10000 || ctrl)
        return false;
    const char byte = char(key & 0xFF);
    if (uint8_t(byte) < 0x20 && byte != '\r')
        return false;
    // A typed caret is a character, not the start of a command.
    const char typed[3] = {byte, byte == '^' ? '^' : '\0', '\0'};
    ReplaceSelection(typed);
    return true;
}

void EDIT_TEXT_BLOCK::HandleMouseDown(POINT device, bool shift, bool, int32_t clicks)
{
    POINT page{};
    GlobalGState.DevPointToPage(device, page);
    bool after = false;
    const int32_t hit = Snap(HitTest(TextBlockPoint{page.x, page.y}, &after, true), 0);
    if (clicks >= 2) {
        int32_t wordStart = hit, visibleEnd = hit, next = hit;
        bool isReturn = false;
        if (GetWordAt(hit, &wordStart, &visibleEnd, &next, &isReturn)) {
            SetSelection(Snap(wordStart, -1), Snap(visibleEnd, 1), true, 1);
            return;
        }
    }
    SetSelection(shift ? anchor : hit, hit, true, after ? 1 : 0);
}
