/*
 * Runs a small scrolling text editor inside a control window: it holds one editable text session,
 * draws and scrolls it, and turns window messages into edits. Init ties the window to the editor,
 * and a set-up call then builds the block; without a block the event methods do next to nothing.
 * Messages enter through TextEditorWindowProc, which finds the editor in the window's user word
 * and calls its methods. These work between BeginDraw and EndDraw, because positions are converted
 * through the global graphics state. A change marker common to all editors tells other code that a
 * text changed, when, and from which undo level.
 */
#include "stv/texttools/edit_text_scroller.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "stv/dialogs/expression_designer.h"
#include "stv/texttools/text_menu.h"
#include "stv/ui/music_view_services.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/services/view_services.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/graphics/gstate_scales.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_text.h"
#include "velmar/graphics/gstate.h"
#include "velmar/text/raw_text.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/font_table.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// The level is held apart from the changed flag: setting changed to false leaves a held level in
// place until a call releases it.
struct TextChangeMarker {
    bool changed = false;
    uint32_t time = 0;
    int32_t level = 0;
    bool levelHeld = false;
};

// One marker serves the whole program, so a change in one editor replaces the flag and time left
// by another.
TextChangeMarker& ScrollerChangeMarker()
{
    static TextChangeMarker marker;
    return marker;
}

// The default-font table entry of a text by the editor's style kind, for
// the set-ups of a given kind.
int32_t ScrollerFontKindFor(int32_t styleKind, int16_t textKind)
{
    // Style 6 is the only one that also looks at the text kind: kind 2003 gives entry 11, and a
    // kind other than 2002 and 2003 gives 9. Styles not listed, such as 7, fall to entry 8.
    switch (styleKind) {
    case 0:
    case 1:
    case 2: return 31;
    case 3: return 32;
    case 4: return 33;
    case 5: return 39;
    case 6: return textKind == 2002 ? 10 : textKind == 2003 ? 11 : 9;
    case 8: return 15;
    default: return 8;
    }
}

// The same for the set-up of a text block's text.
int32_t ScrollerTextBlockFontKindFor(int32_t styleKind)
{
    // Differs from the table above for styles 0, 1 and 6, which have no entry of their own here:
    // style 0 gives 8, where the other table gives 31.
    switch (styleKind) {
    case 2: return 31;
    case 3: return 32;
    case 4: return 33;
    case 5: return 39;
    case 8: return 15;
    default: return 8;
    }
}

// The lyrics tool: after an undo in its window the score shows the text.
constexpr int32_t kScrollerLyricsToolId = STID_Lyric;

// The size of an empty editor's text, points.
constexpr int16_t kScrollerEmptyTextSize = 9;

// The buffer of a lyric text on one line.
constexpr int32_t kScrollerSyllableTextSize = 32767;

// The keys of the editor window that go to the block as 0x10000 + key.
bool ScrollerIsMoveKey(WPARAM key)
{
    return key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

}  // namespace

// ---- Text change marker --------------------------------------------------------------

namespace {

// The marker with the undo level the change began at: a key's own text edit
// is recorded before the key is known to have changed the text, so the level
// is the one found before the key.
void MarkTextChangedFrom(bool changed, bool clear, const int32_t* level, int32_t levelOfChange)
{
    // The first change holds its level and later ones keep it, so the marker points to where a run
    // of changes began. With 12 held, changes at 13 and 14 leave 12; a call with clear, or with a
    // level equal to 12, releases it. If that same call also reports a change, its own level is
    // held at once, which is why the release comes before the hold.
    TextChangeMarker& marker = ScrollerChangeMarker();
    marker.changed = changed;
    // The lyric window measures its idle wait on the same clock.
    marker.time = changed ? uint32_t(::GetTickCount()) : 0;
    if (clear || (level && marker.levelHeld && *level == marker.level))
        marker.levelHeld = false;
    if (changed && !marker.levelHeld) {
        marker.level = levelOfChange;
        marker.levelHeld = true;
    }
}

}  // namespace

void MarkTextChanged(bool changed, bool clear, const int32_t* level)
{
    MarkTextChangedFrom(changed, clear, level, GetUndoLevel());
}

bool IsTextChanged()
{
    return ScrollerChangeMarker().changed;
}

// Milliseconds of the system tick count, or 0 when no change is marked. The count wraps after
// about 49.7 days, so an age is to be taken by unsigned subtraction and not by comparing two
// times.
uint32_t GetTextChangeTime()
{
    return ScrollerChangeMarker().time;
}

// Gives 0 when no level is held, whatever the changed flag says.
int32_t GetTextChangeUndoLevel()
{
    return ScrollerChangeMarker().levelHeld ? ScrollerChangeMarker().level : 0;
}

// ---- Construction --------------------------------------------------------------------

EDIT_TEXT_SCROLLER::EDIT_TEXT_SCROLLER()
{
    // The graphics state is global, so what the score's views use is kept here and given back by
    // the destructor. The editor measures at a view scale of 100 during its life; two editors
    // alive together must end in reverse order, or the later restore brings back the 100 that the
    // second one found.
    savedViewPercent = int16_t(std::lround(GlobalGState.GetViewScale()));
    savedScale = GlobalGState.GetScale();
    savedFontScaling = GlobalGState.GetFontScaling();
    GlobalGState.SetViewScale(100.0f);
}

