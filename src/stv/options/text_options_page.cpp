/*
 * Edits the document's text options in m_block, with the accidental signs sharing one set of
 * fields. The combo's choice lives in g_textAccidentalSelection, and ShownEntry turns it into the
 * table entry that ShowEntry displays and StoreEntry reads back. Whatever replaces the shown sign
 * or works on the whole table calls StoreEntry first, so that typed values are not lost. Font and
 * effects have no field to be read from and go into the block as soon as they are chosen.
 * StoreToOptions finally writes the block to the document.
 */
#include "stv/options/text_options_page.h"

#include <cstring>

#include "stv/dialogs/symbol_select.h"
#include "stv/options/option_record_words.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/util/current_date_time.h"
#include "velmar/options/text_options.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCTextOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr OptionWordAt kTextOptionWord{27, 0, 0};
constexpr OptionWordAt kCaretOptionWord{19, 0, 4};
constexpr OptionWordAt kDateFormatWord{19, 0, 5};
// The highest date format; valid ones run from 0 to this.
constexpr int32_t kDateFormatLast = 2;
constexpr int kDateTextSize = 128;

// Counts from 1 like the combo's items, while the table counts from 0. It is shared by all
// instances of the page, so a page opened later starts at the same sign.
int g_textAccidentalSelection = 1;

bool IsAccidentalEntry(int entry) { return entry >= 1 && entry <= kAccidentalInsertCount; }

}  // namespace

int SCTextOptionsPage::GetAccidentalSelection() { return g_textAccidentalSelection; }
void SCTextOptionsPage::SetAccidentalSelection(int entry) { g_textAccidentalSelection = entry; }

SCTextOptionsPage::SCTextOptionsPage() : SCStvOptionPropertyPage(kTextOptionsPageTemplate, 0) { LoadFromOptions(); }

BOOL SCTextOptionsPage::OnInitDialog()
{
    const BOOL result = SCStvOptionPropertyPage::OnInitDialog();
    // The sign's field shows a music character in a font of its own, which
    // goes with the page.
    m_characterFont.Create(m_hWnd, kTextAccidentalCharField);
    return result;
}

void SCTextOptionsPage::LoadFromOptions()
{
    m_block.textOption = LoadOptionWord(kTextOptionWord);
    m_block.accidentals = TextAccidentalTable::FromDocument();
    // Any nonzero word counts as on and is reduced to 1, so a stored 5 is written back as 1 when
    // the page is applied.
    m_block.caretOption = LoadOptionWord(kCaretOptionWord) != 0 ? 1 : 0;
    m_block.dateFormat = LoadOptionWord(kDateFormatWord);
}

// Gives the entry inside m_block, so writes through the pointer change the block itself. Selection
// 1 yields entries[0]; a selection outside the table yields null, which callers take as nothing to
// show or store.
AccidentalInsertSettings* SCTextOptionsPage::ShownEntry()
{
    if (!IsAccidentalEntry(g_textAccidentalSelection))
        return nullptr;
    return &m_block.accidentals.entries[g_textAccidentalSelection - 1];
}

// Takes the selection from the combo first, then fills the fields from that entry. From here on
// StoreEntry writes to the newly selected sign, so fields of the previous one must be stored
// before this call. Without a valid selection the fields keep their old contents.
void SCTextOptionsPage::ShowEntry()
{
    g_textAccidentalSelection = GetComboSel(m_hWnd, kTextAccidentalCombo);
    const AccidentalInsertSettings* entry = ShownEntry();
    if (!entry)
        return;
    SetDlgItemFontValues(m_hWnd, kTextAccidentalFontName, int16_t(entry->fontID), 0, 0);
    SetItemUShort(kTextAccidentalSizeField, uint16_t(entry->sizePercent));
    SetItemShort(kTextAccidentalRaiseField, entry->raise);
    SetItemLong(kTextAccidentalBeforeField, entry->spaceBefore);
    SetItemLong(kTextAccidentalAfterField, entry->spaceAfter);
    SetItemCharByte(kTextAccidentalCharField, uint8_t(entry->glyph & 0xFF));
}

