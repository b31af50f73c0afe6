/*
 * Lets the user edit stored texts in dialogs built around an EDIT_TEXT_SCROLLER. RunRawTextDialog
 * fills a RAWTEXTPANEL, RawTextDialogProc passes messages on to it, and the kind combo, number
 * field and spin choose which text the editor shows. RunTextBlockDialog does the same for one text
 * block through TEXTBLOCKDIALOGDATA, then saves or deletes the block and merges the undo steps. In
 * both, the editor must be initialized before a text is set up in it, and the caller's number or
 * id is written back only after OK.
 */
#include "stv/texttools/raw_text_dialogs.h"

#include <algorithm>
#include <iterator>

#include "velmar/datacheck/text_block_cleanup.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/text/current_lyric.h"
#include "velmar/records/text_block.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/resource_text.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// The first of the lyric kinds' names in the kind combo box.
constexpr int kLyricKindNames = IDS_LYRIC_KIND_NAMES_FIRST;
// The label of a panel on the texts of text blocks.
constexpr int kTextBlockPanelLabel = IDS_TEXT_BLOCK_PANEL_LABEL;
// The largest int16_t, the type in which text numbers are passed around here.
constexpr int32_t kTextBlockNumberLimit = 32767;

// Both ends belong to the range, so a single command has first equal to last.
struct CommandRange {
    int32_t first;
    int32_t last;
};

// The edit and text menu commands a panel hands to its editor.
constexpr CommandRange kPanelEditorCommands[] = {
    {10501, 10505}, {10507, 10507}, {10515, 10515}, {29602, 29605}, {29607, 29607}, {29609, 29609},
    {29620, 29622}, {29624, 29629}, {29633, 29633}, {29636, 29655}, {29660, 29663}, {29670, 29670},
    {34026, 34028}, {34043, 34043}, {53160, 53160}, {53195, 53195}, {58532, 58532}, {58539, 58544},
    {62008, 62009}, {62070, 62072},
};

// Those of the text-block dialog: no alignment (the block's record keeps
// it), undo and redo only when the dialog allows them.
constexpr CommandRange kTextBlockUndoCommands[] = {{10501, 10503}};
constexpr CommandRange kTextBlockEditorCommands[] = {
    {10504, 10505}, {10507, 10507}, {10515, 10515}, {29602, 29609}, {29620, 29622}, {29624, 29629},
    {29633, 29633}, {29636, 29655}, {29660, 29663}, {29670, 29670}, {34026, 34028}, {34043, 34043},
    {53160, 53160}, {53195, 53195}, {58532, 58532}, {58539, 58544}, {62070, 62072},
};

// Gaps between ranges are refused: 10505 and 10507 are in the panel's table, 10506 is not.
template <size_t N>
bool CommandIn(const CommandRange (&ranges)[N], int32_t command)
{
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [command](const CommandRange& r) { return command >= r.first && command <= r.last; });
}

// This is a range test, so it relies on the constants of the lyric kinds lying together from verse
// to section.
bool IsLyricKind(int16_t kind)
{
    return kind >= kRawTextVerse && kind <= kRawTextSection;
}

// The editor's accelerators as the dialog's answer to the dialog layer.
void AnswerAccelerators(HWND window)
{
    // Loaded once and shared by both dialogs. If loading fails the pointer stays null and the next
    // request tries again.
    static HACCEL table = nullptr;
    if (!table)
        table = ::LoadAcceleratorsA(ResourceLibraryHandle, MAKEINTRESOURCEA(kRawTextAccelerators));
    ::SetWindowLongPtrA(window, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(table));
}

// The editor in place of item 5 of a dialog.
HWND ReplaceEditorItem(HWND dialog, EDIT_TEXT_SCROLLER& editor, int32_t menuItemFlags)
{
    HWND control = CreateDispControl(dialog, kRawTextEditorItem, TextEditorWindowProc, nullptr);
    editor.Init(dialog, kRawTextEditorItem, kRawTextStyleItem, control, ::GetDlgItem(dialog, kRawTextScrollBarItem),
                true, menuItemFlags, nullptr);
    return control;
}

}  // namespace

// ---- Kinds --------------------------------------------------------------------------------

