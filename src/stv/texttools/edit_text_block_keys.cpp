// The keys of an edited text block: typing, Backspace and Delete, the caret
// by unit, word and line, Shift extending the selection. Each change of the
// text goes through a text edit of the undo target, so that it can be
// undone; consecutive typing is one undo step there.
#include <algorithm>

#include "stv/texttools/edit_text_block.h"
#include "stv/texttools/edit_text_block_session.h"

namespace {

// A key code with this bit clear is a typed character for HandleKey; with it set, the code goes to
// the switch of editing keys.
constexpr int32_t kEditVirtualKeyBit = 0x10000;

TEXTSTYLE_LISTELEM EditElementOf(const TEXTSTYLE& style)
{
    TEXTSTYLE_LISTELEM element;
    element.kind = kStyleElemPlain;
    element.style = style;
    return element;
}

// Blanks and control codes: the units between words.
bool IsEditBlank(uint16_t unit)
{
    // Tab (9) and return (13) count as blanks here just like the space (32), so a word also ends
    // at a line's return.
    return unit <= 32;
}

}  // namespace

void EDIT_TEXT_BLOCK::ReplaceSelection(const char* caretText)
{
    InsertText(caretText, true);
}

// Replaces the selection, or inserts at the caret when nothing is selected, and leaves the caret
// behind the new text. The text's growth gives the caret's place, not the length of the string,
// because parsing may turn several bytes into fewer units. With 10 units, 2 to 5 selected and 9
// units afterwards, the caret goes to 2 + (9 - (10 - 3)) = 4.
void EDIT_TEXT_BLOCK::InsertText(const char* text, bool parse)
{
    const int32_t start = GetSelectionStart();
    const int32_t end = GetSelectionEnd();
    const int32_t before = GetCount();
    HideSelection();
    const TEXTSTYLE_LISTELEM element = EditElementOf(typingStyle);
    // A null text acts as an empty one, so the call then just deletes the selection.
    ReplaceRange(start, end, &element, text ? text : "", parse);
    const int32_t after = start + (GetCount() - (before - (end - start)));
    SetSelection(after, after, false, 0);
    ShowSelection();
}

// With a null undo target the text still goes in, but no undo step is made for it.
void EDIT_TEXT_BLOCK::InsertTextAsEdit(const char* text, bool parse, EDIT_TEXT_BLOCK_SESSION* undoTarget)
{
    if (undoTarget)
        undoTarget->BeginTextEdit(kTextEditUndoPaste);
    InsertText(text, parse);
    if (undoTarget)
        undoTarget->EndTextEdit(false);
}

void EDIT_TEXT_BLOCK::InsertCode(const TEXTINSERT& insert)
{
    HideSelection();
    const int32_t after = InsertInsertCommand(insert, GetSelectionStart(), GetSelectionEnd(), typingStyle);
    SetSelection(after, after, false, 0);
    ShowSelection();
}

// The caret collapses to start, since the units that followed it are gone. The caller passes the
// bounds in order, as they are not swapped here.
void EDIT_TEXT_BLOCK::DeleteRange(int32_t start, int32_t end)
{
    HideSelection();
    ReplaceRange(start, end, nullptr, "", false);
    SetSelection(start, start, false, 0);
    ShowSelection();
}

// The range runs to the start of the next word rather than to visibleEnd, so blanks after a word
// belong to it. With no lines, or no word found, both bounds come back as the position itself.
void EDIT_TEXT_BLOCK::GetWordBounds(int32_t position, int32_t* start, int32_t* end)
{
    int32_t wordStart = position, visibleEnd = position, next = position;
    bool isReturn = false;
    if (lines.GetCount() == 0 || !GetWordAt(position, &wordStart, &visibleEnd, &next, &isReturn)) {
        *start = *end = position;
        return;
    }
    // In "ab cd " with wordStart at 6, the first scan steps back over the blank to 5 and the
    // second over "cd" to 3, so the range is 3 to 6. Text made up of blanks gives 0 to its end.
    if (next <= wordStart && wordStart > 0) {
        // Past the last word: the last word up to the end of the text.
        int32_t lastStart = wordStart;
        int32_t scan = wordStart;
        while (scan > 0 && IsEditBlank(UnitAt(scan - 1)))
            --scan;
        while (scan > 0 && !IsEditBlank(UnitAt(scan - 1)))
            --scan;
        lastStart = scan;
        wordStart = lastStart;
        next = GetCount();
    }
    *start = Snap(wordStart, -1);
    *end = Snap(next, 1);
}

void EDIT_TEXT_BLOCK::MoveCaretVertically(bool up, bool extend)
{
    TextBlockPoint point;
    int32_t top = 0, bottom = 0, segment = 0;
    GetCaretPoint(caret, affinity != 0, &point, &top, &bottom, &segment);
    // Page y grows upwards, so top + 1 lies just above the caret's line and bottom - 1 just below
    // it; the hit test then finds the neighbouring line at the same x.
    const TextBlockPoint probe{point.x, up ? top + 1 : bottom - 1};
    bool after = false;
    const int32_t position = Snap(HitTest(probe, &after, true), 0);
    SetSelection(extend ? anchor : position, position, true, after ? 1 : 0);
}

EDIT_TEXT_BLOCK_SESSION* EDIT_TEXT_BLOCK::AsUndoTarget()
{
    // Gives null for a block that is not a session, and HandleKey then edits without undo.
    return dynamic_cast<EDIT_TEXT_BLOCK_SESSION*>(this);
}

bool EDIT_TEXT_BLOCK::HandleKeyForSelf(int32_t key, bool shift, bool ctrl)
{
    return HandleKey(key, shift, ctrl, AsUndoTarget());
}

