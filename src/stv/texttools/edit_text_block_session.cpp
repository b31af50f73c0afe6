/*
 * Keeps a text block under edit together with a list of its images for undo, and also runs the
 * block as a one-line input field. BeginTextEdit stores the state before a change and EndTextEdit
 * the state after it; they must come in pairs, because pendingEdit carries the kind of edit
 * between them. currentIndex names the image that matches the text on screen, and undo and redo
 * walk it along the list by level. The field is set up by SetUpOneLine and edited by TakeKey
 * without undo. A screen device acquired for measuring is held until the session is destroyed.
 */
#include "stv/texttools/edit_text_block_session.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "stv/ui/music_view_services.h"
#include "stv/ui/stv_paint.h"
#include "stv/texttools/text_item_session.h"
#include "velmar/db/document_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/services/view_services.h"
#include "velmar/layout/view_mode.h"
#include "resources/resource_ids.h"

namespace {

// The text tool: the owner of the text edits' undo transactions.
constexpr int32_t kTextEditToolId = STID_Text;

std::string& OneLineCopyBuffer()
{
    // One buffer serves all sessions and lasts as long as the program, so text copied in one field
    // outlives that field.
    static std::string copied;
    return copied;
}

// The caret text of plain bytes: a caret is doubled to stay a character.
std::string EscapedCaretText(const std::string& bytes)
{
    std::string out;
    for (char c : bytes) {
        out += c;
        // "a^b" becomes "a^^b", which the caret parser reads back as the three characters.
        if (c == '^')
            out += '^';
    }
    return out;
}

}  // namespace

EDIT_TEXT_BLOCK_SESSION::~EDIT_TEXT_BLOCK_SESSION()
{
    // Editing ends before the device context is given back, and that is released just when this
    // session acquired it.
    EndEditing();
    if (scaleAcquired)
        if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
            context->ReleaseScreenDC();
}

// ---- The edit undo -----------------------------------------------------------------

void EDIT_TEXT_BLOCK_SESSION::TruncateImages(int32_t count)
{
    // Shortens the list and does not lengthen it; a negative count empties it.
    if (count < GetImageCount())
        images.resize(size_t(std::max(count, 0)));
}

void EDIT_TEXT_BLOCK_SESSION::BeginTextEdit(int32_t undoId)
{
    // Set before the early return, since EndTextEdit compares it with lastEdit to find out whether
    // this edit was merged.
    pendingEdit = undoId;
    if (undoId == kTextEditUndoTyping && lastEdit == kTextEditUndoTyping)
        return;  // typing goes on in the open step
    const uint32_t level = StartUndoEdit(undoId, 0, kTextEditToolId, nullptr, 0, nullptr);
    RecordBefore(*this, level);
}

// Repeats the test of BeginTextEdit, so lastEdit must not change between the two. A merged edit
// opened no undo transaction and therefore closes none.
void EDIT_TEXT_BLOCK_SESSION::EndTextEdit(bool cancel)
{
    const bool merged = pendingEdit == kTextEditUndoTyping && lastEdit == kTextEditUndoTyping;
    if (!merged)
        EndUndoEdit(cancel ? 0 : 1, 0);
    if (!cancel) {
        // From an empty list the first typed letter gives image 0 (before) and image 1 (after). A
        // second letter overwrites image 1. A Delete then stores its before-image at 1 and its
        // result at 2.
        RecordAfter(*this, uint32_t(GetUndoLevel() + 1), merged);
        lastEdit = pendingEdit;
    }
    pendingEdit = 0;
}

// Writes the image at currentIndex, reusing the one that is there or adding one at the end, and
// drops the images behind it.
void EDIT_TEXT_BLOCK_SESSION::StoreImage(const EDIT_TEXT_BLOCK& block, uint32_t level)
{
    const int32_t index = currentIndex;
    if (index < 0)
        return;
    if (GetImageCount() < index + 1) {
        // Storage that cannot grow stores no image; editing goes on.
        std::unique_ptr<EDUNDOINFO> image(new (std::nothrow) EDUNDOINFO);
        if (!image)
            return;
        TruncateImages(index);
        images.push_back(std::move(image));
    } else {
        TruncateImages(index + 1);
    }
    images[size_t(index)]->Set(block, level);
}

void EDIT_TEXT_BLOCK_SESSION::RecordBefore(const EDIT_TEXT_BLOCK& block, uint32_t level)
{
    currentIndex = int16_t(std::max<int32_t>(currentIndex, 0));
    // The image at the current index and every redo image are replaced.
    TruncateImages(currentIndex);
    StoreImage(block, level);
}

void EDIT_TEXT_BLOCK_SESSION::RecordAfter(const EDIT_TEXT_BLOCK& block, uint32_t level, bool merge)
{
    if (!merge)
        ++currentIndex;
    TruncateImages(currentIndex);
    StoreImage(block, level);
}