int16_t RawTextKindOfItem(int32_t item)
{
    // Position 1 and anything unexpected, such as no selection, count as verse. RawTextItemOfKind
    // is the inverse for positions 1 to 3.
    return item == 2 ? kRawTextChorus : item == 3 ? kRawTextSection : kRawTextVerse;
}

int32_t RawTextItemOfKind(int16_t kind)
{
    return kind == kRawTextChorus ? 2 : kind == kRawTextSection ? 3 : 1;
}

uint16_t RawTextLyricTag(int16_t kind)
{
    // Kinds that are not lyrics give 0.
    return kind == kRawTextVerse ? 1108 : kind == kRawTextChorus ? 1106 : kind == kRawTextSection ? 1107 : 0;
}

// ---- The spin control ---------------------------------------------------------------------

int32_t URawTextSpinControl::ComputeValue(int32_t from, int32_t delta)
{
    // Lyric kinds count plainly, so a number without text can be reached. Other kinds go from one
    // stored text to the next.
    if (delta == 0 || !panel || IsLyricKind(panel->textKind))
        return USpinControl::ComputeValue(from, delta);
    // Only the sign of delta matters: from 5 with a delta of 3, the result is 9 if 9 is the next
    // stored number. The clamp keeps a negative start from wrapping, as -1 would otherwise become
    // 65535. When no text lies that way, the start comes back unchanged.
    const uint16_t next = StepTextNumber(uint16_t(panel->textKind), uint16_t(std::clamp(from, 0, 0xFFFF)), delta >= 0);
    return next != 0 ? int32_t(next) : from;
}

// ---- The panel ----------------------------------------------------------------------------

RAWTEXTPANEL::RAWTEXTPANEL() : editor(new EDIT_TEXT_SCROLLER), spin(this) {}

RAWTEXTPANEL::~RAWTEXTPANEL()
{
    // The constructor made the editor and the panel owns it. RunRawTextDialog keeps the panel
    // alive until the dialog has returned.
    delete editor;
}

void RAWTEXTPANEL::InitPanel(HWND dialogWindow)
{
    // The dialog handle is stored first because the steps after it find their controls through it.
    dialog = dialogWindow;
    editorWindow = ReplaceEditorItem(dialog, *editor, menuItemFlags);
    LoadPanelText();
}

void RAWTEXTPANEL::LoadPanelText()
{
    editor->SetUpText(uint16_t(textNumber), textKind, styleKind, nullptr, false);
    SetDlgItemShort(dialog, kRawTextNumberField, textNumber);
}

void RAWTEXTPANEL::FillKindCombo()
{
    FillComboFromStrings(dialog, kRawTextKindCombo, kLyricKindNames);
    SelectKindItem();
}

void RAWTEXTPANEL::SelectKindItem()
{
    SetComboSel(dialog, kRawTextKindCombo, RawTextItemOfKind(textKind));
}

// Brings the fields and the controls to the current lyric but does not load its text; the editor
// is filled by LoadPanelText or ShowText.
void RAWTEXTPANEL::SyncWithCurrentLyric()
{
    textKind = int16_t(GetCurrentLyricTextTag());
    textNumber = GetCurrentLyricNumber();
    SelectKindItem();
    SetDlgItemShort(dialog, kRawTextNumberField, textNumber);
    spin.SetValue(textNumber);
    ShowSpinValue();
}

void RAWTEXTPANEL::ShowCurrentSyllable()
{
    EDIT_TEXT_BLOCK_SESSION* block = editor->GetBlock();
    // Lyric sync is off just while the selection is set, and it is on afterwards whatever it was
    // before. Without a block session the selection is still attempted.
    if (block)
        block->SetLyricSync(false);
    editor->SelectCurrentSyllable();
    if (block)
        block->SetLyricSync(true);
}

void RAWTEXTPANEL::AnchorItems()
{
    SetDlgItemAnchor(dialog, kRawTextScrollBarItem, 14);
    SetDlgItemAnchor(dialog, kRawTextEditorItem, 15);
}

