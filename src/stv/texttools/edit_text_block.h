// EDIT_TEXT_BLOCK: an aligned text block that the user edits in place, on
// the page or in an editor window: whether it is being edited, its selection
// (an anchor and a caret, with the caret's line affinity at a soft break),
// the style typed text receives, the scale it was set up at, and the
// operations on the selection: its style, typing, deleting, moving the
// caret, the mouse, the frame handles, and the caret or highlight on screen
// while editing.
//
// Positions are indexes between the units of the text (0 to its length);
// every position that editing computes is moved out of an insert's text.
// While the block is edited exactly one of the system caret (an empty
// selection) or the highlight of the selected range is on screen; a
// selection change redraws only the pieces of the range that changed.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/text/aligned_text_block.h"
#include "velmar/text/text_style.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/wintypes.h"

class EDIT_TEXT_BLOCK_SESSION;
class RECTLIST;

// Keys given to HandleKeyForSelf: characters as their code, other keys as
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

// Undo string ids of the text edits.
enum : int32_t {
    kTextEditUndoDelete = 5608,
    kTextEditUndoTyping = 5609,
    kTextEditUndoCut = 5620,
    kTextEditUndoPaste = 5621,
};

// What a press on the block is over (HitTestFrame): outside, inside the
// frame (text selection), or a frame handle: 1 left, 4 right, 2 top,
// 8 bottom and their sums at the corners.
enum : int32_t {
    kFrameHitNone = 0,
    kFrameHitLeft = 1,
    kFrameHitTop = 2,
    kFrameHitRight = 4,
    kFrameHitBottom = 8,
    kFrameHitInside = 10,
};

// The cursor kinds of the frame handles (0: the I-beam).
int32_t FrameHandleCursorKind(int32_t hit);

// Called at every step of a selection drag with the moved point and the
// scroller that owns the block; it may scroll the view and move the point.
typedef void (*TextDragTrackingCallback)(POINT* point, void* scroller);

class EDIT_TEXT_BLOCK;

// The state of a selection drag: the block, the callback and scroller, the
// modifiers and click count of the press and the word under it.
struct TextSelectionDragContext {
    EDIT_TEXT_BLOCK* block = nullptr;
    TextDragTrackingCallback callback = nullptr;
    void* scroller = nullptr;
    bool ctrl = false;
    int32_t clicks = 1;
    int32_t wordStart = 0;
    int32_t wordEnd = 0;
};

// The state of a frame drag: the feedback rectangle (device units, the
// outline now on screen), the start and current points and the hit code.
struct FRAMEDRAGINFO {
    EDIT_TEXT_BLOCK* block = nullptr;
    RECT feedback{0, 0, 0, 0};
    POINT start{0, 0};
    int32_t hit = 0;
    POINT current{0, 0};
};

class EDIT_TEXT_BLOCK : public ALIGNED_TEXT_BLOCK {
public:
    EDIT_TEXT_BLOCK() = default;
    // Copies are full copies, the editing state included.
    EDIT_TEXT_BLOCK(const EDIT_TEXT_BLOCK& other) = default;
    EDIT_TEXT_BLOCK& operator=(const EDIT_TEXT_BLOCK& other);
    // A block destroyed while edited takes its caret, highlight and outline
    // away.
    ~EDIT_TEXT_BLOCK() override;

    // The aligned block with its text and layout, the selection, affinity,
    // typing style and scale of another block; not the editing state, the
    // frame mode or the flags (the images of the edit undo).
    void CopyState(const EDIT_TEXT_BLOCK& other);

    // ---- Set-up ----
    // Text block record `id` in the default font of the font kind, at the
    // anchor: then shown for editing with the dotted outline and handles
    // (frame mode 2). False (nothing else changed) when the load fails.
    bool LoadInFrame(uint16_t id, int32_t x, int32_t y, int32_t horizontal, int32_t vertical, int32_t fontKind,
                     const TextColorAttributes& colour);
    // The set-up of editor windows: the caret text in the default font of
    // the font kind, a frame of width by height page units, the line spacing
    // (a percentage with `spacingPercent`) and word wrapping. The block is
    // then shown for editing without an outline (frame mode 1).
    bool SetUpFromText(const char* text, int32_t width, int32_t height, int32_t fontKind, int16_t lineSpacing,
                       bool spacingPercent, bool wordWrap);
    // The same with the base style's font given.
    bool SetUpFromTextInFont(const char* text, int32_t width, int32_t height, const FONTSPEC& font,
                             int16_t lineSpacing, bool spacingPercent, bool wordWrap);
    // The same with the stored text of the raw-text kind and number, which
    // the block takes as its text number.
    bool SetUpFromRawText(uint16_t textNumber, int32_t width, int32_t height, uint16_t rawTextKind,
                          int32_t fontKind, int16_t lineSpacing, bool spacingPercent, bool wordWrap);
    // Reloads the record keeping the editing marks; the selection collapses
    // to 0.
    bool LoadTextBlock(uint16_t id) override;
    // A new anchor; the selection stays.
    bool SetFrame(int32_t x, int32_t y, int32_t horizontal, int32_t vertical) override;

