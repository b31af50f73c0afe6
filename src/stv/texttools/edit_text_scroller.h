// EDIT_TEXT_SCROLLER: shows and edits one text inside a dialog, in a child
// window of the dialog (the editor window) with a vertical scroll bar next
// to it. The text is an editable block laid out at 100 % in the editor's
// width less an 8-pixel margin on each side, drawn with the window scrolled
// up by a pixel offset. The editor routes keys, mouse presses, scrolling,
// painting, focus changes and the text commands of its dialog to the block,
// keeps the caret in view, and saves the text back.
//
// The editor window's procedure is TextEditorWindowProc with the editor as
// the window's data. The window also answers WM_SETTEXT (the text is set up
// again from the caret text) and WM_GETTEXT / WM_GETTEXTLENGTH (the caret
// text), so that the dialog and its drivers can read and fill it as a field.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stv/texttools/edit_text_block.h"
#include "stv/texttools/edit_text_block_session.h"
#include "velmar/text/styled_text_stream.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class SCMarkingDesignerPage;

// The raw-text kinds an editor shows.
enum : int16_t {
    kEditTextKindTextBlock = 2004,
    kEditTextKindExpression = 2006,
};

// The margin left and right of the text in the editor window, pixels.
constexpr int32_t kEditTextScrollerMargin = 8;
// The height of an editor's text frame, page units.
constexpr int32_t kEditTextScrollerFrameHeight = 0x3600;

// The undo string of a text saved from an editor.
constexpr int32_t kEditTextScrollerSaveUndo = IDS_EDIT_TEXT_SCROLLER_SAVE_UNDO;

// The text change marker that the lyric window reads and clears.
void MarkTextChanged(bool changed, bool clear = false, const int32_t* level = nullptr);
bool IsTextChanged();
uint32_t GetTextChangeTime();
int32_t GetTextChangeUndoLevel();

// The text menu on an editor's block: the one place where the editor hands
// the commands it does not answer itself to the text menu, with the editor's
// default-font kind; true when the command was the menu's.
bool EditorTextMenuCommand(HWND owner, int32_t command, EDIT_TEXT_BLOCK_SESSION& block, int32_t fontKind);
// The style part of the text menu in the editor's dialog menu, by the
// editor's menu item flags (0x40 word wrap, 0x80 page-number format).
void EditorAdjustTextStyleMenu(EDIT_TEXT_BLOCK_SESSION& block, int32_t menuItemFlags, HWND menuWindow);

class EDIT_TEXT_SCROLLER {
public:
    EDIT_TEXT_SCROLLER();
    virtual ~EDIT_TEXT_SCROLLER();
    EDIT_TEXT_SCROLLER(const EDIT_TEXT_SCROLLER&) = delete;
    EDIT_TEXT_SCROLLER& operator=(const EDIT_TEXT_SCROLLER&) = delete;

    // The dialog's windows. The editor window gets TextEditorWindowProc with
    // this editor as its data.
    void Init(HWND owner, int32_t editorItem, int32_t styleItem, HWND editorWindow, HWND scrollBar,
              bool keysAllowed, int32_t menuItemFlags, SCMarkingDesignerPage* designerPage);

    // ---- Set-up (each replaces the block) ----
    // The stored text of the kind and number; line spacing 100 %, wrapping.
    bool SetUpText(uint16_t textNumber, int16_t textKind, int32_t styleKind, const TEXTINSERTCONTEXT* display,
                   bool saveFirst);
    // The caret text given directly (text number 0).
    bool SetUpFromText(const char* text, int16_t textKind, int32_t styleKind, const TEXTINSERTCONTEXT* display);
    // The same in one given font for the whole text.
    bool SetUpFromTextInFont(const char* text, int16_t textKind, int32_t styleKind, const FONTSPEC& font);
    // The text of a text block (kind 2004; 2006 for style kind 8) with the
    // block's line spacing, its percent flag (0x1000) and word wrap (0x800).
    bool SetUpTextBlockText(uint16_t textNumber, int16_t lineSpacing, bool spacingPercent, bool wordWrap,
                            int32_t styleKind, const TEXTINSERTCONTEXT* display, bool saveFirst);
    // An empty text in the program's editor font, 9 points, no effects.
    bool SetUpEmpty();
    // Stores the block's text under the text number (a free one when it is
    // 0) as one undo step (5622), none when the stored text was the same;
    // the number, 0 when it could not be stored.
    uint16_t SaveText();
    // Gives the editor window back the cursor it had before Init.
    void RestoreCursor();