void RAWTEXTPANEL::AttachSpin(int32_t minimum, int32_t maximum)
{
    // The range is given twice, to the spin object that computes values and to the Windows
    // control. It goes in before the position, since the control clamps a position to its range.
    spin.Attach(dialog, kRawTextSpinItem, minimum, maximum, textNumber);
    if (HWND item = ::GetDlgItem(dialog, kRawTextSpinItem))
        ::SendMessageA(item, UDM_SETRANGE32, WPARAM(minimum), LPARAM(maximum));
    ShowSpinValue();
}

void RAWTEXTPANEL::ShowSpinValue()
{
    if (HWND item = ::GetDlgItem(dialog, kRawTextSpinItem))
        ::SendMessageA(item, UDM_SETPOS32, 0, LPARAM(spin.GetValue()));
}

void RAWTEXTPANEL::FocusEditor()
{
    if (HWND item = ::GetDlgItem(dialog, kRawTextEditorItem))
        ::SetFocus(item);
}

bool RAWTEXTPANEL::IsEditorFocused() const
{
    HWND focus = ::GetFocus();
    return focus && ::GetDlgCtrlID(focus) == kRawTextEditorItem;
}

// Uses the textKind already in the panel, so a change of kind has to be stored before this is
// called.
void RAWTEXTPANEL::ShowText(int16_t number)
{
    textNumber = number;
    editor->SetUpText(uint16_t(number), textKind, styleKind, nullptr, true);
    InvalidateDlgItem(dialog, kRawTextEditorItem, true, true);
}

void RAWTEXTPANEL::OnPanelVScroll(WPARAM wParam, HWND control)
{
    HWND spinItem = ::GetDlgItem(dialog, kRawTextSpinItem);
    // Scroll messages come from three sources: the spin, the editor's scroll bar control, and the
    // window itself, which sends no control handle.
    if (!control || control != spinItem) {
        if (control && control == ::GetDlgItem(dialog, kRawTextScrollBarItem))
            editor->OnScrollBarMessage(LOWORD(wParam));
        else
            editor->OnVScroll(LOWORD(wParam), int16_t(HIWORD(wParam)));
        return;
    }
    // An up-down control also sends an end-of-scroll message, which must not count as another
    // step.
    if (LOWORD(wParam) != SB_THUMBPOSITION)
        return;
    const int32_t position = int32_t(::SendMessageA(spinItem, UDM_GETPOS32, 0, 0));
    // The control has already moved, so the step is its position less the spin's own value:
    // control at 6 and spin at 5 give 1.
    if (spin.Step(position - spin.GetValue())) {
        SetDlgItemShort(dialog, kRawTextNumberField, int16_t(spin.GetValue()));
        ShowText(int16_t(spin.GetValue()));
        SetCurrentLyricNumber(textNumber, false);
    }
    // The control is set back to the spin's value whether or not the step was taken. Otherwise the
    // next difference would be computed from a position the panel never showed.
    ShowSpinValue();
}

bool RAWTEXTPANEL::OnPanelCommand(WPARAM wParam, LPARAM)
{
    const int32_t id = LOWORD(wParam);
    const int32_t code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        // The number SaveText returns replaces the one shown, and RunRawTextDialog hands it to the
        // caller. Cancel enters below and so skips the saving.
        textNumber = int16_t(editor->SaveText());
        [[fallthrough]];
    case IDCANCEL:
        editor->RestoreCursor();
        EndDialogBool(dialog, id == IDOK ? 1 : 0);
        return true;
    case kRawTextKindCombo:
        if (code != CBN_SELCHANGE)
            return false;
        // The new kind has to be in place before ShowText, which loads the text of the same number
        // in that kind.
        textKind = RawTextKindOfItem(GetComboSel(dialog, kRawTextKindCombo));
        ShowText(int16_t(spin.GetValue()));
        SetCurrentLyricKind(RawTextLyricTag(textKind), true);
        return true;
    case kRawTextNumberField: {
        // Waiting until the field loses the focus keeps half-typed numbers from being loaded:
        // typing 12 does not first bring up text 1.
        if (code != EN_KILLFOCUS)
            return false;
        const uint16_t n = GetDlgItemUShort(dialog, kRawTextNumberField);
        // Leaving the field without changing it must not reload the editor.
        if (int32_t(n) == spin.GetValue())
            return false;
        spin.SetValue(n);
        ShowSpinValue();
        ShowText(int16_t(n));
        SetCurrentLyricNumber(int16_t(n), false);
        return true;
    }
    default:
        // Commands outside the table are reported as not handled. For the others the focus goes
        // back to the editor, so typing can go on after a menu command.
        if (!CommandIn(kPanelEditorCommands, id))
            return false;
        editor->OnCommand(id);
        FocusEditor();
        return true;
    }
}

