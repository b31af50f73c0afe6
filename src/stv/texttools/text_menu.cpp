/*
 * Sets the ticks and enabled states of the text menus and carries out their commands. A command
 * acts on the block being edited if there is one, else on the blocks of the marked handles, else
 * on the document's defaults for new texts. Style commands travel as a TEXTSTYLE with a
 * TEXT_STYLE_MASK naming the fields that count; DoTextMenuCommand fills the pair, partly through
 * the dialogs, and ApplyStyleToTarget picks the target. Alignment, word wrap, page position and
 * insertions have functions of their own that open their own undo edit. The menu functions read
 * the same three sources, so what they show depends on the same choice of target.
 */
#include "stv/texttools/text_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/ui/music_view_services.h"
#include "stv/texttools/edit_text_block.h"
#include "stv/texttools/edit_text_block_session.h"
#include "stv/texttools/text_item_session.h"
#include "stv/texttools/text_tool.h"
#include "stv/tools/stavio_tool.h"
#include "stv/ui/context_popup_menu.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/document_options.h"
#include "velmar/records/caret_codes.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/text/raw_text.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/records/text_block.h"
#include "velmar/options/text_options.h"
#include "velmar/text/text_style.h"
#include "velmar/options/default_fonts.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/platform_services.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// In the order of the size commands: the index is the command minus kTextCmdSize3, so size 12 at
// index 5 belongs to kTextCmdSize3 + 5. CheckSizeMenuItems makes the reverse step, so the table
// and the command ids must change together.
constexpr int16_t kTextMenuSizes[] = {3, 6, 8, 9, 10, 12, 14, 18, 24, 36, 48, 72};
constexpr int32_t kTextMenuSampleSize = 128;
constexpr int32_t kTextMenuUndoOwner = STID_Text;
// Effect 0x40: the size is taken from the alternate base.
constexpr uint16_t kTextMenuAlternateSize = 0x40;
// The position of that effect in a TEXT_STYLE_MASK, which is not its bit position in efx (0x40 is
// bit 6 there).
constexpr int32_t kTextMenuAlternateBit = 8;
constexpr int32_t kTextMenuLastEffectBit = 9;
constexpr int32_t kTextSizeMinimum = 1;
constexpr int32_t kTextSizeMaximum = 32767;
constexpr int kTextSizeRangeText = 5625;

// The commands that insert a code into the edited text, with the code
// (0 for those that have none).
struct TextInsertCommand {
    int32_t command;
    int16_t code;
};
constexpr TextInsertCommand kTextInsertCommands[] = {
    {kTextCmdInsertDate, tti_date},     {kTextCmdInsertFileDate, tti_fileDate},
    {kTextCmdInsertTime, tti_time},     {kTextCmdInsertPage, tti_page},
    {kTextCmdInsertSharp, tti_sharp},   {kTextCmdInsertFlat, tti_flat},
    {kTextCmdInsertNatural, tti_natural}, {kTextCmdInsertCy, kCaretCodeCy},
    {29624, 0}, {29625, 0}, {29626, 0}, {58539, 0}, {58540, 0}, {58541, 0}, {58542, 0}, {58543, 0},
    {58544, 0}, {62070, 0}, {62071, 0}, {62072, 0}, {53160, 0},
};
constexpr int32_t kTextNeverCommands[] = {29637, 29638, 29639};
constexpr int32_t kTextAcceptedCommands[] = {62008, 62009};

