// EDIT_TEXT_BLOCK_SESSION: one editable line of text placed on the page (a
// chord symbol being typed, a short label): its text, its selection with
// the caret at the selection's end, typing, cut, copy and select all.
// Positions are page units (VVPU, y up); the text is at most 63 bytes.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/util/tool_key_messages.h"
#include "win32/wintypes.h"

constexpr int32_t kEditTextBlockCapacity = 64;  // bytes with the terminator

class EDIT_TEXT_BLOCK_SESSION {
public:
    // The text is cut to 63 bytes. `fontEntry` is the document font table
    // entry the text is drawn in.
    EDIT_TEXT_BLOCK_SESSION(const char* text, int32_t x, int32_t y, int32_t layoutA, int32_t layoutB,
                            int16_t fontEntry, COLORREF textColour, COLORREF backColour);
    ~EDIT_TEXT_BLOCK_SESSION();
    EDIT_TEXT_BLOCK_SESSION(const EDIT_TEXT_BLOCK_SESSION&) = delete;
    EDIT_TEXT_BLOCK_SESSION& operator=(const EDIT_TEXT_BLOCK_SESSION&) = delete;

    void SetOptionFlags(uint32_t flags) { optionFlags |= flags; }
    uint32_t GetOptionFlags() const { return optionFlags; }

    // The text into a buffer of `size` bytes (cut, terminated).
    void GetText(char* buffer, int32_t size) const;
    const std::string& GetTextString() const { return text; }
    // Start -1 selects all; the range is held inside the text.
    void SelectRange(int32_t start, int32_t end);
    void SelectAll() { SelectRange(-1, 0); }
    int32_t GetSelectionStart() const { return selStart; }
    int32_t GetSelectionEnd() const { return selEnd; }
    bool HasSelection() const { return selStart != selEnd; }
    bool CanPaste() const { return false; }

    // Draws the text in the current graphics context (when there is one).
    void Draw();
    // The caret at the selection's end in the window.
    void ShowCaret(HWND window);
    void HideCaret();
    bool IsCaretShown() const { return caretShown; }
    // Whether a page point lies on the text.
    bool HitText(POINT page) const;
    // A click on the text: one click puts the caret at the end, two select all.
    void TakeClick(POINT page, int32_t count);
    // Typing: a character replaces the selection; Backspace and Delete
    // remove the selection or one byte; Left, Right, Home and End move the
    // caret. True when the key was used.
    bool TakeKey(const TM_KEYDOWN_DATA& key);
    // Cut and copy keep the selection in the session's clipboard; paste
    // does nothing (the block takes no text from outside).
    bool Cut();
    bool Copy();
    bool Paste();
    static const std::string& GetCopiedText();

private:
    int32_t TextWidth() const;
    void ReplaceSelection(const std::string& with);

    std::string text;
    int32_t x;
    int32_t y;
    int32_t layoutA;
    int32_t layoutB;
    int16_t fontEntry;
    COLORREF textColour;
    COLORREF backColour;
    uint32_t optionFlags = 0;
    int32_t selStart = 0;
    int32_t selEnd = 0;
    HWND caretWindow = nullptr;
    bool caretShown = false;
};