// ---- The panel dialogs --------------------------------------------------------------------

INT_PTR RawTextDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* panel = static_cast<RAWTEXTPANEL*>(data);
    if (!panel)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        panel->InitPanel(window);
        // The spin is offered for lyrics and for text blocks with style 0. Text blocks with any
        // other style, and callers that disable it, get it hidden.
        if (panel->spinEnabled && !(panel->textKind == kRawTextTextBlock && panel->styleKind != 0)) {
            panel->AttachSpin(1, panel->textKind == kRawTextTextBlock ? kTextBlockNumberLimit : GetLyricNumberLimit());
        } else {
            HideDlgItem(window, kRawTextSpinItem);
        }
        if (IsLyricKind(panel->textKind))
            panel->FillKindCombo();
        else if (panel->textKind == kRawTextTextBlock)
            SetDlgItemStringID(window, kRawTextLabelItem, kTextBlockPanelLabel);
        else
            ::SetDlgItemTextA(window, kRawTextLabelItem, "");
        // Returning 0 keeps the dialog manager from moving the focus away from the editor again.
        panel->FocusEditor();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE && panel->editorWindow)
            panel->GetEditor().Deactivate();
        return 1;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->idFrom != UINT_PTR(kRawTextSpinItem) || header->code != UDN_DELTAPOS)
            return 0;
        // ComputeValue only asks where the step would lead. At position 9 with no later stored
        // text it answers 9, and the move is refused.
        const auto* notice = reinterpret_cast<const NMUPDOWN*>(lParam);
        // No stored text to step to: the spin stays where it is.
        const bool refuse = panel->GetSpin().ComputeValue(notice->iPos, notice->iDelta) == notice->iPos;
        ::SetWindowLongPtrA(window, DWLP_MSGRESULT, refuse ? 1 : 0);
        // The verdict itself travels in DWLP_MSGRESULT; this value merely says that the message
        // was handled.
        return 1;
    }
    case WM_COMMAND:
        return panel->OnPanelCommand(wParam, lParam) ? 1 : 0;
    case WM_VSCROLL:
        panel->OnPanelVScroll(wParam, reinterpret_cast<HWND>(lParam));
        return 1;
    case WM_INITMENU:
        panel->GetEditor().AdjustMenu(nullptr, true, true, true);
        return 1;
    case WM_MENUSELECT:
        // Passed on so that the main window also learns of selections in the dialog's menu.
        if (MainWindowHandle)
            ::SendMessageA(MainWindowHandle, WM_MENUSELECT, wParam, lParam);
        return 1;
    case kDialogHelpMessage:
        if (wParam != 0)
            return 0;
        AnswerAccelerators(window);
        return 1;
    default:
        return 0;
    }
}

bool RunRawTextDialog(HWND parent, int16_t textKind, int16_t* textNumber, int32_t dialogId, int32_t styleKind,
                      int32_t menuItemFlags, int32_t storedWord, bool spinEnabled)
{
    if (!textNumber)
        return false;
    RAWTEXTPANEL panel;
    // The fields are filled before the dialog runs because WM_INITDIALOG reads them to set up the
    // controls.
    panel.textKind = textKind;
    panel.textNumber = *textNumber;
    panel.styleKind = styleKind;
    panel.menuItemFlags = menuItemFlags;
    panel.storedWord = storedWord;
    panel.spinEnabled = spinEnabled ? 1 : 0;
    const bool ok = RunDialogBoxBool(dialogId, RawTextDialogProc, parent, &panel, nullptr);
    // After Cancel the caller's number stays as it was, whatever was shown in the meantime.
    if (ok)
        *textNumber = panel.textNumber;
    return ok;
}

bool RunShapeTextDialog(HWND parent, int16_t* textNumber)
{
    return RunRawTextDialog(parent, kRawTextShapeText, textNumber, kRawTextDialogId, 7, -1521, 5622, false);
}