// Restores the block to the state it had at the given level. A level above the present one is
// passed to RedoTo, whose own test is the exact opposite, so the two cannot call each other
// endlessly.
bool EDIT_TEXT_BLOCK_SESSION::UndoTo(EDIT_TEXT_BLOCK& block, uint32_t level)
{
    if (uint32_t(GetUndoLevel()) < level)
        return RedoTo(block, level);
    if (currentIndex <= 0)
        return false;
    // With image levels 5, 6, 7, index 2 and target 6, image 1 is restored and the walk stops, as
    // 5 < 6.
    while (currentIndex > 0 && currentIndex <= GetImageCount()) {
        if (images[size_t(currentIndex - 1)]->level < level)
            break;
        --currentIndex;
        images[size_t(currentIndex)]->RestoreTo(block);
    }
    return true;
}

bool EDIT_TEXT_BLOCK_SESSION::RedoTo(EDIT_TEXT_BLOCK& block, uint32_t level)
{
    if (uint32_t(GetUndoLevel()) >= level)
        return UndoTo(block, level);
    if (currentIndex >= GetImageCount() - 1)
        return false;
    // With the same levels, index 0 and target 6, image 1 is restored and the walk stops before 7.
    while (currentIndex < GetImageCount() - 1) {
        if (images[size_t(currentIndex + 1)]->level > level)
            break;
        ++currentIndex;
        images[size_t(currentIndex)]->RestoreTo(block);
    }
    return true;
}

bool EDIT_TEXT_BLOCK_SESSION::UndoTextTo(uint32_t level)
{
    // Outline, selection and text leave the screen before the restore changes what they were drawn
    // from.
    DrawEditOutline(nullptr);
    HideSelection();
    EraseBlock();
    const bool moved = UndoTo(*this, level);
    // The document's undo follows just when the images moved, which keeps the two in step.
    if (moved)
        UndoToLevel(level);
    DrawTextBlockAt(0, nullptr, 0, 0);
    ShowSelection();
    DrawEditOutline(nullptr);
    // Forgetting the last edit makes the next typed letter open a step of its own instead of
    // joining the typing before the undo.
    lastEdit = 0;
    return moved;
}

bool EDIT_TEXT_BLOCK_SESSION::RedoTextTo(uint32_t level)
{
    DrawEditOutline(nullptr);
    HideSelection();
    EraseBlock();
    const bool moved = RedoTo(*this, level);
    if (moved)
        RedoToLevel(level);
    DrawTextBlockAt(0, nullptr, 0, 0);
    ShowSelection();
    DrawEditOutline(nullptr);
    lastEdit = 0;
    return moved;
}

uint32_t EDIT_TEXT_BLOCK_SESSION::GetFirstUndoLevel() const
{
    return images.empty() ? 0 : images.front()->level;
}

uint32_t EDIT_TEXT_BLOCK_SESSION::GetLastUndoLevel() const
{
    // The last image holds the result of the newest edit; the one before it carries the level at
    // which that edit began. Levels 5, 6, 7 give 6.
    return images.size() < 2 ? 0 : images[images.size() - 2]->level;
}

// ---- The text item of a session on the page ------------------------------------------------

void EDIT_TEXT_BLOCK_SESSION::Init(int16_t viewPage, int16_t displayPageNumber, int16_t pageKeyNumber,
                                   int16_t staffNumber, int16_t measureNumber, bool isPageText)
{
    page = viewPage;
    displayPage = displayPageNumber;
    pageKey = pageKeyNumber;
    staff = staffNumber;
    measure = measureNumber;
    pageText = isPageText ? 1 : 0;
    if (GetCurrentViewMode() == kPageViewMode)
        startPage = int16_t(GetCurrentPageNumber());
    else
        startMeasure = GetScrollViewMeasure();
    // Comes last because it reads the page, staff and measure set above.
    ApplyScale();
}

void EDIT_TEXT_BLOCK_SESSION::ApplyScale()
{
    float sessionScale = 0.0f;
    if (GetCurrentViewMode() == kPageViewMode && pageText)
        sessionScale = ApplyPageViewScale(page);
    else
        sessionScale = ApplyStaffCellScale(staff, measure);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // The context is acquired once and remembered in scaleAcquired, so later scale changes do not
    // acquire it again.
    if (!scaleAcquired && context && !context->HasDevice())
        scaleAcquired = context->AcquireScreenDC(sessionScale);
}

// ---- The one-line field ---------------------------------------------------------------