// Null for a command that is not in the table; DoTextMenuCommand also uses this as its test for an
// insert command.
const TextInsertCommand* FindTextInsertCommand(int32_t command)
{
    for (const TextInsertCommand& entry : kTextInsertCommands)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

void EnableTextItem(HWND window, int32_t command, bool on) { EnableWindowMenuItem(window, UINT(command), on); }

// The ticks go to the popup when one is given, else to the window's menu; the two Adjust functions
// pass null and so change the window's menu.
void CheckTextItem(HWND window, ContextPopupMenu* popup, int32_t command, bool on)
{
    if (popup)
        popup->CheckItem(command, on);
    else
        CheckWindowMenuItem(window, UINT(command), on);
}

// Null both for a null block and for a block that is no session. The brackets below then do
// nothing, and the change is made without a text edit around it.
EDIT_TEXT_BLOCK_SESSION* TextUndoTargetOf(EDIT_TEXT_BLOCK* block) { return dynamic_cast<EDIT_TEXT_BLOCK_SESSION*>(block); }

// Opening and closing a text edit of the block, when it keeps an undo.
void BeginTextMenuEdit(EDIT_TEXT_BLOCK* block, int32_t undoId)
{
    if (EDIT_TEXT_BLOCK_SESSION* session = TextUndoTargetOf(block))
        session->BeginTextEdit(undoId);
}
void EndTextMenuEdit(EDIT_TEXT_BLOCK* block)
{
    if (EDIT_TEXT_BLOCK_SESSION* session = TextUndoTargetOf(block))
        session->EndTextEdit(false);
}

int32_t MarkedTextCount() { return GetSelectionCount(0, true); }
int32_t MarkedMeasTextCount() { return GetSelectionCount(kMeasureTextHandleKind, true); }

TEXTSTYLE TextMenuDefaultStyle(int32_t fontKind)
{
    // The test guards the table index; a kind without an entry gives an empty FONTSPEC.
    const FONTSPEC font = IsDefaultFontEntry(fontKind) ? DefaultFonts[fontKind] : FONTSPEC{};
    return TEXTSTYLE(font, kDefaultTextColor);
}

// The style a command starts from, the fields that have one value over the
// target, and the font dialog's sample.
void GetTextMenuStyle(EDIT_TEXT_BLOCK* block, TEXTSTYLE* style, TEXT_STYLE_MASK* uniform, char* sample,
                      int32_t fontKind, int32_t marked)
{
    // Cleared first, so the sample is an empty string when there is no block to take it from.
    if (sample)
        sample[0] = 0;
    if (block) {
        block->GetSelectionStyle(style, uniform);
        if (sample)
            block->GetSelectionOnOneLine(sample, kTextMenuSampleSize);
        return;
    }
    *style = TextMenuDefaultStyle(fontKind);
    *uniform = TEXT_STYLE_MASK(false);
    // Without a block the marked texts are not read. The style is that of the default font, and
    // the bits from kFont to the last effect are reported as having one value, even when several
    // texts are marked.
    for (int32_t bit = TEXT_STYLE_MASK::kFont; bit <= kTextMenuLastEffectBit; ++bit)
        uniform->Set(bit);
    // With nothing marked the command is about the defaults, which also hold a tracking, baseline
    // shift and superscript; for marked texts these three stay unknown in the mask.
    if (marked == 0) {
        style->tracking = DocumentTextBlockDefaults.styleTracking;
        style->baselineShiftVVPU = DocumentTextBlockDefaults.styleBaselineShift;
        style->superscript = DocumentTextBlockDefaults.styleSuperscript;
        uniform->Set(TEXT_STYLE_MASK::kTracking);
        uniform->Set(TEXT_STYLE_MASK::kBaseline);
        uniform->Set(TEXT_STYLE_MASK::kSuperscript);
    }
}

// Every change of the document's text defaults: the options stored before
// and after the change inside one undo edit, so that undo brings the old
// values back.
template <typename Change>
void ChangeTextDefaults(int32_t undoId, Change change)
{
    SaveDocumentOptions();
    // A document that has not stored its default-font table yet gets it
    // before the edit, so that the edit's undo has the old table to restore.
    if (!OtherRecordExists(kDefaultFontsTag, kOptionRecordCmper, 0))
        SaveDefaultFontsRecord();
    StartUndoEdit(undoId, 0, kTextMenuUndoOwner, nullptr, 0, nullptr);
    change();
    SaveDocumentOptions();
    EndUndoEdit(0, 0);
}

// The text blocks of the marked items, each once however many of its
// handles are marked (a page text shown on several pages is one block).
std::vector<uint16_t> MarkedTextBlocks()
{
    // Kept in the order of the selection list, because ToggleWordWrapCommand takes its value from
    // the block at index 0.
    std::vector<uint16_t> blocks;
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false)) {
        const int32_t id = item->GetTextBlockID();
        // The range is tested before the cast: -1 would otherwise become 0xFFFF and a larger id
        // would be cut to some other block's number.
        if (id < 0 || id == 0xFFFF || !TextBlockExists(uint16_t(id)))
            continue;
        if (std::find(blocks.begin(), blocks.end(), uint16_t(id)) == blocks.end())
            blocks.push_back(uint16_t(id));
    }
    return blocks;
}

// The bracket around a change of the marked items' blocks.
template <typename Change>
void ChangeMarkedBlocks(int32_t undoId, Change change)
{
    // The sibling handles are marked first, so that they count as part of the selection. The
    // change then works from block ids and not from handles, which EndTextAttributeChange
    // rebuilds.
    MarkSiblingPageTextHandles(true, nullptr);
    const std::vector<uint16_t> blocks = MarkedTextBlocks();
    BeginTextAttributeChange(undoId, true);
    for (size_t index = 0; index < blocks.size(); ++index)
        change(blocks[index], index);
    EndTextAttributeChange(true, true);
}

// The whole stored text of a block restyled; written only when it changed.
void RestyleTextBlock(uint16_t id, const TEXTSTYLE& style, const TEXT_STYLE_MASK& apply, int32_t mode,
                      int32_t fontKind)
{
    TEXTBLOCK record;
    // A block that cannot be loaded, or has no raw text, is passed over and the remaining marked
    // blocks are still changed.
    if (!record.Load(id) || record.textID == 0)
        return;
    const uint16_t kind = record.GetRawTextKind();
    STYLED_TEXT_STREAM stream;
    stream.defaultStyle = TextMenuDefaultStyle(fontKind);
    if (stream.LoadRawText(kind, record.textID, false) <= 0)
        return;
    // In mode 1 the size in the style is a step such as 1 or -1 instead of a size, and the stream
    // is told so.
    stream.ApplyStyle(style, apply, mode == 1);
    bool saved = false;
    // The save reports through the flag whether it wrote anything; the raw text is invalidated
    // only when it did, so an unchanged text costs no refresh.
    if (stream.SaveStreamText(kind, record.textID, &saved, true) && saved)
        InvalidateRawText(kind, record.textID);
}

// Tries the targets in order: the block, the marked items, the defaults. The first that exists
// takes the change and the others are left alone.
void ApplyStyleToTarget(EDIT_TEXT_BLOCK* block, int32_t undoId, const TEXTSTYLE& style, const TEXT_STYLE_MASK& apply,
                        int32_t mode, int32_t fontKind)
{
    if (block) {
        BeginTextMenuEdit(block, undoId);
        block->ApplyStyle(style, apply, mode);
        EndTextMenuEdit(block);
        return;
    }
    if (MarkedTextCount() > 0) {
        ChangeMarkedBlocks(undoId, [&](uint16_t id, size_t) { RestyleTextBlock(id, style, apply, mode, fontKind); });
        return;
    }
    // The defaults are gathered in full, the masked fields laid over them, and the whole written
    // back. With only kSize in the mask, the font, effects, tracking, baseline shift and
    // superscript return as they were.
    TEXTSTYLE defaults = TextMenuDefaultStyle(fontKind);
    defaults.tracking = DocumentTextBlockDefaults.styleTracking;
    defaults.baselineShiftVVPU = DocumentTextBlockDefaults.styleBaselineShift;
    defaults.superscript = DocumentTextBlockDefaults.styleSuperscript;
    apply.Apply(&defaults, style, mode);
    ChangeTextDefaults(undoId, [&] {
        SetDefaultFontSpec(fontKind, defaults.font, defaults.size, defaults.efx);
        DocumentTextBlockDefaults.styleTracking = defaults.tracking;
        DocumentTextBlockDefaults.styleBaselineShift = defaults.baselineShiftVVPU;
        DocumentTextBlockDefaults.styleSuperscript = defaults.superscript;
    });
}

