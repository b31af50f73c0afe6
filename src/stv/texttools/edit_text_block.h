// EDIT_TEXT_BLOCK: an aligned text block that the user edits in place, in an
// editor window: whether it is being edited, its selection (an anchor and a
// caret, with the caret's line affinity at a soft break), the style typed
// text receives, and the operations on the selection: its style, typing,
// deleting, moving the caret, hitting a point, and the caret or highlight on
// screen while editing.
//
// Positions are indexes between the units of the text (0 to its length);
// every position that editing computes is moved out of an insert's text.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/text/aligned_text_block.h"
#include "velmar/text/text_style.h"
#include "win32/wintypes.h"

// Keys given to HandleKeyForSelf: characters as their byte, other keys as
// 0x10000 plus the virtual key.
enum : int32_t {
    kEditKeyBackspace = 0x10008,
    kEditKeyEnd = 0x10023,
    kEditKeyHome = 0x10024,
    kEditKeyLeft = 0x10025,
    kEditKeyUp = 0x10026,
    kEditKeyRight = 0x10027,
    kEditKeyDown = 0x10028,
    kEditKeyDelete = 0x1002E,
};

class EDIT_TEXT_BLOCK : public ALIGNED_TEXT_BLOCK {
public:
    EDIT_TEXT_BLOCK() = default;
    EDIT_TEXT_BLOCK(const EDIT_TEXT_BLOCK& other) = default;
    EDIT_TEXT_BLOCK& operator=(const EDIT_TEXT_BLOCK& other) = default;
    // A block destroyed while edited takes its caret away.
    ~EDIT_TEXT_BLOCK() override;

    // The set-up of editor windows: the caret text in the default font of
    // the font kind, a frame of width by height page units, the line spacing
    // (a percentage with `spacingPercent`) and word wrapping. The block is
    // then shown for editing without an outline (frame mode 1).
    bool SetUpFromText(const char* text, int32_t width, int32_t height, int32_t fontKind, int16_t lineSpacing,
                       bool spacingPercent, bool wordWrap);

    // ---- Editing state and drawing ----
    // The previous state; 1 shows the caret or the highlight, 0 removes it.
    int32_t SetEditState(int32_t state);
    void BeginEditing() { SetEditState(1); }
    void EndEditing() { SetEditState(0); }
    bool IsEditing() const { return editState == 1; }
    // Draws the block again (mode: erase first) with the selection kept.
    void Redraw(int32_t mode, const ERECT* clip);
    void SetWindow(HWND window) { ownerWindow = window; }
    HWND GetWindow() const { return static_cast<HWND>(ownerWindow); }

    // ---- Selection ----
    // Both ends held inside 0..length; with the block edited and redraw set
    // the screen follows. The typing style is taken again.
    void SetSelection(int32_t anchorPosition, int32_t caretPosition, bool redraw, uint8_t caretAffinity);
    void SelectAll() { SetSelection(0, 0x7FFFFFFF, true, 0); }
    int32_t GetAnchor() const { return anchor; }
    int32_t GetCaret() const { return caret; }
    int32_t GetSelectionStart() const { return anchor < caret ? anchor : caret; }
    int32_t GetSelectionEnd() const { return anchor < caret ? caret : anchor; }
    bool IsSelectionEmpty() const { return anchor == caret; }
    void ShowSelection();
    void HideSelection();
    // The top, bottom and baseline (page units) of the lines at the
    // selection's start and end.
    void GetSelectionLineExtents(TextLineMetrics* start, TextLineMetrics* end);
    // The selection as caret text (styles and inserts kept).
    std::string GetSelectionCaretText();
    // The whole text as caret text.
    std::string GetCaretText();

    // ---- Styles ----
    const TEXTSTYLE& GetTypingStyle() const { return typingStyle; }
    void SetTypingStyle(const TEXTSTYLE& style) { typingStyle = style; }
    // The style before the caret (or of the first selected unit).
    void RefreshTypingStyle();
    // An empty selection: the typing style, every mask bit set. Otherwise the
    // first run's style with the bits of the fields that differ later in the
    // selection cleared; the base style when no run is found.
    void GetSelectionStyle(TEXTSTYLE* style, TEXT_STYLE_MASK* mask) const;
    // Mode 0 copies the masked fields, mode 1 adds the size. An empty
    // selection changes the typing style only.
    void ApplyStyle(const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, int32_t mode);

    // ---- Keyboard and mouse ----
    // A typed byte (0x20 and above, or a return) replaces the selection in
    // the typing style; Backspace and Delete remove the selection or one
    // unit; the arrows, Home and End move the caret (with shift they extend
    // the selection). True when the key was used.
    bool HandleKeyForSelf(int32_t key, bool shift, bool ctrl);
    // Replaces the selection by caret text (parsed) and puts the caret after it.
    void ReplaceSelection(const char* caretText);
    // A press at a device point of the block's window: the caret goes to the
    // hit position (shift extends the selection); two clicks select the word.
    void HandleMouseDown(POINT device, bool shift, bool ctrl, int32_t clicks);
    // The undo of edits lives in the document; an editor block keeps none.
    bool CanUndo() const { return false; }
    bool CanRedo() const { return false; }

private:
    void DrawSelection();
    void EraseSelection();
    void ShowCaretAt(int32_t position, uint8_t caretAffinity);
    void InvertRange(int32_t start, int32_t end);
    int32_t Snap(int32_t position, int32_t direction) const;
    int32_t LineStep(int32_t position, int32_t direction);

    int32_t editState = 0;
    int32_t frameMode = 0;
    int32_t anchor = 0;
    int32_t caret = 0;
    uint8_t affinity = 0;
    TEXTSTYLE typingStyle;
    float scale = 0.0f;
    uint8_t frameChanged = 0;
    uint8_t lyricSync = 0;
    bool caretShown = false;
};