bool RunTextBlockNumberDialog(HWND parent, int16_t* textNumber)
{
    // Style 0 matters here: with any other style RawTextDialogProc would hide the spin despite the
    // last argument.
    return RunRawTextDialog(parent, kRawTextTextBlock, textNumber, kRawTextDialogId, 0, -225, 5622, true);
}

bool RunLyricTextDialog(HWND parent, int16_t textKind, int16_t* textNumber)
{
    return RunRawTextDialog(parent, textKind, textNumber, kLyricTextDialogId, 6, GetLyricMenuItemFlags(), 5310, true);
}

int32_t GetLyricMenuItemFlags()
{
    return -1535;
}

// ---- The text-block dialog ----------------------------------------------------------------

TEXTBLOCKDIALOGDATA::TEXTBLOCKDIALOGDATA() : editor(new EDIT_TEXT_SCROLLER) {}

TEXTBLOCKDIALOGDATA::~TEXTBLOCKDIALOGDATA()
{
    delete editor;
}

// Selectors without a label of their own, such as 1, 6 and 8, share the default one.
int32_t TextBlockDialogLabel(int32_t kindSelector)
{
    switch (kindSelector) {
    case 2: return 7752;
    case 3: return 7753;
    case 4: return 7754;
    case 5: return 7755;
    case 7: return 7757;
    case 9: return 7759;
    default: return 7751;
    }
}

// The id serves both the final save and the merged step. Selectors 2 and 3 share one, as do 4 and
// 5.
int32_t TextBlockDialogUndo(int32_t kindSelector)
{
    switch (kindSelector) {
    case 2:
    case 3: return 5114;
    case 4:
    case 5: return 5117;
    case 6: return 5310;
    case 9: return 5545;
    default: return 5622;
    }
}

INT_PTR TextBlockDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<TEXTBLOCKDIALOGDATA*>(userData);
    if (!data)
        return 0;
    EDIT_TEXT_SCROLLER& editor = *data->editor;
    switch (message) {
    case WM_INITDIALOG:
        data->dialog = window;
        // The editor has to be in place before the block's text and spacing are set up in it.
        data->editorWindow = ReplaceEditorItem(window, editor, 0xC0);
        editor.SetUpTextBlockText(uint16_t(data->textNumber), data->lineSpacing, data->flag0x1000 != 0,
                                  data->flag0x800 != 0, data->kindSelector, nullptr, true);
        SetDlgItemStringID(window, kRawTextLabelItem, TextBlockDialogLabel(data->kindSelector));
        SetDlgItemShort(window, kRawTextNumberField, data->textNumber);
        // These controls of the template have no use here, since the dialog edits one fixed text.
        DestroyDlgItem(window, kRawTextSpareItem);
        DestroyDlgItem(window, kRawTextSpinItem);
        DestroyDlgItem(window, kRawTextSpareItem2);
        if (data->editorWindow)
            ::SetFocus(data->editorWindow);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            editor.Deactivate();
        return 1;
    case WM_INITMENU:
        // The same flag that gates the undo commands below decides how the menu is shown; selector
        // 9 gets its own last argument.
        editor.AdjustMenu(nullptr, true, data->undoCommandsEnabled != 0, data->kindSelector != 9);
        return 1;
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == ::GetDlgItem(window, kRawTextScrollBarItem))
            editor.OnScrollBarMessage(LOWORD(wParam));
        else
            editor.OnVScroll(LOWORD(wParam), int16_t(HIWORD(wParam)));
        return 1;
    case kDialogHelpMessage:
        if (wParam != 0)
            return 0;
        AnswerAccelerators(window);
        return 1;
    case WM_COMMAND: {
        const int32_t id = LOWORD(wParam);
        if (id == IDOK) {
            // The menu commands may have changed the block's words.
            data->lineSpacing = editor.GetLineSpacing();
            data->flag0x1000 = editor.GetFlag0x1000() ? 1 : 0;
            data->flag0x800 = editor.GetFlag0x800() ? 1 : 0;
            // RunTextBlockDialog looks this number up afterwards to see whether a text was really
            // stored. On Cancel none of the data is touched.
            data->textNumber = int16_t(editor.SaveText());
        }
        if (id == IDOK || id == IDCANCEL) {
            editor.RestoreCursor();
            EndDialogBool(window, id == IDOK ? 1 : 0);
            return 1;
        }
        // These commands count as handled even when the dialog does not allow them, so a disabled
        // undo simply returns the focus to the editor.
        if (CommandIn(kTextBlockUndoCommands, id)) {
            if (data->undoCommandsEnabled)
                editor.OnCommand(id);
            if (data->editorWindow)
                ::SetFocus(data->editorWindow);
            return 1;
        }
        if (CommandIn(kTextBlockEditorCommands, id)) {
            // Unlike the panel, this dialog reports the editor's own answer as its result.
            const bool answer = editor.OnCommand(id);
            if (data->editorWindow)
                ::SetFocus(data->editorWindow);
            return answer ? 1 : 0;
        }
        return 0;
    }
    default:
        return 0;
    }
}