    // ---- Editing state and drawing ----
    // The previous state; 1 shows the caret or the highlight and the
    // outline, 0 removes them.
    int32_t SetEditState(int32_t state);
    void BeginEditing() { SetEditState(1); }
    void EndEditing() { SetEditState(0); }
    bool IsEditing() const { return editState == 1; }
    int32_t GetFrameMode() const { return frameMode; }
    float GetScale() const { return scale; }
    // Draws the block again (mode: erase first) with the selection kept.
    void Redraw(int32_t mode, const ERECT* clip);
    void SetWindow(HWND window) { ownerWindow = window; }
    HWND GetWindow() const { return static_cast<HWND>(ownerWindow); }
    // The block's own window, else the music view.
    HWND GetDrawWindow() const;

    // ---- Selection ----
    // Both ends held inside 0..length; with the block edited and redraw set
    // the screen follows, redrawing only what changed. The typing style is
    // taken again.
    void SetSelection(int32_t anchorPosition, int32_t caretPosition, bool redraw, uint8_t caretAffinity);
    void SelectAll() { SetSelection(0, 0x7FFFFFFF, true, 0); }
    // One end, held inside the text; nothing drawn, the typing style kept.
    void SetAnchor(int32_t position);
    void SetCaret(int32_t position);
    int32_t GetAnchor() const { return anchor; }
    int32_t GetCaret() const { return caret; }
    uint8_t GetAffinity() const { return affinity; }
    int32_t GetSelectionStart() const { return anchor < caret ? anchor : caret; }
    int32_t GetSelectionEnd() const { return anchor < caret ? caret : anchor; }
    bool IsSelectionEmpty() const { return anchor == caret; }
    void ShowSelection();
    void HideSelection();
    // The selection's pieces on screen. Virtual so that a view can follow
    // what is drawn.
    virtual void HighlightRange(int32_t start, int32_t end, uint8_t startAffinity, uint8_t endAffinity);
    virtual void UnhighlightRange(int32_t start, int32_t end, uint8_t startAffinity, uint8_t endAffinity);
    // The system caret at a position on the block's window.
    virtual void ShowCaretAt(int32_t position, uint8_t caretAffinity);
    virtual void RemoveCaret();
    // The page rectangles of a range: one per line from the start's line to
    // the end's, the first starting at the start's caret x, the last ending
    // at the end's.
    void GetRangeRects(int32_t start, int32_t end, uint8_t startAffinity, uint8_t endAffinity, RECTLIST& out);
    // The top, bottom and baseline (page units) of the lines at the
    // selection's start and end.
    void GetSelectionLineExtents(TextLineMetrics* start, TextLineMetrics* end);
    // The selection as caret text (styles and inserts kept).
    std::string GetSelectionCaretText();
    // The selection (or the whole text) as caret text appended to the list;
    // nothing for an empty range.
    void ExportSelectionCaretText(CHAR_LIST& out, bool selectionOnly);
    // The selected units on one line (line ends as blanks) into a buffer of
    // `size` bytes; the byte count.
    int32_t GetSelectionOnOneLine(char* buffer, int32_t size);
    // The whole text as caret text.
    std::string GetCaretText();

    // ---- Styles and block attributes ----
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
    // The alignment code (0 to 4) of the record; the block is drawn again.
    void SetAlignment(int32_t code);
    // Character justification of justified lines (record flag 0x400 clear).
    void SetJustifyOption(bool on);
    void ToggleJustifyOption() { SetJustifyOption(!GetCharacterJustify()); }
    // The record's line spacing (a percentage with `percent`) and word
    // wrapping; laid out and drawn again.
    void SetLineSpacing(bool percent, int16_t value);
    void SetWordWrap(bool on);
    // The format word of the selection's page numbers: -1 without one, 0
    // when they differ.
    int16_t GetSelectionPageNumberFormat() const;
    // Every page number of the selection takes the format; the selection
    // still covers them. Whether one changed (an empty selection: false).
    bool SetSelectionPageNumberFormat(int16_t format);
    // The selected units as 8-bit text without any command; with
    // `keepLineBreaks` each return followed by a line feed, else returns and
    // line feeds as blanks.
    std::string GetSelectionBytes(bool keepLineBreaks);