EDIT_TEXT_SCROLLER::~EDIT_TEXT_SCROLLER()
{
    // Editing ends while the block and its window still exist; only then is the block dropped.
    if (block)
        block->EndEditing();
    block.reset();
    // The word is cleared only if it still names this editor, since another one may have taken
    // over the window. Once it is null, late messages no longer reach the destroyed object.
    if (editorWindow && ::IsWindow(editorWindow) &&
        GetWindowUserWord(editorWindow) == this)
        SetWindowUserWord(editorWindow, nullptr);
    GlobalGState.SetViewScale(float(savedViewPercent));
    // A zoom of the editor's own leaves the views' scales as it found them.
    if (zoom != 100) {
        GlobalGState.SetScale(savedScale, false, true);
        GlobalGState.SetFontScaling(savedFontScaling, false);
    }
}

void EDIT_TEXT_SCROLLER::Init(HWND ownerWindow, int32_t editorItemId, int32_t styleItemId, HWND editor,
                              HWND scrollBarWindow, bool keys, int32_t menuFlags, SCMarkingDesignerPage* page)
{
    owner = ownerWindow;
    editorItem = editorItemId;
    styleItem = styleItemId;
    editorWindow = editor;
    scrollBar = scrollBarWindow;
    keysAllowed = keys ? 1 : 0;
    // Only the two bits of 0xC0 are kept, so 0x1C1 becomes 0xC0. They go to the style menu in
    // AdjustMenu.
    menuItemFlags = menuFlags & 0xC0;
    designerPage = page;
    // The width in page units needs the screen's conversions at the zoom.
    BeginDraw(nullptr);
    ReadClientRect();
    EndDraw();
    if (editorWindow) {
        // Set before the window procedure is installed, because the procedure finds its editor
        // through this word and treats a null word as no editor.
        SetWindowUserWord(editorWindow, this);
        // A display control: its callback word takes the editor procedure.
        ::SetWindowLongPtrA(editorWindow, kDispControlCallbackWord, reinterpret_cast<LONG_PTR>(&TextEditorWindowProc));
        savedCursor = SetWindowCursor(editorWindow, ::LoadCursorA(nullptr, IDC_IBEAM));
        cursorTaken = true;
    }
}

// Has to run inside a BeginDraw bracket, as the pixel width is turned into page units at the scale
// in force. The margin comes off both sides; a window narrower than the two margins, or no window
// at all, gives a text width of 0 and not a negative one.
void EDIT_TEXT_SCROLLER::ReadClientRect()
{
    client = RECT{};
    if (editorWindow)
        ::GetClientRect(editorWindow, &client);
    clientWidth = int16_t(client.right - client.left);
    clientHeight = int16_t(client.bottom - client.top);
    textWidth = std::max(0, GlobalGState.DevToVvpuX(clientWidth - 2 * kEditTextScrollerMargin));
}

// Gives back the cursor found by Init, once: the flag is cleared, so a second call changes
// nothing.
void EDIT_TEXT_SCROLLER::RestoreCursor()
{
    if (editorWindow && cursorTaken)
        SetWindowCursor(editorWindow, savedCursor);
    cursorTaken = false;
}

// ---- Drawing brackets ----------------------------------------------------------------

void EDIT_TEXT_SCROLLER::BeginDraw(HDC paintDc)
{
    // Brackets nest, and only the outermost one acquires a device context and starts output; a
    // paint context handed to an inner bracket is ignored. The member dc is set only for a context
    // acquired here, so during painting it stays null and EndDraw does not release the context
    // that belongs to BeginPaint.
    if (drawDepth++ == 0) {
        HDC target = paintDc;
        if (!target && editorWindow) {
            dc = ::GetDC(editorWindow);
            target = dc;
        }
        outputBegun = target && GlobalGState.BeginOutputToDC(target, float(zoom), kOutputScreen, false);
    }
    GlobalGState.SetScale(float(zoom), false, true);
    // Each level saves the origin it found, so an inner bracket gives the outer one its own origin
    // back. The negative scroll offset moves the text up by the pixels already scrolled.
    savedOrigins.push_back(SavedOrigin{GlobalGState.GetHardDisplacementX(), GlobalGState.GetHardDisplacementY(),
                                       GlobalGState.GetDeviceYBase()});
    GlobalGState.SetHardDisplacement(kEditTextScrollerMargin, -scrollOffset);
    GlobalGState.SetDeviceYBase(0);
}

void EDIT_TEXT_SCROLLER::EndDraw()
{
    // An EndDraw without its BeginDraw does nothing, which keeps the depth from going below zero.
    if (drawDepth <= 0)
        return;
    if (!savedOrigins.empty()) {
        const SavedOrigin origin = savedOrigins.back();
        savedOrigins.pop_back();
        GlobalGState.SetHardDisplacement(origin.x, origin.y);
        GlobalGState.SetDeviceYBase(origin.base);
    }
    if (--drawDepth == 0) {
        // Output ends before the context is released, since it still draws to that context until
        // then. Every path that calls BeginDraw must reach EndDraw, or the context stays acquired
        // and the origin shifted.
        if (outputBegun)
            GlobalGState.EndOutput();
        outputBegun = false;
        if (dc)
            ::ReleaseDC(editorWindow, dc);
        dc = nullptr;
    }
}

// ---- Set-up --------------------------------------------------------------------------