bool EDIT_TEXT_BLOCK_SESSION::SetUpOneLine(const char* text, int32_t pageX, int32_t pageY, int16_t fontEntry,
                                           int32_t horizontalAnchor, int32_t verticalAnchor)
{
    std::string bytes(text ? text : "");
    // The limit counts plain bytes; carets are doubled afterwards and take nothing from it.
    if (bytes.size() >= size_t(kEditTextBlockCapacity))
        bytes.resize(size_t(kEditTextBlockCapacity - 1));
    // Laid out between paints the text has no device to be measured on, and
    // a line of no width is never hit by a click on it: the screen's device
    // context is held at the current scale until the field ends.
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!scaleAcquired && context && !context->HasDevice())
        scaleAcquired = context->AcquireScreenDC(GlobalGState.GetScale());
    FONTSPEC font;
    font.SetFromDefault(fontEntry);
    TextColorAttributes colour;
    if (!SetTextAndFrame(EscapedCaretText(bytes).c_str(), pageX, pageY, horizontalAnchor, verticalAnchor, font,
                         kTextAlignLeft, false, colour))
        return false;
    // Mode 1 gives the field no resize handles in HitTestFrame.
    frameMode = 1;
    editMode = 1;
    scale = GlobalGState.GetScale();
    SetSelection(GetCount(), GetCount(), false, 0);
    return true;
}

std::string EDIT_TEXT_BLOCK_SESSION::GetTextString() const
{
    std::string out;
    out.reserve(size_t(GetCount()));
    for (int32_t i = 0; i < GetCount(); ++i)
        out += char(UnitAt(i) & 0xFF);
    return out;
}

void EDIT_TEXT_BLOCK_SESSION::GetText(char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return;
    const std::string text = GetTextString();
    // The size includes the closing zero: "hello" into 4 bytes gives "hel".
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

void EDIT_TEXT_BLOCK_SESSION::SelectRange(int32_t start, int32_t end)
{
    // A negative start selects the whole text. Otherwise both ends are clamped: with 10 units, 4
    // and 99 select 4 to 10, and 4 and 2 put the caret at 4.
    if (start < 0) {
        SetSelection(0, GetCount(), true, 0);
        return;
    }
    start = std::clamp(start, 0, GetCount());
    SetSelection(start, std::clamp(end, start, GetCount()), true, 0);
}

void EDIT_TEXT_BLOCK_SESSION::Draw()
{
    if (GlobalGState.GetCurrentContext() && GetCount() > 0)
        DrawTextBlockAt(0, nullptr, 0, 0);
}

void EDIT_TEXT_BLOCK_SESSION::ShowCaret(HWND window)
{
    if (!window)
        return;
    SetWindow(window);
    BeginEditing();
}

void EDIT_TEXT_BLOCK_SESSION::HideCaret()
{
    EndEditing();
}

bool EDIT_TEXT_BLOCK_SESSION::HitText(POINT point) const
{
    const ERECT frame = GetFrameRect();
    // Page y grows upwards, so a point inside is at or below top and at or above bottom.
    return point.x >= frame.left && point.x <= frame.right && point.y <= frame.top && point.y >= frame.bottom;
}

void EDIT_TEXT_BLOCK_SESSION::TakeClick(POINT, int32_t count)
{
    if (count >= 2)
        SelectRange(-1, 0);
    else
        SetSelection(GetCount(), GetCount(), true, 0);
}

bool EDIT_TEXT_BLOCK_SESSION::TakeKey(const TM_KEYDOWN_DATA& key)
{
    const int32_t code = int32_t(key.keyCode);
    const bool virtualKey = (key.keyCode & kVirtualKeyCodeBit) != 0;
    if (!virtualKey) {
        // Ctrl combinations and codes outside 0x20 to 0xFF are returned to the caller unhandled.
        if (key.control || code < 0x20 || code > 0xFF)
            return false;
        // Counts the text as it will be after the selection is replaced by one unit, so a full
        // line still accepts a letter over a selection.
        if (GetCount() - (GetSelectionEnd() - GetSelectionStart()) + 1 >= kEditTextBlockCapacity)
            return true;  // the line is full: the typing is refused
    }
    // A key's edit lays the text out again and draws it where the field was
    // set up, between the view's paints: at the field's own scale, so that
    // the letters typed at 200 % are as large as the text will be drawn.
    STVPAINT paint(scale > 0.0f ? scale : GlobalGState.GetScale());
    // The field's edits are the chord tool's own: none goes to the undo.
    if (code == kEditKeyHome || code == kEditKeyEnd)
        return HandleKey(code, false, true, nullptr);
    return HandleKey(code, false, false, nullptr);
}

bool EDIT_TEXT_BLOCK_SESSION::Copy()
{
    // Without a selection the buffer keeps what was copied earlier.
    if (!HasSelection())
        return false;
    OneLineCopyBuffer() =
        GetTextString().substr(size_t(GetSelectionStart()), size_t(GetSelectionEnd() - GetSelectionStart()));
    return true;
}

bool EDIT_TEXT_BLOCK_SESSION::Cut()
{
    if (!Copy())
        return false;
    // Deletes directly, so this cut makes no undo step either.
    DeleteRange(GetSelectionStart(), GetSelectionEnd());
    return true;
}

bool EDIT_TEXT_BLOCK_SESSION::Paste()
{
    return false;
}

const std::string& EDIT_TEXT_BLOCK_SESSION::GetCopiedText()
{
    return OneLineCopyBuffer();
}
