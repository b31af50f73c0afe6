// EDIT_TEXT_BLOCK_SESSION: an editable text block with the undo of its edits,
// and the keys of the text item it was opened on.
//
// While a text is edited it lives only in the block; the document's records
// are written when the editing ends. The session keeps images of the block,
// each labelled with the document's undo level it belongs to, so that the
// document's undo and redo step the edited text back and forth with its own
// transactions: every text change is bracketed by BeginTextEdit (an undo
// edit of the document is opened and the image before the change kept) and
// EndTextEdit (closed, the image after kept); consecutive typing is one step.
//
// Two set-ups: a page text or measure text opened on the page (Init and the
// block's LoadInFrame), and the one-line field of the chord symbol being
// typed (SetUpOneLine: plain bytes, at most 63, with its own copy buffer).
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stv/texttools/edit_text_block.h"
#include "velmar/util/tool_key_messages.h"
#include "win32/wintypes.h"

constexpr int32_t kEditTextBlockCapacity = 64;  // bytes of a one-line field with the terminator

// One image of the edit undo: the block's state and the undo level it
// belongs to. Images are never in the editing state.
class EDUNDOINFO : public EDIT_TEXT_BLOCK {
public:
    EDUNDOINFO() = default;
    EDUNDOINFO(const EDUNDOINFO& other) = default;
    EDUNDOINFO& operator=(const EDUNDOINFO& other) = default;

    void Set(const EDIT_TEXT_BLOCK& block, uint32_t undoLevel)
    {
        CopyState(block);
        level = undoLevel;
    }
    void RestoreTo(EDIT_TEXT_BLOCK& block) const { block.CopyState(*this); }

    uint32_t level = 0;
};

class EDIT_TEXT_BLOCK_SESSION : public EDIT_TEXT_BLOCK {
public:
    EDIT_TEXT_BLOCK_SESSION() = default;
    ~EDIT_TEXT_BLOCK_SESSION() override;
    EDIT_TEXT_BLOCK_SESSION(const EDIT_TEXT_BLOCK_SESSION&) = delete;
    EDIT_TEXT_BLOCK_SESSION& operator=(const EDIT_TEXT_BLOCK_SESSION&) = delete;

    // ---- The edit undo ----
    // Opens a text edit under the undo string id: typing after typing joins
    // the open step; anything else opens an undo edit of the document and
    // keeps the image before the change.
    void BeginTextEdit(int32_t undoId);
    // Closes it; with `cancel` no image is kept and an undo edit that holds
    // no change leaves nothing.
    void EndTextEdit(bool cancel);
    // The document and the text back to (forward to) an undo level; true
    // when the image list moved.
    bool UndoTextTo(uint32_t level);
    bool RedoTextTo(uint32_t level);
    bool CanUndo() const override { return currentIndex > 0; }
    bool CanRedo() const override { return currentIndex < GetImageCount() - 1; }
    // The level of the first image, and of the one before the last: the
    // range of the document's transactions the session made.
    uint32_t GetFirstUndoLevel() const;
    uint32_t GetLastUndoLevel() const;
    int32_t GetImageCount() const { return int32_t(images.size()); }
    int32_t GetCurrentImage() const { return currentIndex; }
    const EDUNDOINFO& GetImage(int32_t index) const { return *images[size_t(index)]; }

    // The list operations.
    bool UndoTo(EDIT_TEXT_BLOCK& block, uint32_t level);
    bool RedoTo(EDIT_TEXT_BLOCK& block, uint32_t level);
    void RecordBefore(const EDIT_TEXT_BLOCK& block, uint32_t level);
    void RecordAfter(const EDIT_TEXT_BLOCK& block, uint32_t level, bool merge);
    void StoreImage(const EDIT_TEXT_BLOCK& block, uint32_t level);

    // ---- The text item of a session on the page ----
    // The keys of the item; the scale is chosen and the screen's device
    // context acquired at it until the session ends.
    void Init(int16_t viewPage, int16_t displayPageNumber, int16_t pageKeyNumber, int16_t staffNumber,
              int16_t measureNumber, bool isPageText);
    void ApplyScale();

    int32_t x = 0;  // the block's anchor when opened or last saved, VVPU
    int32_t y = 0;
    uint8_t pageText = 0;
    uint8_t isNew = 0;
    int16_t textBlockId = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t page = 0;
    int16_t displayPage = 0;
    int16_t pageKey = 0;
    int16_t inci = 0;
    uint32_t displayObject = 0;
    int32_t rememberedEditState = 0;
    int16_t startMeasure = 0;
    int16_t startPage = 0;

    // ---- The one-line field ----
    // The text (cut to 63 bytes) at the page point (VVPU) in the default
    // font of the font entry, the caret at its end. The anchors say which
    // point of the text the page point is (by default its top left).
    bool SetUpOneLine(const char* text, int32_t pageX, int32_t pageY, int16_t fontEntry,
                      int32_t horizontalAnchor = kAnchorLeft, int32_t verticalAnchor = kAnchorTop);
    void SetOptionFlags(uint32_t flags) { optionFlags |= flags; }
    uint32_t GetOptionFlags() const { return optionFlags; }
    // The text into a buffer of `size` bytes (cut, terminated).
    void GetText(char* buffer, int32_t size) const;
    std::string GetTextString() const;
    // Start -1 selects all; the range is held inside the text.
    void SelectRange(int32_t start, int32_t end);
    bool HasSelection() const { return !IsSelectionEmpty(); }
    bool CanPaste() const { return false; }
    // Draws the text in the current graphics context (when there is one).
    void Draw();
    // The field edited in the window (caret or highlight), or no longer.
    void ShowCaret(HWND window);
    void HideCaret();
    bool IsCaretShown() const { return IsEditing(); }
    // Whether a page point lies on the text.
    bool HitText(POINT page) const;
    // A click on the text: one click puts the caret at the end, two select all.
    void TakeClick(POINT page, int32_t count);
    // A key of the field: a full field refuses more characters, Ctrl with a
    // character is not taken. True when the key was used.
    bool TakeKey(const TM_KEYDOWN_DATA& key);
    // Cut and copy keep the selection in the field's copy buffer; paste
    // does nothing (the field takes no text from outside).
    bool Cut();
    bool Copy();
    bool Paste();
    static const std::string& GetCopiedText();

private:
    // Each image on the heap of its own: a block holds lists that point
    // into it, so it is never moved as bytes.
    std::vector<std::unique_ptr<EDUNDOINFO>> images;
    // Drops the images from `count` on.
    void TruncateImages(int32_t count);
    int16_t currentIndex = -1;
    int32_t pendingEdit = 0;
    int32_t lastEdit = 0;
    bool scaleAcquired = false;
    uint32_t optionFlags = 0;
};