bool EDIT_TEXT_SCROLLER::SetUpBlock(const char* text, uint16_t number, int16_t kind, int32_t style, int32_t fontEntry,
                                    const TEXTINSERTCONTEXT* display, int16_t lineSpacing, bool spacingPercent,
                                    bool wordWrap, bool flagForDesigner, const FONTSPEC* font)
{
    // An active editor is shut down before its block is replaced and started again on the new
    // block, so the caret is never left with a block that is gone. Deactivate needs the old block
    // and so comes before the reset.
    const bool wasActive = active != 0;
    Deactivate();
    block.reset();
    BeginDraw(nullptr);
    textNumber = number;
    textKind = kind;
    styleKind = style;
    fontKind = fontEntry;
    block = std::make_unique<EDIT_TEXT_BLOCK_SESSION>();
    // The insert context is in place before the text is read, so that the set-up call below
    // already works with it.
    if (display)
        block->insertContext = *display;
    // Three sources in order of precedence: a given font takes the text in that font, a text alone
    // takes the font of the font entry, and a null text loads the stored text by number and kind.
    // A null text with a font counts as empty and loads nothing.
    const bool ok =
        font   ? block->SetUpFromTextInFont(text ? text : "", textWidth, kEditTextScrollerFrameHeight, *font,
                                            lineSpacing, spacingPercent, wordWrap)
        : text ? block->SetUpFromText(text, textWidth, kEditTextScrollerFrameHeight, fontKind, lineSpacing,
                                    spacingPercent, wordWrap)
               : block->SetUpFromRawText(number, textWidth, kEditTextScrollerFrameHeight, uint16_t(kind), fontKind,
                                       lineSpacing, spacingPercent, wordWrap);
    if (ok) {
        block->SetWindow(editorWindow);
        UpdateStyleDisplay(flagForDesigner);
    }
    UpdateScrollRange();
    if (scrollBar)
        ::SetScrollPos(scrollBar, SB_CTL, 0, TRUE);
    scrollOffset = 0;
    EndDraw();
    if (editorWindow)
        ::InvalidateRect(editorWindow, nullptr, TRUE);
    if (wasActive)
        Activate();
    return ok;
}

bool EDIT_TEXT_SCROLLER::SetUpText(uint16_t number, int16_t kind, int32_t style, const TEXTINSERTCONTEXT* display,
                                   bool saveFirst)
{
    // Saving comes first because the set-up drops the block and overwrites the number and kind
    // that SaveText writes under.
    if (saveFirst)
        SaveText();
    return SetUpBlock(nullptr, number, kind, style, ScrollerFontKindFor(style, kind), display, 100, true, true,
                      true);
}

bool EDIT_TEXT_SCROLLER::SetUpFromText(const char* text, int16_t kind, int32_t style,
                                       const TEXTINSERTCONTEXT* display)
{
    // A null text is turned into an empty one here; passed on as null it would make SetUpBlock
    // load a stored text by number 0. The line spacing of 100 is a percentage, as the flag after
    // it says.
    return SetUpBlock(text ? text : "", 0, kind, style, ScrollerFontKindFor(style, kind), display, 100, true, true,
                      true);
}

bool EDIT_TEXT_SCROLLER::SetUpFromTextInFont(const char* text, int16_t kind, int32_t style, const FONTSPEC& font)
{
    return SetUpBlock(text ? text : "", 0, kind, style, ScrollerFontKindFor(style, kind), nullptr, 100, true, true,
                      true, &font);
}

bool EDIT_TEXT_SCROLLER::SetUpTextBlockText(uint16_t number, int16_t lineSpacing, bool spacingPercent, bool wordWrap,
                                            int32_t style, const TEXTINSERTCONTEXT* display, bool saveFirst)
{
    if (saveFirst)
        SaveText();
    // Style 8 is stored under the expression kind, every other style under the text block kind.
    // SaveText later writes to the kind chosen here.
    const int16_t kind = style == 8 ? kEditTextKindExpression : kEditTextKindTextBlock;
    return SetUpBlock(nullptr, number, kind, style, ScrollerTextBlockFontKindFor(style), display, lineSpacing,
                      spacingPercent, wordWrap, false);
}

bool EDIT_TEXT_SCROLLER::SetUpEmpty()
{
    // Keeps the kind, style and font entry of the previous text but sets the number to 0, so a
    // later SaveText stores under a new number and leaves the earlier record alone.
    const FONTSPEC font{LabelFont, kScrollerEmptyTextSize, 0};
    return SetUpBlock("", 0, textKind, styleKind, fontKind, nullptr, 100, true, true, true, &font);
}

// Returns the number the text is stored under, or 0 on failure; without a block it just returns
// the current number. A text without a number takes a free one first, and the editor keeps it, so
// the next save writes to the same record.
uint16_t EDIT_TEXT_SCROLLER::SaveText()
{
    if (!block)
        return textNumber;
    if (textNumber == 0)
        textNumber = GetFreeTextNumber(uint16_t(textKind));
    if (textNumber == 0)
        return 0;
    RAW_TEXT_STREAM stored;
    stored.SetText(block->GetCaretText().c_str());
    bool saved = false;
    // The store is an undo step of its own, kept only when it wrote.
    block->BeginTextEdit(kEditTextScrollerSaveUndo);
    const bool ok = stored.SaveStreamText(uint16_t(textKind), textNumber, &saved);
    // The argument is the cancel flag: the step is kept only when the store both succeeded and
    // wrote something. A text equal to the stored one thus adds no undo step, and its record is
    // not invalidated either.
    block->EndTextEdit(!(ok && saved));
    if (!ok)
        return 0;
    if (saved)
        InvalidateRawText(uint16_t(textKind), textNumber);
    return textNumber;
}

int16_t EDIT_TEXT_SCROLLER::GetLineSpacing() const
{
    return block ? block->textBlock.lineSpacing : 0;
}