bool RunTextBlockDialog(HWND parent, uint16_t* blockId, int32_t kindSelector, bool deleteWhenEmpty,
                        bool undoCommandsEnabled)
{
    if (!blockId)
        return false;
    // Work goes on with a copy, so Cancel leaves the caller's id as it was even when the block did
    // not load.
    uint16_t id = *blockId;
    TEXTBLOCK block;
    if (id != 0 && !block.Load(id))
        id = 0;  // a block that does not load is made anew
    // The same kind serves for finding a free number and for checking the stored text later; a
    // block that names no kind uses the text-block tag.
    const uint16_t rawKind = block.GetRawTextKind() ? block.GetRawTextKind() : kTextBlockTextTag;
    uint16_t number = block.textID;
    // A new block, or one without text, gets a free number so that the editor has somewhere to
    // save.
    if (number == 0)
        number = GetFreeTextNumber(rawKind);

    TEXTBLOCKDIALOGDATA data;
    data.textNumber = int16_t(number);
    data.kindSelector = kindSelector;
    data.lineSpacing = block.lineSpacing;
    data.flag0x1000 = block.GetSpacingIsPercent() ? 1 : 0;
    data.flag0x800 = block.GetWordWrap() ? 1 : 0;
    data.undoId = TextBlockDialogUndo(kindSelector);
    data.undoCommandsEnabled = undoCommandsEnabled ? 1 : 0;
    // Taken before the dialog opens, so that every step recorded while it runs lies after this
    // level.
    const uint32_t level0 = uint32_t(GetUndoLevel());

    // Cancel leaves before the block is saved or an undo edit is started here.
    if (!RunDialogBoxBool(kTextBlockDialogId, TextBlockDialogProc, parent, &data, nullptr))
        return false;

    // The text is looked up again because the user may have left it empty. Without a stored text
    // the block's textID becomes 0.
    const bool stored = data.textNumber != 0 && GetTextData(rawKind, uint16_t(data.textNumber)) != nullptr;
    block.textID = stored ? uint16_t(data.textNumber) : 0;
    StartUndoEdit(data.undoId, 0, 0, nullptr, 0, nullptr);
    // With deleteWhenEmpty false an empty block is kept and saved with a textID of 0.
    if (stored || !deleteWhenEmpty) {
        block.lineSpacing = data.lineSpacing;
        block.SetSpacingIsPercent(data.flag0x1000 != 0);
        block.SetWordWrap(data.flag0x800 != 0);
        *blockId = block.Save(id);
    } else {
        // An id of 0 means the block was never stored, so there is nothing to delete.
        if (id != 0)
            DeleteTextBlock(id);
        *blockId = 0;
        // Runs after the deletion, when references to the removed block no longer have a target.
        ClearMissingTextBlockRefs(true);
    }
    EndUndoEdit(1, 0);
    // Every edit made in the editor and the final save are one step.
    const uint32_t present = uint32_t(GetUndoLevel());
    // The final edit is closed by now, so its step is counted. If the level was 12, the next
    // transaction is 13 and the level is now 15, then 13 to 15 become one step; if only 13 was
    // added, first equals present and no merge is needed.
    if (present != level0) {
        const uint32_t first = GetNextUndoTransactionNumber(level0, 1);
        if (first != 0 && first != present)
            MergeUndoTransactions(first, present, data.undoId);
    }
    return true;
}