void SetTextAlignmentCommand(int32_t command, EDIT_TEXT_BLOCK* block)
{
    // Relies on the alignment commands being consecutive in the order of the alignment codes, with
    // kTextCmdAlignLeft as 0. CheckAlignmentMenuItems adds the same base back to find the item to
    // tick.
    const int32_t alignment = command - kTextCmdAlignLeft;
    if (block) {
        // Choosing the alignment the block already has returns before the edit is opened, so it
        // leaves no undo step. The defaults below are tested in the same way.
        if (block->GetAlignment() == alignment)
            return;
        BeginTextMenuEdit(block, kTextAlignUndoId);
        block->SetAlignment(alignment);
        EndTextMenuEdit(block);
        return;
    }
    if (MarkedTextCount() > 0) {
        ChangeMarkedBlocks(kTextAlignUndoId, [&](uint16_t id, size_t) {
            TEXTBLOCK record;
            if (!record.Load(id))
                return;
            record.SetAlignment(alignment);
            record.Save(id);
        });
        return;
    }
    if (DocumentTextBlockDefaults.alignment == alignment)
        return;
    ChangeTextDefaults(kTextAlignUndoId, [&] { DocumentTextBlockDefaults.alignment = int16_t(alignment); });
}

void ToggleWordWrapCommand(EDIT_TEXT_BLOCK* block)
{
    if (block) {
        BeginTextMenuEdit(block, kTextWordWrapUndoId);
        block->SetWordWrap(!block->GetWordWrap());
        EndTextMenuEdit(block);
        return;
    }
    if (MarkedTextCount() > 0) {
        // Declared outside the callback because it carries the first block's choice to the later
        // ones. With wrap on, off, on the first gives false, and all three end with wrap off
        // instead of each being flipped.
        bool value = false;
        ChangeMarkedBlocks(kTextWordWrapUndoId, [&](uint16_t id, size_t index) {
            TEXTBLOCK record;
            if (!record.Load(id))
                return;
            // Every block takes the opposite of the first one's setting.
            if (index == 0)
                value = !record.GetWordWrap();
            record.SetWordWrap(value);
            record.Save(id);
        });
        return;
    }
    ChangeTextDefaults(kTextWordWrapUndoId, [] { DocumentTextBlockDefaults.wordWrap = !DocumentTextBlockDefaults.wordWrap; });
}

void InsertCodeCommand(int32_t command, EDIT_TEXT_BLOCK* block)
{
    const TextInsertCommand* entry = FindTextInsertCommand(command);
    // Returns before the edit is opened, so a command without a code, or one given while no text
    // is edited, leaves no undo step.
    if (!block || !entry || entry->code == 0)
        return;
    TEXTINSERT insert;
    insert.code = entry->code;
    // A date or time takes the document's default format at the moment of insertion; other codes
    // leave both format fields as TEXTINSERT sets them up.
    if (entry->code == tti_date || entry->code == tti_fileDate)
        insert.dateFormat = DocumentTextCaretOptions.defaultDateFormat;
    else if (entry->code == tti_time)
        insert.timeFormat = DocumentTextCaretOptions.defaultTimeFormat;
    BeginTextMenuEdit(block, kTextInsertUndoId);
    block->InsertCode(insert);
    EndTextMenuEdit(block);
}

void InsertSymbolCommand(HWND window, EDIT_TEXT_BLOCK* block)
{
    if (!block)
        return;
    const int32_t anchor = block->GetAnchor();
    const int32_t caret = block->GetCaret();
    TEXTSTYLE style;
    TEXT_STYLE_MASK uniform;
    // The dialog gets the font, size and effects of the selection, the style the symbol is to be
    // chosen in.
    block->GetSelectionStyle(&style, &uniform);
    uint32_t character = 0;
    const bool chosen = DoSymbolSelectDialogFont(window, &character, style.font, style.size, style.efx);
    // The dialog may have moved the selection.
    block->SetAnchor(anchor);
    block->SetCaret(caret);
    // Tested after the selection is put back, so that a cancelled dialog restores it too. The text
    // takes single bytes, so character 0, which would end the string, and values above 0xFF are
    // not inserted.
    if (!chosen || character == 0 || character > 0xFF)
        return;
    const char text[2] = {char(character), 0};
    // No BeginTextMenuEdit here: the insertion is handed the session itself, or null for a block
    // that is not one.
    block->InsertTextAsEdit(text, false, TextUndoTargetOf(block));
}

// The bit position of the effect in efx: italic 1 (0x02), underline 2 (0x04), strikeout 7 (0x80).
// Bold is bit 0 and comes from the default branch, so a new toggle command needs its own case or
// it would act as bold.
int32_t TextEffectBitOf(int32_t command)
{
    switch (command) {
    case kTextCmdItalic:
        return 1;
    case kTextCmdUnderline:
        return 2;
    case kTextCmdStrikeout:
        return 7;
    default:
        return 0;
    }
}