// True when the line spacing is a percentage; false without a block as well.
bool EDIT_TEXT_SCROLLER::GetFlag0x1000() const
{
    return block && block->textBlock.GetSpacingIsPercent();
}

bool EDIT_TEXT_SCROLLER::GetFlag0x800() const
{
    return block && block->textBlock.GetWordWrap();
}
std::string EDIT_TEXT_SCROLLER::GetText() const
{
    return block ? block->GetCaretText() : std::string();
}

// ---- Style ---------------------------------------------------------------------------

void EDIT_TEXT_SCROLLER::GetSelectionStyle(TEXTSTYLE* style, TEXT_STYLE_MASK* mask) const
{
    if (block) {
        block->GetSelectionStyle(style, mask);
        return;
    }
    // Without a block the style is the default one and every mask bit is off, so a caller that
    // tests the mask uses none of it. Either pointer may be null on this path.
    if (style)
        *style = TEXTSTYLE();
    if (mask)
        mask->SetAll(false);
}

void EDIT_TEXT_SCROLLER::ApplyStyle(const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, int32_t mode)
{
    if (!block)
        return;
    // The new style can change line heights, so the scroll range is updated before the caret is
    // brought into view; ScrollTo and the bar depend on that range.
    BeginDraw(nullptr);
    block->ApplyStyle(style, mask, mode);
    UpdateScrollRange();
    ScrollCaretIntoView(true);
    EndDraw();
    if (editorWindow)
        ::InvalidateRect(editorWindow, nullptr, TRUE);
    MarkTextChanged(true);
    UpdateStyleDisplay(true);
}

void EDIT_TEXT_SCROLLER::UpdateStyleDisplay(bool flag)
{
    if (block && styleItem != 0 && owner) {
        TEXTSTYLE style;
        TEXT_STYLE_MASK mask;
        block->GetSelectionStyle(&style, &mask);
        std::string description;
        char name[65] = "";
        // A part is shown only if its mask bit is on, and the font only if its number has a name.
        // With no font part and a size of 12 the item reads "12"; with neither it is emptied.
        if (mask.Test(TEXT_STYLE_MASK::kFont) && FontNumToName(style.font, name, int32_t(sizeof name), nullptr))
            description = name;
        if (mask.Test(TEXT_STYLE_MASK::kSize)) {
            // Appended piece by piece, clear of a false overlap warning of
            // the compiler on a literal joined to a temporary string.
            if (!description.empty())
                description += ' ';
            description += std::to_string(style.size);
        }
        ::SetDlgItemTextA(owner, styleItem, description.c_str());
    }
    if (designerPage)
        designerPage->OnEditorStyleChanged(flag);
}

// ---- Scrolling -----------------------------------------------------------------------

int32_t EDIT_TEXT_SCROLLER::PageToWindowY(int32_t pageY) const
{
    // Page y grows upward and window y downward, hence the minus sign. A page y that converts to
    // -120 pixels lies at window y 70 when the text is scrolled by 50.
    return -GlobalGState.VvpuToDevY(pageY) - scrollOffset;
}

void EDIT_TEXT_SCROLLER::UpdateScrollRange()
{
    if (!scrollBar)
        return;
    int32_t height = 0;
    if (block && block->segments.GetCount() > 0)
        height = GlobalGState.VvpuToDevY(block->segments.GetTop() - block->segments.GetBottom());
    // The range is the part of the text that does not fit: a text 900 pixels high in a window of
    // 300 gives 600. A text that fits gives 0, and the bar is disabled.
    const int32_t maximum = std::max(0, height - clientHeight);
    ::SetScrollRange(scrollBar, SB_CTL, 0, maximum, TRUE);
    ::EnableWindow(scrollBar, maximum > 0);
    if (::GetScrollPos(scrollBar, SB_CTL) > maximum)
        ::SetScrollPos(scrollBar, SB_CTL, maximum, TRUE);
}