    // ---- Events ----
    void OnPaint(HDC dc, int32_t mode);
    void OnSize();
    bool OnKey(int32_t key, bool shift, bool ctrl);
    void OnMouseDown(POINT point, bool shift, bool ctrl, int32_t clicks);
    void OnMouseMessage(const TM_MOUSECLICK_DATA& click, int32_t clicks);
    bool OnKeyMessage(const TM_KEYDOWN_DATA& key);
    // True when the point (device, the editor window) is over the block.
    bool SetCursorForPoint(POINT point);
    // A scroll code; the thumb codes (4, 5) take the position given.
    void OnVScroll(int32_t code, int32_t position);
    // The scroll bar's own code: the thumb codes read the bar's 32-bit
    // position rather than the message's 16-bit one.
    void OnScrollBarMessage(int32_t code);
    bool OnCommand(int32_t command);
    void Activate();
    void Deactivate();
    // Enables the editing commands of the window's menu (the owner's when
    // none) by the selection; with `updateUndoItems` undo and redo follow
    // the block, else the document.
    void AdjustMenu(HWND window, bool rename, bool updateUndoItems, bool enable53160);
    // Selects the lyric syllable the lyrics tool names and shows it.
    void SelectCurrentSyllable();
    // A new zoom (a positive percentage): the text is laid out again.
    void SetZoom(int16_t percent);

    // ---- Scrolling ----
    void ScrollBy(int32_t delta);
    void ScrollTo(int32_t position);
    void ScrollIntoView(const TextLineMetrics& line);
    void ScrollCaretIntoView(bool start);
    void UpdateScrollRange();
    POINT AutoScrollPoint(POINT point);

    // Every drawing step is bracketed by these (nesting allowed).
    void BeginDraw(HDC dc);
    void EndDraw();

    // ---- Questions ----
    EDIT_TEXT_BLOCK_SESSION* GetBlock() const { return block.get(); }
    bool IsEditing() const { return block && block->IsEditing(); }
    bool IsActive() const { return active != 0; }
    int32_t GetScrollOffset() const { return scrollOffset; }
    int32_t GetTextWidth() const { return textWidth; }
    int32_t GetFontKind() const { return fontKind; }
    uint16_t GetTextNumber() const { return textNumber; }
    int16_t GetTextKind() const { return textKind; }
    HWND GetEditorWindow() const { return editorWindow; }
    HWND GetOwner() const { return owner; }
    int16_t GetZoom() const { return zoom; }
    int32_t GetStyleKind() const { return styleKind; }
    bool KeysAllowed() const { return keysAllowed != 0; }
    // The block's text-block words (0 without a block).
    int16_t GetLineSpacing() const;
    bool GetFlag0x1000() const;
    bool GetFlag0x800() const;
    // The whole text as caret text.
    std::string GetText() const;
    // The style of the selection and which of its fields are uniform.
    void GetSelectionStyle(TEXTSTYLE* style, TEXT_STYLE_MASK* mask) const;
    // Applies a style to the selection (inside one drawing step), redraws
    // and updates the style display.
    void ApplyStyle(const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, int32_t mode);
    // Refreshes the style item and tells the designer page.
    void UpdateStyleDisplay(bool flag);

private:
    // The new block: the stored text of `number`, else `text` (in `font`
    // when given, else in the font entry's).
    bool SetUpBlock(const char* text, uint16_t number, int16_t kind, int32_t style, int32_t fontEntry,
                    const TEXTINSERTCONTEXT* display, int16_t lineSpacing, bool spacingPercent, bool wordWrap,
                    bool flagForDesigner, const FONTSPEC* font = nullptr);
    static void TrackingPoint(POINT* point, void* scroller);
    void ReadClientRect();
    void LineUp();
    void LineDown();
    // The pixel top and bottom of a page-unit line, in the window.
    int32_t PageToWindowY(int32_t pageY) const;

    struct SavedOrigin {
        int32_t x;
        int32_t y;
        int32_t base;
    };

    HWND owner = nullptr;
    int32_t editorItem = 0;
    int32_t styleItem = 0;
    HWND editorWindow = nullptr;
    HWND scrollBar = nullptr;
    int16_t textKind = 0;
    uint16_t textNumber = 0;
    std::unique_ptr<EDIT_TEXT_BLOCK_SESSION> block;
    RECT client{};
    int16_t clientWidth = 0;
    int16_t clientHeight = 0;
    int32_t textWidth = 0;
    int32_t scrollOffset = 0;
    std::vector<SavedOrigin> savedOrigins;
    HDC dc = nullptr;
    bool outputBegun = false;
    int16_t drawDepth = 0;
    uint8_t active = 0;
    uint8_t keysAllowed = 1;
    uint8_t editingAllowed = 1;
    int32_t styleKind = 0;
    int32_t fontKind = 8;
    HCURSOR savedCursor = nullptr;
    bool cursorTaken = false;
    int32_t menuItemFlags = 0;
    int16_t zoom = 100;
    int16_t savedViewPercent = 100;
    float savedScale = 100.0f;
    float savedFontScaling = 100.0f;
    SCMarkingDesignerPage* designerPage = nullptr;
};

// The editor window's procedure; its data (GWLP_USERDATA) is the editor.
INT_PTR TextEditorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*);