void ToggleStyleEffectCommand(int32_t command, TEXT_STYLE_MASK* apply, EDIT_TEXT_BLOCK* block, int32_t fontKind,
                              TEXTSTYLE* style)
{
    const int32_t bit = TextEffectBitOf(command);
    // Only this effect's bit goes into the mask, so the other effects of the target stay as they
    // are, whatever style->efx holds for them.
    apply->Set(bit + TEXT_STYLE_MASK::kFirstEffect);
    TEXTSTYLE current;
    TEXT_STYLE_MASK uniform;
    if (block) {
        block->GetSelectionStyle(&current, &uniform);
    } else {
        // Without a block the default font decides the direction, for marked texts as well: if the
        // default font is not italic, italic is turned on in every marked block.
        current = TextMenuDefaultStyle(fontKind);
        uniform = TEXT_STYLE_MASK(false);
        uniform.SetStyleBits(true);
        uniform.Set(kTextMenuAlternateBit);
    }
    const uint16_t effect = uint16_t(1u << bit);
    // A mixed selection takes the effect everywhere; a uniform one the
    // opposite of what it has.
    const bool on = uniform.Test(bit + TEXT_STYLE_MASK::kFirstEffect) ? (current.efx & effect) == 0 : true;
    style->efx = on ? uint16_t(style->efx | effect) : uint16_t(style->efx & ~effect);
}

void PositionPageTextCommand(int32_t command, EDIT_TEXT_BLOCK* block)
{
    // The menu runs left, centre, right and top, middle, bottom, while the stored codes are 0 and
    // 1 for the two edges and 2 for the centre. The second item of each group therefore maps to 2
    // and the third to 1.
    const int32_t horizontalCodes[] = {0, 2, 1};
    const int32_t verticalCodes[] = {0, 2, 1};
    const bool horizontal = command >= kTextCmdPageLeft && command <= kTextCmdPageRight;
    const bool vertical = command >= kTextCmdPageTop && command <= kTextCmdPageBottom;
    // A measure text among the marks also sends the command to the defaults, as it has no page to
    // be placed on; AdjustTextMenu disables the position items in that case.
    if (MarkedTextCount() == 0 || MarkedMeasTextCount() > 0) {
        ChangeTextDefaults(kTextPositionUndoId, [&] {
            NewPageTextPreferences& defaults = GetNewPageTextPreferences();
            if (horizontal)
                defaults.horizontal = horizontalCodes[command - kTextCmdPageLeft];
            else if (vertical)
                defaults.vertical = verticalCodes[command - kTextCmdPageTop];
            else
                defaults.relativeToPageEdge = command == kTextCmdPageEdges;
        });
        return;
    }
    MarkSiblingPageTextHandles(true, nullptr);
    // The handles are copied by value, so the loop keeps no pointers into the selection list while
    // the change is in progress.
    std::vector<SELECTIONS> marked;
    for (SELECTIONS* item = NextSelection(nullptr, true, false); item; item = NextSelection(item, true, false))
        if (item->itemKind == kPageTextHandleKind)
            marked.push_back(*item);
    BeginTextAttributeChange(kTextPositionUndoId, true);
    EDIT_TEXT_BLOCK_SESSION* session = TextUndoTargetOf(block);
    for (const SELECTIONS& handle : marked) {
        // The assignment is loaded afresh for each handle. Several handles can belong to one
        // assignment, and a later one then builds on what an earlier one saved instead of
        // overwriting it.
        PageTextAssign assign;
        if (!assign.Load(handle.keyHigh, int16_t(handle.keyLow)))
            continue;
        const int16_t page = handle.extraKeyWords[0];
        // Odd pages are right pages.
        const bool right = (page & 1) != 0;
        const bool own = assign.UsesRightPagePosition();
        // Without a right-page position of its own the assignment has both sides changed together.
        // With one, a handle changes only the side its page is on: on page 3 right is true, so
        // changeRight is true and changeLeft false.
        const bool changeRight = !(own && !right);
        const bool changeLeft = !(own && right);
        // There is one vertical alignment for both sides, so both vertical offsets are cleared
        // with it, whatever changeLeft and changeRight say. A leftover offset would keep the text
        // away from the edge or middle just chosen.
        if (vertical) {
            assign.ydisp = 0;
            assign.rightpgYdisp = 0;
            assign.SetVertAlign(verticalCodes[command - kTextCmdPageTop]);
        } else if (horizontal) {
            const int32_t code = horizontalCodes[command - kTextCmdPageLeft];
            // The offset goes to 0 with the alignment, so that the text lands exactly on the new
            // anchor and not shifted by a distance measured from the old one.
            if (changeLeft) {
                assign.xdisp = 0;
                assign.SetLeftAlign(code);
            }
            if (changeRight) {
                assign.rightpgXdisp = 0;
                assign.SetRightAlign(code);
            }
        } else {
            const bool edges = command == kTextCmdPageEdges;
            assign.SetPageEdgesHorizontally(edges);
            assign.SetPageEdgesVertically(edges);
        }
        assign.Save(handle.keyHigh, int16_t(handle.keyLow));
        // The session may be open on the very text just moved. Its frame is then set from the
        // saved assignment, or the text being edited would stay at the old place. The page must
        // match too, because a session shows one page of an assignment that may span several.
        if (session && session->pageText && session->pageKey == int16_t(handle.keyHigh) &&
            session->inci == int16_t(handle.keyLow) && session->page == page) {
            ERECT pageRect, marginRect;
            GetPageRects(page, &pageRect, &marginRect);
            PageTextPoint anchor;
            assign.GetAnchorPoint(&anchor, pageRect, marginRect, right);
            const PageTextPoint offset = assign.GetOffset(right);
            // The stored offset is measured from the anchor point, so the frame's position is
            // their sum, taken for the side of this page.
            session->SetFrame(anchor.x + offset.x, anchor.y + offset.y, assign.GetHorizAlign(right),
                              assign.GetVertAlign());
        }
    }
    EndTextAttributeChange(true, true);
}