// Moves the text up by a positive delta. The picture, the scroll offset, the drawing origin and
// the bar have to change together here, since later conversions and hit tests rely on their
// agreement. No limit is applied to delta; ScrollTo is the one that holds the position in range.
void EDIT_TEXT_SCROLLER::ScrollBy(int32_t delta)
{
    // Positions and steps are 32-bit: a text taller than 32,767 pixels
    // scrolls to its end.
    if (!block)
        return;
    if (delta == 0)
        return;
    BeginDraw(nullptr);
    // The highlight is taken off before the pixels move and put back after the new strip is drawn;
    // otherwise it would be shifted along with the old picture.
    block->HideSelection();
    if (editorWindow)
        ::ScrollWindow(editorWindow, 0, -delta, &client, &client);
    RECT update = client;
    // The strip uncovered by the scroll is read as a rectangle and validated at once, because it
    // is drawn right below and needs no paint message of its own.
    if (editorWindow) {
        ::GetUpdateRect(editorWindow, &update, FALSE);
        ::ValidateRect(editorWindow, &update);
    }
    // What the scroll uncovered still holds the old picture: back to the
    // paper before the text is drawn there.
    if (dc)
        ::FillRect(dc, &update, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    scrollOffset += delta;
    // BeginDraw set the origin for the old offset. It is moved before the strip is converted to
    // page units, or the lines drawn would be those from before the scroll.
    GlobalGState.SetHardDisplacementY(-scrollOffset);
    RECT pageRect{};
    GlobalGState.DevRectToPage(update, pageRect);
    // The conversion may turn the rectangle over because the page's y axis points up, so the
    // larger y is taken as the top and the smaller as the bottom.
    const ERECT clip(pageRect.left, std::max(pageRect.top, pageRect.bottom), pageRect.right,
                     std::min(pageRect.top, pageRect.bottom));
    block->DrawTextBlockAt(0, &clip, 0, 0);
    block->ShowSelection();
    if (scrollBar)
        ::SetScrollPos(scrollBar, SB_CTL, scrollOffset, TRUE);
    EndDraw();
}

void EDIT_TEXT_SCROLLER::ScrollTo(int32_t position)
{
    int minimum = 0, maximum = 0;
    if (scrollBar)
        ::GetScrollRange(scrollBar, SB_CTL, &minimum, &maximum);
    // The position is held between 0 and the bar's maximum: with a maximum of 300, 500 becomes 300
    // and -20 becomes 0. Without a scroll bar the maximum stays 0, so each call goes to the top.
    const int32_t limited = std::min<int32_t>(position, maximum);
    const int32_t target = limited <= 0 ? 0 : limited;
    ScrollBy(target - scrollOffset);
}

void EDIT_TEXT_SCROLLER::ScrollIntoView(const TextLineMetrics& line)
{
    const int32_t top = PageToWindowY(line.top);
    const int32_t bottom = PageToWindowY(line.bottom);
    const int32_t baseline = PageToWindowY(line.baseline);
    // Scrolls by the least amount that shows the whole line, or not at all if it is visible. In a
    // window 100 high, a line from -12 to 8 gives -12, and one from 98 to 118 gives 18. A line at
    // least as high as the window cannot fit, so its baseline is put at the lower edge.
    int32_t delta = 0;
    if (bottom - top >= clientHeight)
        delta = baseline - client.bottom;
    else if (top < client.top)
        delta = top - client.top;
    else if (bottom > client.bottom)
        delta = bottom - client.bottom;
    if (delta != 0)
        ScrollBy(delta);
}

// With a selection over several lines, start picks its first line and false its last.
void EDIT_TEXT_SCROLLER::ScrollCaretIntoView(bool start)
{
    if (!block)
        return;
    TextLineMetrics first{}, last{};
    block->GetSelectionLineExtents(&first, &last);
    ScrollIntoView(start ? first : last);
}

// The line under a window y; -1 when none.
void EDIT_TEXT_SCROLLER::LineUp()
{
    // Takes the line one pixel below the upper edge. If its top is cut off, that line itself is
    // brought into view; if it is already whole, the line before it is. Needs an open drawing
    // bracket for the conversion, which OnVScroll and AutoScrollPoint supply.
    if (!block || block->lines.GetCount() == 0)
        return;
    POINT page{};
    GlobalGState.DevPointToPage(POINT{0, client.top + 1}, page);
    int32_t line = block->FindLineAt(TextBlockPoint{page.x, page.y});
    if (line < 0)
        return;
    TextLineMetrics metrics{};
    block->GetLineMetrics(line, &metrics);
    if (line > 0 && PageToWindowY(metrics.top) >= client.top) {
        --line;
        block->GetLineMetrics(line, &metrics);
    }
    ScrollIntoView(metrics);
}

// Mirrors LineUp at the lower edge: a line cut off there is shown in full first, and only a whole
// one makes the step go on to the next. On the last line it stays there.
void EDIT_TEXT_SCROLLER::LineDown()
{
    if (!block || block->lines.GetCount() == 0)
        return;
    POINT page{};
    GlobalGState.DevPointToPage(POINT{0, client.bottom - 1}, page);
    int32_t line = block->FindLineAt(TextBlockPoint{page.x, page.y});
    if (line < 0)
        return;
    TextLineMetrics metrics{};
    block->GetLineMetrics(line, &metrics);
    if (line < block->lines.GetCount() - 1 && PageToWindowY(metrics.bottom) <= client.bottom) {
        ++line;
        block->GetLineMetrics(line, &metrics);
    }
    ScrollIntoView(metrics);
}

void EDIT_TEXT_SCROLLER::OnVScroll(int32_t code, int32_t position)
{
    BeginDraw(nullptr);
    switch (code) {
    case SB_LINEUP: LineUp(); break;
    case SB_LINEDOWN: LineDown(); break;
    // A page step is half the window height, so half of the old text stays visible: at offset 250
    // in a window 200 high, page up goes to 150.
    case SB_PAGEUP: ScrollTo(scrollOffset - clientHeight / 2); break;
    case SB_PAGEDOWN: ScrollTo(scrollOffset + clientHeight / 2); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: ScrollTo(position); break;
    default: break;
    }
    EndDraw();
}

// The scroll message carries only 16 bits of thumb position, so the full 32-bit track position is
// asked from the bar. For other codes the position is not used and stays 0.
void EDIT_TEXT_SCROLLER::OnScrollBarMessage(int32_t code)
{
    int32_t position = 0;
    if (scrollBar && (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (::GetScrollInfo(scrollBar, SB_CTL, &info))
            position = info.nTrackPos;
    }
    OnVScroll(code, position);
}

// Called while the mouse is tracked. A point outside the window scrolls by one line and is
// replaced by one just inside: in a window 200 by 100, y 130 scrolls down and returns (200, 99).
// Above the window it gives the left edge, below it the right edge, so the selection reaches the
// start or the end of the line.
POINT EDIT_TEXT_SCROLLER::AutoScrollPoint(POINT point)
{
    BeginDraw(nullptr);
    if (point.y < client.top) {
        LineUp();
        point = POINT{client.left, client.top + 1};
    } else if (point.y > client.bottom) {
        LineDown();
        point = POINT{client.right, client.bottom - 1};
    }
    EndDraw();
    UpdateStyleDisplay(true);
    return point;
}

// ---- Events --------------------------------------------------------------------------

bool EDIT_TEXT_SCROLLER::OnKey(int32_t key, bool shift, bool ctrl)
{
    if (!block)
        return false;
    // With keys not allowed, codes outside the range from kEditKeyLeft to kEditKeyDown are
    // refused, so the caret can still be moved but no characters typed.
    if (!keysAllowed && (key < kEditKeyLeft || key > kEditKeyDown))
        return false;
    BeginDraw(nullptr);
    const bool taken = block->HandleKeyForSelf(key, shift, ctrl);
    UpdateScrollRange();
    // Shift with Right or Down extends the selection at its end, so the last line is followed;
    // every other key follows the first line.
    ScrollCaretIntoView(!(shift && (key == kEditKeyRight || key == kEditKeyDown)));
    EndDraw();
    if (taken && editorWindow)
        ::InvalidateRect(editorWindow, nullptr, TRUE);
    UpdateStyleDisplay(true);
    return taken;
}

// The static callback given to the block's mouse handling; the untyped argument is the editor that
// OnMouseDown or OnMouseMessage passed as this.
void EDIT_TEXT_SCROLLER::TrackingPoint(POINT* point, void* scroller)
{
    if (point && scroller)
        *point = static_cast<EDIT_TEXT_SCROLLER*>(scroller)->AutoScrollPoint(*point);
}

void EDIT_TEXT_SCROLLER::OnMouseDown(POINT point, bool shift, bool ctrl, int32_t clicks)
{
    if (!block)
        return;
    BeginDraw(nullptr);
    block->HandleMouseDown(point, shift, ctrl, clicks, &EDIT_TEXT_SCROLLER::TrackingPoint, this);
    EndDraw();
    UpdateStyleDisplay(true);
}

void EDIT_TEXT_SCROLLER::OnMouseMessage(const TM_MOUSECLICK_DATA& click, int32_t clicks)
{
    if (!block)
        return;
    BeginDraw(nullptr);
    block->HandleMouseMessage(click, clicks, &EDIT_TEXT_SCROLLER::TrackingPoint, this);
    EndDraw();
    UpdateStyleDisplay(true);
}

bool EDIT_TEXT_SCROLLER::OnKeyMessage(const TM_KEYDOWN_DATA& key)
{
    return OnKey(int32_t(key.keyCode), key.shift != 0, key.control != 0);
}

bool EDIT_TEXT_SCROLLER::SetCursorForPoint(POINT point)
{
    if (!block)
        return false;
    BeginDraw(nullptr);
    const bool over = block->SetCursorForPoint(point);
    EndDraw();
    return over;
}

void EDIT_TEXT_SCROLLER::SelectCurrentSyllable()
{
    if (!block)
        return;
    std::string line(size_t(kScrollerSyllableTextSize), '\0');
    // The syllable is looked up in a one-line copy of the text, and the range found is applied to
    // the block unchanged. This relies on each character of the copy having the same position as
    // in the block.
    block->GetTextOnOneLine(line.data(), kScrollerSyllableTextSize, 0, block->GetCount());
    int32_t start = 0, end = 0;
    CurrentSyllableRange(line.c_str(), &start, &end);
    BeginDraw(nullptr);
    block->SetSelection(start, end, true, 0);
    ScrollCaretIntoView(true);
    EndDraw();
    if (editorWindow)
        RedrawWindowNow(editorWindow, true);
    UpdateStyleDisplay(true);
}

void EDIT_TEXT_SCROLLER::SetZoom(int16_t percent)
{
    // Needs a block, so a zoom has to be set after a set-up call; before it the call is ignored.
    // The value stays for later set-ups, as BeginDraw uses it each time.
    if (!block || percent <= 0)
        return;
    zoom = percent;
    GlobalGState.SetViewScale(float(percent));
    GlobalGState.SetScale(float(percent), false, true);
    GlobalGState.SetFontScaling(float(percent), false);
    BeginDraw(nullptr);
    // The same pixels cover fewer page units at a larger zoom: at 200 percent the lines hold half
    // the width they do at 100. The text is therefore laid out again, with the width held to 32767
    // because the block stores it in 16 bits.
    textWidth = std::max(0, GlobalGState.DevToVvpuX(clientWidth - 2 * kEditTextScrollerMargin));
    block->textBlock.width = int16_t(std::clamp(textWidth, 0, 0x7FFF));
    block->SetFrameRect();
    block->Layout();
    block->UpdatePosition();
    UpdateScrollRange();
    ScrollCaretIntoView(true);
    EndDraw();
    if (editorWindow)
        ::InvalidateRect(editorWindow, nullptr, TRUE);
}

void EDIT_TEXT_SCROLLER::OnPaint(HDC paintDc, int32_t mode)
{
    if (!block)
        return;
    // BeginDraw sets the editor's scale in the global state, and EndDraw has no step of its own to
    // put it back. Capturing the scales around the paint keeps them as they were for whoever draws
    // next.
    GSTATE_SCALES scales;
    scales.CaptureCurrent();
    BeginDraw(paintDc);
    RECT pageRect{};
    GlobalGState.DevRectToPage(client, pageRect);
    const ERECT clip(pageRect.left, std::max(pageRect.top, pageRect.bottom), pageRect.right,
                     std::min(pageRect.top, pageRect.bottom));
    block->Redraw(mode, &clip);
    EndDraw();
    scales.Restore();
}

void EDIT_TEXT_SCROLLER::OnSize()
{
    if (!editorWindow)
        return;
    // The text goes to the top before the new size is read and returns to its old position at the
    // end. ScrollTo limits that position to the new range: 400 becomes 250 if the wider window now
    // leaves only 250 to scroll.
    const int32_t position = scrollOffset;
    BeginDraw(nullptr);
    ScrollTo(0);
    ReadClientRect();
    if (block) {
        block->HideSelection();
        block->textBlock.width = int16_t(std::clamp(textWidth, 0, 0x7FFF));
        block->SetFrameRect();
        block->Layout();
        block->UpdatePosition();
        block->DrawTextBlockAt(1, nullptr, 0, 0);
        block->ShowSelection();
    }
    UpdateScrollRange();
    ScrollTo(position);
    EndDraw();
}

void EDIT_TEXT_SCROLLER::Activate()
{
    // Does nothing when already active, so repeated focus messages start editing once.
    // editingAllowed can keep the block from editing even while the window has the focus.
    if (!block || active || !editingAllowed)
        return;
    active = 1;
    BeginDraw(nullptr);
    block->BeginEditing();
    EndDraw();
}

void EDIT_TEXT_SCROLLER::Deactivate()
{
    if (!block || !active)
        return;
    BeginDraw(nullptr);
    block->EndEditing();
    EndDraw();
    active = 0;
}

bool EDIT_TEXT_SCROLLER::OnCommand(int32_t command)
{
    if (!block)
        return false;
    BeginDraw(nullptr);
    // Here changed means that the view has to follow, not that the text differs: select all leaves
    // it true, yet only the edit commands below call MarkTextChanged.
    bool changed = true;
    bool menu = false;
    switch (command) {
    case 10501:
    case 10502: {
        // The text and the document step together: the images of the edits
        // carry the document's undo levels.
        DocUndoInfo info;
        if (command == 10501) {
            // The tests run from left to right and stop at the first that fails, so the document
            // is not stepped unless the editor has an image to go to. Undo goes to the level of
            // the current transaction; redo goes to one past the next, so a step numbered 12 is
            // undone to 12 and redone to 13.
            changed = block->CanUndo() && info.LoadCurrent(1) && block->UndoTextTo(info.number);
        } else {
            changed = block->CanRedo() && info.LoadNext(1) && block->RedoTextTo(info.number + 1);
        }
        if (GetCurrentToolID() == kScrollerLyricsToolId)
            UpdateDocumentViews(0);
        break;
    }
    case 10504:
    case 34026:
        changed = keysAllowed && block->CutAsEdit(block.get());
        if (changed)
            MarkTextChanged(true);
        break;
    case 10507:
    case 34027:
        changed = keysAllowed && block->PasteAsEdit(block.get());
        if (changed)
            MarkTextChanged(true);
        break;
    case 10505:
    case 34028:
        // The editor's copy reaches no clipboard.
        changed = false;
        break;
    case 10515:
        block->SelectAll();
        break;
    default:
        changed = keysAllowed ? EditorTextMenuCommand(owner, command, *block, fontKind) : false;
        // A command that changed nothing leaves the marker of earlier typing:
        // its text is still to be stored.
        if (changed)
            MarkTextChanged(true);
        menu = true;
        break;
    }
    if (changed) {
        UpdateScrollRange();
        ScrollCaretIntoView(true);
    }
    EndDraw();
    UpdateStyleDisplay(true);
    if (menu) {
        BeginDraw(nullptr);
        block->Redraw(1, nullptr);
        EndDraw();
    }
    if (changed && editorWindow)
        ::InvalidateRect(editorWindow, nullptr, TRUE);
    return changed;
}

void EDIT_TEXT_SCROLLER::AdjustMenu(HWND window, bool rename, bool updateUndoItems, bool enable53160)
{
    if (!block)
        return;
    HWND target = window ? window : owner;
    HMENU menu = ::GetMenu(target);
    if (!menu)
        return;
    const UINT selection = block->IsSelectionEmpty() ? MF_GRAYED : MF_ENABLED;
    ::EnableMenuItem(menu, 10504, MF_BYCOMMAND | selection);
    ::EnableMenuItem(menu, 10505, MF_BYCOMMAND | selection);
    ::EnableMenuItem(menu, 10507, MF_BYCOMMAND | MF_GRAYED);
    ::EnableMenuItem(menu, 10515, MF_BYCOMMAND | MF_ENABLED);
    ::EnableMenuItem(menu, 53160, MF_BYCOMMAND | (enable53160 ? MF_ENABLED : MF_GRAYED));
    EditorAdjustTextStyleMenu(*block, menuItemFlags, target);
    // The undo items follow the session's own images when the flag is set, and otherwise the
    // document's current and next transactions.
    if (updateUndoItems) {
        UpdateEditMenuItems(menu, block->CanUndo() ? 1 : 0, block->CanRedo() ? 1 : 0, rename);
    } else {
        DocUndoInfo current, next;
        UpdateEditMenuItems(menu, current.LoadCurrent(0) ? 1 : 0, next.LoadNext(0) ? 1 : 0, rename);
    }
}

// ---- The text menu on the editor's block ----------------------------------------------

bool EditorTextMenuCommand(HWND owner, int32_t command, EDIT_TEXT_BLOCK_SESSION& block, int32_t fontKind)
{
    return DoTextMenuCommand(owner, command, &block, fontKind);
}

void EditorAdjustTextStyleMenu(EDIT_TEXT_BLOCK_SESSION& block, int32_t menuItemFlags, HWND menuWindow)
{
    // Does nothing for a null window or one without a menu.
    if (!menuWindow || !::GetMenu(menuWindow))
        return;
    AdjustTextStyleMenu(&block, uint32_t(menuItemFlags), menuWindow);
}

// ---- The editor window ---------------------------------------------------------------

INT_PTR TextEditorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    auto* editor = static_cast<EDIT_TEXT_SCROLLER*>(GetWindowUserWord(window));
    // No editor is set before Init and after the destructor. Paint is still answered with a
    // BeginPaint and EndPaint pair, which validates the window; without that the paint message
    // would keep coming.
    if (!editor) {
        if (message == WM_PAINT) {
            PAINTSTRUCT paint{};
            ::BeginPaint(window, &paint);
            ::EndPaint(window, &paint);
            return 0;
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    const bool shift = GetModifierKeyState(1);
    const bool ctrl = GetModifierKeyState(2);
    switch (message) {
    case WM_GETDLGCODE:
        // Asks for all keys, so the dialog manager leaves Tab, Enter, Escape and the arrows to
        // this window. Escape must therefore be passed on by hand below for the dialog to close.
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wParam == VK_BACK || wParam == VK_DELETE) {
            const int32_t levelBefore = GetUndoLevel();
            if (editor->OnKey(0x10000 + int32_t(wParam), shift, ctrl)) {
                // Marked before the parent hears of the change, so a handler of EN_CHANGE that
                // asks the marker already finds this edit.
                MarkTextChangedFrom(true, false, nullptr, levelBefore);
                ::SendMessageA(::GetParent(window), WM_COMMAND,
                               MAKEWPARAM(::GetDlgCtrlID(window), EN_CHANGE), LPARAM(window));
            }
            return 0;
        }
        if (ScrollerIsMoveKey(wParam)) {
            editor->OnKey(0x10000 + int32_t(wParam), shift, ctrl);
            return 0;
        }
        // The cancel command is posted and not sent, so it is handled after this procedure has
        // returned, and closing the dialog cannot destroy the editor in the middle of a call.
        if (wParam == VK_ESCAPE) {
            ::PostMessageA(editor->GetOwner() ? editor->GetOwner() : ::GetParent(window), WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        if (wParam == VK_PRIOR || wParam == VK_NEXT) {
            editor->OnVScroll(wParam == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0);
            return 0;
        }
        if (ctrl) {
            static const struct {
                WPARAM key;
                int32_t command;
            } kCtrlKeys[] = {{'A', 10515}, {'C', 10505}, {'V', 10507}, {'X', 10504}, {'Y', 10502}, {'Z', 10501}};
            for (const auto& entry : kCtrlKeys) {
                if (entry.key == wParam) {
                    editor->OnCommand(entry.command);
                    return 0;
                }
            }
        }
        break;
    case WM_CHAR: {
        if (ctrl && wParam < 0x20)
            return 0;  // the control form of Ctrl+letter: the key down handled it
        const int32_t levelBefore = GetUndoLevel();
        const bool taken = editor->OnKey(int32_t(wParam & 0xFF), shift, ctrl);
        MarkTextChangedFrom(taken, false, nullptr, levelBefore);
        if (taken)
            ::SendMessageA(::GetParent(window), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(window), EN_CHANGE),
                           LPARAM(window));
        return 0;
    }
    case WM_IME_CHAR: {
        // Swaps the two bytes of the character code: 0x1234 is passed on as 0x3412.
        const int32_t code = int32_t(((wParam & 0xFF) << 8) | ((wParam >> 8) & 0xFF));
        editor->OnKey(code, shift, ctrl);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ::SetFocus(window);
        // The focus was set just before, and its message is handled within that call, so Activate
        // has already run when the click reaches the block.
        editor->OnMouseDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0,
                            (wParam & MK_CONTROL) != 0, message == WM_LBUTTONDBLCLK ? 2 : 1);
        return 0;
    case WM_SIZE:
        editor->OnSize();
        return 0;
    case WM_SETFOCUS:
        editor->Activate();
        return 0;
    case WM_KILLFOCUS:
        editor->Deactivate();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC paintDc = ::BeginPaint(window, &paint);
        if (paintDc) {
            // The editor's paper under the text.
            ::FillRect(paintDc, &paint.rcPaint, HBRUSH(::GetStockObject(WHITE_BRUSH)));
            editor->OnPaint(paintDc, 0);
        }
        ::EndPaint(window, &paint);
        return 0;
    }
    case WM_SETCURSOR:
        ::SetCursor(::LoadCursorA(nullptr, IDC_IBEAM));
        return 1;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // The text is set up in style 8 under the editor's current kind and with number 0, so a
        // later SaveText takes a free number.
        editor->SetUpFromText(text ? text : "", editor->GetTextKind(), 8, nullptr);
        return TRUE;
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(editor->GetText().size());
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam)
            return 0;
        const std::string text = editor->GetText();
        // The count in wParam includes the terminator: a text of 10 bytes with a count of 6 copies
        // 5 bytes, ends them with a zero and returns 5. A count of 0 was refused above, so the
        // subtraction cannot wrap.
        const size_t count = std::min(text.size(), size_t(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), text.data(), count);
        reinterpret_cast<char*>(lParam)[count] = '\0';
        return LRESULT(count);
    }
    default:
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}