// Returns true when the key belongs to the editor, even if it changed nothing, such as Backspace
// with nothing to delete. False leaves the key to the caller.
bool EDIT_TEXT_BLOCK::HandleKey(int32_t key, bool shift, bool ctrl, EDIT_TEXT_BLOCK_SESSION* undoTarget)
{
    const int32_t length = GetCount();
    const int32_t start = GetSelectionStart();
    const int32_t end = GetSelectionEnd();
    auto begin = [&](int32_t id) {
        if (undoTarget)
            undoTarget->BeginTextEdit(id);
    };
    auto finish = [&]() {
        if (undoTarget)
            undoTarget->EndTextEdit(false);
    };
    if ((key & kEditVirtualKeyBit) == 0) {
        if (key < 32 && key != 9 && key != 13)
            return false;
        char bytes[3] = {};
        // A code above 255 holds two bytes and goes in low byte first: 0x8140 becomes 0x40, 0x81.
        // The third byte stays zero and ends the string.
        if (key > 255) {
            bytes[0] = char(key & 0xFF);
            bytes[1] = char((key >> 8) & 0xFF);
        } else {
            bytes[0] = char(key);
        }
        // The edit opens before anything changes, because the session takes its image of the old
        // text at this moment.
        begin(kTextEditUndoTyping);
        HideSelection();
        const TEXTSTYLE_LISTELEM element = EditElementOf(typingStyle);
        const int32_t before = GetCount();
        ReplaceRange(start, end, &element, bytes, false);
        const int32_t inserted = GetCount() - (before - (end - start));
        SetSelection(start + inserted, start + inserted, false, 0);
        ShowSelection();
        finish();
        return true;
    }
    switch (key) {
    case kEditKeyBackspace: {
        // Backspace shares the typing id, so it joins a run of typing as one undo step. Delete has
        // an id of its own, and each press makes a step.
        const int32_t from = start == end ? Snap(caret - 1, -1) : start;
        if (from < end) {
            begin(kTextEditUndoTyping);
            DeleteRange(from, end);
            finish();
        }
        return true;
    }
    case kEditKeyDelete: {
        const int32_t to = start == end ? Snap(caret + 1, 1) : end;
        if (start < to) {
            begin(kTextEditUndoDelete);
            DeleteRange(start, to);
            finish();
        }
        return true;
    }
    case kEditKeyLeft: {
        int32_t target = Snap(caret - 1, -1);
        if (ctrl) {
            int32_t ws = caret, we = caret;
            GetWordBounds(caret, &ws, &we);
            // Inside a word Ctrl+Left goes to its start. At the start it steps back over blanks
            // into the word before: in "one two" from 4, p goes 3, then 2, and the target is 0.
            if (caret != ws) {
                target = ws;
            } else {
                int32_t p = Snap(ws - 1, -1);
                while (p > 0 && IsEditBlank(UnitAt(p)))
                    p = Snap(p - 1, -1);
                GetWordBounds(p, &ws, &we);
                target = ws;
            }
        }
        // Shift keeps the anchor and moves the caret. Without Shift an existing selection
        // collapses to its start and the computed target is not used.
        if (shift)
            SetSelection(anchor, target, true, 0);
        else if (start == end)
            SetSelection(target, target, true, 0);
        else
            SetSelection(start, start, true, 0);
        return true;
    }
    case kEditKeyRight: {
        int32_t target = Snap(caret + 1, 1);
        if (ctrl) {
            int32_t ws = caret, we = caret;
            GetWordBounds(caret, &ws, &we);
            // A caret already at the word's end would stay put, so the word after it is looked up
            // instead.
            if (caret == we)
                GetWordBounds(Snap(we + 1, 1), &ws, &we);
            target = we;
        }
        if (shift)
            SetSelection(anchor, target, true, 0);
        else if (start == end)
            SetSelection(target, target, true, 0);
        else
            SetSelection(end, end, true, 0);
        return true;
    }
    case kEditKeyUp:
    case kEditKeyDown:
        MoveCaretVertically(key == kEditKeyUp, shift);
        return true;
    case kEditKeyHome: {
        // Home measures from the selection's start and End from its end, whichever of the two
        // holds the caret.
        const int32_t target = ctrl ? 0 : GetSegmentStartAt(start, affinity != 0);
        SetSelection(shift ? anchor : target, target, true, 0);
        return true;
    }
    case kEditKeyEnd: {
        int32_t target = length;
        if (!ctrl) {
            target = GetSegmentEndAt(end, affinity != 0);
            // A line that ends with a return ends before it.
            if (target > 0 && target <= length && UnitAt(target - 1) == 13)
                --target;
        }
        // The end of a wrapped line and the start of the next share one position; End passes
        // affinity 1 where Home passes 0 to tell them apart.
        SetSelection(shift ? anchor : target, target, true, 1);
        return true;
    }
    default:
        return false;
    }
}

bool EDIT_TEXT_BLOCK::CutSelection()
{
    // The clipboard takes no text in this program: the selection stays.
    return false;
}

// CutSelection reports false, so the edit is closed as cancelled and no image of a changed text is
// recorded.
bool EDIT_TEXT_BLOCK::CutAsEdit(EDIT_TEXT_BLOCK_SESSION* undoTarget)
{
    if (undoTarget)
        undoTarget->BeginTextEdit(kTextEditUndoCut);
    const bool cut = CutSelection();
    if (undoTarget)
        undoTarget->EndTextEdit(!cut);
    return cut;
}

bool EDIT_TEXT_BLOCK::PasteAsEdit(EDIT_TEXT_BLOCK_SESSION* undoTarget)
{
    if (undoTarget)
        undoTarget->BeginTextEdit(kTextEditUndoPaste);
    if (undoTarget)
        undoTarget->EndTextEdit(true);
    return false;
}