    // ---- Keyboard ----
    // A character (32 and above, tab or return; above 255 a lead and a
    // trail byte) replaces the selection in the typing style; Backspace and
    // Delete remove the selection or one unit (a whole insert); the arrows,
    // Home and End move the caret (Ctrl by words, or to the text's ends;
    // Shift extends the selection). Each change of the text is a text edit
    // of the undo target (none: not recorded). True when the key was taken.
    bool HandleKey(int32_t key, bool shift, bool ctrl, EDIT_TEXT_BLOCK_SESSION* undoTarget);
    // The same with the block as its own undo target when it is a session.
    bool HandleKeyForSelf(int32_t key, bool shift, bool ctrl);
    // A key message: its key, Shift and Ctrl, for the block itself or for
    // another session's undo.
    bool HandleKeyMessage(const TM_KEYDOWN_DATA& key) { return HandleKeyMessageFor(key, AsUndoTarget()); }
    bool HandleKeyMessageFor(const TM_KEYDOWN_DATA& key, EDIT_TEXT_BLOCK_SESSION* undoTarget)
    {
        return HandleKey(int32_t(key.keyCode), key.shift != 0, key.control != 0, undoTarget);
    }
    void MoveCaretVertically(bool up, bool extend);
    // The word around a position with its trailing blanks.
    void GetWordBounds(int32_t position, int32_t* start, int32_t* end);
    // Replaces the selection by caret text (parsed) and puts the caret after it.
    void ReplaceSelection(const char* caretText);
    // Replaces the selection by text in the typing style (caret commands
    // read when `parse`); the caret after it. InsertTextAsEdit does it as a
    // text edit of the undo target.
    void InsertText(const char* text, bool parse);
    void InsertTextAsEdit(const char* text, bool parse, EDIT_TEXT_BLOCK_SESSION* undoTarget);
    // Replaces the selection by an insert in the typing style.
    void InsertCode(const TEXTINSERT& insert);
    // The selection goes only once it reached the clipboard, which takes no
    // text here: nothing is deleted and the answer is false.
    bool CutSelection();
    bool CutAsEdit(EDIT_TEXT_BLOCK_SESSION* undoTarget);
    // Nothing comes from the clipboard here: the edit is cancelled, false.
    bool PasteAsEdit(EDIT_TEXT_BLOCK_SESSION* undoTarget);

    // ---- Mouse and frame ----
    int32_t HitTestFrame(POINT device);
    // False when the point is outside (the cursor is left alone).
    bool SetCursorForPoint(POINT device);
    // A press at a device point of the block's window: inside, the caret
    // goes to the hit position (Shift extends, two clicks or Ctrl select
    // words) and a drag follows; on a handle the frame is moved or resized.
    // True when the press was taken.
    bool HandleMouseDown(POINT device, bool shift, bool ctrl, int32_t clicks,
                         TextDragTrackingCallback callback = nullptr, void* scroller = nullptr);
    bool HandleMouseMessage(const TM_MOUSECLICK_DATA& click, int32_t clicks, TextDragTrackingCallback callback,
                            void* scroller)
    {
        return HandleMouseDown(POINT{click.x, click.y}, click.shift != 0, click.control != 0, clicks, callback,
                               scroller);
    }
    void ExtendSelectionToPoint(TextSelectionDragContext& context, POINT device);
    // Nonzero when the frame changed (then the frame-changed flag is set).
    int32_t DragFrame(POINT device, int32_t hit, bool constrain);
    void UpdateFrameDrag(FRAMEDRAGINFO& info, bool final);
    // A new device frame (with the handle margin): the width, and with
    // `changeHeight` the height, and the anchor follow. False when equal.
    bool ApplyFrameRect(const RECT& device, bool changeHeight);
    // The handle margin in device units: a twelfth of an inch at least.
    int32_t GetHandleMargin() const;
    // A lyric's block: while the lyrics tool is current each selection
    // change makes the syllable at the anchor the current syllable.
    void SetLyricSync(bool on) { lyricSync = on ? 1 : 0; }
    bool GetFrameChanged() const { return frameChanged != 0; }
    void ClearFrameChanged() { frameChanged = 0; }

    // The undo of edits lives in a session; a plain block keeps none.
    virtual bool CanUndo() const { return false; }
    virtual bool CanRedo() const { return false; }

protected:
    // The block as a session, or null.
    EDIT_TEXT_BLOCK_SESSION* AsUndoTarget();
    void DrawSelection();
    void EraseSelection();
    int32_t Snap(int32_t position, int32_t direction) const;
    void DeleteRange(int32_t start, int32_t end);
    // The page point of a device point of the block's window.
    TextBlockPoint PagePointOf(POINT device) const;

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