// Copies the fields into the entry the global selection names, not the one the combo may show by
// now. Font and effects are left alone because ChooseFont has already put them in the entry.
void SCTextOptionsPage::StoreEntry()
{
    AccidentalInsertSettings* entry = ShownEntry();
    if (!entry)
        return;
    entry->sizePercent = int16_t(GetItemUShort(kTextAccidentalSizeField));
    entry->raise = GetItemShort(kTextAccidentalRaiseField);
    entry->spaceBefore = GetItemLong(kTextAccidentalBeforeField);
    entry->spaceAfter = GetItemLong(kTextAccidentalAfterField);
    // The field holds one byte: the spare byte beside it stays as it was.
    entry->glyph = uint16_t((entry->glyph & 0xFF00) | GetItemCharByte(kTextAccidentalCharField));
}

void SCTextOptionsPage::FillControls()
{
    SetItemShort(kTextOptionField, m_block.textOption);
    FillComboFromResource(m_hWnd, kTextAccidentalCombo, kTextAccidentalNamesList);
    // Has to come before ShowEntry, which reads the selection back from the combo.
    SetComboSel(m_hWnd, kTextAccidentalCombo, g_textAccidentalSelection);
    ShowEntry();
    SetItemCheck(kTextCaretOptionCheck, m_block.caretOption != 0);
    TruncateComboList(m_hWnd, kTextDateFormatCombo, 1);
    // The short form is added first, so that the items follow the order of the formats: item 1 is
    // format 0 and item 2 is format 1.
    for (bool longFormat : {false, true}) {
        char date[kDateTextSize] = {};
        FormatCurrentDate(date, int16_t(sizeof date), longFormat);
        AddComboItem(m_hWnd, kTextDateFormatCombo, date, 0);
    }
    // Two items for three formats: the last one shows as the second.
    const int item = m_block.dateFormat == kDateFormatLast ? 2 : int(m_block.dateFormat) + 1;
    SetComboSel(m_hWnd, kTextDateFormatCombo, item);
}

void SCTextOptionsPage::ReadControls()
{
    m_block.textOption = GetItemShort(kTextOptionField);
    // Only the shown sign needs reading; the others were stored when the combo left them.
    StoreEntry();
    m_block.caretOption = IsItemChecked(kTextCaretOptionCheck) ? 1 : 0;
    // Items count from 1 and formats from 0, so item 2 reads as format 1.
    m_block.dateFormat = GetComboSel(m_hWnd, kTextDateFormatCombo) - 1;
}

void SCTextOptionsPage::StoreToOptions()
{
    StoreOptionWord(kTextOptionWord, m_block.textOption);
    m_block.accidentals.ApplyToDocument();
    StoreOptionWord(kCaretOptionWord, m_block.caretOption);
    StoreOptionWord(kDateFormatWord, int16_t(m_block.dateFormat));
    // Without a selection the combo reads as no format; the inserts keep a
    // format they know.
    if (m_block.dateFormat >= 0 && m_block.dateFormat <= kDateFormatLast)
        DocumentTextCaretOptions.defaultDateFormat = m_block.dateFormat;
}

// By the time the combo reports a change it already shows the new sign, while the global still
// names the old one. StoreEntry relies on that gap: going from sharp to flat, it writes the fields
// to entries[0], and only ShowEntry then moves the global to 2.
void SCTextOptionsPage::SwitchEntry()
{
    // What was typed for the sign left stays with it; showing the new sign
    // is no change.
    StoreEntry();
    const uint8_t initialised = m_initialised;
    m_initialised = 0;
    ShowEntry();
    // Puts back the earlier value rather than 1, so a switch during setup doesn't end the setup
    // early.
    m_initialised = initialised;
}

void SCTextOptionsPage::ChooseDateFormat()
{
    const int32_t chosen = GetComboSel(m_hWnd, kTextDateFormatCombo) - 1;
    // Picking the format already held is not an edit and leaves the page unmarked.
    if (chosen == m_block.dateFormat)
        return;
    m_block.dateFormat = chosen;
    MarkChanged();
}