// The record of the size dialog.
struct TextSizeDialogRecord {
    int32_t dialogId = kTextSizeDialogId;
    int32_t value = 0;
    bool flag = false;
    // The mask bit of the edited value, tested in known when the dialog opens and set in the
    // result on OK.
    int32_t maskBit = TEXT_STYLE_MASK::kSize;
    TEXT_STYLE_MASK known;
    // The caller's mask, not owned. The dialog procedure writes into it directly, so it must be
    // set before the dialog runs and outlive it.
    TEXT_STYLE_MASK* set = nullptr;
};

INT_PTR TextSizeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<TextSizeDialogRecord*>(userData);
    if (message == WM_INITDIALOG) {
        // A selection of several sizes opens with an empty field, and an empty field on OK means
        // no change to the size. Mixed sizes therefore survive when only the check box is used.
        if (data->known.Test(data->maskBit))
            SetDlgItemInt(dialog, kTextSizeDialogValue, UINT(data->value), TRUE);
        else
            SetDlgItemTextA(dialog, kTextSizeDialogValue, "");
        if (data->dialogId == kTextSizeDialogId)
            CheckDlgButton(dialog, kTextSizeDialogAlternate,
                           data->known.Test(kTextMenuAlternateBit) ? (data->flag ? BST_CHECKED : BST_UNCHECKED)
                                                                   : BST_INDETERMINATE);
        SendDlgItemMessageA(dialog, kTextSizeDialogValue, EM_SETSEL, 0, -1);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        char text[32] = {};
        GetDlgItemTextA(dialog, kTextSizeDialogValue, text, sizeof text);
        // Empty is told apart from a number here: an empty field is accepted and sets no mask bit,
        // while "0" goes on to the range test and is refused.
        if (text[0]) {
            BOOL translated = FALSE;
            const int value = int(GetDlgItemInt(dialog, kTextSizeDialogValue, &translated, TRUE));
            // Tested before anything is stored. On a bad value the dialog stays open with its text
            // selected, and neither the record nor the caller's mask has changed.
            if (!translated || value < kTextSizeMinimum || value > kTextSizeMaximum) {
                StvMessageBox(dialog, MB_OK | MB_ICONEXCLAMATION, kTextSizeRangeText, kTextSizeMinimum,
                              kTextSizeMaximum);
                SendDlgItemMessageA(dialog, kTextSizeDialogValue, EM_SETSEL, 0, -1);
                return TRUE;
            }
            data->value = value;
            data->set->Set(data->maskBit);
        }
        if (data->dialogId == kTextSizeDialogId) {
            const UINT state = IsDlgButtonChecked(dialog, kTextSizeDialogAlternate);
            // Left undecided, the box adds no mask bit, and the alternate effect of each text
            // stays as it was.
            if (state != BST_INDETERMINATE) {
                data->flag = state == BST_CHECKED;
                data->set->Set(kTextMenuAlternateBit);
            }
        }
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        // The mask is written only under IDOK, so after a cancel it still holds what the caller
        // put there.
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// ---- Menu state ------------------------------------------------------------------------------

void CheckSizeMenuItems(HWND window, const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, ContextPopupMenu* popup)
{
    // 0 stands for no tick and remains when the sizes are mixed. A uniform size ticks its own
    // item, or Other when it is not in the table: 9 ticks kTextCmdSize3 + 3, 11 ticks
    // kTextCmdSizeOther.
    int32_t ticked = 0;
    if (mask.Test(TEXT_STYLE_MASK::kSize)) {
        ticked = kTextCmdSizeOther;
        for (size_t index = 0; index < std::size(kTextMenuSizes); ++index)
            if (style.size == kTextMenuSizes[index])
                ticked = kTextCmdSize3 + int32_t(index);
    }
    // Runs over the whole range and not just the ticked item, so that the tick of the previous
    // state is removed.
    for (int32_t command = kTextCmdSize3; command <= kTextCmdSizeOther; ++command)
        CheckTextItem(window, popup, command, command == ticked);
    CheckTextItem(window, popup, kTextCmdSizeAlternate,
          mask.Test(kTextMenuAlternateBit) && (style.efx & kTextMenuAlternateSize) != 0);
}

void CheckStyleMenuItems(HWND window, const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, ContextPopupMenu* popup)
{
    // One effect that differs within the selection is enough to remove the ticks of all the style
    // items, Plain included.
    const bool uniform = mask.AreStyleBitsAllSet();
    // The alternate size does not count as a style here: efx 0x40 still ticks Plain, 0x42 does
    // not.
    CheckTextItem(window, popup, kTextCmdPlain, uniform && (style.efx & ~kTextMenuAlternateSize) == 0);
    const struct {
        int32_t command;
        uint16_t effect;
    } items[] = {{kTextCmdBold, 0x01},
                 {kTextCmdItalic, 0x02},
                 {kTextCmdUnderline, 0x04},
                 {kTextCmdBoldAlias, 0x01},
                 {kTextCmdStrikeout, 0x80}};
    for (const auto& item : items)
        CheckTextItem(window, popup, item.command, uniform && (style.efx & item.effect) != 0);
}

void CheckAlignmentMenuItems(HWND window, int32_t alignment, bool mixed, ContextPopupMenu* popup)
{
    // Codes 1 to 4 tick the item that many places after the left one, and a value out of range is
    // shown as left. When mixed, 0 matches no item and the group is cleared.
    const int32_t ticked = mixed ? 0 : kTextCmdAlignLeft + (alignment >= 1 && alignment <= 4 ? alignment : 0);
    for (int32_t command = kTextCmdAlignLeft; command <= kTextCmdAlignJustifyFull; ++command)
        CheckTextItem(window, popup, command, command == ticked);
}

// Takes the stored codes (1 is right or bottom, 2 centre or middle), not the menu order. A value
// outside 0 to 2 leaves its group without a tick, while exactly one of edges and margins is
// ticked.
void CheckPagePositionMenuItems(HWND window, int32_t horizontal, int32_t vertical, bool pageEdges,
                                ContextPopupMenu* popup)
{
    CheckTextItem(window, popup, kTextCmdPageLeft, horizontal == 0);
    CheckTextItem(window, popup, kTextCmdPageCentre, horizontal == 2);
    CheckTextItem(window, popup, kTextCmdPageRight, horizontal == 1);
    CheckTextItem(window, popup, kTextCmdPageTop, vertical == 0);
    CheckTextItem(window, popup, kTextCmdPageMiddle, vertical == 2);
    CheckTextItem(window, popup, kTextCmdPageBottom, vertical == 1);
    CheckTextItem(window, popup, kTextCmdPageEdges, pageEdges);
    CheckTextItem(window, popup, kTextCmdPageMargins, !pageEdges);
}

// The flags tell which optional items to update. Without 0x80 the page number format is disabled
// outright, while without 0x40 the word wrap tick is left as it was. A null block changes nothing.
void AdjustTextStyleMenu(EDIT_TEXT_BLOCK* block, uint32_t itemFlags, HWND window)
{
    if (!block)
        return;
    // A format of -1 means the selection has none to change.
    if (itemFlags & 0x80)
        EnableTextItem(window, kTextCmdPageNumberFormat, block->GetSelectionPageNumberFormat() != -1);
    else
        EnableTextItem(window, kTextCmdPageNumberFormat, false);
    if (itemFlags & 0x40)
        CheckTextItem(window, nullptr, kTextCmdWordWrap, block->GetWordWrap());
    TEXTSTYLE style;
    TEXT_STYLE_MASK uniform;
    block->GetSelectionStyle(&style, &uniform);
    CheckSizeMenuItems(window, style, uniform, nullptr);
    CheckStyleMenuItems(window, style, uniform, nullptr);
}

void AdjustTextMenu(EDIT_TEXT_BLOCK* block, HWND window)
{
    EnableTextItem(window, kTextCmdSelectAll, true);
    if (block) {
        EnableTextItem(window, kTextCmdCut, !block->IsSelectionEmpty());
        EnableTextItem(window, kTextCmdCopy, !block->IsSelectionEmpty());
        EnableTextItem(window, kTextCmdPaste, false);
    }
    const int32_t marked = MarkedTextCount();
    const int32_t markedMeasureTexts = MarkedMeasTextCount();
    const bool editing = block != nullptr;
    // Alignments 3 and 4 are the justified ones, and the option matters to a block only with
    // these. Without a block it stays available.
    EnableTextItem(window, kTextCmdJustifyOption, block ? block->GetAlignment() >= 3 : true);
    EnableTextItem(window, kTextCmdSelectEdited, editing);
    for (const TextInsertCommand& entry : kTextInsertCommands)
        EnableTextItem(window, entry.command, editing);
    EnableTextItem(window, kTextCmdInsertSymbol, editing);
    for (int32_t command : kTextAcceptedCommands)
        EnableTextItem(window, command, editing);
    for (int32_t command : kTextNeverCommands)
        EnableTextItem(window, command, false);

    TEXTSTYLE style;
    TEXT_STYLE_MASK uniform;
    GetTextMenuStyle(block, &style, &uniform, nullptr, kTextToolFontKind, marked);
    if (block) {
        CheckAlignmentMenuItems(window, block->GetAlignment(), false, nullptr);
        CheckTextItem(window, nullptr, kTextCmdJustifyOption, block->GetCharacterJustify());
        CheckTextItem(window, nullptr, kTextCmdWordWrap, block->GetWordWrap());
        EnableTextItem(window, kTextCmdPageNumberFormat, block->GetSelectionPageNumberFormat() != -1);
    } else {
        // Marked texts are passed as mixed: their blocks are not read here, so no alignment is
        // ticked. The two settings below likewise show the defaults only when nothing is marked.
        CheckAlignmentMenuItems(window, DocumentTextBlockDefaults.alignment, marked > 0, nullptr);
        CheckTextItem(window, nullptr, kTextCmdWordWrap, marked == 0 && DocumentTextBlockDefaults.wordWrap);
        CheckTextItem(window, nullptr, kTextCmdJustifyOption, marked == 0 && DocumentTextBlockDefaults.characterJustify);
        EnableTextItem(window, kTextCmdPageNumberFormat, true);
    }
    CheckSizeMenuItems(window, style, uniform, nullptr);
    CheckStyleMenuItems(window, style, uniform, nullptr);

    for (int32_t command : {kTextCmdOneItem, kTextCmdFramePlain, kTextCmdFrameAdjusted})
        EnableTextItem(window, command, marked == 1);
    // With nothing marked the item still needs at least one text block text in the document.
    EnableTextItem(window, kTextCmdRefresh, marked > 0 || HasTextNumbers(kTextBlockTextTag));

    const bool pageView = GetCurrentViewMode() == kPageViewMode;
    // The range covers the horizontal and vertical positions and the edges and margins pair. They
    // apply to page texts only, hence page view and no marked measure text.
    for (int32_t command = kTextCmdPageLeft; command <= kTextCmdPageMargins; ++command)
        EnableTextItem(window, command, pageView && markedMeasureTexts == 0);
    if (marked == 1) {
        // With a count of 1 the first marked handle is the one meant. If its assignment cannot be
        // loaded the zeros below stand, which tick left, top and margins.
        SELECTIONS* item = NextSelection(nullptr, true, false);
        int32_t horizontal = 0, vertical = 0;
        bool edges = false;
        if (item && item->itemKind == kPageTextHandleKind) {
            PageTextAssign assign;
            if (assign.Load(item->keyHigh, int16_t(item->keyLow))) {
                // The horizontal alignment is read for the side the handle's page is on, since an
                // assignment can keep a separate one for right pages.
                horizontal = assign.GetHorizAlign((item->extraKeyWords[0] & 1) != 0);
                vertical = assign.GetVertAlign();
                edges = assign.UsesPageEdgesHorizontally();
            }
        } else if (item && item->itemKind == kMeasureTextHandleKind) {
            MeasTextAssign assign;
            // A measure text is found by staff (key high word), measure (extra word 0) and inci
            // (key low word). It has no page edges, so edges stays false.
            if (LoadMeasTextAssign(&assign, item->keyHigh, uint16_t(item->extraKeyWords[0]), int16_t(item->keyLow),
                                   nullptr)) {
                horizontal = assign.GetHorizontalAlignment();
                vertical = assign.GetVerticalAlignment();
            }
        }
        CheckPagePositionMenuItems(window, horizontal, vertical, edges);
        TEXTBLOCK record;
        const int32_t id = item ? item->GetTextBlockID() : -1;
        // The order matters: the id is checked before it is cast and loaded, and the record is
        // asked for its frame only after a successful load. Otherwise the text counts as not
        // adjusted.
        const bool adjusted = id > 0 && id != 0xFFFF && record.Load(uint16_t(id)) && record.HasFrameAdjust();
        CheckTextItem(window, nullptr, kTextCmdFramePlain, !adjusted);
        CheckTextItem(window, nullptr, kTextCmdFrameAdjusted, adjusted);
    } else if (marked > 1) {
        // Several marked texts are not compared with each other; the ticks are removed.
        for (int32_t command = kTextCmdPageLeft; command <= kTextCmdPageMargins; ++command)
            CheckTextItem(window, nullptr, command, false);
        CheckTextItem(window, nullptr, kTextCmdFramePlain, false);
        CheckTextItem(window, nullptr, kTextCmdFrameAdjusted, false);
    } else {
        // With nothing marked the ticks show the preferences for new page texts, the same ones
        // PositionPageTextCommand then changes.
        const NewPageTextPreferences& defaults = GetNewPageTextPreferences();
        CheckPagePositionMenuItems(window, defaults.horizontal, defaults.vertical, defaults.relativeToPageEdge);
    }

    if (!pageView) {
        EnableTextItem(window, kTextCmdAttachMeasures, false);
        EnableTextItem(window, kTextCmdAttachPages, false);
    } else {
        // The choice concerns texts still to be made, so it is offered only while nothing is
        // marked. The two ticks are opposite views of one option.
        EnableTextItem(window, kTextCmdAttachMeasures, marked == 0);
        EnableTextItem(window, kTextCmdAttachPages, marked == 0);
        CheckTextItem(window, nullptr, kTextCmdAttachMeasures, GetTextToolOption());
        CheckTextItem(window, nullptr, kTextCmdAttachPages, !GetTextToolOption());
    }
}

// ---- Commands --------------------------------------------------------------------------------

bool DoTextMenuCommand(HWND window, int32_t command, EDIT_TEXT_BLOCK* block, int32_t fontKind)
{
    // A style command leaves three things for the end of the function: values in style, the fields
    // that count in apply, and a nonzero undoId. The branches that do their work themselves leave
    // undoId at 0 and so skip that last step.
    TEXTSTYLE style;
    TEXT_STYLE_MASK uniform(false);
    TEXT_STYLE_MASK apply(false);
    int32_t undoId = 0;
    int32_t mode = 0;
    bool handled = true;
    const int32_t marked = MarkedTextCount();
    if (block && command == kTextCmdSelectEdited)
        block->SelectAll();
    // One byte more than the size given to GetSelectionOnOneLine, leaving room for a terminator.
    char sample[kTextMenuSampleSize + 1] = {};
    GetTextMenuStyle(block, &style, &uniform, sample, fontKind, marked);

    if (command >= kTextCmdSize3 && command <= kTextCmdSize72) {
        style.size = kTextMenuSizes[command - kTextCmdSize3];
        apply.Set(TEXT_STYLE_MASK::kSize);
        undoId = kTextSizeUndoId;
    } else if (command >= kTextCmdAlignLeft && command <= kTextCmdAlignJustifyFull) {
        SetTextAlignmentCommand(command, block);
    } else if (command >= kTextCmdPageLeft && command <= kTextCmdPageMargins) {
        PositionPageTextCommand(command, block);
    } else if (command == kTextCmdInsertSymbol) {
        InsertSymbolCommand(window, block);
    } else if (FindTextInsertCommand(command)) {
        InsertCodeCommand(command, block);
    } else {
        switch (command) {
        case kTextCmdFont: {
            const int32_t anchor = block ? block->GetAnchor() : 0;
            const int32_t caret = block ? block->GetCaret() : 0;
            if (RunTextFontDialog(window, &style, uniform, &apply, sample))
                undoId = kTextFontUndoId;
            // The selection is put back after the dialog, and before ApplyStyleToTarget below,
            // which acts on the selection. This is done after a cancel as well.
            if (block) {
                block->SetAnchor(anchor);
                block->SetCaret(caret);
            }
            break;
        }
        case kTextCmdWordWrap:
            ToggleWordWrapCommand(block);
            break;
        case kTextCmdSizeOther:
            if (RunTextSizeDialog(window, &style, uniform, &apply))
                undoId = kTextSizeUndoId;
            break;
        case kTextCmdSizeUp:
        case kTextCmdSizeDown:
            // Not a size but a step, which only mode 1 makes the target read as such; with mode 0
            // the text would be set to size 1 or -1.
            style.size = command == kTextCmdSizeUp ? 1 : -1;
            apply.Set(TEXT_STYLE_MASK::kSize);
            mode = 1;
            undoId = kTextSizeUndoId;
            break;
        case kTextCmdPlain:
            // Zero alone would change nothing, because an effect is cleared only where its mask
            // bit is set; so the effect bits are all put into the mask.
            style.efx = 0;
            apply.SetStyleBits(true);
            apply.Set(kTextMenuLastEffectBit);
            undoId = kTextStyleUndoId;
            break;
        case kTextCmdBold:
        case kTextCmdItalic:
        case kTextCmdUnderline:
        case kTextCmdStrikeout:
            ToggleStyleEffectCommand(command, &apply, block, fontKind, &style);
            undoId = kTextStyleUndoId;
            break;
        case kTextCmdAttachMeasures:
        case kTextCmdAttachPages:
            // Changes the tool's option and no text, so there is no undo edit.
            SetTextToolOption(command == kTextCmdAttachMeasures);
            break;
        case 62008:
        case 62009:
            break;
        default:
            // The result tells the caller that the command was not one of those handled here;
            // apply is still empty, so nothing is changed below.
            handled = false;
            break;
        }
    }
    // The second test covers a dialog closed with OK without anything chosen: undoId is set but
    // the mask is empty, and no empty undo step is made.
    if (undoId != 0 && apply.AnyInRange(0, TEXT_STYLE_MASK::kBitCount - 1, true))
        ApplyStyleToTarget(block, undoId, style, apply, mode, fontKind);
    return handled;
}

// ---- Dialogs ---------------------------------------------------------------------------------

bool RunTextFontDialog(HWND window, TEXTSTYLE* style, const TEXT_STYLE_MASK& known, TEXT_STYLE_MASK* set,
                       const char* sample)
{
    FONTSPEC font = style->GetFontSpec();
    // The choices are collected in a mask of their own, so a cancelled dialog leaves both style
    // and set untouched.
    TEXT_STYLE_MASK chosen(false);
    if (!RunFontSpecMaskDialog(window, &font, sample, known, &chosen, false, true, true))
        return false;
    // The dialog knows only font, size and effects. Starting from a copy keeps the remaining
    // fields, such as tracking, at the caller's values.
    TEXTSTYLE picked = *style;
    picked.font = font.fontId;
    picked.size = font.size;
    picked.efx = font.effects;
    // Only the chosen fields reach the style. With just the size chosen, style->font keeps its
    // value whatever picked.font holds.
    chosen.Apply(style, picked, 0);
    // The bits are added one by one, so those the caller had already set in the mask are kept.
    for (int32_t bit = 0; bit < TEXT_STYLE_MASK::kBitCount; ++bit)
        if (chosen.Test(bit))
            set->Set(bit);
    return true;
}

// Works as RunTextFontDialog does, but the dialog edits a whole TEXTSTYLE instead of a FONTSPEC,
// so fields beyond the font can be chosen too. False after a cancel, with style and set unchanged.
bool RunTextStyleDialog(HWND window, TEXTSTYLE* style, const TEXT_STYLE_MASK& known, TEXT_STYLE_MASK* set,
                        const char* sample)
{
    TEXTSTYLE picked = *style;
    TEXT_STYLE_MASK chosen(false);
    if (!RunTextStyleFontDialog(window, &picked, sample, known, &chosen))
        return false;
    chosen.Apply(style, picked, 0);
    for (int32_t bit = 0; bit < TEXT_STYLE_MASK::kBitCount; ++bit)
        if (chosen.Test(bit))
            set->Set(bit);
    return true;
}

bool RunTextSizeDialog(HWND window, TEXTSTYLE* style, const TEXT_STYLE_MASK& known, TEXT_STYLE_MASK* set)
{
    TextSizeDialogRecord data;
    data.value = style->size;
    data.flag = (style->efx & kTextMenuAlternateSize) != 0;
    data.known = known;
    // The dialog reports straight into the caller's mask, which is why the tests after it look at
    // set and not at data.
    data.set = set;
    if (!RunDialogBoxBool(kTextSizeDialogId, &TextSizeDialogProc, window, &data, nullptr))
        return false;
    // The cast loses nothing, as the dialog accepts only 1 to 32767.
    if (set->Test(TEXT_STYLE_MASK::kSize))
        style->size = int16_t(data.value);
    // Changes the one effect bit and keeps the others: 0x42 with the box cleared becomes 0x02.
    if (set->Test(kTextMenuAlternateBit))
        style->efx = data.flag ? uint16_t(style->efx | kTextMenuAlternateSize)
                               : uint16_t(style->efx & ~kTextMenuAlternateSize);
    return true;
}

// Steps from 0 to the first number in use; a result of 0 means there is none.
bool HasTextNumbers(uint16_t textTag) { return StepTextNumber(textTag, 0, true) != 0; }

// ---- The tool menu and the attach option -------------------------------------------------------

void InstallTextMenu(int32_t menuId)
{
    // A nested activation leaves the menu alone. RemoveTextMenu makes the same test, so installing
    // and removing stay paired; a change to one needs the same change in the other.
    if (IsActivationNested())
        return;
    AddMainFrameToolMenu(AfxGetMainWnd(), UINT(menuId));
}

void RemoveTextMenu(int32_t menuId)
{
    if (IsActivationNested())
        return;
    RemoveMainFrameToolMenu(AfxGetMainWnd(), UINT(menuId));
}

// Reads the same preference that SetTextToolOption writes through the returned reference; true
// means new texts attach to measures, false to pages.
bool GetTextToolOption() { return TextAttachmentPreference(); }

void SetTextToolOption(bool attachToMeasures) { TextAttachmentPreference() = attachToMeasures; }
