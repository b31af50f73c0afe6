// The dialogs that edit one stored text in a scrolling text editor:
//
// - the raw-text panel (RAWTEXTPANEL): the editor with a kind combo box, a
//   number field and a spin control that steps through the texts of the
//   kind. The raw-text dialogs run it modally: 57162 for smart-shape texts
//   and for text-block texts chosen by number, 57161 for lyric texts;
// - the text-block dialog (57163): the text of one text block record with
//   its line spacing and flags, creating the text or the record as needed;
//   everything done in it becomes one undo step.
//
// Every change of kind or number in a panel stores the shown text first.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/texttools/edit_text_scroller.h"
#include "stv/ui/spin_control.h"
#include "win32/wintypes.h"

// Dialog templates.
constexpr int32_t kLyricTextDialogId = 57161;
constexpr int32_t kRawTextDialogId = 57162;
constexpr int32_t kTextBlockDialogId = 57163;

// The items of both dialog families.
enum : int {
    kRawTextEditorItem = 5,
    kRawTextScrollBarItem = 6,
    kRawTextKindCombo = 7,
    kRawTextLabelItem = 8,
    kRawTextSpareItem = 9,
    kRawTextNumberField = 10,
    kRawTextSpinItem = 11,
    kRawTextSpareItem2 = 12,
    kRawTextStyleItem = 13,
};

// The keys of the editor's commands, attached to each dialog.
constexpr int32_t kRawTextAccelerators = 1601;

// The raw-text kinds the panels show.
enum : int16_t {
    kRawTextVerse = 2001,
    kRawTextChorus = 2002,
    kRawTextSection = 2003,
    kRawTextTextBlock = 2004,
    kRawTextShapeText = 2005,
};

class RAWTEXTPANEL;

// A spin control bound to a panel: lyric numbers step by one; the texts of
// other kinds step to the next or previous number in use.
class URawTextSpinControl : public USpinControl {
public:
    explicit URawTextSpinControl(RAWTEXTPANEL* owner) : panel(owner) {}
    int32_t ComputeValue(int32_t from, int32_t delta) override;

private:
    RAWTEXTPANEL* panel;
};

class RAWTEXTPANEL {
public:
    RAWTEXTPANEL();
    ~RAWTEXTPANEL();
    RAWTEXTPANEL(const RAWTEXTPANEL&) = delete;
    RAWTEXTPANEL& operator=(const RAWTEXTPANEL&) = delete;

    // The editor in place of item 5, its scroll bar item 6; the text loaded.
    void InitPanel(HWND dialog);
    void LoadPanelText();
    void FillKindCombo();
    void SelectKindItem();
    // The kind and number of the current lyric.
    void SyncWithCurrentLyric();
    // The lyrics tool's current syllable selected, without writing it back.
    void ShowCurrentSyllable();
    void AnchorItems();
    void AttachSpin(int32_t minimum, int32_t maximum);
    void FocusEditor();
    bool IsEditorFocused() const;
    void OnPanelVScroll(WPARAM wParam, HWND control);
    bool OnPanelCommand(WPARAM wParam, LPARAM lParam);

    EDIT_TEXT_SCROLLER& GetEditor() { return *editor; }
    URawTextSpinControl& GetSpin() { return spin; }

    HWND editorWindow = nullptr;
    int16_t textKind = kRawTextVerse;
    int16_t textNumber = 1;
    int32_t styleKind = 0;
    HWND dialog = nullptr;
    int32_t menuItemFlags = 0;
    int32_t storedWord = 0;  // kept for the runner, not read
    uint8_t spinEnabled = 0;
    uint8_t busy = 0;
    uint8_t setUp = 0;

private:
    // Stores the shown text and shows another.
    void ShowText(int16_t number);
    // The spin item's arrows step on from the spin control's value.
    void ShowSpinValue();

    EDIT_TEXT_SCROLLER* editor;
    URawTextSpinControl spin;
};

// The text kind of a 1-based item of the kind combo box and back.
int16_t RawTextKindOfItem(int32_t item);
int32_t RawTextItemOfKind(int16_t kind);
// The lyric assignment tag of a text kind (0 for a kind that is no lyric).
uint16_t RawTextLyricTag(int16_t kind);

// The dialog procedure of the panel dialogs; the data is the panel.
INT_PTR RawTextDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* panel);

// Runs a panel dialog modally; on OK the shown number is written back.
bool RunRawTextDialog(HWND parent, int16_t textKind, int16_t* textNumber, int32_t dialogId, int32_t styleKind,
                      int32_t menuItemFlags, int32_t storedWord, bool spinEnabled);
// The text of a smart shape.
bool RunShapeTextDialog(HWND parent, int16_t* textNumber);
// The text of a text block chosen by number, stepping through the stored ones.
bool RunTextBlockNumberDialog(HWND parent, int16_t* textNumber);
// A lyric text (kind 2001 to 2003) with the kind combo box.
bool RunLyricTextDialog(HWND parent, int16_t textKind, int16_t* textNumber);
// The menu item flags of a lyric panel.
int32_t GetLyricMenuItemFlags();

// The state of one run of the text-block dialog.
struct TEXTBLOCKDIALOGDATA {
    TEXTBLOCKDIALOGDATA();
    ~TEXTBLOCKDIALOGDATA();
    TEXTBLOCKDIALOGDATA(const TEXTBLOCKDIALOGDATA&) = delete;
    TEXTBLOCKDIALOGDATA& operator=(const TEXTBLOCKDIALOGDATA&) = delete;

    HWND editorWindow = nullptr;
    int16_t textNumber = 0;
    int32_t kindSelector = 0;
    HWND dialog = nullptr;
    EDIT_TEXT_SCROLLER* editor;
    int16_t lineSpacing = 100;
    uint8_t flag0x1000 = 1;
    uint8_t flag0x800 = 1;
    int32_t undoId = 5622;
    uint8_t undoCommandsEnabled = 1;
};

// The label string of item 8 and the undo string of the dialog by the
// kind selector.
int32_t TextBlockDialogLabel(int32_t kindSelector);
int32_t TextBlockDialogUndo(int32_t kindSelector);

INT_PTR TextBlockDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data);

// Edits the text of text block `blockId` (0, or a block that does not load:
// a new one). On OK the block is saved, or with `deleteWhenEmpty` and no
// stored text deleted (id 0) with every reference to it; what was done in
// the dialog is one undo step. Cancel stores nothing.
bool RunTextBlockDialog(HWND parent, uint16_t* blockId, int32_t kindSelector, bool deleteWhenEmpty,
                        bool undoCommandsEnabled);