// Offers the characters of the shown sign's own font, starting from the one in the field. The
// field is read instead of the entry because it may hold a character not stored yet. Cancelling,
// or choosing the same character again, leaves the page unchanged.
void SCTextOptionsPage::ChooseCharacter()
{
    const AccidentalInsertSettings* entry = ShownEntry();
    if (!entry)
        return;
    const uint8_t shown = GetItemCharByte(kTextAccidentalCharField);
    uint32_t character = shown;
    if (!DoSymbolSelectDialogFont(m_hWnd, &character, int16_t(entry->fontID), kTextAccidentalChooserSize,
                                  entry->effects))
        return;
    if (character == shown)
        return;
    // The entry takes the character when the page stores the shown sign.
    SetItemCharByte(kTextAccidentalCharField, uint8_t(character));
    MarkChanged();
}

// Runs the font dialog on local copies and writes font and effects back to the entry. The size is
// only there to satisfy the dialog: it is neither stored nor compared, so altering it alone
// doesn't mark the page.
void SCTextOptionsPage::ChooseFont()
{
    AccidentalInsertSettings* entry = ShownEntry();
    if (!entry)
        return;
    int16_t fontId = int16_t(entry->fontID);
    // The dialog shows no size: the entry's size is its own percentage.
    int16_t size = kTextAccidentalChooserSize;
    uint16_t effects = entry->effects;
    RunFontDialogFields(m_hWnd, &fontId, &size, &effects, nullptr, false, true);
    const bool changed = uint16_t(fontId) != entry->fontID || effects != entry->effects;
    entry->fontID = uint16_t(fontId);
    entry->effects = effects;
    SetDlgItemFontValues(m_hWnd, kTextAccidentalFontName, fontId, 0, 0);
    if (changed)
        MarkChanged();
}

// Gives every sign the font, effects, size, raise and spacing of the shown one. StoreEntry comes
// first so that values just typed are spread too.
void SCTextOptionsPage::ApplyToAll()
{
    StoreEntry();
    const AccidentalInsertSettings* shown = ShownEntry();
    if (!shown)
        return;
    // A copy, because the loop also writes to the shown entry itself.
    const AccidentalInsertSettings source = *shown;
    for (AccidentalInsertSettings& entry : m_block.accidentals.entries) {
        // Each sign keeps its own character; the spare byte beside it goes
        // to 0.
        const uint8_t character = uint8_t(entry.glyph & 0xFF);
        entry = source;
        entry.glyph = character;
    }
    MarkChanged();
}

void SCTextOptionsPage::ResetEntries()
{
    // Typed values have to be in the table before the comparison; otherwise a table that differs
    // from the defaults only in the fields would look untouched and the fields would keep the
    // edit.
    StoreEntry();
    TextAccidentalTable defaults;
    defaults.SetDefaults();
    if (m_block.accidentals == defaults)
        return;
    m_block.accidentals = defaults;
    const uint8_t initialised = m_initialised;
    m_initialised = 0;
    ShowEntry();
    m_initialised = initialised;
    MarkChanged();
}

// Handles the combos and the four buttons and returns 0 for them. All other messages go on to the
// base class, among them clicks on the caret check box and changes in the edit fields.
LRESULT SCTextOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const int item = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (item == kTextAccidentalCombo && code == CBN_SELCHANGE) {
            SwitchEntry();
            return 0;
        }
        if (item == kTextDateFormatCombo && code == CBN_SELCHANGE) {
            ChooseDateFormat();
            return 0;
        }
        if (code == BN_CLICKED) {
            switch (item) {
            case kTextAccidentalCharButton:
                ChooseCharacter();
                return 0;
            case kTextAccidentalFontButton:
                ChooseFont();
                return 0;
            case kTextApplyToAllButton:
                ApplyToAll();
                return 0;
            case kTextResetButton:
                ResetEntries();
                return 0;
            default:
                break;
            }
        }
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
